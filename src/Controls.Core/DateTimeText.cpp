/*
 * Writes and reads dates and times character by character, without any locale, so the result
 * depends only on the value and the pattern. Formatting walks the pattern in runs of equal
 * characters, while parsing compares text and pattern position by position and gives nullopt at
 * the first mismatch.
 */
#include "Controls.Core/DateTimeText.h"

namespace Lumo::Controls::Core::DateTimeText {

namespace {

bool IsPatternLetter(QChar c) { return c == u'y' || c == u'M' || c == u'd'; }
// Only ASCII digits pass, because the parsers get a digit's value by subtracting '0'.
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

QString FormatDate(const QDate& date, const QString& pattern) {
    QString result;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        if (IsPatternLetter(c)) {
            const int value = c == u'y' ? date.year() : c == u'M' ? date.month() : date.day();
            // The run length is a minimum width filled with zeros: 5 March 2024 in "dd/MM/yyyy"
            // gives "05/03/2024", while a single "d" on the 12th still gives "12".
            result += QStringLiteral("%1").arg(value, run, 10, QLatin1Char('0'));
        } else {
            result += QString(run, c);
        }
        i += run;
    }
    return result;
}

std::optional<QDate> TryParseExactDate(const QString& text, const QString& pattern) {
    // Equal lengths let one index serve both strings in the loop.
    if (text.size() != pattern.size() || pattern.isEmpty()) return std::nullopt;
    int year = 0;
    int month = 0;
    int day = 0;
    bool hasYear = false;
    bool hasMonth = false;
    bool hasDay = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar p = pattern[i];
        const QChar t = text[i];
        if (!IsPatternLetter(p)) {
            if (t != p) return std::nullopt;
            continue;
        }
        if (!IsAsciiDigit(t)) return std::nullopt;
        const int digit = t.unicode() - u'0';
        if (p == u'y') {
            year = year * 10 + digit;
            hasYear = true;
        } else if (p == u'M') {
            month = month * 10 + digit;
            hasMonth = true;
        } else {
            day = day * 10 + digit;
            hasDay = true;
        }
    }
    // A pattern that lacks one of the three letters cannot name a date, so nothing is read with
    // it.
    if (!hasYear || !hasMonth || !hasDay) return std::nullopt;
    // The calendar check refuses days such as 31 April, or 29 February outside a leap year.
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day)) return std::nullopt;
    return QDate(year, month, day);
}

QString FormatTime(const QTime& time) {
    return QStringLiteral("%1:%2:%3")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

std::optional<QTime> TryParseExactTime(const QString& text) {
    // The length is tested first, so that the fixed positions used here and below exist.
    if (text.size() != 8 || text[2] != u':' || text[5] != u':') return std::nullopt;
    int parts[3] = {0, 0, 0};
    for (int part = 0; part < 3; ++part) {
        // The parts start at 0, 3 and 6, just past the colons.
        const QChar a = text[part * 3];
        const QChar b = text[part * 3 + 1];
        if (!IsAsciiDigit(a) || !IsAsciiDigit(b)) return std::nullopt;
        parts[part] = (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    return QTime(parts[0], parts[1], parts[2]);
}

bool HasDigit(const QString& text) {
    for (QChar c : text) {
        if (c.category() == QChar::Number_DecimalDigit) return true;
    }
    return false;
}

} // namespace Lumo::Controls::Core::DateTimeText
