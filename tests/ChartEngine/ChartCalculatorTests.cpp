/*
 * Runs the chart calculator on natal, mundane, transit, solar arc, progressed and heliocentric
 * charts and compares the results with answers obtained another way. A typical test turns chart
 * parameters into a ChartCalculationRequest, passes it to Calculate and inspects the ChartData
 * that comes back. Reference values come from direct Swiss Ephemeris calls, from constants written
 * into the test, or from a second chart. Those direct library calls go through OnPool instead of
 * running on the test thread. Hits are recounted by CheckHits, and applying or separating motion
 * is tested by sampling the bodies again one minute later. The last tests cover range errors,
 * cancellation and the thread on which a caller resumes.
 */
#include "ChartCalculatorFixture.h"
#include "ChartEngine/AspectMotionClassifier.h"
#include "ChartContracts/ChartSourceBodies.h"
#include "ChartContracts/PrimaryDirectionsChartParams.h"
#include "ChartEngine/ChartCalculationException.h"
#include "SwissEphemeris/EphemerisFactory.h"
#include "SwissEphemeris/EphemerisRangeException.h"

#include <QThread>

#include <atomic>
#include <cmath>
#include <latch>
#include <map>
#include <numbers>

using namespace ChartEngineTesting;
using Lumo::SwissEphemerisLibrary::Compute;
using Lumo::SwissEphemerisLibrary::ErrorBuffer;
namespace Flags = Lumo::SwissEphemerisLibrary::Flags;

namespace {

// Body numbers as FindPoint takes them. The Pick lists below use the same numbers as literals, so
// a list such as 0, 1000, 1001 asks for the Sun, the Ascendant and the Midheaven.
constexpr std::int32_t SunNbr = 0, MoonNbr = 1, MarsNbr = 4, ChironNbr = 15, AscNbr = 1000, McNbr = 1001,
                       DescNbr = 1002;
// One minute as a fraction of a day, because Julian Day numbers count days.
constexpr double Minute = 1.0 / 1440.0;
// Degrees per day expected of a diurnal angle: one full turn plus the roughly 0.9856 degrees by
// which the sidereal day is shorter than the solar day.
constexpr double MeanAngleRate = 360.98564736629;

// Takes its values from the default members of ChartFrame. It is also the default frame of
// NatalParams, so changing those defaults changes what many tests here calculate.
const ChartFrame GeoEcliptic{};
const ChartFrame Helio{ZodiacSystem::Tropical, CoordinateOrigin::Heliocentric, ReferencePlane::Ecliptic};
const ChartFrame GeoEquatorial{ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Equatorial};

// The date and the record come from the same London1990 object, so the chart moment cannot drift
// from the birth data. Only the frame varies between callers.
ChartContracts::NatalChartParams NatalParams(ChartFrame frame = GeoEcliptic) {
    auto record = London1990();
    return ChartContracts::NatalChartParams(record, record->NatalDateTime(), frame.ZodiacSystem, frame.CoordinateOrigin,
                                            frame.ReferencePlane);
}

// Brings an angle into one turn. std::fmod keeps the sign of its argument, so -370 first becomes
// -10 and needs the added 360 to end at 350.
double Norm(double x) {
    x = std::fmod(x, 360.0);
    return x < 0 ? x + 360.0 : x;
}

// Re-measures every hit from the raw longitudes and latitudes, and counts the hits that the
// definitions call for among the pairs the chart examines, independently of the matcher.
void CheckHits(const ChartData& data, const EphemerisBodies& catalogue) {
    // Works with any finished chart whose conjunction and opposition orbs are no wider than 8
    // degrees. The catalogue must match the chart's origin, since its ranks decide which body of a
    // pair is A.
    const auto& points = *data.Points;
    for (const auto& hit : *data.Aspects) {
        if (hit.Kind == ChartAspectKind::Longitude) {
            // The phase is directed from B to A and covers the full circle, so 60 and 300 are
            // different aspects. With A at 10 and B at 280 the difference is -270 and the phase is
            // 90.
            const double phase = Norm(hit.A.Longitude - hit.B.Longitude);
            const double angle = *hit.AspectAngle;
            double deviation = std::fabs(phase - angle);
            // Takes the short way round the circle. A phase of 359 against a conjunction at 0
            // gives 359 at first, but the true deviation is 1.
            deviation = std::min(deviation, 360.0 - deviation);
            // Stays negative when no definition has the hit's angle. A deviation is never
            // negative, so the comparison below then fails and exposes a hit that nobody asked
            // for.
            double orb = -1;
            for (const auto& d : *data.AspectDefinitions)
                if (d.Angle == angle) orb = d.Orb;
            EXPECT_LE(deviation, orb + 1e-9) << hit.ToString();
            // Separation is the undirected arc, at most 180: phases of 90 and 270 both give 90.
            EXPECT_NEAR(hit.Separation, std::min(phase, 360.0 - phase), 1e-9);
            // OrbOffset carries a sign, which the motion check uses. Only its size is compared
            // here.
            EXPECT_NEAR(std::fabs(hit.OrbOffset), deviation, 1e-9);
            // An opposition is never a conjunction, nor the reverse.
            if (angle == 0) {
                EXPECT_LT(hit.Separation, 8.0 + 1e-9);
            }
            if (angle == 180) {
                EXPECT_GT(hit.Separation, 172.0 - 1e-9);
            }
        } else {
            // A parallel measures the difference of the latitudes and a contraparallel their sum,
            // so both are near zero when exact. Latitudes of 10.0 and -10.4 give a contraparallel
            // offset of -0.4.
            const double d = hit.Kind == ChartAspectKind::Parallel ? hit.A.Latitude - hit.B.Latitude
                                                                   : hit.A.Latitude + hit.B.Latitude;
            EXPECT_NEAR(hit.OrbOffset, d, 1e-12);
            EXPECT_LE(std::fabs(d), 1.0);
            // The product of the latitudes tells whether they lie on the same side. A latitude of
            // exactly zero makes the product zero and counts as a parallel, so a pair cannot be
            // both kinds.
            if (hit.Kind == ChartAspectKind::Parallel) EXPECT_GE(hit.A.Latitude * hit.B.Latitude, 0.0);
            else EXPECT_LT(hit.A.Latitude * hit.B.Latitude, 0.0);
        }
    }
    // Independent count of the longitude hits.
    std::size_t expected = 0;
    // Counts definitions, not pairs: if two orbs overlap, one pair adds two expected hits. Pairs
    // of two diurnal angles are left out, as the chart is expected to report none.
    auto count = [&](const ChartPoint& a, const ChartPoint& b) {
        if (a.IsDiurnalAngle() && b.IsDiurnalAngle()) return;
        for (const auto& d : *data.AspectDefinitions) {
            double deviation = std::fabs(Norm(a.Longitude - b.Longitude) - d.Angle);
            deviation = std::min(deviation, 360.0 - deviation);
            if (deviation <= d.Orb) ++expected;
        }
    };
    // Walks the pairs in both orders and lets the conditions below accept one order only. The
    // order matters because swapping A and B turns a phase of 60 into 300.
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t k = 0; k < points.size(); ++k) {
            const auto& a = points[i];
            const auto& b = points[k];
            if (data.TransitPairing) {
                // The body numbers are not compared in this mode, so the transiting Sun may aspect
                // the natal Sun.
                if (a.Group == ChartPointGroup::Primary && b.Group == ChartPointGroup::Natal) count(a, b);
            } else if (a.Body.Nbr != b.Body.Nbr && catalogue.AspectRank(a.Body.Nbr) < catalogue.AspectRank(b.Body.Nbr)) {
                count(a, b);
            }
        }
    std::size_t longitudeHits = 0;
    for (const auto& hit : *data.Aspects) longitudeHits += hit.Kind == ChartAspectKind::Longitude;
    // The loop above proves that the reported hits are valid; this equality proves that none is
    // missing or repeated.
    EXPECT_EQ(longitudeHits, expected);
}

