#pragma once
// Styles/PresetButtonStyles, the class presetButton: a narrow bordered button, 16 wide, with corners of radius 5.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class PresetButtonStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/PresetButtonStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
