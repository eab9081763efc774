#pragma once
// The frame, text part and drop-down button rules that the masked date and time pickers share, and the
// frame state colours they share with the calendar date picker.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core::MaskedPickerFrameRules {

// The frame colours under the pointer, with the focus within (the accent, 1.5 wide) and disabled, of
// a picker that paints its own frame from them (the masked pickers, the calendar date picker).
void AddStateFrames(PresentationServices::StyleCollection& styles, const QString& picker);

// The resting picker: 24 high, rounded 3, a frame of the given width in the control colours.
void AddRestingFrame(PresentationServices::StyleCollection& styles, const QString& picker,
                     const PresentationServices::Setter& borderThickness);

// The picker's inner text box draws no box of its own in any state, and its text keeps the primary
// colour under the pointer and with the focus.
void AddBorderlessText(PresentationServices::StyleCollection& styles, const QString& textBox);

// Adds the picker rules for the style-sheet type `picker`, in file order.
void Add(PresentationServices::StyleCollection& styles, const QString& picker);

} // namespace Lumo::Controls::Core::MaskedPickerFrameRules