// The positions of the given bodies a minute after jd, computed afresh on a worker.
std::map<std::int32_t, double> LongitudesAt(const ChartFrame& frame, double jd, const PlaceSnapshot& place,
                                            const std::vector<std::int32_t>& bodies) {
    // The ephemeris object is built, used and dropped inside the one pool task. The lambda copies
    // its inputs, so the task holds no reference to the caller's arguments.
    return OnPool<std::map<std::int32_t, double>>([=] {
        auto eph = EphemerisFactory::Build(frame.ZodiacSystem, frame.CoordinateOrigin, frame.ReferencePlane);
        // Must come before the first GetBodyPos, because topocentric positions depend on where the
        // observer stands.
        if (frame.CoordinateOrigin == CoordinateOrigin::Topocentric) eph->SetTopocentricLocation(place);
        std::map<std::int32_t, double> result;
        for (auto nbr : bodies) result[nbr] = eph->GetBodyPos(nbr, jd, place).Longitude;
        return result;
    });
}

// Applying aspects close a minute later, separating ones open; natal points stand still.
void CheckMotionAMinuteLater(const ChartData& data, double primaryJd, const PlaceSnapshot& place) {
    // Only moving bodies are sampled again. Natal points are fixed by definition, and diurnal
    // angles are skipped in the loop below.
    std::vector<std::int32_t> bodies;
    for (const auto& p : *data.Points)
        if (!p.IsDiurnalAngle() && p.Group == ChartPointGroup::Primary) bodies.push_back(p.Body.Nbr);
    const auto later = LongitudesAt(data.Frame, primaryJd + Minute, place, bodies);
    int checked = 0;
    for (const auto& hit : *data.Aspects) {
        if (hit.Kind != ChartAspectKind::Longitude || hit.A.IsDiurnalAngle() || hit.B.IsDiurnalAngle()) continue;
        // The Moon, at roughly 13 degrees a day, covers about 0.009 degrees in a minute, so an
        // offset of 0.05 or more cannot reach zero and change sign before the second sample.
        if (std::fabs(hit.OrbOffset) < 0.05) continue; // could pass through exactness within the minute
        const auto motion = AspectMotionClassifier::Classify(hit);
        if (motion == AspectMotion::Exact) continue;
        auto longitudeLater = [&](const ChartPoint& p) {
            // Using at instead of the index operator makes a body without a later sample throw,
            // where the index operator would insert longitude 0.
            return p.Group == ChartPointGroup::Natal ? p.Longitude : later.at(p.Body.Nbr);
        };
        // Rebuilds the signed orb offset for the later moment. A phase of 58 against an angle of
        // 60 gives -2, which Norm turns into 358 and the next line brings back to -2.
        double offset = Norm(Norm(longitudeLater(hit.A) - longitudeLater(hit.B)) - *hit.AspectAngle);
        if (offset > 180) offset -= 360;
        if (motion == AspectMotion::Applying)
            EXPECT_LT(std::fabs(offset), std::fabs(hit.OrbOffset)) << hit.ToString();
        else
            EXPECT_GT(std::fabs(offset), std::fabs(hit.OrbOffset)) << hit.ToString();
        ++checked;
    }
    // Without this the check would pass on a chart where all hits had been skipped.
    EXPECT_GT(checked, 0);
}

