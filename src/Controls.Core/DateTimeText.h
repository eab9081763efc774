#pragma once
// The texts of the date and time pickers and of grid date cells, read and written in the invariant
// culture so that "/" and ":" are the separators whatever the system culture. Dates use one of the
// three culture patterns ("MM/dd/yyyy", "dd/MM/yyyy", "yyyy/MM/dd"); times are "HH:mm:ss".
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace Lumo::Controls::Core::DateTimeText {

// The date in the pattern (letters y, M, d; anything else is written as it is).
QString FormatDate(const QDate& date, const QString& pattern);
// An exact read: the text has the pattern's length, digits where the pattern has letters and the
// pattern's own characters elsewhere; month 01-12, a day that exists in that month, year 0001-9999.
std::optional<QDate> TryParseExactDate(const QString& text, const QString& pattern);
// Hours, minutes and seconds, two digits each; fractions of a second are not shown.
QString FormatTime(const QTime& time);
// An exact read of "HH:mm:ss": hours 00-23, minutes and seconds 00-59.
std::optional<QTime> TryParseExactTime(const QString& text);
// Whether the text holds at least one decimal digit (of any script).
bool HasDigit(const QString& text);

} // namespace Lumo::Controls::Core::DateTimeText
