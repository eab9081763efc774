#include "Dialogs.SwissEph/CultureFormats.h"

#include <QLocale>

namespace Lumo::Dialogs::SwissEph::CultureFormats {

namespace {

// Qt's long time formats end with the zone ("t"); a wall-clock time has none, so the zone and the
// blanks around it are dropped. Quoted literals stay as they are.
QString LongTimePatternWithoutZone(const QString& pattern) {
    QString result;
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        result += c;
    }
    return result.simplified();
}

} // namespace

QString ShortTime(const QTime& time) {
    return QLocale().toString(time, QLocale::ShortFormat);
}

QString LongTime(const QTime& time) {
    const QLocale locale;
    return locale.toString(time, LongTimePatternWithoutZone(locale.timeFormat(QLocale::LongFormat)));
}

QString TimeOfDay(const QTime& time) {
    return time.second() != 0 || time.msec() != 0 ? LongTime(time) : ShortTime(time);
}

QString MonthDayYear(const QDate& date) {
    return QLocale().toString(date, QStringLiteral("MMMM d, yyyy"));
}

QString MonthDay(const QDate& date) {
    return QLocale().toString(date, QStringLiteral("MMM d"));
}

QDate DateOf(const SwissEphemeris::WallClockDateTime& clock) {
    return QDate(clock.Year(), clock.Month(), clock.Day());
}

QTime TimeOf(const SwissEphemeris::WallClockDateTime& clock) {
    return QTime(clock.Hour(), clock.Minute(), clock.Second(), clock.Millisecond());
}

} // namespace Lumo::Dialogs::SwissEph::CultureFormats
