/*
 * Turns typed text into finite numbers and numbers into text, with comma and point both read as
 * the decimal mark whatever the system language. Cell edits go through ConvertBack, which adds the
 * host's CanAccept check to TryParse.
 */
#include "Controls.SwissEph/NumericEntryConverter.h"

#include "Controls.Core/ValueConverters/InvariantNumber.h"

#include <QLocale>

#include <cmath>

namespace Lumo::Controls::SwissEph {

std::optional<double> NumericEntryConverter::TryParse(const QString& text) {
    if (text.isNull()) return std::nullopt;
    QString normalized = text;
    // "12,5" reads as 12.5 and "1,234" as 1.234; "1,234.5" gets two points and fails.
    normalized.replace(u',', u'.');
    normalized = normalized.trimmed();
    // Only a sign, digits, one decimal point and an exponent: the C locale's reader would also take
    // "inf" and "nan", which are no numbers here.
    for (QChar c : normalized) {
        // isDigit also accepts digits of other scripts, so the range check keeps to ASCII.
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u'+' && c != u'-' && c != u'e' && c != u'E')
            return std::nullopt;
    }
    QLocale invariant = QLocale::c();
    invariant.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = invariant.toDouble(normalized, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Judges single keystrokes, so a lone "," passes; TryParse decides on the whole text.
bool NumericEntryConverter::IsNumericEntryText(const QString& text) {
    for (QChar c : text) {
        if (!(c >= u'0' && c <= u'9') && c != u'.' && c != u',') return false;
    }
    return true;
}

QString NumericEntryConverter::Convert(const QVariant& value) const {
    if (value.metaType() != QMetaType::fromType<double>()) return {};
    return Controls::Core::ValueConverters::InvariantNumber::ShortestText(value.toDouble());
}

std::optional<double> NumericEntryConverter::ConvertBack(const QString& text) const {
    const auto value = TryParse(text);
    if (!value) return std::nullopt;
    if (CanAccept && !CanAccept(*value)) return std::nullopt;
    return value;
}

} // namespace Lumo::Controls::SwissEph
