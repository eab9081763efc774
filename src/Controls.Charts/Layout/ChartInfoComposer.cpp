/*
 * Builds the chart-information text, with one Compose method per kind of chart. Each fills a
 * vector of lines from the shared moment and frame blocks, puts empty strings between blocks, adds
 * its technique lines where it has any, and lets Join produce the string. The moment block ends in
 * the UTC offset, which UtcOffsetOf works out and FormatUtcOffset prints. No state is kept between
 * calls, and the order of the appends is the order of the printed lines.
 */
#include "Controls.Charts/Layout/ChartInfoComposer.h"

#include "Controls.Charts/Layout/CoordinateFormatter.h"
#include "Controls.Charts/Layout/CultureDateText.h"
#include "Library/EnumExtensions.h"
#include "Library/Localization.h"
#include "SwissEphemeris/Format.h"
#include "SwissEphemeris/IanaTimeZone.h"

#include <cctz/time_zone.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Lumo::Controls::Charts::Layout {

using ChartEngine::ChartFrame;
using ChartEngine::ChartMoment;
using Library::Enums::EnumExtensions;
using SwissEphemeris::DateTimeUTC;

namespace {

constexpr std::int64_t TicksPerSecond = 10'000'000;

// Empty entries survive as blank lines: "a", "" and "b" give a, two line feeds, b. No feed follows
// the last line.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

// "0.0": one decimal, halves away from zero on the value's 15 significant digits.
std::string OneDecimal(double value) {
    if (!std::isfinite(value)) return Detail::FixedText(value, 1);
    char buffer[64];
    // Fifteen digits drop the binary noise before rounding: 2.4499999999999997 is written as 2.45,
    // gives 24.5, rounds to 25 and ends as 2.5. Rounded directly it would end as 2.4.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    const double rounded = std::round(std::strtod(buffer, nullptr) * 10.0) / 10.0;
    // A value such as -0.04 rounds to negative zero, which is replaced so that no minus sign is
    // shown.
    return Detail::FixedText(rounded == 0 ? 0.0 : rounded, 1);
}

// Ticks of 100 nanoseconds on a continuous count of days. UtcOffsetOf only subtracts two results,
// so the day the count starts from cancels out. The last argument carries the seconds together
// with their fraction, 30.5 seconds being 305,000,000.
std::int64_t TicksOf(std::int64_t year, int month, int day, int hour, int minute, std::int64_t subminuteTicks) {
    const std::int64_t days = DateTimeUTC::DaysFromCivil(year, month, day);
    return ((days * 24 + hour) * 60 + minute) * 60 * TicksPerSecond + subminuteTicks;
}

} // namespace

std::int64_t ChartInfoComposer::UtcOffsetOf(const ChartMoment& moment) {
    const auto& local = moment.LocalDateTime();
    if (const auto& utc = moment.DateTimeUtc()) {
        const auto utcTicks = TicksOf(utc->Year(), utc->Month(), utc->Day(), utc->Hour(), utc->Minute(),
                                      static_cast<std::int64_t>(std::trunc(utc->Seconds() * TicksPerSecond)));
        const auto localTicks = TicksOf(local.Year(), local.Month(), local.Day(), local.Hour(), local.Minute(),
                                        local.Second() * TicksPerSecond + local.SubsecondTicks());
        const double seconds = static_cast<double>(localTicks - utcTicks) / TicksPerSecond;
        // Rounding absorbs a stray tick: 7199.9999999 seconds becomes 7200, where truncation would
        // give an offset one second short.
        return static_cast<std::int64_t>(std::nearbyint(seconds));
    }
    // Without a UTC value the zone rules decide. Where clocks go from 02:00 at +1 to 03:00 at +2,
    // a skipped 02:30 is read at +1 as 01:30 UTC, and the offset in force at that instant, 7200,
    // is returned. A repeated time is read the same way and yields the offset from before the
    // change. Fractions of a second play no part.
    const cctz::time_zone zone = SwissEphemeris::IanaTimeZone::Load(moment.Place().TimeZoneId);
    const auto lookup = zone.lookup(
        cctz::civil_second(local.Year(), local.Month(), local.Day(), local.Hour(), local.Minute(), local.Second()));
    // The instant read with the offset in force before any change: the earlier instant of a repeated
    // time, and for a skipped time the instant moved forward by the length of the gap.
    return zone.lookup(lookup.pre).offset;
}

std::string ChartInfoComposer::FormatUtcOffset(std::int64_t offset) {
    // The sign is printed apart because dividing -1800 by 3600 gives 0 hours and would lose it.
    // 19800 splits into 5, 30 and 0; the hours are not padded.
    const std::int64_t magnitude = std::llabs(offset);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld:%02lld", offset < 0 ? "-" : "+",
                  static_cast<long long>(magnitude / 3600), static_cast<long long>(magnitude % 3600 / 60),
                  static_cast<long long>(magnitude % 60));
    return buffer;
}

// Appends exactly two lines. The place is not checked: an empty one leaves a blank line, which
// reads as a block separator.
void ChartInfoComposer::AddMomentBlock(std::vector<std::string>& lines, const std::string& place,
                                       const ChartMoment& moment) {
    lines.push_back(place);
    lines.push_back(CultureDateText::Format(moment.LocalDateTime(), Library::Localization::DateTimePattern()) + " " +
                    FormatUtcOffset(UtcOffsetOf(moment)));
}

void ChartInfoComposer::AddFrameBlock(std::vector<std::string>& lines, const ChartFrame& frame,
                                      HouseSystemOrNone houseSystem) {
    lines.push_back("Zodiac: " + EnumExtensions::GetDescription(frame.ZodiacSystem));
    lines.push_back("Coord Origin: " + EnumExtensions::GetDescription(frame.CoordinateOrigin));
    lines.push_back("Ref. Plane: " + EnumExtensions::GetDescription(frame.ReferencePlane));
    // Without a house system the block has three lines instead of four.
    if (houseSystem) lines.push_back("House System: " + EnumExtensions::GetDescription(*houseSystem));
}

