#include "Controls.Core/Styles/RegularListBoxStyles.h"

namespace Lumo::Controls::Core {

void RegularListBoxStyles::Populate(PresentationServices::StyleCollection&) {
    // The dimming of unselected rows (opacity 0.9) has no style-sheet form; the aspect settings list
    // that carries this class draws it itself.
}

} // namespace Lumo::Controls::Core
