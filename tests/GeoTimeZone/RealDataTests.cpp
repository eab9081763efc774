// The lookup over the real boundary data that the build places beside the executables
// (tools/setup.sh fetches it). Reference: the system's own zone.tab (tzdata), whose coordinates are each
// zone's principal city, and the zone rules of the system's tzdata, read with cctz.
#include "Common/Exceptions.h"
#include "GeoTimeZone/TimeZoneLookup.h"

#include <cctz/time_zone.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace Lumo::GeoTimeZone;

namespace {

// Built on first use and then shared, so the tests in one process load the boundary data once.
const TimeZoneLookup& Lookup() {
    static const TimeZoneLookup lookup; // data beside the executable, as the application finds it
    return lookup;
}

// True when the two zones keep the same clock from 1970 to 2037: the same UTC offset and abbreviation at
// 1970-01-01 and at every transition of either zone. Between transitions both are constant, so this
// covers every instant of the range.
bool SameRulesSince1970(const std::string& a, const std::string& b, std::string* why) {
    cctz::time_zone za, zb;
    if (!cctz::load_time_zone(a, &za) || !cctz::load_time_zone(b, &zb)) {
        *why = "zone not in the system's tzdata";
        return false;
    }
    using namespace std::chrono;
    const auto start = cctz::convert(cctz::civil_second(1970, 1, 1), cctz::utc_time_zone());
    const auto end = cctz::convert(cctz::civil_second(2038, 1, 1), cctz::utc_time_zone());
    // The set drops transitions both zones share and keeps the rest in time order, so the
    // difference reported is the earliest.
    std::set<cctz::time_point<cctz::seconds>> instants{start};
    for (const auto* zone : {&za, &zb}) {
        auto t = start;
        cctz::time_zone::civil_transition trans;
        while (zone->next_transition(t, &trans)) {
            // next_transition gives civil times, not an instant. Looking up trans.to and taking
            // .trans gives the moment of the change even where that civil time occurs twice, as
            // when clocks go back from 02:00 to 01:00. Storing it in t also moves the loop on.
            t = zone->lookup(trans.to).trans;
            // Zones with recurring daylight saving have transitions far beyond the range, so the
            // loop is cut at 2038.
            if (t >= end) break;
            instants.insert(t);
        }
    }
    for (const auto t : instants) {
        const auto la = za.lookup(t), lb = zb.lookup(t);
        // abbr is a char pointer; the std::string makes this compare text and not addresses.
        if (la.offset != lb.offset || std::string(la.abbr) != lb.abbr) {
            std::ostringstream s;
            s << "differ at " << cctz::format("%Y-%m-%d %H:%M:%S UTC", t, cctz::utc_time_zone()) << ": "
              << la.offset << "s " << la.abbr << " vs " << lb.offset << "s " << lb.abbr;
            *why = s.str();
            return false;
        }
    }
    return true;
}

struct City {
    std::string Zone;
    double Lat, Lon;
};

// "+DDMM" / "+DDDMM" / "+DDMMSS" / "+DDDMMSS", to degrees, optionally rounded to the nearest arc-minute.
double ParseIso6709(const std::string& s, int degreeDigits, bool round) {
    // The sign is taken apart from the digits because the degrees may be 00: "-0030" is half a
    // degree south, and a parsed -00 would lose the minus.
    const int sign = s[0] == '-' ? -1 : 1;
    const int deg = std::stoi(s.substr(1, degreeDigits));
    const int min = std::stoi(s.substr(1 + degreeDigits, 2));
    // Without seconds the text is 3 + degreeDigits long (sign, degrees, two minute digits), so
    // anything longer has them.
    const int sec = s.size() > std::size_t(3 + degreeDigits) ? std::stoi(s.substr(3 + degreeDigits, 2)) : 0;
    // In arc-minutes: "+404251" gives 40 * 60 + 42 + 51 / 60 = 2442.85, rounded to 2443, or
    // 40.7167 degrees. The rounding acts on the magnitude, so north and south behave alike.
    const double exact = deg * 60 + min + sec / 60.0;
    const double minutes = round ? std::round(exact) : exact;
    return sign * minutes / 60.0;
}

// Keeps the order of the file, so the rounded and the exact list match index by index, which the
// city test relies on. If the file can't be opened the list is empty, and that test then fails on
// its size check.
std::vector<City> ZoneTabCities(bool roundToArcMinute) {
    std::ifstream in("/usr/share/zoneinfo/zone.tab");
    std::vector<City> cities;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string country, coords, zone;
        std::getline(fields, country, '\t');
        std::getline(fields, coords, '\t');
        std::getline(fields, zone, '\t');
        // Starts at 1 to pass over the latitude's own sign: in "+404251-0740023" it finds 7, where
        // the longitude begins.
        const auto split = coords.find_first_of("+-", 1);
        cities.push_back({zone, ParseIso6709(coords.substr(0, split), 2, roundToArcMinute),
                          ParseIso6709(coords.substr(split), 3, roundToArcMinute)});
    }
    return cities;
}

