/*
 * Fills a theming resource dictionary with the shared chevrons, the time separator and two sizes
 * for data-entry controls. The outlines are looked up in the application icon table and the drawn
 * icon data, while the sizes are constants of the class.
 */
#include "Controls.Core/ResourceDictionaries/ControlResourceDictionary.h"

#include "Controls.Core/ResourceDictionaries/ApplicationIconGeometries.h"
#include "Controls.Core/ResourceDictionaries/DrawnIconPathData.h"
#include "PresentationServices/Theming/GeometryResource.h"

#include <string_view>

namespace Lumo::Controls::Core {
namespace {

// Returns the first entry whose text equals the key, or an empty view when there is none, so a
// misspelt key raises no error here.
std::string_view DrawnMarkup(std::string_view key) {
    for (const IconPathEntry& entry : DrawnIconPathData())
        if (key == entry.key) return entry.markup;
    return {};
}

} // namespace

void ControlResourceDictionary::Populate(PresentationServices::ResourceDictionary& dictionary) {
    using PresentationServices::AddGeometry;
    // The chevrons are the same outlines as the application's chevron icons.
    AddGeometry(dictionary, QStringLiteral("ChevronPathDataRight"), ApplicationIconMarkup("ChevronRightGeometry"));
    // The markup is a view of long-lived icon text, not of a temporary string.
    AddGeometry(dictionary, QStringLiteral("ChevronPathDataLeft"), ApplicationIconMarkup("ChevronLeftGeometry"));
    AddGeometry(dictionary, QStringLiteral("ChevronPathDataUp"), ApplicationIconMarkup("ChevronUpGeometry"));
    AddGeometry(dictionary, QStringLiteral("ChevronPathDataDown"), ApplicationIconMarkup("ChevronDownGeometry"));
    AddGeometry(dictionary, QStringLiteral("TimeSeparatorGeometry"), DrawnMarkup("TimeSeparatorGeometry"));
    dictionary.Add(QStringLiteral("ControlContentThemeFontSize"), ControlContentThemeFontSize);
    dictionary.Add(QStringLiteral("DataEntryControlHeight"), DataEntryControlHeight);
}

} // namespace Lumo::Controls::Core
