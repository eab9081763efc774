#pragma once
// The twelve rules shared by the bordered push-button classes ("regularButton", "repeatButton",
// "runButton"): 80 x 26, a frame of 1, corners of 5, padding 2, centred content in regular weight;
// pointer-over and focus lighten fill and frame and set the text to medium weight; pressed takes
// the tertiary fill; disabled the disabled colours. The files differ only in the class and, for
// "runButton", four colour keys.
//
// What a style sheet cannot do (the class size that yields to the view's own, the 1.5 frame of
// focus, the press shrink to 0.95 and the 0.9 opacity of a disabled button) StateEffects does; the
// 75 ms transitions are instant here.
#include "PresentationServices/Styling/StyleCollection.h"

#include <QSize>

namespace Lumo::Controls::Core::ButtonStyleRules {

// The size the classes give a button; a size the view sets on the button wins.
inline constexpr QSize ClassSize{80, 26};

struct Colours {
    QString RestFill;
    QString HoverFill;
    QString HoverStroke;
};

// The regular colours: the default fill at rest, the secondary fill and stroke under the pointer
// and with the focus.
Colours Neutral();

void Populate(PresentationServices::StyleCollection& styles, const QString& styleClass, const Colours& colours);

} // namespace Lumo::Controls::Core::ButtonStyleRules
