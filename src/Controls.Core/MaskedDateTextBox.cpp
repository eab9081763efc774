/*
 * Takes the culture's date mask and tells the segment text box where the year, month and day lie
 * in it.
 */
#include "Controls.Core/MaskedDateTextBox.h"

#include "Library/Localization.h"

namespace Lumo::Controls::Core {

MaskedDateTextBox::MaskedDateTextBox(QWidget* parent)
    : MaskedDateTextBox(QString::fromStdString(Library::Localization::DateInputMask()), parent) {}

MaskedDateTextBox::MaskedDateTextBox(const QString& mask, QWidget* parent)
    : MaskedSegmentTextBox(mask, ComputeSegments(mask), parent) {}

// Ends are exclusive: in "00/00/0000", {3, 5} covers characters 3 and 4, and 5 is the separator.
std::vector<MaskedSegment> MaskedDateTextBox::ComputeSegments(const QString& mask) {
    if (mask.startsWith(QStringLiteral("0000"))) return {{0, 4}, {5, 7}, {8, 10}};
    return {{0, 2}, {3, 5}, {6, 10}};
}

} // namespace Lumo::Controls::Core