std::string ChartInfoComposer::ComposeMundane(const std::string& place, const ChartMoment& moment,
                                              const ChartFrame& frame, HouseSystemOrNone houseSystem) {
    std::vector<std::string> lines;
    AddMomentBlock(lines, place, moment);
    // Separators are the composer's job; the block methods add none themselves.
    lines.emplace_back();
    AddFrameBlock(lines, frame, houseSystem);
    return Join(lines);
}

std::string ChartInfoComposer::ComposeNatal(const std::string& title, const std::string& place,
                                            const ChartMoment& moment, const ChartFrame& frame,
                                            HouseSystemOrNone houseSystem) {
    std::vector<std::string> lines{title};
    AddMomentBlock(lines, place, moment);
    lines.emplace_back();
    AddFrameBlock(lines, frame, houseSystem);
    return Join(lines);
}

std::string ChartInfoComposer::ComposeTransit(const std::string& transitPlace, const ChartMoment& transitMoment,
                                              const std::string& natalTitle, const std::string& natalPlace,
                                              const ChartMoment& natalMoment, const ChartFrame& frame,
                                              HouseSystemOrNone houseSystem) {
    // The transit moment comes first and has no title; the natal block follows under its own. A
    // single frame block closes the text and serves both moments.
    std::vector<std::string> lines;
    AddMomentBlock(lines, transitPlace, transitMoment);
    lines.emplace_back();
    lines.push_back(natalTitle);
    AddMomentBlock(lines, natalPlace, natalMoment);
    lines.emplace_back();
    AddFrameBlock(lines, frame, houseSystem);
    return Join(lines);
}

std::string ChartInfoComposer::ComposePrimaryDirections(const std::string& title, const std::string& place,
                                                        const ChartMoment& natalMoment, const ChartFrame& frame,
                                                        HouseSystemOrNone houseSystem,
                                                        const SwissEphemeris::PrimaryDirectionSettings& settings) {
    std::vector<std::string> lines{title};
    AddMomentBlock(lines, place, natalMoment);
    lines.emplace_back();
    AddFrameBlock(lines, frame, houseSystem);
    lines.emplace_back();
    lines.push_back("Method: " + EnumExtensions::GetDescription(settings.Method()));
    lines.push_back("Direction Frame: " + EnumExtensions::GetDescription(settings.Frame()));
    lines.push_back("Key: " + EnumExtensions::GetDescription(settings.Key()));
    return Join(lines);
}

std::string ChartInfoComposer::ComposeSolarArcDirections(const std::string& title, const std::string& place,
                                                         const ChartMoment& natalMoment,
                                                         const ChartMoment& directedMoment, const ChartFrame& frame,
                                                         HouseSystemOrNone houseSystem,
                                                         const SwissEphemeris::SolarArcDirectionSettings& settings,
                                                         double solarArc, double age) {
    std::vector<std::string> lines{title};
    AddMomentBlock(lines, place, natalMoment);
    lines.emplace_back();
    lines.emplace_back("Directed to");
    // The same place text is printed again, but the offset is worked out from the directed moment
    // itself, so the two blocks can show different offsets under one place.
    AddMomentBlock(lines, place, directedMoment);
    lines.emplace_back();
    AddFrameBlock(lines, frame, houseSystem);
    lines.emplace_back();
    lines.push_back("Rate: " + EnumExtensions::GetDescription(settings.Rate()));
    lines.push_back("Multiple: " + EnumExtensions::GetDescription(settings.ArcMultiple()));
    lines.push_back("Solar Arc: " + SwissEphemeris::Format::TruncateToThreeDecimals(solarArc, 7) + "\u00B0");
    // Arc and age are printed as passed in, not derived from the two moments, so the caller must
    // keep them consistent.
    lines.push_back("Age: " + OneDecimal(age));
    return Join(lines);
}

std::string ChartInfoComposer::ComposeSecondaryProgressions(
    const std::string& title, const std::string& place, const ChartMoment& natalMoment,
    const ChartMoment& progressedMoment, const ChartFrame& frame, HouseSystemOrNone houseSystem,
    const SwissEphemeris::SecondaryProgressionSettings& settings, const DateTimeUTC& progressedInstant, double age,
    bool showAngleMethod) {
    using SwissEphemeris::SecondaryProgressionRate;
    std::vector<std::string> lines{title};
    AddMomentBlock(lines, place, natalMoment);
    lines.emplace_back();
    lines.emplace_back("Progressed to");
    AddMomentBlock(lines, place, progressedMoment);
    lines.emplace_back();
    AddFrameBlock(lines, frame, houseSystem);
    lines.emplace_back();
    lines.push_back("Rate: " + EnumExtensions::GetDescription(settings.Rate()));
    // The day type is listed for these two rates alone; with another rate the line is left out.
    if (settings.Rate() == SecondaryProgressionRate::Secondary || settings.Rate() == SecondaryProgressionRate::Tertiary)
        lines.push_back("Day Type: " + EnumExtensions::GetDescription(settings.DayType()));
    if (showAngleMethod) lines.push_back("Angle Method: " + EnumExtensions::GetDescription(settings.AngleMethod()));
    // Passed separately from progressedMoment: the block above shows a local clock time with its
    // offset, this line the instant in UT.
    lines.push_back("Progressed Instant: " + progressedInstant.ToString() + " UT");
    lines.push_back("Age: " + OneDecimal(age));
    return Join(lines);
}

} // namespace Lumo::Controls::Charts::Layout
