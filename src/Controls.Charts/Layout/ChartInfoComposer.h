#pragma once
// The chart-information text: lines naming the chart's moments, places and frame and, for the directed
// kinds, the technique. Lines are joined with a single line feed; an empty line separates blocks (the
// wheel draws it as a rule). Only the moment lines follow the system culture; numbers use '.'.
#include "ChartEngine/ChartFrame.h"
#include "ChartEngine/ChartMoment.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/HouseSystem.h"
#include "SwissEphemeris/PrimaryDirectionSettings.h"
#include "SwissEphemeris/SecondaryProgressionSettings.h"
#include "SwissEphemeris/SolarArcDirectionSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts::Layout {

class ChartInfoComposer {
public:
    ChartInfoComposer() = delete;

    using HouseSystemOrNone = std::optional<SwissEphemeris::HouseSystem>;

    static std::string ComposeMundane(const std::string& place, const ChartEngine::ChartMoment& moment,
                                      const ChartEngine::ChartFrame& frame, HouseSystemOrNone houseSystem);
    static std::string ComposeNatal(const std::string& title, const std::string& place,
                                    const ChartEngine::ChartMoment& moment, const ChartEngine::ChartFrame& frame,
                                    HouseSystemOrNone houseSystem);
    static std::string ComposeTransit(const std::string& transitPlace, const ChartEngine::ChartMoment& transitMoment,
                                      const std::string& natalTitle, const std::string& natalPlace,
                                      const ChartEngine::ChartMoment& natalMoment, const ChartEngine::ChartFrame& frame,
                                      HouseSystemOrNone houseSystem);
    static std::string ComposePrimaryDirections(const std::string& title, const std::string& place,
                                                const ChartEngine::ChartMoment& natalMoment,
                                                const ChartEngine::ChartFrame& frame, HouseSystemOrNone houseSystem,
                                                const SwissEphemeris::PrimaryDirectionSettings& settings);
    // solarArc in degrees, age in years.
    static std::string ComposeSolarArcDirections(const std::string& title, const std::string& place,
                                                 const ChartEngine::ChartMoment& natalMoment,
                                                 const ChartEngine::ChartMoment& directedMoment,
                                                 const ChartEngine::ChartFrame& frame, HouseSystemOrNone houseSystem,
                                                 const SwissEphemeris::SolarArcDirectionSettings& settings,
                                                 double solarArc, double age);
    static std::string ComposeSecondaryProgressions(const std::string& title, const std::string& place,
                                                    const ChartEngine::ChartMoment& natalMoment,
                                                    const ChartEngine::ChartMoment& progressedMoment,
                                                    const ChartEngine::ChartFrame& frame,
                                                    HouseSystemOrNone houseSystem,
                                                    const SwissEphemeris::SecondaryProgressionSettings& settings,
                                                    const SwissEphemeris::DateTimeUTC& progressedInstant, double age,
                                                    bool showAngleMethod);

    // The place, then the wall clock in the culture's date-time pattern followed by the UTC offset.
    static void AddMomentBlock(std::vector<std::string>& lines, const std::string& place,
                               const ChartEngine::ChartMoment& moment);
    // Zodiac, origin and plane, and the house system when there is one.
    static void AddFrameBlock(std::vector<std::string>& lines, const ChartEngine::ChartFrame& frame,
                              HouseSystemOrNone houseSystem);
    // Whole seconds. From the moment's UTC value when it has one; otherwise through the zone rules,
    // a repeated wall-clock time taking its earlier instant and a skipped one moving forward by the gap.
    // A zone the database does not know raises ArgumentException.
    static std::int64_t UtcOffsetOf(const ChartEngine::ChartMoment& moment);
    // "+5:30:00", "-0:30:00", "+0:00:00".
    static std::string FormatUtcOffset(std::int64_t offsetSeconds);
};

} // namespace Lumo::Controls::Charts::Layout
