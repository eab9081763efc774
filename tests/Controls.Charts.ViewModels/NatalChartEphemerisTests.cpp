// A natal chart calculated on the real ephemeris, end to end: the view model's request reaches the
// calculator on the worker pool and the published chart satisfies what whole-sign houses must.
#include "ChartTestEnvironment.h"

#include "ChartEngine/ChartCalculator.h"
#include "Controls.Charts.ViewModels/NatalChartViewModel.h"
#include "TestSupport/EphemerisPool.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace ChartTests {
namespace {

using namespace std::chrono_literals;

TEST(NatalChartOnTheEphemeris, PublishesPlanetsAndWholeSignCuspsThatHoldTheAscendant) {
    TestSupport::EnsureEphemerisPool(2);
    ChartEnvironment env;
    auto services = env.Services();
    services.ChartCalculator = std::make_shared<CE::ChartCalculator>();
    const Lumo::ChartContracts::NatalChartParams params(env.Record, env.Record->NatalDateTime(), SE::ZodiacSystem::Tropical,
                                                        SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic);
    auto chart = VM::NatalChartViewModel::Create(services, params);
    env.Advance(150ms);
    QElapsedTimer waited;
    waited.start();
    while (!chart->ChartData() && !chart->HasCalculationError() && waited.elapsed() < 20000) env.Process();
    ASSERT_FALSE(chart->HasCalculationError()) << *chart->CalculationError();
    ASSERT_TRUE(chart->ChartData().has_value());

    const auto& data = *chart->ChartData();
    EXPECT_EQ(data.Points->size(), chart->ChartBodies().size());
    ASSERT_NE(data.Cusps, nullptr);
    ASSERT_EQ(data.Cusps->size(), 12u);
    ASSERT_TRUE(data.Angles.has_value());
    // Whole-sign houses begin on sign boundaries, the first at the start of the Ascendant's sign.
    for (std::size_t i = 0; i < 12; ++i) EXPECT_NEAR(std::fmod((*data.Cusps)[i], 30.0), 0.0, 1e-9) << i;
    EXPECT_NEAR((*data.Cusps)[0], std::floor(data.Angles->Ascendant / 30.0) * 30.0, 1e-9);
    EXPECT_FALSE(chart->HasCalculationNotice());
    EXPECT_EQ(chart->DisplayedMoments()->Primary, env.Record->NatalDateTime());
}

} // namespace
} // namespace ChartTests
