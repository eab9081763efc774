#pragma once
// Dates and times as the user's culture writes them, for the editors' messages.
#include "SwissEphemeris/WallClockDateTime.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace Lumo::Dialogs::SwissEph::CultureFormats {

// The culture's short time pattern ("1:30 AM").
QString ShortTime(const QTime& time);
// The culture's long time pattern, with seconds and without a zone ("1:30:15 AM").
QString LongTime(const QTime& time);
// The long time when the seconds or milliseconds are not zero, else the short time.
QString TimeOfDay(const QTime& time);
// "November 7, 2021": the full month name, the day without a leading zero and the year.
QString MonthDayYear(const QDate& date);
// "Nov 7": the abbreviated month name and the day without a leading zero.
QString MonthDay(const QDate& date);

QDate DateOf(const SwissEphemeris::WallClockDateTime& clock);
// To the millisecond (anything finer dropped).
QTime TimeOf(const SwissEphemeris::WallClockDateTime& clock);

} // namespace Lumo::Dialogs::SwissEph::CultureFormats
