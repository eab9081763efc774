/*
 * Hands each step to the DateTimeUTC operation for its unit and returns the moved moment, leaving
 * the one passed in unchanged. Weeks take a detour through StepWeeks, which turns them into days
 * once the product is known to fit.
 */
#include "Controls.Charts/TimeStepping/TimeStepCalculator.h"

#include "Common/Exceptions.h"

#include <fmt/format.h>

#include <limits>
#include <string>

namespace Lumo::Controls::Charts {

using SwissEphemeris::DateTimeUTC;

namespace {

DateTimeUTC StepWeeks(const DateTimeUTC& moment, std::int32_t count) {
    // Seven times a large count no longer fits the day count; such a step lies far outside the calendar.
    const std::int64_t days = static_cast<std::int64_t>(count) * 7;
    // The product is formed in 64 bits, so it can be tested before it is narrowed: 306783378 weeks
    // give 2147483646 days and pass, one week more gives 2147483653 and throws.
    if (days < std::numeric_limits<std::int32_t>::min() || days > std::numeric_limits<std::int32_t>::max())
        throw OverflowException(fmt::format("Adding {} weeks to {} overflows.", count, moment.ToString()));
    return moment.AddDays(static_cast<std::int32_t>(days));
}

} // namespace

DateTimeUTC TimeStepCalculator::Step(const DateTimeUTC& moment, TimeStepUnit unit, std::int32_t count) {
    switch (unit) {
    case TimeStepUnit::Seconds:
        return moment.AddSeconds(count);
    case TimeStepUnit::Minutes:
        // AddTime takes seconds as well as minutes; passing the moment's own is what keeps them.
        return moment.AddTime(count, moment.Seconds());
    case TimeStepUnit::Hours:
        return moment.AddHours(count);
    case TimeStepUnit::Days:
        return moment.AddDays(count);
    case TimeStepUnit::Weeks:
        return StepWeeks(moment, count);
    case TimeStepUnit::Months:
        return moment.AddMonths(count);
    case TimeStepUnit::Years:
        return moment.AddYears(count);
    }
    // Reached only by a value that matches no case, such as a number cast to the enum.
    const auto value = std::to_string(static_cast<std::int32_t>(unit));
    throw ArgumentOutOfRangeException("Unhandled time step unit " + value + ".", "unit",
                                      ArgumentOutOfRangeException::Value{value});
}

} // namespace Lumo::Controls::Charts
