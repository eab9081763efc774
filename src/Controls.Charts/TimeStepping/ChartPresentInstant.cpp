#include "Controls.Charts/TimeStepping/ChartPresentInstant.h"

#include <chrono>

namespace Lumo::Controls::Charts {

SwissEphemeris::DateTimeUTC ChartPresentInstant::Read(const ITimeProvider& timeProvider) {
    using namespace std::chrono;
    // floor, not a cast: before 1970 a cast would round the fraction towards the next second.
    const auto now = floor<seconds>(timeProvider.GetUtcNow());
    const auto dayStart = floor<days>(now);
    const year_month_day date{dayStart};
    const hh_mm_ss time{now - dayStart};
    return SwissEphemeris::DateTimeUTC(
        static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
        static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(time.hours().count()),
        static_cast<int>(time.minutes().count()), static_cast<double>(time.seconds().count()));
}

} // namespace Lumo::Controls::Charts
