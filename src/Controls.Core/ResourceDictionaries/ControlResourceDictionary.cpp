#include "Controls.Core/ResourceDictionaries/ControlResourceDictionary.h"

namespace Lumo::Controls::Core {

void ControlResourceDictionary::Populate(PresentationServices::ResourceDictionary& dictionary) {
    dictionary.Add(QStringLiteral("ControlContentThemeFontSize"), ControlContentThemeFontSize);
    dictionary.Add(QStringLiteral("DataEntryControlHeight"), DataEntryControlHeight);
}

} // namespace Lumo::Controls::Core
