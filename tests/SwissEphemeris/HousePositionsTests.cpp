/*
 * Checks that the angles opposite the ascendant and midheaven are derived from them, and that two
 * objects are equal only when their values match. A helper spaces the twelve cusps 30 degrees
 * apart; the other values are plain numbers chosen to be told apart.
 */
#include <array>

#include <gtest/gtest.h>

#include "SwissEphemeris/HousePositions.h"

namespace Lumo::SwissEphemeris {
namespace {

std::array<double, 12> Cusps(double first) {
    std::array<double, 12> cusps{};
    for (int i = 0; i < 12; ++i) cusps[static_cast<std::size_t>(i)] = first + 30.0 * i;
    return cusps;
}

TEST(HousePositions, OppositeAnglesWrapAtTheFullCircle) {
    struct Case {
        double angle;
        double opposite;
    };
    // 180.0 must give 0.0, not 360.0, so the wrap includes the full circle itself. These values
    // are all exact in binary, which lets the test compare doubles with EXPECT_EQ.
    const Case cases[] = {{10.0, 190.0}, {180.0, 0.0}, {200.5, 20.5}, {359.75, 179.75}, {0.0, 180.0}};
    for (const Case& c : cases) {
        const HousePositions houses(Cusps(0), c.angle, 1.0, c.angle, 42.0, 7.0);
        EXPECT_EQ(houses.Descendant(), c.opposite) << "Ascendant " << c.angle;
        EXPECT_EQ(houses.ImumCoeli(), c.opposite) << "Midheaven " << c.angle;
    }
}

TEST(HousePositions, EqualityComparesEveryValue) {
    const HousePositions houses(Cusps(5), 5.0, 361.2, 275.0, 273.5, 190.0);
    EXPECT_EQ(houses, HousePositions(Cusps(5), 5.0, 361.2, 275.0, 273.5, 190.0));
    std::array<double, 12> otherCusps = Cusps(5);
    otherCusps[11] += 0.5;
    EXPECT_NE(houses, HousePositions(otherCusps, 5.0, 361.2, 275.0, 273.5, 190.0));
    EXPECT_NE(houses, HousePositions(Cusps(5), 5.0, 361.2, 275.0, 273.5, 190.5));
    EXPECT_EQ(houses.Cusps()[0], 5.0);
    EXPECT_EQ(houses.Armc(), 273.5);
    EXPECT_EQ(houses.AscendantSpeed(), 361.2);
}

} // namespace
} // namespace Lumo::SwissEphemeris