// Cities whose zone.tab point, once rounded to the arc-minute, falls across a border. Each is checked at
// its exact zone.tab coordinates instead.
struct RoundingException {
    const char* Zone;
    const char* Reason;
};
const RoundingException RoundingExceptions[] = {
    {"America/Indiana/Vincennes", "on the Wabash, the Indiana-Illinois line; the rounded point is in Illinois"},
    {"America/Menominee", "on the Menominee, the Michigan-Wisconsin line; the rounded point is in Wisconsin"},
};

const RoundingException* FindException(const std::string& zone) {
    for (const auto& e : RoundingExceptions)
        if (zone == e.Zone) return &e;
    return nullptr;
}

} // namespace

// Lookups are made at the rounded point and judged in order: the same name passes, then a
// different name with the same clock since 1970, then a listed exception if its exact point gives
// the very zone name. What is left is a failure, added without stopping so that one run shows the
// other mismatches too.
TEST(RealDataTest, EveryZoneTabCityGetsItsOwnClock) {
    const auto cities = ZoneTabCities(true);
    ASSERT_GT(cities.size(), 300u) << "zone.tab not readable";
    const auto exactCities = ZoneTabCities(false);
    std::vector<std::string> alike;
    for (std::size_t i = 0; i < cities.size(); ++i) {
        const auto& city = cities[i];
        const std::string found = Lookup().GetTimeZoneId(city.Lat, city.Lon);
        if (found == city.Zone) continue;
        std::string why;
        if (SameRulesSince1970(found, city.Zone, &why)) {
            alike.push_back(city.Zone + " -> " + found);
            continue;
        }
        if (const auto* exception = FindException(city.Zone)) {
            const auto& exact = exactCities[i];
            EXPECT_EQ(Lookup().GetTimeZoneId(exact.Lat, exact.Lon), city.Zone)
                << city.Zone << " at its exact point " << exact.Lat << ", " << exact.Lon << " (" << exception->Reason << ")";
            continue;
        }
        ADD_FAILURE() << city.Zone << " at " << city.Lat << ", " << city.Lon << " -> " << found << " (" << why << ")";
    }
    // Zones that the boundary data merges into another with the same clock (a link in tzdata's backzone).
    for (const auto& a : alike) std::cout << "same clock: " << a << "\n";
}

struct Place {
    const char* Name;
    double Lat, Lon;
    const char* Zone;
};

class RealDataPlaceTest : public ::testing::TestWithParam<Place> {};

TEST_P(RealDataPlaceTest, GetsItsZone) {
    const auto& p = GetParam();
    EXPECT_EQ(Lookup().GetTimeZoneId(p.Lat, p.Lon), p.Zone) << p.Name << " " << p.Lat << ", " << p.Lon;
}

// gtest needs these names unique within an instantiation and limited to letters, digits and
// underscores.
std::string PlaceName(const ::testing::TestParamInfo<Place>& info) { return info.param.Name; }

// Etc names have the sign reversed: Etc/GMT+3 is three hours behind UTC. The expected zone is the
// longitude over 15, rounded: -40 / 15 = -2.67 gives GMT+3, and 100 / 15 = 6.67 gives GMT-7.
// Longitude 180 itself is expected to count as -180, hence GMT+12.
INSTANTIATE_TEST_SUITE_P(
    AtSea, RealDataPlaceTest,
    ::testing::Values(Place{"MidAtlantic", 30, -40, "Etc/GMT+3"}, Place{"SouthernIndianOcean", -50, 100, "Etc/GMT-7"},
                      Place{"GulfOfGuinea", 0, 0, "Etc/GMT"},
                      Place{"PacificWestOfTheDateLine", 30, 175, "Etc/GMT-12"},
                      Place{"PacificEastOfTheDateLine", 30, -175, "Etc/GMT+12"},
                      Place{"EquatorJustWestOfTheDateLine", 0, 179.99, "Etc/GMT-12"},
                      Place{"EquatorJustEastOfTheDateLine", 0, -179.99, "Etc/GMT+12"},
                      Place{"OnTheDateLine", 0, 180, "Etc/GMT+12"},
                      Place{"OffKiritimati", 1.87, -150, "Etc/GMT+10"}),
    PlaceName);

