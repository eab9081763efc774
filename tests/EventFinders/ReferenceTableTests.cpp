// The finders against published tables: the US Naval Observatory's equinoxes and solstices (Sun
// transits over 0, 90, 180 and 270 degrees) and Moon phases (Moon-Sun aspects of 0, 90, 180 and 270
// degrees), and the oppositions of 2018. The tables and their sources are described in the
// reference data folder's README. Their times are Universal Time rounded to the minute.
#include "FinderTestSupport.h"

#include "EventFinders/AspectFinder.h"
#include "EventFinders/TransitFinder.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Lumo::EventFinders;
using namespace Lumo::SwissEphemeris;
using namespace FinderTesting;
using TestSupport::Await;

namespace {

struct TableEvent {
    std::string Line;
    DateTimeUTC Moment;
    double Degree; // the Sun's longitude, or the Moon-Sun phase
};

DateTimeUTC ParseMinute(const std::string& text) {
    // "YYYY-MM-DDTHH:MM..." (UT)
    return DateTimeUTC(std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2)),
                       std::stoi(text.substr(11, 2)), std::stoi(text.substr(14, 2)), 0.0);
}

std::vector<TableEvent> ReadSeasons(int fromYear, int toYear) {
    std::ifstream in(TestSupport::RefDataDir() / "usno-seasons-1800-2100.txt");
    std::vector<TableEvent> events;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 18) continue;
        const int year = std::stoi(line.substr(0, 4));
        const int month = std::stoi(line.substr(5, 2));
        const std::string kind = line.substr(18);
        if (year < fromYear || year > toYear || (kind != "Equinox" && kind != "Solstice")) continue;
        const double degree = month <= 4 ? 0.0 : month <= 7 ? 90.0 : month <= 10 ? 180.0 : 270.0;
        events.push_back({line, ParseMinute(line), degree});
    }
    return events;
}

std::vector<TableEvent> ReadMoonPhases(int fromYear) {
    std::ifstream in(TestSupport::RefDataDir() / "usno-moonphases-1800-2100-decadal.txt");
    std::vector<TableEvent> events;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 19) continue;
        const std::string when = line.substr(2);
        if (std::stoi(when.substr(0, 4)) < fromYear) continue;
        events.push_back({line, ParseMinute(when), 90.0 * std::stoi(line.substr(0, 1))});
    }
    return events;
}

// The table's rounding to the minute (30 s) plus the difference of the two models: a few seconds
// between 1950 and 2020, more before 1950 and after 2020, where the table rests on the Naval
// Observatory's own Delta T model (its extrapolation runs up to half a minute apart from the
// library's by 2100).
double AllowedSeconds(const DateTimeUTC& moment) {
    if (moment.Year() < 1950) return 45.0;
    if (moment.Year() < 2020) return 36.0;
    return 60.0;
}

// Rounding to the minute averages out over many rows: a bias of the finder would not.
class MeanOffset {
public:
    void Add(const DateTimeUTC& found, const DateTimeUTC& table) {
        if (table.Year() < 1950 || table.Year() >= 2020) return;
        m_sum += (found.JulianDayNbr() - table.JulianDayNbr()) * 86400.0;
        ++m_count;
    }
    double Seconds() const { return m_count == 0 ? 0.0 : m_sum / m_count; }

private:
    double m_sum = 0.0;
    int m_count = 0;
};

double SecondsApart(const DateTimeUTC& a, const DateTimeUTC& b) {
    return std::fabs(a.JulianDayNbr() - b.JulianDayNbr()) * 86400.0;
}

class ReferenceTableTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsurePool(); }
    std::shared_ptr<const IEphemeris> m_geo = Frame();
};

