#pragma once
// The frame, text part and drop-down button rules that the masked date and time pickers share.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core::MaskedPickerFrameRules {

// Adds the picker rules for the style-sheet type `picker`, in file order.
void Add(PresentationServices::StyleCollection& styles, const QString& picker);

} // namespace Lumo::Controls::Core::MaskedPickerFrameRules