class ChartCalculatorTest : public PoolTest {};

} // namespace

// The broadest natal case: it covers the order of the points, the Sun's position and speed, the
// link between angles and cusps, and then the hits and their motion.
TEST_F(ChartCalculatorTest, NatalChartWithEveryGeocentricBodyHousesAndAspects) {
    const auto request =
        ChartCalculationRequest::From(NatalParams(), GeoBodies(), DefaultAspects(), HouseSystem::Placidus);
    const auto data = Calculate(request);
    // An ASSERT, because the code below indexes and dereferences the result and must not go on
    // with a wrong size.
    ASSERT_EQ(data.Points->size(), 33u);
    EXPECT_FALSE(data.HasNatalPoints());
    EXPECT_FALSE(data.TransitPairing);
    EXPECT_FALSE(data.PolarHouseFallback);
    ASSERT_TRUE(data.Angles && data.Cusps);
    EXPECT_EQ(data.Cusps->size(), 12u);
    // The definitions travel with the result, which lets CheckHits work from ChartData alone.
    EXPECT_EQ(data.AspectDefinitions, request.Aspects);
    EXPECT_EQ(data.ParallelAspectDefinitions, request.ParallelAspects);
    for (std::size_t i = 0; i < data.Points->size(); ++i) EXPECT_EQ((*data.Points)[i].Body.Nbr, (*request.Bodies)[i].Nbr);

    // The Sun against the library called directly.
    std::array<double, 6> xx{};
    const double jd = request.Primary.DateTimeUtc()->JulianDayNbr();
    // The lambda writes into xx by reference, so the values may be read only after OnPool has
    // returned.
    OnPool<int>([&] {
        ErrorBuffer error;
        return Compute::swe_calc_ut(jd, SunNbr, Flags::SEFLG_SWIEPH | Flags::SEFLG_SPEED, xx, error);
    });
    const auto sun = data.FindPoint(ChartPointGroup::Primary, SunNbr);
    ASSERT_TRUE(sun);
    // With SEFLG_SPEED the library puts the longitude in element 0 and its daily motion in element
    // 3.
    EXPECT_NEAR(sun->Longitude, xx[0], 1e-9);
    EXPECT_NEAR(sun->LongitudeSpeed, xx[3], 1e-9);

    // Angles: the points agree with ChartAngles; a London Ascendant moves at the mean rate.
    const auto asc = data.FindPoint(ChartPointGroup::Primary, AscNbr);
    const auto desc = data.FindPoint(ChartPointGroup::Primary, DescNbr);
    ASSERT_TRUE(asc && desc);
    EXPECT_DOUBLE_EQ(asc->Longitude, data.Angles->Ascendant);
    EXPECT_DOUBLE_EQ(asc->LongitudeSpeed, MeanAngleRate);
    EXPECT_FALSE(asc->Distance.has_value());
    EXPECT_NEAR(Norm(desc->Longitude - asc->Longitude), 180.0, 1e-9);
    // Placidus houses start at the Ascendant, so the first cusp and the angle must be the same
    // number.
    EXPECT_DOUBLE_EQ(data.Cusps->front(), data.Angles->Ascendant);

    static const GeoEphemerisBodies catalogue;
    CheckHits(data, catalogue);
    CheckMotionAMinuteLater(data, jd, request.Primary.Place());
}

// Leaves out the house system and moves the observer to the Earth's surface, so LongitudesAt has
// to set the place as well.
TEST_F(ChartCalculatorTest, MundaneTopocentricSiderealChartWithoutHouseSystem) {
    const ChartContracts::MundaneChartParams params(WallClockDateTime(2025, 3, 1, 9, 0), Paris(), ZodiacSystem::Sidereal,
                                                    CoordinateOrigin::Topocentric, ReferencePlane::Ecliptic);
    const auto request = ChartCalculationRequest::From(params, GeoBodies(), DefaultAspects(), std::nullopt);
    const auto data = Calculate(request);
    EXPECT_TRUE(data.Angles.has_value()); // computed with equal houses
    // The cusps are null, not a set of equal houses, when the request names no house system.
    EXPECT_FALSE(data.Cusps);
    static const GeoEphemerisBodies catalogue;
    CheckHits(data, catalogue);
    // 09:00 in Paris in March is 08:00 UT.
    const double jd = DateTimeUTC(2025, 3, 1, 8, 0, 0).JulianDayNbr();
    CheckMotionAMinuteLater(data, jd, request.Primary.Place());
    const auto moon = data.FindPoint(ChartPointGroup::Primary, MoonNbr);
    const auto expected = LongitudesAt(data.Frame, jd, request.Primary.Place(), {MoonNbr});
    // The Moon is the most telling body here: its parallax can reach about a degree, so a chart
    // that ignored the observer's place would miss this by far.
    EXPECT_NEAR(moon->Longitude, expected.at(MoonNbr), 1e-9);
}

