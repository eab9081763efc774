/*
 * Turns a request into a finished chart: it checks the request, hands the work to the ephemeris
 * thread pool, samples the bodies, derives houses and angles, matches the aspects and packs the
 * result. The natal set comes before the primary one, and in topocentric charts both use one
 * ephemeris whose location is switched in between. Equatorial charts take their houses from a
 * second, tropical ecliptic ephemeris and convert them to right ascension. Calculate does not
 * validate, so Validate must have passed first, as CalculateAsync ensures.
 */
#include "ChartEngine/ChartCalculator.h"

#include "ChartEngine/AspectMatcher.h"
#include "ChartEngine/ChartCalculationException.h"
#include "Common/Exceptions.h"
#include "Library/EnumExtensions.h"
#include "SwissEphemeris/EphemerisFactory.h"
#include "SwissEphemeris/EphemerisRangeException.h"
#include "SwissEphemeris/Format.h"
#include "SwissEphemeris/FrameTransforms.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

namespace Lumo::ChartEngine {

using namespace SwissEphemeris;

namespace {

// The Earth's turn relative to the vernal point, in degrees per day: the mean rate of the angles.
constexpr double MeanAngleRate = 360.98564736629;
// SelectAngle and CreateProgressedAnglePoint tell the diurnal angles apart by these numbers. A
// number that the switch does not handle throws.
constexpr std::int32_t AscendantNbr = 1000;
constexpr std::int32_t MidheavenNbr = 1001;
constexpr std::int32_t DescendantNbr = 1002;
constexpr std::int32_t ImumCoeliNbr = 1003;
constexpr std::int32_t VertexNbr = 1004;
// Used where angles are needed but no house system was asked for; its cusps are then left out of
// the result.
constexpr std::int32_t EqualHousesLetter = static_cast<std::int32_t>(HouseSystem::Equal);

constexpr double Rad = std::numbers::pi / 180.0;
constexpr double Deg = 180.0 / std::numbers::pi;

bool IsDiurnalAngle(const Body& body) { return body.BodyType == BodyType::DiurnalAngle; }

// A null list reads as empty. The span does not own the bodies, so the list must outlive it.
std::span<const Body> Items(const SharedList<Body>& list) {
    return list ? std::span<const Body>(*list) : std::span<const Body>();
}

bool HoldsDiurnalAngle(const SharedList<Body>& list) {
    const auto items = Items(list);
    return std::any_of(items.begin(), items.end(), IsDiurnalAngle);
}

[[noreturn]] void Refuse(const char* message) { throw ArgumentException(message, "request"); }

double SelectAngle(const HousePositions& houses, std::int32_t bodyNbr) {
    switch (bodyNbr) {
    case AscendantNbr: return houses.Ascendant();
    case MidheavenNbr: return houses.Midheaven();
    // The opposite angle lies half a turn on, and fmod keeps it below 360: 250 + 180 = 430 becomes
    // 70.
    case DescendantNbr: return std::fmod(houses.Ascendant() + 180.0, 360.0);
    case ImumCoeliNbr: return std::fmod(houses.Midheaven() + 180.0, 360.0);
    case VertexNbr: return houses.Vertex();
    default:
        throw ArgumentException("Unsupported diurnal-angle body number " + std::to_string(bodyNbr) + ".", "bodyNbr");
    }
}

// Starts from the angle's ecliptic longitude. In the ecliptic plane that is the result, with
// latitude 0; in the equatorial plane position and speed are converted to right ascension and
// declination. Obliquity and anchor are read only in the second case.
ChartPoint CreateAnglePoint(const Body& body, ChartPointGroup group, const HousePositions& houses, double rate,
                            bool equatorial, double obliquity, double anchor) {
    const double lambda = SelectAngle(houses, body.Nbr);
    // The caller's rate applies to the Ascendant and Descendant alone. The other angles keep the
    // mean rate, inside a polar circle too.
    const double r = (body.Nbr == AscendantNbr || body.Nbr == DescendantNbr) ? rate : MeanAngleRate;
    ChartPoint point{body, group, 0.0, 0.0, r, false, 0.0, std::nullopt};
    if (!equatorial) {
        point.Longitude = ZodiacMath::Norm360(lambda);
    } else {
        // Declination of a point on the ecliptic: with an obliquity of 23.44, lambda 90 gives
        // 23.44 and lambda 0 gives 0.
        point.Latitude = std::asin(std::sin(lambda * Rad) * std::sin(obliquity * Rad)) * Deg;
        point.LatitudeSpeed = FrameTransforms::EclipticRateToDeclinationRate(lambda, obliquity, r);
        point.LongitudeSpeed = FrameTransforms::EclipticRateToRightAscensionRate(lambda, obliquity, r);
        // Subtracting the anchor can go below zero, so the result is normalised afterwards: 10 -
        // 24 = -14 becomes 346.
        point.Longitude = ZodiacMath::Norm360(FrameTransforms::EclipticToRightAscension(lambda, obliquity) - anchor);
    }
    // Judged by the ecliptic rate r, not by the converted right ascension speed.
    point.IsRetrograde = Format::ClassifyMotion(r) == MotionState::Retrograde;
    return point;
}

// Takes the angle from the supplied progressed angles, without a houses call. The Vertex has no
// value there and throws.
ChartPoint CreateProgressedAnglePoint(const Body& body, const ChartProgressedAngles& angles, ChartPointGroup group,
                                      const IEphemeris& ephemeris, double progressedJulianDay) {
    double longitude;
    MotionState motion;
    switch (body.Nbr) {
    case AscendantNbr: longitude = angles.Ascendant; motion = angles.AscendantMotion; break;
    case MidheavenNbr: longitude = angles.Midheaven; motion = MotionState::Direct; break;
    case DescendantNbr: longitude = angles.Ascendant + 180.0; motion = angles.AscendantMotion; break;
    case ImumCoeliNbr: longitude = angles.Midheaven + 180.0; motion = MotionState::Direct; break;
    default:
        throw ArgumentException("No progressed angle method defines the diurnal angle " + body.Name + ".", "body");
    }
    // The supplied angles are taken as tropical, so a sidereal chart subtracts the ayanamsa of the
    // progressed instant, not that of birth.
    if (ephemeris.ZodiacSystem() == ZodiacSystem::Sidereal) longitude -= ephemeris.GetAyanamsa(progressedJulianDay);
    // Only the direction of motion is known, so the speed is -1, 0 or 1. Its sign is meaningful,
    // its size is not a measured rate.
    const double speed = motion == MotionState::Retrograde ? -1.0 : motion == MotionState::Stationary ? 0.0 : 1.0;
    return ChartPoint{body, group, ZodiacMath::Norm360(longitude), 0.0, speed, motion == MotionState::Retrograde, 0.0,
                      std::nullopt};
}

double ToRightAscension(double angle, double obliquity, double anchor) {
    return ZodiacMath::Norm360(FrameTransforms::EclipticToRightAscension(angle, obliquity) - anchor);
}

ChartAngles CreateAngles(const HousePositions& houses, bool equatorial, double obliquity, double anchor) {
    // The opposites must be formed as in SelectAngle, or a plotted Descendant would part from the
    // chart's own Descendant.
    ChartAngles angles{houses.Ascendant(), houses.Midheaven(), std::fmod(houses.Ascendant() + 180.0, 360.0),
                       std::fmod(houses.Midheaven() + 180.0, 360.0), houses.Vertex()};
    if (equatorial) {
        angles.Ascendant = ToRightAscension(angles.Ascendant, obliquity, anchor);
        angles.Midheaven = ToRightAscension(angles.Midheaven, obliquity, anchor);
        angles.Descendant = ToRightAscension(angles.Descendant, obliquity, anchor);
        angles.ImumCoeli = ToRightAscension(angles.ImumCoeli, obliquity, anchor);
        angles.Vertex = ToRightAscension(angles.Vertex, obliquity, anchor);
    }
    return angles;
}

std::vector<double> ConvertCusps(const std::array<double, 12>& cusps, bool equatorial, double obliquity, double anchor) {
    std::vector<double> result(cusps.begin(), cusps.end());
    if (!equatorial) return result;
    const double cosEps = std::cos(obliquity * Rad);
    for (double& cusp : result) {
        // The two-argument arctangent keeps the quadrant but answers from -180 to 180, so negative
        // results gain a full turn: a cusp at 270 gives -90 and then 270.
        double ra = std::atan2(std::sin(cusp * Rad) * cosEps, std::cos(cusp * Rad)) * Deg;
        if (ra < 0.0) ra += 360.0;
        cusp = ZodiacMath::Norm360(ra - anchor);
    }
    return result;
}

// The houses of one set with the obliquity and anchor that convert them into the frame.
struct SetHouses {
    HousePositions Houses;
    // Both stay 0 in ecliptic charts, where no conversion reads them.
    double Obliquity = 0.0;
    double Anchor = 0.0;
};

// Appends one point per body, in list order. Bodies are sampled at the progressed instant if there
// is one, otherwise at julianDay; houses belong to julianDay in both cases. When no houses are
// passed in, they are calculated at the first angle that needs them and reused for the rest of the
// set.
void AddPoints(std::vector<ChartPoint>& points, std::span<const Body> bodies, ChartPointGroup group,
               const Ephemeris& ephemeris, const Ephemeris& houseEphemeris, double julianDay,
               const PlaceSnapshot& place, std::optional<SetHouses> houses, bool equatorial,
               const std::stop_token& token, const std::optional<ChartDirectedSet>& directed,
               const std::optional<ChartProgressedSet>& progressed) {
    // The vector may already hold the natal set, which the directed arc below must not move.
    const std::size_t start = points.size();
    const double samplingJulianDay = progressed ? progressed->Instant.JulianDayNbr() : julianDay;
    std::optional<double> angleRate;

    for (const Body& body : bodies) {
        // Cancellation takes effect between two bodies by throwing, which abandons the points
        // gathered so far.
        ThrowIfCancellationRequested(token);
        if (!IsDiurnalAngle(body)) {
            const BodyPosition position = ephemeris.GetBodyPos(body.Nbr, samplingJulianDay, place);
            // The ephemeris' own motion state has priority; the speed is classified only when
            // there is none.
            const MotionState motion =
                position.HasMotionState ? position.MotionState : Format::ClassifyMotion(position.LongitudeSpeed);
            points.push_back(ChartPoint{body, group, ZodiacMath::Norm360(position.Longitude), position.Latitude,
                                        position.LongitudeSpeed, motion == MotionState::Retrograde,
                                        position.LatitudeSpeed, position.Distance});
            continue;
        }
        // A progressed set without angles would go on to the houses of birth below, which is why
        // Validate refuses that combination when the set plots an angle.
        if (progressed && progressed->Angles) {
            points.push_back(
                CreateProgressedAnglePoint(body, *progressed->Angles, group, ephemeris, samplingJulianDay));
            continue;
        }
        if (!houses) {
            bool fallbackUsed = false;
            // The fallback flag is dropped here. The chart reports the one from the primary
            // houses, which Calculate obtains itself.
            SetHouses computed{houseEphemeris.GetHouses(julianDay, place, EqualHousesLetter, fallbackUsed, false)};
            if (equatorial) {
                computed.Obliquity = houseEphemeris.GetTrueObliquity(julianDay);
                // The anchor comes from the chart's own ephemeris, because the house ephemeris of
                // an equatorial chart is built tropical whatever the chart's zodiac.
                computed.Anchor = ephemeris.GetSiderealRightAscensionAnchor(julianDay);
            }
            houses = computed;
        }
        // Place and moment are the same for the whole set, so one rate serves all its angles.
        if (!angleRate) {
            // Inside a polar circle the Ascendant runs far from its mean rate; take the houses' own.
            const double polarLimit = 90.0 - houseEphemeris.GetTrueObliquity(julianDay);
            // With an obliquity of 23.44 the limit is 66.56: latitude 70 or -70 takes the houses'
            // speed, latitude 60 the mean rate.
            angleRate = std::fabs(place.Latitude) >= polarLimit ? houses->Houses.AscendantSpeed() : MeanAngleRate;
        }
        points.push_back(CreateAnglePoint(body, group, houses->Houses, *angleRate, equatorial, houses->Obliquity,
                                          houses->Anchor));
    }

    if (directed) {
        for (std::size_t i = start; i < points.size(); ++i) {
            ChartPoint& point = points[i];
            // An arc of 30 moves a point at 350 to 380, stored as 20. The set turns as one body,
            // so every point, angles included, takes the same speed and loses its own retrograde
            // state, while its latitude is kept.
            point.Longitude = ZodiacMath::Norm360(directed->Arc + point.Longitude);
            point.LongitudeSpeed = directed->LongitudeSpeed;
            point.IsRetrograde = false;
            point.LatitudeSpeed = 0.0;
        }
    }
}

} // namespace

// Throws ArgumentException for the first broken rule. It reads nothing but the request, so a
// refusal costs no ephemeris work.
void ChartCalculator::Validate(const ChartCalculationRequest& request) {
    // A chart file or request from a newer version, or edited by hand, may carry a frame value this
    // version has no member for; calculating would silently fall back to another frame.
    using Library::Enums::EnumExtensions;
    if (!EnumExtensions::IsDefined(request.Frame.ZodiacSystem) ||
        !EnumExtensions::IsDefined(request.Frame.CoordinateOrigin) ||
        !EnumExtensions::IsDefined(request.Frame.ReferencePlane))
        Refuse("The chart's frame holds a zodiac system, coordinate origin or reference plane that this version does "
               "not know; the chart cannot be calculated.");
    const bool heliocentric = request.Frame.IsHeliocentric();
    const bool equatorial = request.Frame.IsEquatorial();
    if (request.Directed) {
        if (!request.Natal) Refuse("A directed point set is drawn against a natal set; the natal moment must be set.");
        if (equatorial)
            Refuse("A directed arc is measured along the ecliptic and cannot be added to a right ascension; directed "
                   "charts require the ecliptic reference plane.");
        if (heliocentric)
            Refuse("Directing advances a point set around the observer's own zodiac; heliocentric charts cannot be "
                   "directed.");
    }
    if (request.Progressed) {
        if (request.Directed)
            Refuse("A point set is either re-sampled at a progressed instant or advanced by a directed arc; a request "
                   "cannot carry both.");
        if (!request.Natal) Refuse("A progressed point set is drawn against a natal set; the natal moment must be set.");
        if (equatorial)
            Refuse("Progressed angles are meridian longitudes measured along the ecliptic; progressed charts require "
                   "the ecliptic reference plane.");
        if (heliocentric)
            Refuse("Progressing advances a natal meridian around the observer's own zodiac; heliocentric charts cannot "
                   "be progressed.");
        // Only Bodies matters here: the natal set is not progressed and takes its angles from the
        // houses of birth.
        if (!request.Progressed->Angles && HoldsDiurnalAngle(request.Bodies))
            Refuse("A progressed diurnal angle comes from the caller's angle method, not from a houses call at the "
                   "progressed instant; supply the progressed angles when the progressed set plots one.");
        const auto bodies = Items(request.Bodies);
        // Supplying progressed angles does not help, since the four angles are formed from an
        // Ascendant and a Midheaven alone.
        if (std::any_of(bodies.begin(), bodies.end(), [](const Body& b) { return b.Nbr == VertexNbr; }))
            Refuse("No progressed angle method defines a progressed Vertex; it cannot be plotted in a progressed set.");
    }
    if (heliocentric) {
        if (request.HouseSystem)
            Refuse("Heliocentric charts have no horizon and cannot calculate houses; the house system must be null.");
        // A null NatalBodies counts as holding no angle; the natal set then uses Bodies, which the
        // first test covers.
        if (HoldsDiurnalAngle(request.Bodies) || HoldsDiurnalAngle(request.NatalBodies))
            Refuse("Heliocentric charts have no horizon and cannot plot diurnal angles.");
    }
}

// Without a UT moment the clock time is read in the place's zone, and the default choice settles
// an hour that occurs twice.
double ChartCalculator::ResolveJulianDay(const ChartMoment& moment) {
    if (moment.DateTimeUtc()) return moment.DateTimeUtc()->JulianDayNbr();
    return DateTimeUTC(moment.LocalDateTime(), moment.Place().TimeZoneId, AmbiguousTimeResolution::Default)
        .JulianDayNbr();
}

// Runs to the end on the calling thread with ephemerides of its own. The token is examined before
// each body, not during house calculation or aspect matching.
ChartData ChartCalculator::Calculate(const ChartCalculationRequest& request, std::stop_token token) {
    const ChartFrame& frame = request.Frame;
    const bool equatorial = frame.IsEquatorial();
    const bool heliocentric = frame.IsHeliocentric();
    const bool topocentric = frame.CoordinateOrigin == CoordinateOrigin::Topocentric;

    const auto ephemeris = EphemerisFactory::Build(frame.ZodiacSystem, frame.CoordinateOrigin, frame.ReferencePlane);
    std::unique_ptr<Ephemeris> equatorialHouseEphemeris;
    if (equatorial)
        equatorialHouseEphemeris =
            EphemerisFactory::Build(ZodiacSystem::Tropical, frame.CoordinateOrigin, ReferencePlane::Ecliptic);
    // The owner is declared outside the condition above so that this reference stays valid for the
    // whole calculation.
    const Ephemeris& houseEphemeris = equatorial ? *equatorialHouseEphemeris : *ephemeris;

    const double primaryJulianDay = ResolveJulianDay(request.Primary);
    std::vector<ChartPoint> points;
    points.reserve(Items(request.Bodies).size() +
                   (request.Natal ? Items(request.NatalBodies ? request.NatalBodies : request.Bodies).size() : 0));

    if (request.Natal) {
        const double natalJulianDay = ResolveJulianDay(*request.Natal);
        if (topocentric) ephemeris->SetTopocentricLocation(request.Natal->Place());
        // Without houses passed in, a natal list that plots no angle causes no houses call. The
        // arc and the progressed instant are withheld because they apply to the primary set alone.
        AddPoints(points, Items(request.NatalBodies ? request.NatalBodies : request.Bodies), ChartPointGroup::Natal,
                  *ephemeris, houseEphemeris, natalJulianDay, request.Natal->Place(), std::nullopt, equatorial, token,
                  std::nullopt, std::nullopt);
    }

    const PlaceSnapshot& primaryPlace = request.Primary.Place();
    // Without this call the primary bodies would still be seen from the natal place.
    if (topocentric) ephemeris->SetTopocentricLocation(primaryPlace);

    std::optional<SetHouses> houses;
    bool polarHouseFallback = false;
    if (!heliocentric) {
        // Houses are needed even when no system was requested, because the chart reports its
        // angles whenever it is not heliocentric.
        const std::int32_t letter =
            request.HouseSystem ? static_cast<std::int32_t>(*request.HouseSystem) : EqualHousesLetter;
        SetHouses computed{houseEphemeris.GetHouses(primaryJulianDay, primaryPlace, letter, polarHouseFallback, true)};
        if (equatorial) {
            computed.Obliquity = houseEphemeris.GetTrueObliquity(primaryJulianDay);
            computed.Anchor = ephemeris->GetSiderealRightAscensionAnchor(primaryJulianDay);
        }
        houses = computed;
    }

    AddPoints(points, Items(request.Bodies), ChartPointGroup::Primary, *ephemeris, houseEphemeris, primaryJulianDay,
              primaryPlace, houses, equatorial, token, request.Directed, request.Progressed);

    ChartData data;
    data.Frame = frame;
    if (houses) {
        // These are the angles of the primary moment. In directed and progressed charts that is
        // birth, so they differ from the moved angles among the points.
        data.Angles = CreateAngles(houses->Houses, equatorial, houses->Obliquity, houses->Anchor);
        if (request.HouseSystem)
            data.Cusps =
                MakeList(ConvertCusps(houses->Houses.Cusps(), equatorial, houses->Obliquity, houses->Anchor));
    }
    // Any chart with a natal moment is matched across its two sets, never within one of them.
    const bool transitPairing = request.Natal.has_value();
    const auto& aspects = request.Aspects ? request.Aspects : ChartCalculationRequest::EmptyAspects();
    const auto& parallels =
        request.ParallelAspects ? request.ParallelAspects : ChartCalculationRequest::EmptyParallelAspects();
    // Matching has to come before the next statement, which moves the points out of the vector.
    data.Aspects = MakeList(AspectMatcher::Match(points, transitPairing, *aspects, *parallels, frame));
    data.Points = MakeList(std::move(points));
    data.AspectDefinitions = aspects;
    data.ParallelAspectDefinitions = parallels;
    data.TransitPairing = transitPairing;
    data.PolarHouseFallback = polarHouseFallback;
    return data;
}

// The request is taken by value so that the coroutine keeps its own copy while suspended. A
// refusal reaches the caller when the task is awaited.
QCoro::Task<ChartData> ChartCalculator::CalculateAsync(ChartCalculationRequest request, std::stop_token token) const {
    // Both checks run before the first suspension, on the calling thread.
    Validate(request);
    if (!SwissEphemerisThreadPool::IsInitialized()) throw ChartCalculationException::PoolUnavailableRefusal();

    // The work shares ownership of result and request, so both stay alive for the worker even if
    // the coroutine is destroyed first.
    auto result = std::make_shared<std::optional<ChartData>>();
    auto shared = std::make_shared<const ChartCalculationRequest>(std::move(request));
    std::function<void()> work = [result, shared, token] { result->emplace(Calculate(*shared, token)); };
    std::exception_ptr failure;
    // Only a range error is wrapped, with the original kept as the inner exception. Other
    // failures, cancellation included, pass through unchanged.
    try {
        QCoro::Task<void> run = SwissEphemerisThreadPool::RunAsync(std::move(work), token);
        co_await run;
    } catch (const EphemerisRangeException& range) {
        failure = std::make_exception_ptr(ChartCalculationException(range.Message(), std::current_exception()));
    }
    if (failure) std::rethrow_exception(failure);
    // Covers a run that ended without an exception although the work never stored a chart.
    if (!*result) throw ChartCalculationException("The chart calculation produced no result.");
    co_return std::move(**result);
}

} // namespace Lumo::ChartEngine
