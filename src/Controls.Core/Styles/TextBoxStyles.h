#pragma once
// The style classes of single-line text boxes (QLineEdit and the number boxes derived from it):
// - "regularTextBox": 24 high, a one-pixel frame in the control colours, a lighter fill and frame
//   under the pointer, an accent frame 1.5 wide while focused, the disabled colours when disabled;
// - "readOnlyTextBox": read-only by the class itself, keeping its resting look under the pointer and
//   while focused.
// The 1.5 focus frame is drawn by StateEffects (a style sheet only draws whole pixels); the 100 ms
// fades of the frame are instant here.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class TextBoxStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/TextBoxStyles");
    static inline const QString RegularTextBoxClass = QStringLiteral("regularTextBox");
    static inline const QString ReadOnlyTextBoxClass = QStringLiteral("readOnlyTextBox");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
