// The instance part of Ephemeris: positions, single values, houses, obliquity, ayanamsa, the
// sidereal right-ascension anchor, the chart angles as bodies and the point Tenet.
//
// Missing data files are not an error here: the library then answers from its built-in Moshier
// ephemeris (the returned flags say so, see CameFromMoshier), and the start-up data check is what
// reports it. A calculation takes such an answer as it is.
#include "SwissEphemeris/Ephemeris.h"

#include "Common/Exceptions.h"
#include "SwissEphemeris/EventTimeMath.h"
#include "SwissEphemeris/FrameTransforms.h"
#include "SwissEphemeris/SolarDisk.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace Lumo::SwissEphemeris {

using SwissEphemerisLibrary::Compute;
namespace Flags = SwissEphemerisLibrary::Flags;
namespace LibBodies = SwissEphemerisLibrary::Bodies;

namespace {
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr std::int32_t kEqualHouses = 'A';

// The last Sun position of the solar-disk test on this thread, shared by every ephemeris on it
// (keyed by the flags, so frames do not mix).
struct SunCache {
    // False until this thread has computed its first Sun, so the zeros below are not taken for a
    // real position.
    bool Valid = false;
    std::int32_t Flags = 0;
    double JulianDay = 0.0;
    double Longitude = 0.0;
    double Latitude = 0.0;
};
thread_local SunCache t_sunCache;
thread_local std::uint64_t t_sunLookUps = 0;

// Takes and clears the calling thread's error text.
std::string TakeErrorText() {
    // The text is copied before the buffer is cleared, so the message survives and cannot turn up
    // again in a later failure.
    std::string text = Ephemeris::ErrDesc().Text();
    Ephemeris::ErrDesc().Clear();
    return text;
}

[[noreturn]] void ThrowLibraryError(const std::string& prefix = {}) { throw Exception(prefix + TakeErrorText()); }

bool ContainsIgnoringCase(const std::string& text, std::string_view word) {
    auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        // The casts matter: std::tolower is undefined for a negative char, which a byte above 127
        // can be.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

// The range test relies on the five angle numbers being consecutive, 1000 to 1004.
bool IsCardinalPoint(std::int32_t body) { return body >= Ephemeris::AscendantNbr && body <= Ephemeris::VertexNbr; }

double MetricOf(const BodyPosition& p, BodyMetric metric) {
    switch (metric) {
    case BodyMetric::Longitude: return p.Longitude;
    case BodyMetric::Latitude: return p.Latitude;
    case BodyMetric::Distance: return p.Distance;
    case BodyMetric::LongitudeSpeed: return p.LongitudeSpeed;
    case BodyMetric::LatitudeSpeed: return p.LatitudeSpeed;
    case BodyMetric::DistanceSpeed: return p.DistanceSpeed;
    }
    return 0.0;
}

bool IsKnownMetric(BodyMetric metric) {
    const auto v = static_cast<std::int32_t>(metric);
    // GetBodyMetric uses the metric's number as an index into the library's six values, so the
    // range must stay 0 to 5.
    return v >= 0 && v <= 5;
}
} // namespace

const std::array<Ephemeris::TenetWeight, 8>& Ephemeris::TenetWeights() {
    // The weights add up to 1, so the sum formed in Tenet is already a weighted mean and needs no
    // division. Changing one weight means normalising all eight again.
    static const std::array<TenetWeight, 8> weights{{
        {2, 0.00012372056792348357},
        {3, 0.0018242524189006648},
        {14, 0.0022658835928930925},
        {4, 0.00024050393033755665},
        {5, 0.7115590355541968},
        {6, 0.21305640477614193},
        {7, 0.03253949191886028},
        {8, 0.0383907072407462},
    }};
    return weights;
}

Ephemeris::Ephemeris(std::unique_ptr<EphemerisBodies> bodies, ::Lumo::SwissEphemeris::ZodiacSystem zodiac,
                     ::Lumo::SwissEphemeris::CoordinateOrigin origin, ::Lumo::SwissEphemeris::ReferencePlane plane)
    : m_bodies(std::move(bodies)), m_zodiacSystem(zodiac), m_coordinateOrigin(origin), m_referencePlane(plane) {
    // Each setting adds at most one flag; a geocentric, ecliptic, tropical frame keeps just
    // SEFLG_SWIEPH, because those are the library's defaults.
    std::int32_t flags = Flags::SEFLG_SWIEPH;
    if (origin == CoordinateOrigin::Topocentric) flags |= Flags::SEFLG_TOPOCTR;
    if (origin == CoordinateOrigin::Heliocentric) flags |= Flags::SEFLG_HELCTR;
    if (plane == ReferencePlane::Equatorial) flags |= Flags::SEFLG_EQUATORIAL;
    if (zodiac == ZodiacSystem::Sidereal) flags |= Flags::SEFLG_SIDEREAL;
    m_frameFlags = flags;
}

bool Ephemeris::IsSiderealRightAscensionFrame() const {
    return m_zodiacSystem == ZodiacSystem::Sidereal && m_referencePlane == ReferencePlane::Equatorial;
}

std::int32_t Ephemeris::BodyCalculationFlag() const {
    std::int32_t flags = m_frameFlags | Flags::SEFLG_SPEED;
    // In this frame ApplyAnchor makes the shift to sidereal afterwards, so the library has to
    // deliver tropical right ascension here.
    if (IsSiderealRightAscensionFrame()) flags &= ~Flags::SEFLG_SIDEREAL;
    return flags;
}

std::int32_t Ephemeris::BodyCalculationFlagFor(std::int32_t body) const {
    std::int32_t flags = BodyCalculationFlag();
    if (body >= 10 && body <= 13) flags &= ~Flags::SEFLG_TOPOCTR;
    return flags;
}

// SEFLG_SPEED is not added, since the house call returns its speeds through separate output
// arrays.
std::int32_t Ephemeris::HouseCalculationFlag() const {
    std::int32_t flags = m_frameFlags;
    if (IsSiderealRightAscensionFrame()) flags &= ~Flags::SEFLG_SIDEREAL;
    return flags;
}

namespace {
constexpr const char* kTopocentricFailure = "An error occurred while setting the topocentric location.";
}

void Ephemeris::SetTopocentricLocation(const ILocation& place) const {
    // Checked outside the try block, so an uninitialised thread is reported as such and not as a
    // bad place.
    EnsureThreadInitialized();
    PlaceSnapshot snapshot;
    try {
        snapshot = place.Snapshot();
    } catch (...) {
        throw Exception(kTopocentricFailure);
    }
    SetTopocentricLocation(snapshot);
}

void Ephemeris::SetTopocentricLocation(const PlaceSnapshot& place) const {
    EnsureThreadInitialized();
    const bool usable = std::isfinite(place.Latitude) && std::isfinite(place.Longitude) &&
                        std::isfinite(place.Height) && std::fabs(place.Latitude) <= 90.0;
    if (!usable) throw Exception(kTopocentricFailure);
    // The library wants longitude first and height in metres: 1000 feet become 304.8. The observer
    // stays set for this thread until replaced. GetBodyPos does not set it from its own place
    // argument, so in a topocentric frame this call must come first on the same thread.
    Compute::swe_set_topo(place.Longitude, place.Latitude, place.Height * 0.3048);
}

// ---- Bodies ----

BodyPosition Ephemeris::GetBodyPos(std::int32_t body, double julianDayUt, const PlaceSnapshot& place) const {
    // Tenet and the chart angles are computed here from other library results and leave early. Any
    // other number goes to the library, then through the solar-disk test, the sidereal anchor and
    // the station rule, in that order.
    EnsureThreadInitialized();
    if (body == TenetNbr) return ApplyStationRule(Tenet(julianDayUt), julianDayUt, place);
    if (IsCardinalPoint(body)) return CardinalPoint(body, julianDayUt, place);

    const std::int32_t flags = BodyCalculationFlagFor(body);
    Values xx{};
    if (Compute::swe_calc_ut(julianDayUt, body, flags, xx, ErrDesc()) < 0) {
        std::rethrow_exception(DescribeCalculationFailure(body, julianDayUt, BodyCalculationFlag()));
    }

    bool onDisk = false;
    // Deflection is an effect of the Sun's gravity on light passing close to it as seen from the
    // Earth, so a heliocentric frame skips the test.
    if (m_coordinateOrigin != CoordinateOrigin::Heliocentric && SolarDisk::IsDeflected(body)) {
        SunCache& cache = t_sunCache;
        // An older Sun position is good enough when it was computed with the same flags and the
        // body is farther away than the Sun's motion since then could matter. Body and Sun are
        // both compared before the anchor is applied; shifting only one of them would falsify the
        // distance.
        const bool clear = cache.Valid && cache.Flags == flags &&
                           SolarDisk::IsClearOf(xx[0], xx[1], cache.Longitude, cache.Latitude,
                                                julianDayUt - cache.JulianDay);
        if (!clear) {
            Values sun{};
            ++t_sunLookUps;
            if (Compute::swe_calc_ut(julianDayUt, LibBodies::SE_SUN, flags, sun, ErrDesc()) < 0) {
                std::rethrow_exception(
                    DescribeCalculationFailure(LibBodies::SE_SUN, julianDayUt, BodyCalculationFlag()));
            }
            // Stored only after the Sun was computed successfully, so a failure leaves the
            // previous entry intact.
            cache = SunCache{true, flags, julianDayUt, sun[0], sun[1]};
            onDisk = SolarDisk::Contains(xx[0], xx[1], sun[0], sun[1], sun[2]);
        }
    }
    if (onDisk) {
        // The deflection changes abruptly across the disk, so the library's speeds there are
        // taken without it; the positions stay the deflected ones.
        Values undeflected{};
        if (Compute::swe_calc_ut(julianDayUt, body, flags | Flags::SEFLG_NOGDEFL, undeflected, ErrDesc()) < 0) {
            std::rethrow_exception(DescribeCalculationFailure(body, julianDayUt, BodyCalculationFlag()));
        }
        xx[3] = undeflected[3];
        xx[4] = undeflected[4];
        xx[5] = undeflected[5];
    }
    // This has to follow the exchange of speeds above: done earlier, the anchor's daily rate would
    // be lost when xx[3] is overwritten.
    if (IsSiderealRightAscensionFrame()) ApplyAnchor(xx[0], xx[3], julianDayUt);

    BodyPosition position{body, xx[0], xx[1], xx[2], xx[3], xx[4], xx[5], false, MotionState::Direct};
    // A body on the disk keeps its undeflected speed and HasMotionState stays false.
    if (onDisk) return position;
    return ApplyStationRule(position, julianDayUt, place);
}

// A body faster than the threshold is returned unchanged with HasMotionState false. One at or
// below it, in either direction, is classified by ClassifyMotion.
BodyPosition Ephemeris::ApplyStationRule(BodyPosition position, double julianDayUt,
                                         const PlaceSnapshot& place) const {
    if (std::fabs(position.LongitudeSpeed) > EventTimeMath::StationSpeedThreshold) return position;
    double rate = 0.0;
    const MotionState state = EventTimeMath::ClassifyMotion(*this, position.BodyNbr, julianDayUt, position.Longitude,
                                                            position.LongitudeSpeed, place, rate);
    // The rate handed back with the classification replaces the library's speed, so that speed and
    // motion state come from the same judgement.
    position.LongitudeSpeed = rate;
    position.HasMotionState = true;
    position.MotionState = state;
    return position;
}

// Gives the plain value without the disk or station handling of GetBodyPos, so near a station or
// on the solar disk the two can report different longitude speeds.
double Ephemeris::GetBodyMetric(std::int32_t body, BodyMetric metric, double julianDayUt,
                                const PlaceSnapshot& place) const {
    EnsureThreadInitialized();
    if (body == TenetNbr) return MetricOf(Tenet(julianDayUt), metric);
    if (IsCardinalPoint(body)) return MetricOf(CardinalPoint(body, julianDayUt, place), metric);
    if (!IsKnownMetric(metric)) {
        throw ArgumentOutOfRangeException("A body metric is one of the six values of a body position.", "metric");
    }
    Values xx = LibraryBody(body, julianDayUt);
    // The enumerators must follow the library's order: longitude, latitude, distance, then the
    // three speeds in the same order.
    return xx[static_cast<std::size_t>(metric)];
}

Ephemeris::Values Ephemeris::LibraryBody(std::int32_t body, double julianDayUt) const {
    Values xx{};
    if (Compute::swe_calc_ut(julianDayUt, body, BodyCalculationFlagFor(body), xx, ErrDesc()) < 0) {
        std::rethrow_exception(DescribeCalculationFailure(body, julianDayUt, BodyCalculationFlag()));
    }
    if (IsSiderealRightAscensionFrame()) ApplyAnchor(xx[0], xx[3], julianDayUt);
    return xx;
}

// ---- Chart angles as bodies ----

BodyPosition Ephemeris::CardinalPoint(std::int32_t body, double julianDayUt, const PlaceSnapshot& place) const {
    // Relies on the caller having checked the thread. Only the angles are used from the house
    // call, so equal houses serve well: they are defined at every latitude.
    std::array<double, 14> cusps{};
    std::array<double, 10> ascmc{};
    std::array<double, 14> cuspSpeeds{};
    std::array<double, 10> ascmcSpeeds{};
    if (Compute::swe_houses_ex2(julianDayUt, HouseCalculationFlag(), place.Latitude, place.Longitude, kEqualHouses,
                                cusps, ascmc, cuspSpeeds, ascmcSpeeds, ErrDesc()) < 0) {
        ThrowLibraryError();
    }
    double L = 0.0;
    double speed = 0.0;
    switch (body) {
    case AscendantNbr: L = ascmc[0]; speed = ascmcSpeeds[0]; break;
    case MidheavenNbr: L = ascmc[1]; speed = ascmcSpeeds[1]; break;
    // The opposite point is half a circle away and moves at the same speed: an Ascendant at 250
    // gives 430, reduced to 70.
    case DescendantNbr: L = std::fmod(ascmc[0] + 180.0, 360.0); speed = ascmcSpeeds[0]; break;
    case ImumCoeliNbr: L = std::fmod(ascmc[1] + 180.0, 360.0); speed = ascmcSpeeds[1]; break;
    // Only the Vertex is left here, because callers admit no number outside 1000 to 1004.
    default: L = ascmc[3]; speed = ascmcSpeeds[3]; break;
    }
    if (m_referencePlane == ReferencePlane::Ecliptic) {
        return BodyPosition{body, L, 0.0, 0.0, speed, 0.0, 0.0, false, MotionState::Direct};
    }
    // The angles lie on the ecliptic, so longitude and obliquity alone fix their equatorial place:
    // L = 90 with an obliquity of 23.44 gives right ascension 90 and declination 23.44. L has to
    // be tropical for this, which HouseCalculationFlag ensures in the sidereal right-ascension
    // frame.
    const double eps = GetMemoizedTrueObliquity(julianDayUt);
    double ra = FrameTransforms::EclipticToRightAscension(L, eps);
    const double declination = std::asin(std::sin(L * kDegToRad) * std::sin(eps * kDegToRad)) * kRadToDeg;
    double raRate = FrameTransforms::EclipticRateToRightAscensionRate(L, eps, speed);
    const double declinationRate = FrameTransforms::EclipticRateToDeclinationRate(L, eps, speed);
    if (IsSiderealRightAscensionFrame()) ApplyAnchor(ra, raRate, julianDayUt);
    return BodyPosition{body, ra, declination, 0.0, raRate, declinationRate, 0.0, false, MotionState::Direct};
}

// ---- Tenet ----

BodyPosition Ephemeris::Tenet(double julianDayUt) const {
    // The origin flags are removed because the planets are first taken from the barycentre; the
    // frame's own origin is brought in by the subtractions below. The plane flag stays, so the
    // axes are already those of the frame.
    std::int32_t base = m_frameFlags & ~(Flags::SEFLG_HELCTR | Flags::SEFLG_BARYCTR | Flags::SEFLG_TOPOCTR);
    if (IsSiderealRightAscensionFrame()) base &= ~Flags::SEFLG_SIDEREAL;
    // Rectangular coordinates are essential: positions and velocities can be averaged and
    // subtracted component by component, which angles cannot.
    const std::int32_t flags = base | Flags::SEFLG_BARYCTR | Flags::SEFLG_XYZ | Flags::SEFLG_SPEED;

    Values sum{};
    for (const TenetWeight& planet : TenetWeights()) {
        Values xx{};
        if (Compute::swe_calc_ut(julianDayUt, planet.Body, flags, xx, ErrDesc()) < 0) {
            ThrowLibraryError("Error calculating Tenet: barycentric position for body " + std::to_string(planet.Body) +
                              " failed: ");
        }
        for (std::size_t i = 0; i < 6; ++i) sum[i] += planet.Weight * xx[i];
    }

    const bool heliocentric = m_coordinateOrigin == CoordinateOrigin::Heliocentric;
    Values centre{};
    if (Compute::swe_calc_ut(julianDayUt, heliocentric ? LibBodies::SE_SUN : LibBodies::SE_EARTH, flags, centre,
                             ErrDesc()) < 0) {
        ThrowLibraryError(std::string("Error calculating Tenet: ") + (heliocentric ? "the Sun's" : "Earth's") +
                          " barycentric position failed: ");
    }
    // Moves the origin from the barycentre to the Sun or the Earth, for velocity as well as
    // position.
    for (std::size_t i = 0; i < 6; ++i) sum[i] -= centre[i];

    if (m_coordinateOrigin == CoordinateOrigin::Topocentric) {
        // Geocentric minus topocentric true positions of the Sun: the observer's place and motion.
        const std::int32_t trueFlags = base | Flags::SEFLG_XYZ | Flags::SEFLG_TRUEPOS | Flags::SEFLG_NOABERR |
                                       Flags::SEFLG_NOGDEFL | Flags::SEFLG_SPEED;
        Values geocentric{};
        Values topocentric{};
        // If the first call fails the second is not made, so the error text belongs to the call
        // that failed. The second uses the observer last set on this thread.
        if (Compute::swe_calc_ut(julianDayUt, LibBodies::SE_SUN, trueFlags, geocentric, ErrDesc()) < 0 ||
            Compute::swe_calc_ut(julianDayUt, LibBodies::SE_SUN, trueFlags | Flags::SEFLG_TOPOCTR, topocentric,
                                 ErrDesc()) < 0) {
            ThrowLibraryError("Error calculating Tenet: the observer's place failed: ");
        }
        // With S the Sun and O the observer, both from the Earth's centre, the two answers are S
        // and S - O. Their difference is O, which is taken off the geocentric vector.
        for (std::size_t i = 0; i < 6; ++i) sum[i] -= geocentric[i] - topocentric[i];
    }

    const double x = sum[0], y = sum[1], z = sum[2], vx = sum[3], vy = sum[4], vz = sum[5];
    const double rho2 = x * x + y * y;
    const double r = std::sqrt(rho2 + z * z);
    double longitude = std::atan2(y, x) * kRadToDeg;
    // atan2 answers between -180 and 180, so -30 becomes 330.
    if (longitude < 0) longitude += 360.0;
    const double latitude = std::asin(z / r) * kRadToDeg;
    // This is the time derivative of atan2(y, x). Exactly above a pole it has no value, and 0 is
    // given instead.
    double longitudeSpeed = rho2 > 0 ? (x * vy - y * vx) / rho2 * kRadToDeg : 0.0;
    double latitudeSpeed = 0.0;
    double distanceSpeed = 0.0;
    if (r > 0) {
        distanceSpeed = (x * vx + y * vy + z * vz) / r;
        // c is the squared cosine of the latitude. Within about 0.0006 degrees of a pole the
        // division by its root would blow up, so the latitude speed stays 0 there.
        const double c = 1 - (z / r) * (z / r);
        if (c > 1e-10) latitudeSpeed = (vz * r - z * distanceSpeed) / (std::sqrt(c) * r * r) * kRadToDeg;
    }
    // The anchor is a shift in angle, so it can only be applied once the vector has been turned
    // into longitude and speed.
    if (IsSiderealRightAscensionFrame()) ApplyAnchor(longitude, longitudeSpeed, julianDayUt);
    return BodyPosition{TenetNbr, longitude, latitude, r, longitudeSpeed, latitudeSpeed, distanceSpeed, false,
                        MotionState::Direct};
}

// ---- Houses ----

HousePositions Ephemeris::GetHouses(double julianDayUt, const PlaceSnapshot& place, std::int32_t houseSystemLetter,
                                    bool& fallbackUsed, bool fallbackAllowed) const {
    EnsureThreadInitialized();
    // Set before anything can fail after the thread check, so a value left over from an earlier
    // call is not read as a fallback.
    fallbackUsed = false;
    std::array<double, 14> cusps{};
    std::array<double, 10> ascmc{};
    std::array<double, 14> cuspSpeeds{};
    std::array<double, 10> ascmcSpeeds{};
    if (Compute::swe_houses_ex2(julianDayUt, m_frameFlags, place.Latitude, place.Longitude, houseSystemLetter, cusps,
                                ascmc, cuspSpeeds, ascmcSpeeds, ErrDesc()) < 0) {
        // The text is taken even when the fallback is accepted; otherwise the notice would remain
        // in the thread's buffer.
        std::string text = TakeErrorText();
        // Near the poles the library substitutes Porphyry cusps for systems it cannot compute there.
        if (!fallbackAllowed || !ContainsIgnoringCase(text, "Porphyry")) throw Exception(std::move(text));
        fallbackUsed = true;
    }
    std::array<double, 12> twelve{};
    // The library numbers cusps from 1 and leaves element 0 unused, so cusps[1] to cusps[12]
    // become twelve[0] to twelve[11].
    std::copy(cusps.begin() + 1, cusps.begin() + 13, twelve.begin());
    const double ascendant = ascmc[0];
    double midheaven = ascmc[1];
    // Keeps the Ascendant less than 180 degrees ahead of the Midheaven. With an Ascendant of 100,
    // a Midheaven of 10 is 90 behind and stays, while one of 190 gives a difference of 270 and is
    // turned to 10. The cusps are not changed.
    if (ZodiacMath::Norm360(ascendant - midheaven) >= 180.0) midheaven = ZodiacMath::Norm360(midheaven + 180.0);
    return HousePositions(twelve, ascendant, ascmcSpeeds[0], midheaven, ascmc[2], ascmc[3]);
}

// ---- Obliquity, ayanamsa and the sidereal anchor ----

double Ephemeris::GetTrueObliquity(double julianDayUt) const {
    Values xx{};
    if (Compute::swe_calc_ut(julianDayUt, LibBodies::SE_ECL_NUT, 0, xx, ErrDesc()) < 0) ThrowLibraryError();
    // For SE_ECL_NUT the first value is the true obliquity, nutation included; the mean obliquity
    // is the second.
    return xx[0];
}

double Ephemeris::GetMemoizedTrueObliquity(double julianDayUt) const {
    // The local shared pointer keeps this memo alive even if another thread replaces it meanwhile.
    std::shared_ptr<const TrueObliquityMemo> memo = m_obliquityMemo.load();
    // Days are compared exactly, so only a repeat of the very same moment is answered from the
    // memo.
    if (memo && memo->JulDayNbr == julianDayUt) return memo->Obliquity;
    const double obliquity = GetTrueObliquity(julianDayUt);
    m_obliquityMemo.store(std::make_shared<const TrueObliquityMemo>(TrueObliquityMemo{julianDayUt, obliquity}));
    return obliquity;
}

// Selects no sidereal mode itself; the answer follows the one in force in the library.
double Ephemeris::GetAyanamsa(double julianDayUt) const {
    EnsureThreadInitialized();
    double ayanamsa = 0.0;
    if (Compute::swe_get_ayanamsa_ex_ut(julianDayUt, Flags::SEFLG_SWIEPH, ayanamsa, ErrDesc()) < 0) {
        ThrowLibraryError();
    }
    return ayanamsa;
}

// Gives the right ascension of the ecliptic point whose longitude is the ayanamsa: 24 degrees with
// an obliquity of 23.44 gives about 22.22. The obliquity is not taken through its memo, so the
// half-day neighbours asked for below do not push out the current moment.
double Ephemeris::AnchorAt(double julianDayUt) const {
    const double a = GetAyanamsa(julianDayUt) * kDegToRad;
    const double eps = GetTrueObliquity(julianDayUt) * kDegToRad;
    return ZodiacMath::Norm360(std::atan2(std::sin(a) * std::cos(eps), std::cos(a)) * kRadToDeg);
}

SiderealRaAnchorMemo Ephemeris::EnsureSiderealRightAscensionAnchor(double julianDayUt) const {
    std::shared_ptr<const SiderealRaAnchorMemo> memo = m_siderealAnchorMemo.load();
    if (memo && memo->JulDayNbr == julianDayUt) return *memo;
    const double anchor = AnchorAt(julianDayUt);
    // The change from half a day before to half a day after is the rate in degrees per day.
    // Normalising handles a pass through 0: from 359.99999 to 0.00003 gives 0.00004. A backward
    // motion comes out just under 360 and is made negative by the next line.
    double rate = ZodiacMath::Norm360(AnchorAt(julianDayUt + 0.5) - AnchorAt(julianDayUt - 0.5));
    if (rate > 180.0) rate -= 360.0;
    auto fresh = std::make_shared<const SiderealRaAnchorMemo>(SiderealRaAnchorMemo{julianDayUt, anchor, rate});
    m_siderealAnchorMemo.store(fresh);
    // Returned from the local object, so a memo stored by another thread in between cannot change
    // the answer.
    return *fresh;
}

double Ephemeris::GetSiderealRightAscensionAnchor(double julianDayUt) const {
    // Outside this frame the anchor is 0 and neither computed nor remembered.
    if (!IsSiderealRightAscensionFrame()) return 0.0;
    return EnsureSiderealRightAscensionAnchor(julianDayUt).Anchor;
}

// Must be applied exactly once to a value. Right ascension 10 with an anchor of 22.22 becomes
// 347.78, and the speed loses the anchor's own motion. Declination needs no change because the
// shift runs along the equator.
void Ephemeris::ApplyAnchor(double& longitude, double& longitudeSpeed, double julianDayUt) const {
    const SiderealRaAnchorMemo anchor = EnsureSiderealRightAscensionAnchor(julianDayUt);
    longitude = ZodiacMath::Norm360(longitude - anchor.Anchor);
    longitudeSpeed -= anchor.DailyRate;
}

std::uint64_t Ephemeris::SolarDiskSunLookUps() { return t_sunLookUps; }

std::optional<SiderealRaAnchorMemo> Ephemeris::SiderealAnchorMemo() const {
    auto memo = m_siderealAnchorMemo.load();
    // Returns a copy, so the caller's value is unaffected when the memo is replaced.
    return memo ? std::optional<SiderealRaAnchorMemo>(*memo) : std::nullopt;
}

std::optional<TrueObliquityMemo> Ephemeris::ObliquityMemo() const {
    auto memo = m_obliquityMemo.load();
    return memo ? std::optional<TrueObliquityMemo>(*memo) : std::nullopt;
}

// ---- Solar disk ----

bool SolarDisk::IsDeflected(std::int32_t nbr) {
    // In the library's numbering 0 is the Sun and 1 the Moon, 10 to 13 are the nodes and apogees
    // and 14 is the Earth.
    if (nbr == 0 || nbr == 1) return false;
    if (nbr >= 10 && nbr <= 14) return false;
    if (nbr == Ephemeris::TenetNbr) return false;
    if (IsCardinalPoint(nbr)) return false;
    return true;
}

bool SolarDisk::Contains(double lon, double lat, double sunLon, double sunLat, double sunDistance) {
    const double d = ZodiacMath::AngularDistance(lon, lat, sunLon, sunLat);
    // The radius divided by the distance, both in astronomical units, is the sine of the disk's
    // apparent radius. The limit of 90 degrees is needed because the sine becomes small again
    // opposite the Sun: at 179.9 degrees it is only about 0.0017.
    return d < 90.0 && std::sin(d * kDegToRad) < SunRadiusAu / sunDistance;
}

bool SolarDisk::Contains(const IEphemeris& ephemeris, std::int32_t nbr, double julianDayUt,
                         const PlaceSnapshot& place) {
    if (ephemeris.CoordinateOrigin() == CoordinateOrigin::Heliocentric || !IsDeflected(nbr)) return false;
    // Both positions come from the same ephemeris, so any sidereal shift is common to them and
    // leaves their distance unchanged.
    const BodyPosition sun = ephemeris.GetBodyPos(LibBodies::SE_SUN, julianDayUt, place);
    const BodyPosition body = ephemeris.GetBodyPos(nbr, julianDayUt, place);
    return Contains(body.Longitude, body.Latitude, sun.Longitude, sun.Latitude, sun.Distance);
}

bool SolarDisk::IsClearOf(double lon, double lat, double sunLon, double sunLat, double days) {
    // The required distance grows by 1.02 degrees for each day between the two moments, in either
    // direction: 0.2811 at the same moment, 0.7911 half a day away. A false answer only costs
    // GetBodyPos a new Sun calculation.
    return ZodiacMath::AngularDistance(lon, lat, sunLon, sunLat) > std::fabs(days) * 1.02 + 0.2711 + 0.01;
}

} // namespace Lumo::SwissEphemeris
