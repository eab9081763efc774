#pragma once
// The text-number converter of the numeric data grid: numbers are shown in the invariant culture and
// read with every ',' taken as '.', so a comma typed as the decimal point works in any culture.
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace Lumo::Controls::SwissEph {

class NumericEntryConverter {
public:
    // Asked before a read number is handed on; absent accepts everything.
    std::function<bool(double)> CanAccept;

    // Surrounding white space, a leading sign, a decimal point and an exponent are allowed; group
    // separators, infinities and not-a-number are not. Every ',' counts as '.'.
    static std::optional<double> TryParse(const QString& text);
    // Whether typed text may go into a number entry: empty, or only digits, '.' and ','.
    static bool IsNumericEntryText(const QString& text);

    // A number as the shortest invariant text that reads back the same; anything else as "".
    QString Convert(const QVariant& value) const;
    // The number, when the text parses and CanAccept agrees; none leaves the bound value alone.
    std::optional<double> ConvertBack(const QString& text) const;
};

} // namespace Lumo::Controls::SwissEph
