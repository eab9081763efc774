#pragma once
// The time box of data-grid time cells: a masked "00:00:00" box with nothing added.
#include "Controls.Core/MaskedTimeTextBox.h"

namespace Lumo::Controls::Core {

class DataGridTimeBox : public MaskedTimeTextBox {
    Q_OBJECT
public:
    explicit DataGridTimeBox(QWidget* parent = nullptr) : MaskedTimeTextBox(parent) {}
};

} // namespace Lumo::Controls::Core
