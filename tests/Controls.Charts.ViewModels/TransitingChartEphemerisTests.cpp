// A jump on the real ephemeris: the next Moon–Sun conjunction of a mundane chart, checked against a
// plain bisection of the two bodies' longitudes straight from the Swiss Ephemeris.
#include "ChartTestEnvironment.h"

#include "App/Services/TransitSearchService.h"
#include "ChartEngine/ChartCalculator.h"
#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"
#include "TestSupport/Await.h"
#include "TestSupport/EphemerisPool.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>

namespace ChartTests {
namespace {

using namespace std::chrono_literals;

// Moon minus Sun in (-180, 180], degrees, geocentric tropical longitudes.
double Elongation(double julianDayUt) {
    double moon[6];
    double sun[6];
    char error[256];
    swe_calc_ut(julianDayUt, SE_MOON, SEFLG_SWIEPH, moon, error);
    swe_calc_ut(julianDayUt, SE_SUN, SEFLG_SWIEPH, sun, error);
    double d = std::fmod(moon[0] - sun[0], 360.0);
    if (d <= -180.0) d += 360.0;
    if (d > 180.0) d -= 360.0;
    return d;
}

// The first moment after `from` at which the Moon passes the Sun: steps of an hour to bracket the
// sign change from behind to ahead, then bisection to a hundredth of a second.
double NextConjunction(double from) {
    double a = from;
    double b = from + 1.0 / 24.0;
    while (!(Elongation(a) < 0.0 && Elongation(b) >= 0.0)) {
        a = b;
        b += 1.0 / 24.0;
    }
    while (b - a > 0.01 / 86400.0) {
        const double m = (a + b) / 2.0;
        (Elongation(m) < 0.0 ? a : b) = m;
    }
    return (a + b) / 2.0;
}

template <class Predicate>
void WaitUntil(ChartEnvironment& env, Predicate done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 30000) {
        env.Advance(10ms);
        env.Process();
    }
}

// The environment's services with the real chart calculator and transit search on the ephemeris pool.
VM::ChartWindowServices OnTheEphemeris(ChartEnvironment& env) {
    TestSupport::EnsureEphemerisPool(2);
    auto services = env.Services();
    services.ChartCalculator = std::make_shared<CE::ChartCalculator>();
    services.TransitSearchService = std::make_shared<Orrivel::Services::TransitSearchService>();
    return services;
}

TEST(TransitingChartOnTheEphemeris, JumpToTheNextMoonSunConjunctionLandsWithinASecond) {
    ChartEnvironment env;
    const auto services = OnTheEphemeris(env);
    auto newYork = std::make_shared<SE::Location>("New York", "America/New_York", 40.7, -74.0, 10.0);

    // A chart of the Sun and the Moon alone with the conjunction as its only aspect.
    auto probe = VM::MundaneChartViewModel::Create(
        services, Lumo::ChartContracts::MundaneChartParams(SE::WallClockDateTime(2024, 1, 15, 12, 0, 0), newYork,
                                                           SE::ZodiacSystem::Tropical, SE::CoordinateOrigin::Geocentric,
                                                           SE::ReferencePlane::Ecliptic));
    std::vector<SE::Body> bodies;
    for (const auto& body : probe->AvailableBodies())
        if (body.Nbr == 0 || body.Nbr == 1) bodies.push_back(body);
    ASSERT_EQ(bodies.size(), 2u);
    probe->Dispose();
    auto chart = VM::MundaneChartViewModel::Create(
        services, Lumo::ChartContracts::MundaneChartParams(SE::WallClockDateTime(2024, 1, 15, 12, 0, 0), newYork,
                                                           SE::ZodiacSystem::Tropical, SE::CoordinateOrigin::Geocentric,
                                                           SE::ReferencePlane::Ecliptic),
        bodies, std::vector<double>{0});
    WaitUntil(env, [&] { return chart->ChartData().has_value() || chart->HasCalculationError(); });
    ASSERT_TRUE(chart->ChartData().has_value());

    const CE::ChartPoint* moon = nullptr;
    for (const auto& point : *chart->ChartData()->Points)
        if (point.Body.Nbr == 1) moon = &point;
    ASSERT_NE(moon, nullptr);
    const CE::ChartPoint clicked = *moon;
    ASSERT_EQ(chart->BuildAspectJumpCandidates(clicked).size(), 1u);

    TestSupport::Await(chart->ExecuteJumpToAspectCmdAsync(
        Lumo::Controls::Charts::AspectJumpRequest{clicked, Lumo::Controls::Charts::Interaction::TransitSearchDirection::Next}));
    ASSERT_FALSE(chart->CalculationNotice().has_value()) << *chart->CalculationNotice();
    ASSERT_TRUE(chart->PinnedDateTimeUtc().has_value());

    const double start = SE::DateTimeUTC(2024, 1, 15, 17, 0, 0.0).JulianDayNbr();
    const double expected = TestSupport::OnPool<double>([start] { return NextConjunction(start); });
    // The new moon of 9 February 2024, 22:59 UT.
    EXPECT_NEAR(expected, SE::DateTimeUTC(2024, 2, 9, 22, 59, 0.0).JulianDayNbr(), 1.0 / 1440.0);
    EXPECT_NEAR(chart->PinnedDateTimeUtc()->JulianDayNbr(), expected, 1.0 / 86400.0);
    EXPECT_EQ(chart->ChartDateTime().WithoutSubseconds(),
              chart->PinnedDateTimeUtc()->ToDateTime("America/New_York").WithoutSubseconds());

    // The chart for the conjunction shows it, highlighted.
    WaitUntil(env, [&] { return chart->AspectHighlight() != nullptr; });
    ASSERT_NE(chart->AspectHighlight(), nullptr);
    EXPECT_EQ(chart->AspectHighlight()->Hit().AspectAngle, 0.0);
    chart->Dispose();
}

TEST(TransitingChartOnTheEphemeris, MoonDroppedNearTheSunLandsOnTheNewMoon) {
    ChartEnvironment env;
    const auto services = OnTheEphemeris(env);
    auto newYork = std::make_shared<SE::Location>("New York", "America/New_York", 40.7, -74.0, 10.0);
    const Lumo::ChartContracts::MundaneChartParams params(SE::WallClockDateTime(2024, 1, 15, 12, 0, 0), newYork,
                                                          SE::ZodiacSystem::Tropical, SE::CoordinateOrigin::Geocentric,
                                                          SE::ReferencePlane::Ecliptic);
    auto probe = VM::MundaneChartViewModel::Create(services, params);
    std::vector<SE::Body> bodies;
    for (const auto& body : probe->AvailableBodies())
        if (body.Nbr == 0 || body.Nbr == 1) bodies.push_back(body);
    probe->Dispose();
    auto chart = VM::MundaneChartViewModel::Create(services, params, bodies, std::vector<double>{0});
    WaitUntil(env, [&] { return chart->ChartData().has_value() || chart->HasCalculationError(); });
    ASSERT_TRUE(chart->ChartData().has_value());
    const auto moon = *chart->ChartData()->FindPoint(CE::ChartPointGroup::Primary, 1);
    const auto sun = *chart->ChartData()->FindPoint(CE::ChartPointGroup::Primary, 0);

    // The pointer rests half a degree past the place of the next new moon.
    const double start = SE::DateTimeUTC(2024, 1, 15, 17, 0, 0.0).JulianDayNbr();
    const double newMoon = TestSupport::OnPool<double>([start] { return NextConjunction(start); });
    const double placeOfNewMoon = TestSupport::OnPool<double>([newMoon] {
        double moonAt[6];
        char error[256];
        swe_calc_ut(newMoon, SE_MOON, SEFLG_SWIEPH, moonAt, error);
        return moonAt[0];
    });
    Lumo::Controls::Charts::Interaction::ChartBodyAspectDragRequest request;
    request.Point = moon;
    request.Rotation = std::fmod(placeOfNewMoon + 0.5 - moon.Longitude + 720.0, 360.0);
    request.TargetPoint = sun;
    request.CycleAngle = 0.0;
    request.Aspect = 0.0;

    chart->BeginAspectDrag(moon);
    TestSupport::Await(chart->DropAspectDragAsync(request));
    ASSERT_FALSE(chart->CalculationNotice().has_value()) << *chart->CalculationNotice();
    ASSERT_TRUE(chart->PinnedDateTimeUtc().has_value());
    EXPECT_NEAR(chart->PinnedDateTimeUtc()->JulianDayNbr(), newMoon, 1.0 / 86400.0);
    EXPECT_FALSE(chart->Held().has_value());
    // The landed chart is published with houses of its own.
    WaitUntil(env, [&] {
        return chart->DisplayedMoments() && chart->DisplayedMoments()->Primary == chart->ChartDateTime();
    });
    EXPECT_EQ(chart->DisplayedMoments()->Primary, chart->ChartDateTime());
    chart->Dispose();
}

TEST(TransitingChartOnTheEphemeris, AMoonDroppedOnASignCuspStaysInTheNewSignThroughTheChartFile) {
    // A chart file keeps the UTC moment in its text form, whole milliseconds truncated. The Moon moves
    // about 0.15" of arc in a millisecond, so a landing a fraction of a millisecond past its ingress
    // would come back from the file just before it: at 29°59' of the sign before.
    ChartEnvironment env;
    const auto services = OnTheEphemeris(env);
    auto berlin = std::make_shared<SE::Location>("Berlin", "Europe/Berlin", 52.52, 13.4, 34.0);
    const Lumo::ChartContracts::MundaneChartParams params(SE::WallClockDateTime(2025, 3, 1, 9, 0, 0), berlin,
                                                          SE::ZodiacSystem::Tropical, SE::CoordinateOrigin::Geocentric,
                                                          SE::ReferencePlane::Ecliptic);
    auto chart = VM::MundaneChartViewModel::Create(services, params);
    WaitUntil(env, [&] { return chart->ChartData().has_value() || chart->HasCalculationError(); });
    ASSERT_TRUE(chart->ChartData().has_value());
    const auto moon = *chart->ChartData()->FindPoint(CE::ChartPointGroup::Primary, 1);

    for (const double cusp : {90.0, 120.0, 150.0, 180.0, 210.0}) {
        SCOPED_TRACE(cusp);
        TestSupport::Await(chart->ExecuteDropDraggedBodyCmdAsync(Lumo::Controls::Charts::Interaction::ChartBodyDropRequest{
            moon, cusp, Lumo::Controls::Charts::Interaction::TransitSearchDirection::Next, 1}));
        ASSERT_FALSE(chart->CalculationNotice().has_value()) << *chart->CalculationNotice();
        ASSERT_TRUE(chart->PinnedDateTimeUtc().has_value());
        const SE::DateTimeUTC landed = *chart->PinnedDateTimeUtc();
        const SE::DateTimeUTC reopened = SE::DateTimeUTC::Parse(landed.ToString());
        EXPECT_EQ(reopened, landed) << landed.ToString() << " comes back from its text form as itself";
        EXPECT_EQ(chart->ChartDateTime(), landed.ToDateTime("Europe/Berlin"));
        const double longitude = TestSupport::OnPool<double>([jd = reopened.JulianDayNbr()] {
            double moonAt[6];
            char error[256];
            swe_calc_ut(jd, SE_MOON, SEFLG_SWIEPH, moonAt, error);
            return moonAt[0];
        });
        EXPECT_GE(longitude, cusp) << "the reopened Moon stands in the sign it was dropped into";
        EXPECT_LT(longitude, cusp + 1e-5) << "and no further than a millisecond's motion past the cusp";
    }
    chart->Dispose();
}

} // namespace
} // namespace ChartTests