TEST_F(ChartCalculatorTest, TransitChartPairsTransitingWithNatalPoints) {
    auto record = London1990();
    const ChartContracts::TransitChartParams params(WallClockDateTime(2025, 3, 1, 9, 0), Paris(), ZodiacSystem::Tropical,
                                                    CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic, record,
                                                    record->NatalDateTime());
    const auto request =
        ChartCalculationRequest::From(params, GeoBodies(), GeoBodies(), DefaultAspects(), HouseSystem::Placidus);
    const auto data = Calculate(request);
    ASSERT_EQ(data.Points->size(), 66u);
    EXPECT_TRUE(data.TransitPairing);
    EXPECT_TRUE(data.HasNatalPoints());
    // Natal points fill the first 33 places and transiting points the next 33. The solar arc test
    // relies on the same layout.
    for (std::size_t i = 0; i < 33; ++i) EXPECT_EQ((*data.Points)[i].Group, ChartPointGroup::Natal);
    const auto natalSun = data.FindPoint(ChartPointGroup::Natal, SunNbr);
    const auto transitSun = data.FindPoint(ChartPointGroup::Primary, SunNbr);
    ASSERT_TRUE(natalSun && transitSun);
    EXPECT_EQ(natalSun->Group, ChartPointGroup::Natal);
    // swetest -b15.6.1990 -ut13:30 -p0 and -b1.3.2025 -ut8:00 -p0.
    EXPECT_NEAR(natalSun->Longitude, 84.1892491, 1e-5);
    EXPECT_NEAR(transitSun->Longitude, 340.9830098, 1e-5);
    for (const auto& hit : *data.Aspects) {
        // A is the moving point and B the natal one. CheckHits counts the pairs in that direction,
        // so a swapped pair would have the wrong phase.
        EXPECT_EQ(hit.A.Group, ChartPointGroup::Primary);
        EXPECT_EQ(hit.B.Group, ChartPointGroup::Natal);
    }
    static const GeoEphemerisBodies catalogue;
    CheckHits(data, catalogue);
    CheckMotionAMinuteLater(data, DateTimeUTC(2025, 3, 1, 8, 0, 0).JulianDayNbr(), request.Primary.Place());
}

TEST_F(ChartCalculatorTest, PrimaryDirectionsChartIsTheNatalChartOfItsUnionOfBodies) {
    // Only params.Natal() goes into the request below, so the direction settings have no influence
    // on the chart.
    const ChartContracts::PrimaryDirectionsChartParams params(
        NatalParams(), PrimaryDirectionSettings(DirectionMethod{}, DirectionFrame{}, DirectionLatitudeMode{},
                                                ConverseDefinition{}, DirectionKey{}, 1.0, YearReckoning{}));
    // The Moon is in both lists but appears once in the union. The expected order is 0, 1, 1000,
    // 4, 1001: the first list as it stands, then what the second one adds.
    const auto bodies = MakeList(ChartContracts::ChartSourceBodies::Union(*Pick({0, 1, 1000}), *Pick({1, 4, 1001})));
    const auto data = Calculate(ChartCalculationRequest::From(params.Natal(), bodies, DefaultAspects(),
                                                              HouseSystem::Regiomontanus));
    ASSERT_EQ(data.Points->size(), 5u);
    // Index 3 is the first body that only the second list contributes, so this checks the order of
    // the union as well as its size.
    EXPECT_EQ((*data.Points)[3].Body.Nbr, MarsNbr);
}

