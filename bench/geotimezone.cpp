// Coordinates to time zone: the first lookup (reading the index and decoding one cell) and warm lookups
// over the principal cities of the system's zone.tab, over open sea, and over one dense border cell.
#include "GeoTimeZone/TimeZoneLookup.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <vector>

using Lumo::GeoTimeZone::TimeZoneLookup;

namespace {

// Reads the second tab-separated field of each line, which holds latitude and longitude run
// together, and returns them as decimal degrees.
std::vector<std::pair<double, double>> Cities() {
    std::ifstream in("/usr/share/zoneinfo/zone.tab");
    std::vector<std::pair<double, double>> points;
    std::string line;
    auto parse = [](const std::string& s, int degreeDigits) {
        // The sign is applied to the whole sum, so it survives zero degrees. Seconds are dropped:
        // "+513030" gives 51 + 30/60 = 51.5, and "-0000731" with three degree digits gives -(0 +
        // 7/60), about -0.117.
        const double deg = std::stoi(s.substr(1, degreeDigits)), min = std::stoi(s.substr(1 + degreeDigits, 2));
        return (s[0] == '-' ? -1 : 1) * (deg + min / 60);
    };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string country, coords;
        std::getline(fields, country, '\t');
        std::getline(fields, coords, '\t');
        // The search starts at 1 to pass over the latitude's own sign, so it finds the sign that
        // begins the longitude.
        const auto split = coords.find_first_of("+-", 1);
        points.emplace_back(parse(coords.substr(0, split), 2), parse(coords.substr(split), 3));
    }
    return points;
}

void BM_FirstLookup(benchmark::State& state) {
    for (auto _ : state) {
        // A new object in every iteration makes each lookup a first one.
        TimeZoneLookup lookup;
        benchmark::DoNotOptimize(lookup.GetTimeZoneId(48.8567, 2.3508));
    }
}
BENCHMARK(BM_FirstLookup)->Unit(benchmark::kMillisecond);

void BM_WarmLookupCities(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count. Being
    // static, the lookup stays warm across those calls.
    static const TimeZoneLookup lookup;
    static const auto cities = Cities();
    // One untimed pass visits every city, so the timed loop meets no place for the first time.
    for (const auto& [lat, lon] : cities) lookup.GetTimeZoneId(lat, lon);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [lat, lon] = cities[i++ % cities.size()];
        benchmark::DoNotOptimize(lookup.GetTimeZoneId(lat, lon));
    }
}
BENCHMARK(BM_WarmLookupCities)->Unit(benchmark::kMicrosecond);

void BM_WarmLookupSea(benchmark::State& state) {
    static const TimeZoneLookup lookup;
    lookup.GetTimeZoneId(30, -40);
    for (auto _ : state) benchmark::DoNotOptimize(lookup.GetTimeZoneId(30, -40));
}
BENCHMARK(BM_WarmLookupSea)->Unit(benchmark::kMicrosecond);

void BM_WarmLookupBorder(benchmark::State& state) {
    // Detroit and Windsor: one cell cut by a river border.
    static const TimeZoneLookup lookup;
    lookup.GetTimeZoneId(42.3314, -83.0458);
    // Alternating between the two points means that no call repeats the coordinates of the one
    // before it.
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(flip ? lookup.GetTimeZoneId(42.3314, -83.0458) : lookup.GetTimeZoneId(42.3149, -83.0364));
        flip = !flip;
    }
}
BENCHMARK(BM_WarmLookupBorder)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
