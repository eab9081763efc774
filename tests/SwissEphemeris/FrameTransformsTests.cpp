// The ecliptic-to-equatorial conversions checked against a rotation of the ecliptic unit vector
// and, for the rates, against numerical differentiation of that rotation.
#include <cmath>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "SwissEphemeris/FrameTransforms.h"
#include "SwissEphemeris/ZodiacMath.h"

namespace Lumo::SwissEphemeris {
namespace {

constexpr double kRad = M_PI / 180.0;

struct Equatorial {
    double ra;
    double dec;
};

// The ecliptic point (L, 0) turned about the equinox axis by the obliquity.
Equatorial Rotate(double L, double eps) {
    const double x = std::cos(L * kRad);
    const double y = std::sin(L * kRad) * std::cos(eps * kRad);
    const double z = std::sin(L * kRad) * std::sin(eps * kRad);
    double ra = std::atan2(y, x) / kRad;
    if (ra < 0) ra += 360.0;
    return {ra, std::atan2(z, std::hypot(x, y)) / kRad};
}

class FrameTransformsTest : public ::testing::TestWithParam<double> {};

TEST_P(FrameTransformsTest, RightAscensionAndRatesMatchTheRotatedVector) {
    const double L = GetParam();
    for (double eps : {23.4392911, 23.0, 0.0}) {
        SCOPED_TRACE(fmt::format("L = {}, eps = {}", L, eps));
        const double ra = FrameTransforms::EclipticToRightAscension(L, eps);
        EXPECT_GE(ra, 0.0);
        EXPECT_LT(ra, 360.0);
        EXPECT_NEAR(ZodiacMath::SignedSeparation(ra, Rotate(L, eps).ra), 0.0, 1e-10);

        // Central differences of the rotation over +-1e-4 degrees of longitude.
        const double dL = 1.2;
        const double h = 1e-4;
        const Equatorial before = Rotate(L - h, eps);
        const Equatorial after = Rotate(L + h, eps);
        const double raRate = ZodiacMath::Travel(before.ra, after.ra) / (2 * h) * dL;
        const double decRate = (after.dec - before.dec) / (2 * h) * dL;
        EXPECT_NEAR(FrameTransforms::EclipticRateToRightAscensionRate(L, eps, dL), raRate, 1e-6);
        EXPECT_NEAR(FrameTransforms::EclipticRateToDeclinationRate(L, eps, dL), decRate, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Longitudes, FrameTransformsTest,
                         ::testing::Values(0.0, 0.5, 30.0, 89.9, 90.0, 135.0, 180.0, 200.0, 270.0, 300.0, 359.9));

TEST(FrameTransforms, RightAscensionOfTheSolsticeIsSixHours) {
    EXPECT_NEAR(FrameTransforms::EclipticToRightAscension(90.0, 23.44), 90.0, 1e-12);
    EXPECT_NEAR(FrameTransforms::EclipticToRightAscension(270.0, 23.44), 270.0, 1e-12);
    EXPECT_EQ(FrameTransforms::EclipticToRightAscension(0.0, 23.44), 0.0);
}

} // namespace
} // namespace Lumo::SwissEphemeris
