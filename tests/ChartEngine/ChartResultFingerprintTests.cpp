// Twenty charts at pseudo-random moments, places and frames, each reduced to a 64-bit fingerprint of
// every bit of its result (points, angles, cusps, hits, fallback flag). The fingerprints were taken
// from the calculator before its speed work; any change to the engine that moves a single bit of a
// result, or reorders points or hits, changes a fingerprint here.
#include "ChartCalculatorFixture.h"

#include <bit>
#include <cstring>
#include <random>

using namespace ChartEngineTesting;

namespace {

// FNV-1a over the exact bytes of each value.
class Fingerprint {
public:
    // Hashes the bit pattern and not the numeric value, so a change in the last bit counts, and
    // 0.0 differs from -0.0.
    void Add(double value) { Add(std::bit_cast<std::uint64_t>(value)); }
    void Add(std::uint64_t value) {
        // Bytes are taken from low to high by shifting, so the byte order of the machine does not
        // affect the hash.
        for (int i = 0; i < 8; ++i) {
            m_hash ^= (value >> (8 * i)) & 0xFF;
            m_hash *= 0x100000001B3ULL;
        }
    }
    // Going through the unsigned 32-bit type prevents sign extension: -1 is hashed as
    // 0x00000000FFFFFFFF.
    void Add(std::int32_t value) { Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value))); }
    void Add(bool value) { Add(static_cast<std::uint64_t>(value)); }
    void Add(const std::optional<double>& value) {
        // The flag goes in first, so a missing value and a stored 0.0 give different fingerprints.
        Add(value.has_value());
        if (value) Add(*value);
    }
    void Add(const ChartPoint& point) {
        Add(point.Body.Nbr);
        Add(static_cast<std::int32_t>(point.Group));
        Add(point.Longitude);
        Add(point.Latitude);
        Add(point.LongitudeSpeed);
        Add(point.IsRetrograde);
        Add(point.LatitudeSpeed);
        Add(point.Distance);
    }
    std::uint64_t Value() const noexcept { return m_hash; }

private:
    std::uint64_t m_hash = 0xCBF29CE484222325ULL;
};

// The order of the Add calls is part of the fingerprint. Adding, dropping or moving a field here
// invalidates the stored values even when the calculator is unchanged.
std::uint64_t FingerprintOf(const ChartData& data) {
    Fingerprint f;
    for (const auto& point : *data.Points) f.Add(point);
    f.Add(data.Angles.has_value());
    if (data.Angles)
        for (double angle : {data.Angles->Ascendant, data.Angles->Midheaven, data.Angles->Descendant,
                             data.Angles->ImumCoeli, data.Angles->Vertex})
            f.Add(angle);
    f.Add(data.Cusps != nullptr);
    if (data.Cusps)
        for (double cusp : *data.Cusps) f.Add(cusp);
    // Both end points are hashed in full with each hit, so swapping A and B shows up too.
    for (const auto& hit : *data.Aspects) {
        f.Add(hit.A);
        f.Add(hit.B);
        f.Add(hit.AspectAngle);
        f.Add(hit.Separation);
        f.Add(hit.OrbOffset);
        f.Add(static_cast<std::int32_t>(hit.Kind));
        f.Add(hit.PhaseAngle);
    }
    f.Add(data.TransitPairing);
    f.Add(data.PolarHouseFallback);
    return f.Value();
}

// A fixed stream of numbers in [0, 1), the same with every standard library.
class Draws {
public:
    // Keeps the top 53 bits, which a double holds exactly, and divides by 2^53, so the result
    // stays below 1. The standard distributions are avoided because their algorithms differ
    // between libraries.
    double Next() { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }
    double Between(double low, double high) { return low + (high - low) * Next(); }
    template <class T, std::size_t N>
    T Pick(const std::array<T, N>& items) {
        // Next is below 1, so the index stays below N: with eight items, 0.99 gives 7.92 and then
        // 7.
        return items[static_cast<std::size_t>(Next() * N)];
    }

private:
    // The standard fixes the output of this engine for a given seed. A new seed would change the
    // charts and with them the stored fingerprints.
    std::mt19937_64 m_engine{20261217};
};

