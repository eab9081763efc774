#pragma once
// The date box: the culture's date input mask ("00/00/0000", or "0000/00/00" where the year comes
// first) with the year, month and day as its segments.
#include "Controls.Core/MaskedSegmentTextBox.h"

namespace Lumo::Controls::Core {

class MaskedDateTextBox : public MaskedSegmentTextBox {
    Q_OBJECT
public:
    // The mask of the process's culture.
    explicit MaskedDateTextBox(QWidget* parent = nullptr);
    // A given date mask (one of the two the cultures use).
    MaskedDateTextBox(const QString& mask, QWidget* parent);

    // Year-first masks: (0, 4), (5, 7), (8, 10); any other: (0, 2), (3, 5), (6, 10).
    static std::vector<MaskedSegment> ComputeSegments(const QString& mask);
};

} // namespace Lumo::Controls::Core
