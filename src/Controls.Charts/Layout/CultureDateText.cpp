/*
 * Rebuilds the wall-clock fields, down to the millisecond, as a QDateTime and lets the system
 * locale write it with the caller's pattern, so month names follow the system's language.
 */
#include "Controls.Charts/Layout/CultureDateText.h"

#include <QDateTime>
#include <QLocale>

namespace Lumo::Controls::Charts::Layout {

std::string CultureDateText::Format(const SwissEphemeris::WallClockDateTime& dateTime, const std::string& pattern) {
    const QDateTime value(QDate(dateTime.Year(), dateTime.Month(), dateTime.Day()),
                          QTime(dateTime.Hour(), dateTime.Minute(), dateTime.Second(), dateTime.Millisecond()));
    return QLocale::system().toString(value, QString::fromStdString(pattern)).toStdString();
}

} // namespace Lumo::Controls::Charts::Layout
