#pragma once
// The time box: hours, minutes and seconds, "00:00:00".
#include "Controls.Core/MaskedSegmentTextBox.h"

namespace Lumo::Controls::Core {

class MaskedTimeTextBox : public MaskedSegmentTextBox {
    Q_OBJECT
public:
    static inline const QString TimeMask = QStringLiteral("00:00:00");
    explicit MaskedTimeTextBox(QWidget* parent = nullptr);
};

} // namespace Lumo::Controls::Core
