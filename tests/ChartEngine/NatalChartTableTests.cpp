// Twenty natal charts at pseudo-random moments (1800 to 2200) and places all over the globe, with the
// catalogue's bodies, Placidus houses and the major aspects, written out number by number (each double
// as its exact bits) and compared line by line with a table that the calculator produced before its
// speed work. A changed bit, a reordered point or hit, or a hit more or less shows as the first line
// that differs.
#include "ChartCalculatorFixture.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

using namespace ChartEngineTesting;

namespace {

const char* const TableFile = "tests/ChartEngine/Data/NatalChartsTable.txt";

std::string Bits(double value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIX64, std::bit_cast<std::uint64_t>(value));
    return text;
}

std::string Bits(const std::optional<double>& value) { return value ? Bits(*value) : std::string("-"); }

std::string PointText(const ChartPoint& point) {
    std::ostringstream out;
    out << static_cast<int>(point.Group) << ' ' << point.Body.Nbr << ' ' << Bits(point.Longitude) << ' '
        << Bits(point.Latitude) << ' ' << Bits(point.LongitudeSpeed) << ' ' << point.IsRetrograde << ' '
        << Bits(point.LatitudeSpeed) << ' ' << Bits(point.Distance);
    return out.str();
}

// One line per number group: the chart's header, its points, angles, cusps and hits.
std::vector<std::string> TableLines(int index, double julianDay, double latitude, double longitude,
                                    const ChartData& data) {
    std::vector<std::string> lines;
    lines.push_back("chart " + std::to_string(index) + ' ' + Bits(julianDay) + ' ' + Bits(latitude) + ' ' +
                    Bits(longitude) + " fallback " + std::to_string(data.PolarHouseFallback));
    for (const auto& point : *data.Points) lines.push_back("point " + PointText(point));
    if (data.Angles)
        lines.push_back("angles " + Bits(data.Angles->Ascendant) + ' ' + Bits(data.Angles->Midheaven) + ' ' +
                        Bits(data.Angles->Descendant) + ' ' + Bits(data.Angles->ImumCoeli) + ' ' +
                        Bits(data.Angles->Vertex));
    if (data.Cusps) {
        std::string cusps = "cusps";
        for (double cusp : *data.Cusps) cusps += ' ' + Bits(cusp);
        lines.push_back(cusps);
    }
    // A hit's points name the chart point whose every number they carry, or are written out in full.
    std::vector<std::string> points;
    for (const auto& point : *data.Points) points.push_back(PointText(point));
    const auto pointRef = [&points](const ChartPoint& point) {
        const auto text = PointText(point);
        const auto found = std::find(points.begin(), points.end(), text);
        return found == points.end() ? "(" + text + ")" : "#" + std::to_string(found - points.begin());
    };
    for (const auto& hit : *data.Aspects)
        lines.push_back("hit " + pointRef(hit.A) + ' ' + pointRef(hit.B) + ' ' + Bits(hit.AspectAngle) + ' ' +
                        Bits(hit.Separation) + ' ' + Bits(hit.OrbOffset) + ' ' +
                        std::to_string(static_cast<int>(hit.Kind)) + ' ' + Bits(hit.PhaseAngle));
    return lines;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.front() != '#') lines.push_back(line);
    return lines;
}

class NatalChartTable : public PoolTest {};

TEST_F(NatalChartTable, TwentyRandomNatalChartsMatchTheRecordedTableBitForBit) {
    std::mt19937_64 engine(18002200);
    const auto draw = [&engine](double low, double high) {
        return low + (high - low) * (static_cast<double>(engine() >> 11) * 0x1.0p-53);
    };
    std::vector<std::string> actual;
    for (int i = 0; i < 20; ++i) {
        const double julianDay = draw(2378496.5, 2524593.5); // 1800-01-01 to 2200-01-01
        const double latitude = draw(-80.0, 80.0);          // the polar circles included: Porphyry fallback
        const double longitude = draw(-180.0, 180.0);
        auto place = std::make_shared<Location>("Somewhere", "UTC", latitude, longitude, 0.0);
        ChartCalculationRequest request(
            ChartMoment(WallClockDateTime(2000, 1, 1, 12, 0), place, DateTimeUTC(julianDay)));
        request.Bodies = GeoBodies();
        request.Aspects = DefaultAspects();
        request.HouseSystem = HouseSystem::Placidus;
        const auto lines = TableLines(i, julianDay, latitude, longitude, Calculate(request));
        actual.insert(actual.end(), lines.begin(), lines.end());
    }

    const auto expected = ReadLines(TestSupport::SourceDir() / TableFile);
    const auto written = std::filesystem::current_path() / "NatalChartsTable.actual.txt";
    if (expected != actual) {
        std::ofstream out(written);
        for (const auto& line : actual) out << line << '\n';
    }
    ASSERT_FALSE(expected.empty()) << "no table at " << TableFile << "; this run's table is in " << written;
    for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
        ASSERT_EQ(actual[i], expected[i]) << "first difference at table line " << i << "; the whole table is in "
                                          << written;
    EXPECT_EQ(actual.size(), expected.size()) << "the whole table is in " << written;
}

} // namespace
