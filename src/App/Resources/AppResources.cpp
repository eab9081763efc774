/*
 * Fills a theme manager's resources and style list. Populate puts what is independent of the theme
 * straight into the dictionary and attaches the palette as one nested dictionary per variant.
 * PopulateStyles builds four style collections and appends them in order of precedence.
 */
#include "App/Resources/AppResources.h"

#include "App/Resources/AppPalette.h"
#include "Controls.Charts/Styles/ChartsStyleSheet.h"
#include "Controls.Core/ResourceDictionaries/ApplicationIconGeometries.h"
#include "Controls.Core/Styles/CoreStyleSheet.h"
#include "PresentationServices/Styling/StyleCollection.h"
#include "PresentationServices/Styling/ToolkitTheme.h"

#include <QColor>

namespace Orrivel {

using namespace Lumo::PresentationServices;

std::shared_ptr<ResourceDictionary> AppResources::PaletteDictionary(ThemeVariant variant) {
    auto dictionary = std::make_shared<ResourceDictionary>();
    for (const AppPaletteEntry& entry : AppPaletteEntries()) {
        // Any variant other than Dark takes the Light colour. fromRgba keeps the alpha byte, which
        // the plain QColor constructor would replace by full opacity: 0x80FF0000 stays half
        // transparent.
        dictionary->Add(entry.Key, QColor::fromRgba(variant == ThemeVariant::Dark ? entry.Dark : entry.Light));
    }
    return dictionary;
}

// Meant for a fresh dictionary: a second call on the same one fails at the first key, which is
// already present.
void AppResources::Populate(ResourceDictionary& resources) {
    resources.Add(QStringLiteral("MenuIconPresenterMargin"), QVariant::fromValue(MenuIconPresenterMargin));
    Lumo::Controls::Core::PopulateApplicationIcons(resources);
    // Both dictionaries come from the same table, so a key found in one variant exists in the
    // other.
    resources.SetThemeDictionary(ThemeVariant::Light, PaletteDictionary(ThemeVariant::Light));
    resources.SetThemeDictionary(ThemeVariant::Dark, PaletteDictionary(ThemeVariant::Dark));
}

void AppResources::PopulateStyles(ThemeManager& theme) {
    auto toolkit = std::make_shared<StyleCollection>(QStringLiteral("Toolkit theme"));
    ToolkitTheme::Populate(*toolkit);
    theme.AddApplicationStyles(toolkit);

    auto window = std::make_shared<StyleCollection>(QStringLiteral("Window"));
    // Names the colour by resource key instead of holding a value, so the rule is not tied to
    // either variant.
    window->Add(StyleRule{QStringLiteral("QMainWindow, QDialog"),
                          {{QStringLiteral("background-color"),
                            DynamicResource{QStringLiteral("SolidBackgroundFillColorBase"), {}}}}});
    theme.AddApplicationStyles(window);

    auto core = std::make_shared<StyleCollection>(Lumo::Controls::Core::CoreStyleSheet::Name);
    Lumo::Controls::Core::CoreStyleSheet::Populate(*core);
    theme.AddApplicationStyles(core);

    auto charts = std::make_shared<StyleCollection>(Lumo::Controls::Charts::ChartsStyleSheet::Name);
    Lumo::Controls::Charts::ChartsStyleSheet::Populate(*charts);
    theme.AddApplicationStyles(charts);
}

} // namespace Orrivel
