// The moment a new chart opens at: the wall-clock time in the chart's zone, or the machine's local
// time with no instant when the zone is unknown.
#include "App/Services/ChartOpeningMoment.h"
#include "TestSupport/FakeClock.h"
#include "TestSupport/RecordingLogger.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

using Orrivel::Services::ChartOpeningMoment;

std::chrono::system_clock::time_point July1Noon() {
    // 2024-07-01 12:00:30.750 UTC
    return std::chrono::system_clock::time_point(std::chrono::seconds(1719835230)) + std::chrono::milliseconds(750);
}

TEST(ChartOpeningMoment, TheWallClockOfTheZoneAndTheInstantToWholeSeconds) {
    TestSupport::FakeClock clock(July1Noon());
    TestSupport::RecordingLogger logger;
    auto [local, instant] = ChartOpeningMoment::NowAt("Europe/Berlin", "Berlin", clock, logger);
    EXPECT_EQ(local.Hour(), 14);
    EXPECT_EQ(local.Minute(), 0);
    EXPECT_EQ(local.Second(), 30);
    ASSERT_TRUE(instant.has_value());
    EXPECT_EQ(instant->Hour(), 12);
    EXPECT_EQ(instant->Seconds(), 30.0);
    EXPECT_TRUE(logger.Entries().empty());
}

TEST(ChartOpeningMoment, AZoneTheDatabaseRefusesGivesTheMachinesLocalTimeAndOneWarning) {
    // Besides unknown names, identifiers the raw zone loader takes but the database check refuses
    // (the machine's own zone, the posix copies, paths) must fall back too, not fail the opening.
    const std::string refused[] = {"Mars/Olympus_Mons", "", "localtime", "posix/Europe/Berlin",
                                   "/usr/share/zoneinfo/Europe/Berlin", "../zoneinfo/Europe/Berlin"};
    for (const std::string& zone : refused) {
        SCOPED_TRACE(zone);
        TestSupport::FakeClock clock(July1Noon());
        TestSupport::RecordingLogger logger;
        auto [local, instant] = ChartOpeningMoment::NowAt(zone, "Olympus", clock, logger);
        EXPECT_FALSE(instant.has_value());
        const std::time_t now = std::chrono::system_clock::to_time_t(July1Noon());
        std::tm expected{};
        ::localtime_r(&now, &expected);
        EXPECT_EQ(local.Day(), expected.tm_mday);
        EXPECT_EQ(local.Hour(), expected.tm_hour);
        EXPECT_EQ(local.Minute(), expected.tm_min);
        ASSERT_EQ(logger.Entries().size(), 1u);
        EXPECT_EQ(logger.Entries()[0].Level, Lumo::Logging::LogLevel::Warning);
        EXPECT_EQ(logger.Entries()[0].Message,
                  "Time zone '" + zone + "' of 'Olympus' is unknown; opening the chart at the machine's local time");
    }
}

} // namespace