TEST_F(ReferenceTableTest, SunTransitsMatchEquinoxesAndSolsticesFrom1900To2100) {
    const auto events = ReadSeasons(1900, 2100);
    ASSERT_EQ(events.size(), 201u * 4u);
    const Body sun = BodyOf(*m_geo, 0);
    MeanOffset offset;
    for (const auto& event : events) {
        const double allowed = AllowedSeconds(event.Moment);
        const TransitFinder before(m_geo, Greenwich(), DateTimeUTC(event.Moment.JulianDayNbr() - 3.0));
        const auto next = Await(before.GetNextTransitAsync(sun, event.Degree));
        ASSERT_TRUE(next.has_value()) << event.Line;
        EXPECT_LE(SecondsApart(next->Instant(), event.Moment), allowed)
            << event.Line << ": found " << next->Instant().ToString();
        offset.Add(next->Instant(), event.Moment);

        const TransitFinder after(m_geo, Greenwich(), DateTimeUTC(event.Moment.JulianDayNbr() + 3.0));
        const auto previous = Await(after.GetPreviousTransitAsync(sun, event.Degree));
        ASSERT_TRUE(previous.has_value()) << event.Line;
        EXPECT_LE(SecondsApart(previous->Instant(), event.Moment), allowed)
            << event.Line << ": found " << previous->Instant().ToString();
    }
    EXPECT_LT(std::fabs(offset.Seconds()), 8.0) << "mean offset 1950-2019";
}

TEST_F(ReferenceTableTest, MoonSunAspectsMatchMoonPhasesFrom1900) {
    const auto events = ReadMoonPhases(1900);
    ASSERT_GT(events.size(), 1000u);
    const Body moon = BodyOf(*m_geo, 1);
    const Body sun = BodyOf(*m_geo, 0);
    MeanOffset offset;
    for (const auto& event : events) {
        const double allowed = AllowedSeconds(event.Moment);
        const AspectFinder before(m_geo, Greenwich(), DateTimeUTC(event.Moment.JulianDayNbr() - 1.0));
        const auto next = Await(before.GetNextAspectAsync(moon, sun, event.Degree));
        ASSERT_TRUE(next.has_value()) << event.Line;
        EXPECT_LE(SecondsApart(next->Instant(), event.Moment), allowed)
            << event.Line << ": found " << next->Instant().ToString();
        offset.Add(next->Instant(), event.Moment);

        const AspectFinder after(m_geo, Greenwich(), DateTimeUTC(event.Moment.JulianDayNbr() + 1.0));
        const auto previous = Await(after.GetPreviousAspectAsync(moon, sun, event.Degree));
        ASSERT_TRUE(previous.has_value()) << event.Line;
        EXPECT_LE(SecondsApart(previous->Instant(), event.Moment), allowed)
            << event.Line << ": found " << previous->Instant().ToString();
    }
    EXPECT_LT(std::fabs(offset.Seconds()), 8.0) << "mean offset 1950-2019";
}

// The upstream does not name the source of this list, and its moments lie 6 to 22 minutes before
// those at which the library's apparent longitudes stand 180 degrees apart (checked with swetest for
// Jupiter): a smoke test that the opposition search lands on the right night and on an opposition.
TEST_F(ReferenceTableTest, OppositionSearchesFindThe2018Oppositions) {
    const std::vector<std::pair<std::string, int>> rows = {
        {"2018-05-09T00:28Z", 5}, {"2018-06-27T13:15Z", 6}, {"2018-07-12T09:42Z", 9},
        {"2018-07-27T05:07Z", 4}, {"2018-09-07T18:13Z", 8}, {"2018-10-24T00:33Z", 7}};
    const Body sun = BodyOf(*m_geo, 0);
    for (const auto& [text, planet] : rows) {
        const DateTimeUTC expected = ParseMinute(text);
        const AspectFinder finder(m_geo, Greenwich(), DateTimeUTC(expected.JulianDayNbr() - 20.0));
        const auto found = Await(finder.GetNextAspectAsync(BodyOf(*m_geo, planet), sun, 180.0));
        ASSERT_TRUE(found.has_value()) << text;
        EXPECT_LE(SecondsApart(found->Instant(), expected), 1800.0) << text << ": found " << found->Instant().ToString();
        const double jd = found->Instant().JulianDayNbr();
        const double phase = OnPool<double>([this, jd, planet = planet] {
            return m_geo->GetBodyMetric(planet, BodyMetric::Longitude, jd, Greenwich().Snapshot()) -
                   m_geo->GetBodyMetric(0, BodyMetric::Longitude, jd, Greenwich().Snapshot());
        });
        EXPECT_NEAR(ZodiacMath::SignedSeparation(phase, 180.0), 0.0, 1e-6) << text;
    }
}

} // namespace