// Land zones near 180 degrees must win over the 15-degree sea zones, on whichever side they lie:
// Attu at 173.2 keeps Adak's time, and Kiritimati at -157.4 is 14 hours ahead of UTC, not ten
// behind.
INSTANTIATE_TEST_SUITE_P(
    Antimeridian, RealDataPlaceTest,
    ::testing::Values(Place{"FijiWest", -17.7, 178, "Pacific/Fiji"}, Place{"FijiEastOfTheDateLine", -17, -179.9, "Pacific/Fiji"},
                      Place{"FijiWestOfTheDateLine", -17, 179.9, "Pacific/Fiji"},
                      Place{"ChukotkaEast", 66, -175, "Asia/Anadyr"}, Place{"ChukotkaWest", 66, 175, "Asia/Anadyr"},
                      Place{"AttuInTheEasternHemisphere", 52.9, 173.2, "America/Adak"},
                      Place{"Adak", 51.88, -176.65, "America/Adak"},
                      Place{"KiritimatiFourteenHoursAhead", 1.87, -157.4, "Pacific/Kiritimati"}),
    PlaceName);

// The north pole is sea, so its longitude still decides: 100 gives GMT-7. The south pole is land
// and yields one zone at both longitudes tried.
INSTANTIATE_TEST_SUITE_P(
    Poles, RealDataPlaceTest,
    ::testing::Values(Place{"NorthPole", 90, 0, "Etc/GMT"}, Place{"NorthPoleAnyLongitude", 90, 100, "Etc/GMT-7"},
                      Place{"NearNorthPole", 89.99, 45, "Etc/GMT-3"}, Place{"SouthPole", -90, 0, "Antarctica/McMurdo"},
                      Place{"SouthPoleAnyLongitude", -90, -120, "Antarctica/McMurdo"}),
    PlaceName);

// Pairs a few kilometres apart on either side of a border.
INSTANTIATE_TEST_SUITE_P(
    Borders, RealDataPlaceTest,
    ::testing::Values(Place{"BigDiomede", 65.7775, -169.0592, "Asia/Anadyr"},
                      Place{"LittleDiomede", 65.7561, -168.9506, "America/Nome"},
                      Place{"ElPaso", 31.7619, -106.4850, "America/Denver"},
                      Place{"CiudadJuarez", 31.7200, -106.4600, "America/Ciudad_Juarez"},
                      Place{"Strasbourg", 48.5734, 7.7521, "Europe/Paris"}, Place{"Kehl", 48.5707, 7.8156, "Europe/Berlin"},
                      Place{"Detroit", 42.3314, -83.0458, "America/Detroit"},
                      Place{"Windsor", 42.3149, -83.0364, "America/Toronto"},
                      Place{"Apia", -13.8, -172, "Pacific/Apia"}, Place{"PagoPago", -14.3, -170.7, "Pacific/Pago_Pago"},
                      Place{"VincennesExact", 38.6772, -87.5286, "America/Indiana/Vincennes"},
                      Place{"MenomineeExact", 45.1078, -87.6142, "America/Menominee"}),
    PlaceName);

// The reference comparison itself must tell clocks apart.
TEST(RealDataTest, RuleComparisonSeesDifferences) {
    // If the comparison said yes too easily, wrong lookups would pass as the same clock in the
    // city test. The last check covers a name that can't be loaded, which has to count as
    // different.
    std::string why;
    EXPECT_TRUE(SameRulesSince1970("Europe/Paris", "Europe/Paris", &why));
    EXPECT_FALSE(SameRulesSince1970("Europe/Paris", "Europe/Berlin", &why)) << "differ in 1970-1979";
    EXPECT_FALSE(SameRulesSince1970("America/Denver", "America/Phoenix", &why));
    EXPECT_FALSE(SameRulesSince1970("Europe/Paris", "No/Such_Zone", &why));
}
