#pragma once
// The bordered look shared by the preset and layout buttons: control colours at rest, the secondary
// colours under the pointer or with the focus, the disabled colours when disabled.
#include "PresentationServices/Styling/StyleCollection.h"

#include <vector>

namespace Lumo::Controls::Core::ButtonLookRules {

// `button` is the button's selector; `shape` the setters of its size and corners, repeated in every
// state so a state never loses them.
void AddBordered(PresentationServices::StyleCollection& styles, const QString& button,
                 const std::vector<PresentationServices::Setter>& shape);

} // namespace Lumo::Controls::Core::ButtonLookRules
