/*
 * Passes the base the time mask and its three digit ranges, leaving out the colons.
 */
#include "Controls.Core/MaskedTimeTextBox.h"

namespace Lumo::Controls::Core {

MaskedTimeTextBox::MaskedTimeTextBox(QWidget* parent)
    : MaskedSegmentTextBox(TimeMask, {{0, 2}, {3, 5}, {6, 8}}, parent) {}

} // namespace Lumo::Controls::Core
