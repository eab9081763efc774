/*
 * Tests whether points lie inside a zone made of an outer ring and a hole. A single concave shape
 * is built afresh for each case and asked through Contains. Points on an edge or corner count as
 * inside, even on the edge of the hole.
 */
#include "GeoTimeZone/ZoneFeature.h"

#include <gtest/gtest.h>

using namespace Lumo::GeoTimeZone;

namespace {

// The bounds are collected before the points are moved into the ring; after the move the vector
// could no longer be relied on to hold them.
Lumo::GeoTimeZone::Ring MakeRing(std::vector<GeoPoint> points) {
    Lumo::GeoTimeZone::Ring ring;
    for (auto p : points) ring.Bounds.Extend(p);
    ring.Points = std::move(points);
    return ring;
}

// A "C" shape open to the east, with a square hole in its back:
//   (0,0)-(30,0)-(30,10)-(10,10)-(10,20)-(30,20)-(30,30)-(0,30), hole (2,12)-(6,12)-(6,18)-(2,18).
ZoneFeature CShape() {
    ZoneFeature f;
    f.TimeZoneId = "Test/C";
    ZonePolygon polygon;
    polygon.Rings.push_back(MakeRing({{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 20}, {30, 20}, {30, 30}, {0, 30}}));
    polygon.Rings.push_back(MakeRing({{2, 12}, {6, 12}, {6, 18}, {2, 18}}));
    // The outer ring comes first and encloses the hole, so its bounds are those of the whole
    // feature.
    f.Bounds.Extend(polygon.Rings[0].Bounds);
    f.Polygons.push_back(std::move(polygon));
    return f;
}

struct PointCase {
    double X, Y;
    bool Expected;
    const char* What;
};

class ZoneFeatureContainsTest : public ::testing::TestWithParam<PointCase> {};

} // namespace

TEST_P(ZoneFeatureContainsTest, ClassifiesPoint) {
    const auto& c = GetParam();
    EXPECT_EQ(CShape().Contains(c.X, c.Y), c.Expected) << c.What << " (" << c.X << ", " << c.Y << ")";
}

// Points in the mouth and in the hole lie within the bounding box, so the box alone cannot reject
// them. Points level with a vertex catch a crossing count that takes a shared corner twice or not
// at all.
INSTANTIATE_TEST_SUITE_P(
    Points, ZoneFeatureContainsTest,
    ::testing::Values(PointCase{5, 5, true, "lower arm"}, PointCase{25, 25, true, "upper arm"},
                      PointCase{20, 15, false, "in the mouth of the C"}, PointCase{4, 15, false, "in the hole"},
                      PointCase{8, 15, true, "between hole and mouth"}, PointCase{30, 5, true, "on the east edge"},
                      PointCase{0, 0, true, "on a corner"}, PointCase{15, 10, true, "on a horizontal inner edge"},
                      PointCase{10, 15, true, "on the vertical inner edge"}, PointCase{2, 15, true, "on the hole's edge"},
                      PointCase{-1, 15, false, "west of it"}, PointCase{5, 31, false, "north of it"},
                      PointCase{30.5, 10, false, "level with a vertex, outside"},
                      PointCase{5, 10, true, "level with inner vertices, inside"},
                      PointCase{20, 20.000001, true, "just inside the upper arm"}));
