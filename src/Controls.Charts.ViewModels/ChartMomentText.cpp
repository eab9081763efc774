/*
 * Writes a wall clock as short date, blank and short time, with no time zone involved.
 */
#include "Controls.Charts.ViewModels/ChartMomentText.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace Lumo::Controls::Charts::ViewModels::ChartMomentText {

std::string FormatShortDateTime(const SwissEphemeris::WallClockDateTime& moment) {
    // Built on each call, so a later QLocale::setDefault shows in the next text.
    const QLocale locale;
    const QDate date(moment.Year(), moment.Month(), moment.Day());
    const QTime time(moment.Hour(), moment.Minute(), moment.Second());
    return (locale.toString(date, QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(time, QLocale::ShortFormat))
        .toStdString();
}

} // namespace Lumo::Controls::Charts::ViewModels::ChartMomentText