TEST_F(ChartCalculatorTest, SolarArcMovesEveryPrimaryPointAndMakesAnExactAspectExact) {
    const auto natalParams = NatalParams();
    const auto natal = Calculate(ChartCalculationRequest::From(natalParams, GeoBodies(), DefaultAspects(),
                                                               HouseSystem::Placidus));
    // An arc that brings the directed Sun exactly onto the natal Mars.
    const double arc = Norm(natal.FindPoint(ChartPointGroup::Primary, MarsNbr)->Longitude -
                            natal.FindPoint(ChartPointGroup::Primary, SunNbr)->Longitude);
    const ChartContracts::SolarArcDirectionsChartParams params(
        natalParams, SolarArcDirectionSettings(SolarArcRate{}, 1.0, ProgressionDayType{}, ArcMultiple{}, YearReckoning{}),
        WallClockDateTime(2025, 3, 1, 9, 0), std::nullopt);
    const ChartDirectedSet directed{ChartMoment(WallClockDateTime(2025, 3, 1, 9, 0), natalParams.NatalRecord()), arc, 0.0};
    // A single conjunction with an orb of 1 is requested. One of the body lists is null, yet the
    // result is expected to hold 33 natal and 33 directed points.
    const auto request = ChartCalculationRequest::From(params, directed, GeoBodies(), nullptr,
                                                       MakeList<AspectDefinition>({{0, 1}}), HouseSystem::Placidus);
    EXPECT_EQ(request.DisplayedPrimaryMoment(), directed.Moment);
    const auto data = Calculate(request);
    ASSERT_EQ(data.Points->size(), 66u);
    for (std::size_t i = 0; i < 33; ++i) {
        const auto& n = (*data.Points)[i];
        const auto& d = (*data.Points)[i + 33];
        const auto& original = (*natal.Points)[i];
        // Compares the whole point without tolerance: the natal half must equal the plain natal
        // chart in all but its group.
        EXPECT_EQ(n, (ChartPoint{original.Body, ChartPointGroup::Natal, original.Longitude, original.Latitude,
                                 original.LongitudeSpeed, original.IsRetrograde, original.LatitudeSpeed,
                                 original.Distance}));
        // The small shift keeps the difference away from the seam at 0. With an arc near zero, a
        // rounding error of -1e-12 would otherwise come out as almost 360.
        EXPECT_NEAR(Norm(d.Longitude - n.Longitude + 1e-7), arc + 1e-7, 1e-8) << d.ToString();
        // Directed points carry no motion of their own, so the speeds are zero and the retrograde
        // flag is clear even where the natal body was retrograde.
        EXPECT_EQ(d.LongitudeSpeed, 0.0);
        EXPECT_FALSE(d.IsRetrograde);
        EXPECT_EQ(d.LatitudeSpeed, 0.0);
        EXPECT_EQ(d.Latitude, n.Latitude);
    }
    // Houses and angles belong to the natal moment.
    EXPECT_EQ(*data.Angles, *natal.Angles);
    bool found = false;
    for (const auto& hit : *data.Aspects) {
        if (hit.A.Body.Nbr == SunNbr && hit.B.Body.Nbr == MarsNbr) {
            found = true;
            EXPECT_NEAR(hit.OrbOffset, 0.0, 1e-9);
            // Adding 180 before Norm and taking it off afterwards puts zero in the middle of the
            // range, so a difference of -1e-12 stays tiny and does not become nearly 360.
            EXPECT_NEAR(Norm(hit.A.Longitude - hit.B.Longitude + 180) - 180, 0.0, 1e-9);
            EXPECT_EQ(AspectMotionClassifier::Classify(hit), AspectMotion::Exact);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(ChartCalculatorTest, ProgressionSamplesBodiesAtTheInstantAndPlotsTheCallersAngles) {
    const auto natalParams = NatalParams();
    // The Julian Day is 15 June 1990, 13:30 UT, as .0625 of a day after noon is one and a half
    // hours. Adding 35 days leads to 20 July.
    const DateTimeUTC instant(2448058.0625 + 35.0);
    // The angles are handed over ready-made. The values are arbitrary round numbers, so the
    // plotted Ascendant can be recognised as the caller's and not one computed from the instant.
    const ChartProgressedSet progressed{ChartMoment(WallClockDateTime(2025, 3, 1, 9, 0), natalParams.NatalRecord()),
                                        instant, ChartProgressedAngles{100.0, 355.0, MotionState::Retrograde}};
    const ChartContracts::SecondaryProgressionsChartParams params(
        natalParams,
        SecondaryProgressionSettings(SecondaryProgressionRate{}, 1.0, ProgressionDayType{}, ProgressedAngleMethod{},
                                     YearReckoning{}),
        WallClockDateTime(2025, 3, 1, 9, 0), std::nullopt);
    const auto data = Calculate(ChartCalculationRequest::From(params, progressed, Pick({0, 1, 1000, 1001, 1002, 1003}),
                                                              Pick({0}), DefaultAspects(), HouseSystem::Placidus));
    // Six progressed points plus the natal Sun.
    ASSERT_EQ(data.Points->size(), 7u);
    const auto asc = data.FindPoint(ChartPointGroup::Primary, AscNbr);
    const auto desc = data.FindPoint(ChartPointGroup::Primary, DescNbr);
    const auto mc = data.FindPoint(ChartPointGroup::Primary, McNbr);
    EXPECT_EQ(asc->Longitude, 355.0);
    // The motion state becomes a speed of one unit with a sign. It marks direction only and is not
    // a rate in degrees per day.
    EXPECT_EQ(asc->LongitudeSpeed, -1.0);
    EXPECT_TRUE(asc->IsRetrograde);
    // The Descendant is opposite the Ascendant: 355 + 180 = 535, which is 175 after one turn is
    // removed.
    EXPECT_NEAR(desc->Longitude, 175.0, 1e-12);
    EXPECT_EQ(desc->LongitudeSpeed, -1.0);
    // The retrograde state reaches the Ascendant and the Descendant but not the Midheaven, which
    // keeps moving forward.
    EXPECT_EQ(mc->LongitudeSpeed, 1.0);
    EXPECT_FALSE(mc->IsRetrograde);
    // Bodies at the progressed instant equal a plain chart at that instant.
    ChartCalculationRequest plainRequest(ChartMoment(WallClockDateTime(1990, 7, 20), natalParams.NatalRecord(), instant));
    plainRequest.Bodies = Pick({1});
    const auto plain = Calculate(plainRequest);
    // Exact equality is intended: the same body at the same instant must give the same bits by
    // either route.
    EXPECT_EQ(data.FindPoint(ChartPointGroup::Primary, MoonNbr)->Longitude, (*plain.Points)[0].Longitude);
}

// The caller supplies tropical angles, and a sidereal chart must subtract the ayanamsa before
// plotting them.
TEST_F(ChartCalculatorTest, SiderealProgressedAnglesLoseTheAyanamsa) {
    const auto natalParams = NatalParams(ChartFrame{ZodiacSystem::Sidereal});
    const DateTimeUTC instant(2448093.0);
    const ChartProgressedSet progressed{ChartMoment(WallClockDateTime(2025, 3, 1), natalParams.NatalRecord()), instant,
                                        ChartProgressedAngles{100.0, 10.0, MotionState::Stationary}};
    const ChartContracts::SecondaryProgressionsChartParams params(
        natalParams,
        SecondaryProgressionSettings(SecondaryProgressionRate{}, 1.0, ProgressionDayType{}, ProgressedAngleMethod{},
                                     YearReckoning{}),
        WallClockDateTime(2025, 3, 1), std::nullopt);
    const auto data = Calculate(
        ChartCalculationRequest::From(params, progressed, Pick({1000}), Pick({0}), DefaultAspects(), std::nullopt));
    // The call sets no sidereal mode itself, so the value depends on the mode in force where
    // OnPool runs it.
    const double ayanamsa = OnPool<double>([&] {
        double value = 0;
        ErrorBuffer error;
        Compute::swe_get_ayanamsa_ex_ut(instant.JulianDayNbr(), Flags::SEFLG_SWIEPH, value, error);
        return value;
    });
    const auto asc = data.FindPoint(ChartPointGroup::Primary, AscNbr);
    // An ayanamsa above 10 makes the difference negative, which tests the wrap too: 24 would give
    // -14 and so 346.
    EXPECT_NEAR(asc->Longitude, Norm(10.0 - ayanamsa), 1e-9);
    EXPECT_EQ(asc->LongitudeSpeed, 0.0);
}

// Seen from the Sun there is no horizon or meridian, so the angles and cusps must be absent and
// the fallback flag must stay clear.
TEST_F(ChartCalculatorTest, HeliocentricChartHasNoAnglesNoCuspsNoFallback) {
    const auto data =
        Calculate(ChartCalculationRequest::From(NatalParams(Helio), HelioBodies(), DefaultAspects(), std::nullopt));
    EXPECT_FALSE(data.Angles.has_value());
    EXPECT_FALSE(data.Cusps);
    EXPECT_FALSE(data.PolarHouseFallback);
    EXPECT_EQ(data.Points->size(), HelioBodies()->size());
    // The pair order comes from the heliocentric catalogue; the geocentric one belongs to a
    // different set of bodies.
    static const HelioEphemerisBodies catalogue;
    CheckHits(data, catalogue);
}

// Tromso lies north of the polar circle, where Placidus cusps cannot be formed for all degrees of
// the ecliptic.
TEST_F(ChartCalculatorTest, PolarPlacidusFallsBackToPorphyryAndTheAscendantTakesTheHousesSpeed) {
    const ChartContracts::MundaneChartParams params(WallClockDateTime(2025, 1, 10, 12, 0), Tromso(),
                                                    ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                                    ReferencePlane::Ecliptic);
    const auto request = ChartCalculationRequest::From(params, Pick({0, 1000, 1001}), DefaultAspects(), HouseSystem::Placidus);
    const auto data = Calculate(request);
    EXPECT_TRUE(data.PolarHouseFallback);
    // Uses the calculator's own resolution of the local time, so both sets of houses are for the
    // same instant.
    const double jd = ChartCalculator::ResolveJulianDay(request.Primary);
    const auto place = request.Primary.Place();
    const auto houses = OnPool<HousePositions>([=] {
        auto eph = EphemerisFactory::Build(ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
        bool fallback = false;
        // The letter O selects Porphyry in the library, so these are the houses the fallback is
        // expected to produce.
        return eph->GetHouses(jd, place, 'O', fallback, false);
    });
    for (int i = 0; i < 12; ++i) EXPECT_NEAR((*data.Cusps)[i], houses.Cusps()[i], 1e-9) << "cusp " << i + 1;
    const auto asc = data.FindPoint(ChartPointGroup::Primary, AscNbr);
    EXPECT_DOUBLE_EQ(asc->LongitudeSpeed, houses.AscendantSpeed());
    // Rules out a pass by coincidence: if the house speed equalled the mean rate, the line above
    // could not tell which of them was used.
    EXPECT_NE(asc->LongitudeSpeed, MeanAngleRate);
    EXPECT_DOUBLE_EQ(data.FindPoint(ChartPointGroup::Primary, McNbr)->LongitudeSpeed, MeanAngleRate);
}

TEST_F(ChartCalculatorTest, EquatorialChartPlotsRightAscensionsAndMatchesParallelsFromDeclinations) {
    const auto request = ChartCalculationRequest::From(NatalParams(GeoEquatorial), GeoBodies(), DefaultAspects(),
                                                       HouseSystem::Placidus, BothParallels());
    const auto data = Calculate(request);
    const double jd = request.Primary.DateTimeUtc()->JulianDayNbr();
    // Declinations and right ascensions of the planets against the library called directly.
    std::vector<std::array<double, 6>> direct(10);
    OnPool<int>([&] {
        ErrorBuffer error;
        for (int nbr = 0; nbr < 10; ++nbr)
            Compute::swe_calc_ut(jd, nbr, Flags::SEFLG_SWIEPH | Flags::SEFLG_SPEED | Flags::SEFLG_EQUATORIAL,
                                 direct[nbr], error);
        return 0;
    });
    for (int nbr = 0; nbr < 10; ++nbr) {
        const auto point = data.FindPoint(ChartPointGroup::Primary, nbr);
        // In an equatorial frame Longitude holds the right ascension and Latitude the declination,
        // which the library returns in elements 0 and 1.
        EXPECT_NEAR(point->Longitude, direct[nbr][0], 1e-9) << nbr;
        EXPECT_NEAR(point->Latitude, direct[nbr][1], 1e-9) << nbr;
    }
    // The Ascendant carries its right ascension and declination.
    const double eps = OnPool<double>([&] {
        std::array<double, 6> nut{};
        ErrorBuffer error;
        Compute::swe_calc_ut(jd, -1, 0, nut, error); // SE_ECL_NUT: true obliquity first
        return nut[0];
    });
    const auto asc = data.FindPoint(ChartPointGroup::Primary, AscNbr);
    // The ecliptic Ascendant of the same moment is the starting point for the conversion by hand.
    const auto tropical = Calculate(ChartCalculationRequest::From(NatalParams(), Pick({1000}), {}, std::nullopt));
    const double lambda = (*tropical.Points)[0].Longitude * std::numbers::pi / 180;
    const double e = eps * std::numbers::pi / 180;
    // The usual conversion for a point on the ecliptic, with latitude zero. At a longitude of 90
    // the declination equals the obliquity and the right ascension is 90.
    EXPECT_NEAR(asc->Latitude, std::asin(std::sin(lambda) * std::sin(e)) * 180 / std::numbers::pi, 1e-9);
    // std::atan2 takes sine and cosine separately and so keeps the quadrant, which a plain arc
    // tangent would lose.
    EXPECT_NEAR(asc->Longitude, Norm(std::atan2(std::sin(lambda) * std::cos(e), std::cos(lambda)) * 180 / std::numbers::pi),
                1e-9);
    EXPECT_DOUBLE_EQ(asc->Longitude, data.Angles->Ascendant);
    EXPECT_NEAR(data.Cusps->front(), data.Angles->Ascendant, 1e-9);

    std::size_t parallels = 0, contraparallels = 0;
    for (const auto& hit : *data.Aspects) {
        parallels += hit.Kind == ChartAspectKind::Parallel;
        contraparallels += hit.Kind == ChartAspectKind::Contraparallel;
    }
    // Makes sure that the comparison of counts below is not between zeros.
    EXPECT_GT(parallels + contraparallels, 0u);
    static const GeoEphemerisBodies catalogue;
    CheckHits(data, catalogue);
    // Independent count of parallels among the catalogue-ordered pairs.
    std::size_t expectedParallels = 0, expectedContra = 0;
    const auto& points = *data.Points;
    for (const auto& a : points)
        for (const auto& b : points) {
            if (a.Body.Nbr == b.Body.Nbr || catalogue.AspectRank(a.Body.Nbr) >= catalogue.AspectRank(b.Body.Nbr)) continue;
            if (a.IsDiurnalAngle() && b.IsDiurnalAngle()) continue;
            // Declinations of 20.3 and 19.6 make a parallel; 20.3 and -19.6 make a contraparallel,
            // both 0.7 from exact. The limit of 1.0 has to agree with the orbs in BothParallels.
            if (a.Latitude * b.Latitude >= 0 && std::fabs(a.Latitude - b.Latitude) <= 1.0) ++expectedParallels;
            if (a.Latitude * b.Latitude < 0 && std::fabs(a.Latitude + b.Latitude) <= 1.0) ++expectedContra;
        }
    EXPECT_EQ(parallels, expectedParallels);
    EXPECT_EQ(contraparallels, expectedContra);
}

TEST_F(ChartCalculatorTest, MomentOutsideAnEphemerisRangeFailsWithTheRangeErrorInside) {
    auto record = London1990();
    // Chiron's ephemeris does not reach back to the year 500.
    ChartCalculationRequest request(ChartMoment(WallClockDateTime(500, 1, 1), record, DateTimeUTC(1903682.5)));
    request.Bodies = Pick({0, 15});
    try {
        Calculate(request);
        // FAIL records the failure and returns without throwing, so the handler below cannot
        // swallow it.
        FAIL() << "Chiron was calculated in the year 500";
    } catch (const ChartCalculationException& e) {
        // Tells a calculation that failed apart from one that could not be given to the pool.
        EXPECT_FALSE(e.PoolUnavailable());
        ASSERT_TRUE(e.InnerException());
        try {
            // Rethrowing is how the type behind an exception_ptr is found. An inner error of
            // another type leaves the test uncaught and fails it.
            std::rethrow_exception(e.InnerException());
        } catch (const EphemerisRangeException& inner) {
            EXPECT_EQ(inner.Message(), e.Message());
        }
    }
}

TEST_F(ChartCalculatorTest, CancelledCalculationEndsAsCancelledAndPublishesNothing) {
    const auto request =
        ChartCalculationRequest::From(NatalParams(), GeoBodies(), DefaultAspects(), HouseSystem::Placidus);
    // Already cancelled: nothing is queued.
    std::stop_source cancelled;
    cancelled.request_stop();
    EXPECT_THROW(Calculate(request, cancelled.get_token()), OperationCanceledException);

    // Cancelled while running: a long body list, stopped once the work has started.
    std::vector<Body> many;
    // Repeats ten bodies of the list, at indexes 4 to 13, until there are 20000. The work must
    // still be running when the stop arrives 20 ms later.
    for (int i = 0; i < 20000; ++i) many.push_back((*GeoBodies())[4 + i % 10]);
    auto longRequest = request;
    longRequest.Bodies = MakeList(std::move(many));
    std::stop_source source;
    std::optional<ChartData> published;
    bool cancelledSeen = false;
    // The temporary calculator is destroyed at the end of this statement, before the task is
    // awaited, so the task must not depend on it.
    auto task = ChartCalculator().CalculateAsync(longRequest, source.get_token());
    // The stop has to come from another thread because this one is busy in Await.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        source.request_stop();
    });
    try {
        published = TestSupport::Await(std::move(task));
    } catch (const OperationCanceledException&) {
        cancelledSeen = true;
    }
    // A std::thread that is still joinable when destroyed terminates the program, so it is joined
    // before the results are checked.
    stopper.join();
    EXPECT_TRUE(cancelledSeen);
    EXPECT_FALSE(published.has_value());
}

TEST_F(ChartCalculatorTest, CallerResumesOnItsOwnThread) {
    const auto request = ChartCalculationRequest::From(NatalParams(), Pick({0, 1}), DefaultAspects(), std::nullopt);
    QThread* const caller = QThread::currentThread();
    QThread* resumedOn = nullptr;
    // The captures live in the lambda object, not in the coroutine frame. The lambda is a named
    // local so that it outlives the suspended coroutine.
    auto run = [&]() -> QCoro::Task<void> {
        co_await ChartCalculator().CalculateAsync(request);
        resumedOn = QThread::currentThread();
    };
    TestSupport::Await(run());
    // The calculation runs elsewhere, but the code after co_await may touch objects bound to the
    // caller's thread, so the thread must be the same one.
    EXPECT_EQ(resumedOn, caller);
}

TEST_F(ChartCalculatorTest, SiderealEquatorialAnglesAndCuspsLoseTheAnchor) {
    const ChartFrame siderealEquatorial{ZodiacSystem::Sidereal, CoordinateOrigin::Geocentric, ReferencePlane::Equatorial};
    const auto sidereal = Calculate(ChartCalculationRequest::From(NatalParams(siderealEquatorial), Pick({0, 1000, 1001}),
                                                                  DefaultAspects(), HouseSystem::Placidus));
    const auto tropical = Calculate(ChartCalculationRequest::From(NatalParams(GeoEquatorial), Pick({0, 1000, 1001}),
                                                                  DefaultAspects(), HouseSystem::Placidus));
    const double jd = DateTimeUTC(1990, 6, 15, 13, 30, 0).JulianDayNbr();
    // The anchor: the right ascension of the ecliptic point whose tropical longitude is the ayanamsa.
    const double anchor = OnPool<double>([&] {
        ErrorBuffer error;
        double ayanamsa = 0;
        Compute::swe_get_ayanamsa_ex_ut(jd, Flags::SEFLG_SWIEPH, ayanamsa, error);
        std::array<double, 6> nut{};
        Compute::swe_calc_ut(jd, -1, 0, nut, error);
        // The ayanamsa is measured along the ecliptic and has to be carried to the equator. For 24
        // degrees and an obliquity of 23.44 the anchor is about 22.2, so subtracting the ayanamsa
        // itself would be wrong.
        const double a = ayanamsa * std::numbers::pi / 180, e = nut[0] * std::numbers::pi / 180;
        return Norm(std::atan2(std::sin(a) * std::cos(e), std::cos(a)) * 180 / std::numbers::pi);
    });
    EXPECT_NEAR(sidereal.Angles->Ascendant, Norm(tropical.Angles->Ascendant - anchor), 1e-9);
    EXPECT_NEAR(sidereal.Angles->Midheaven, Norm(tropical.Angles->Midheaven - anchor), 1e-9);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR((*sidereal.Cusps)[i], Norm((*tropical.Cusps)[i] - anchor), 1e-9);
    const auto asc = sidereal.FindPoint(ChartPointGroup::Primary, AscNbr);
    EXPECT_NEAR(asc->Longitude, sidereal.Angles->Ascendant, 1e-9);
    // Moving the zero point turns the circle of right ascension only, so the declination stays as
    // it was.
    EXPECT_DOUBLE_EQ(asc->Latitude, tropical.FindPoint(ChartPointGroup::Primary, AscNbr)->Latitude);
}