// Each draw advances the shared stream, so an extra, missing or moved draw changes this chart and
// the ones after it.
ChartCalculationRequest RandomRequest(Draws& draws, int index) {
    static constexpr std::array<HouseSystem, 8> houseSystems{HouseSystem::Placidus, HouseSystem::Koch,
                                                             HouseSystem::Equal,    HouseSystem::WholeSign,
                                                             HouseSystem::Campanus, HouseSystem::Regiomontanus,
                                                             HouseSystem::Porphyry, HouseSystem::Alcabitus};
    // Geocentric is listed twice to be drawn half of the time, with a quarter each for the other
    // two.
    static constexpr std::array<CoordinateOrigin, 4> origins{CoordinateOrigin::Geocentric, CoordinateOrigin::Geocentric,
                                                             CoordinateOrigin::Topocentric,
                                                             CoordinateOrigin::Heliocentric};
    const double julianDay = draws.Between(2415020.5, 2488069.5); // 1900 to 2100
    auto place = std::make_shared<Location>("Somewhere", "UTC", draws.Between(-70.0, 70.0),
                                            draws.Between(-180.0, 180.0), draws.Between(0.0, 2000.0));
    // The wall-clock time is the same for all charts; the drawn instant is what sets them apart.
    ChartCalculationRequest request(ChartMoment(WallClockDateTime(2000, 1, 1, 12, 0), place, DateTimeUTC(julianDay)));
    const auto origin = draws.Pick(origins);
    // Braces evaluate their items from left to right, so the zodiac draw comes before the plane
    // draw.
    request.Frame = ChartFrame{draws.Next() < 0.25 ? ZodiacSystem::Sidereal : ZodiacSystem::Tropical, origin,
                               draws.Next() < 0.25 ? ReferencePlane::Equatorial : ReferencePlane::Ecliptic};
    const bool helio = origin == CoordinateOrigin::Heliocentric;
    request.Bodies = helio ? HelioBodies() : GeoBodies();
    // A heliocentric chart draws no house system and therefore uses one number fewer from the
    // stream.
    if (!helio) request.HouseSystem = draws.Pick(houseSystems);
    // Every third chart is a transit chart against a natal moment elsewhere with fewer bodies.
    if (index % 3 == 2) {
        auto natalPlace = std::make_shared<Location>("Birthplace", "UTC", draws.Between(-60.0, 60.0),
                                                     draws.Between(-180.0, 180.0), 10.0);
        // The upper limit is the chart's own moment, so the birth does not come after the transit.
        request.Natal =
            ChartMoment(WallClockDateTime(1980, 1, 1, 0, 0), natalPlace, DateTimeUTC(draws.Between(2415020.5, julianDay)));
        if (!helio) request.NatalBodies = Pick({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 15, 1000, 1001});
    }
    // Phases are directed, so 60 and 300 are listed separately. 45 has no partner at 315 and
    // matches in one direction only.
    request.Aspects = MakeList<AspectDefinition>(
        {{0, 8}, {60, 6}, {300, 6}, {90, 7}, {270, 7}, {120, 7}, {240, 7}, {180, 8}, {150, 2}, {210, 2}, {45, 1.5}});
    request.ParallelAspects = BothParallels();
    return request;
}

class ChartResultFingerprint : public PoolTest {};

TEST_F(ChartResultFingerprint, TwentyRandomChartsKeepEveryBitOfTheirResults) {
    // chart index -> fingerprint of its result
    static constexpr std::array<std::uint64_t, 20> expected{
        0x74D9337AB7964C79ULL, 0x2192B2DA457AF870ULL, 0x93A746AB52D12C16ULL, 0x23CDEC3794C3E90FULL,
        0xAB1073D5B04468A4ULL, 0x4DAE556617F561B2ULL, 0x0F782942F694C641ULL, 0x4DA57F7D4ECA6607ULL,
        0x04CCAE6E32C21956ULL, 0x8905552D4CCFCF89ULL, 0x9E27532CD4A13F5FULL, 0x985F86D2C3450846ULL,
        0xB21987E1E86881BFULL, 0x1A24D8C1EAB3999AULL, 0x07C0EF42C51D3481ULL, 0xF9E39ACFF6006267ULL,
        0x767FFF1375474107ULL, 0x025722D429B03A71ULL, 0x843AFB0A06734542ULL, 0xB14001F2CC761518ULL,
    };
    // One stream feeds all twenty charts, so they must be built in index order and none can be
    // generated alone.
    Draws draws;
    for (int i = 0; i < 20; ++i) {
        const auto request = RandomRequest(draws, i);
        const ChartData data = Calculate(request);
        ASSERT_FALSE(data.Points->empty());
        // The text needs 19 characters: the prefix, sixteen digits and the closing null.
        char actual[32];
        std::snprintf(actual, sizeof actual, "0x%016llX", static_cast<unsigned long long>(FingerprintOf(data)));
        // On a mismatch the message prints the new fingerprint in the form used in the table,
        // along with the point and hit counts, which help to tell a changed number from a changed
        // set of hits.
        EXPECT_EQ(FingerprintOf(data), expected[static_cast<std::size_t>(i)])
            << "chart " << i << " (" << data.Points->size() << " points, " << data.Aspects->size()
            << " hits) now fingerprints as " << actual;
    }
}

} // namespace
