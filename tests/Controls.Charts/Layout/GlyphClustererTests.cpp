/*
 * Checks how items at given longitudes are spread around a circle so that they keep a minimum
 * separation. Spreading returns one position per item in input order and fills a second list with
 * anchors, the angles that crowded items share or are pulled towards. The cases move from plain
 * inputs through crowds, a full circle and the wrap at 0 degrees to labels whose extents push
 * whole clusters apart. Expected angles are worked out by hand, or stated as a separation that
 * each pair must keep.
 */
#include "Controls.Charts/Layout/GlyphClusterer.h"

#include <gtest/gtest.h>

#include <cmath>

using Lumo::Controls::Charts::Layout::GlyphClusterer;

namespace {

struct Spread {
    std::vector<double> positions;
    std::vector<double> anchors;
};

// Null extents leave out the step that pushes clusters apart. The anchors come back through the
// last argument and are stored beside the positions, so a test can compare the two index by index.
Spread SpreadOf(const std::vector<double>& longitudes, double s, const std::vector<double>* extents = nullptr,
           double gap = 0, double pull = 0) {
    Spread r;
    r.positions = GlyphClusterer::Spread(longitudes, s, extents, gap, pull, r.anchors);
    return r;
}

// The shorter arc between two angles.
double Arc(double a, double b) {
    // The difference is first brought below a full turn, and more than half a turn is measured the
    // other way: 350 and 10 differ by 340, which gives 20.
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

void ExpectAngles(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
    // A wrong count ends the helper before the loop can index past the end. The values are
    // compared as plain numbers, so expected angles must be written from 0 up to 360: 350, not
    // -10.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " " << i;
}

} // namespace

TEST(GlyphClusterer, TrivialInputsComeBackNormalised) {
    EXPECT_TRUE(SpreadOf({}, 5).positions.empty());
    const Spread one = SpreadOf({-10}, 5);
    ExpectAngles(one.positions, {350}, "one item");
    ExpectAngles(one.anchors, {350}, "one item anchor");
    const Spread noSeparation = SpreadOf({370, 371}, 0);
    ExpectAngles(noSeparation.positions, {10, 11}, "s = 0");
    ExpectAngles(noSeparation.anchors, {10, 11}, "s = 0 anchors");
}

TEST(GlyphClusterer, SpreadsACrowdAcrossZeroAroundItsCentreOfMass) {
    // Across zero the longitudes count as -1, 0, 1 and 2, with a mean of 0.5. Four items 5 apart
    // span 15, so the first goes to 0.5 - 7.5 = -7, which is 353.
    const Spread r = SpreadOf({359, 0, 1, 2}, 5);
    ExpectAngles(r.positions, {353, 358, 3, 8}, "positions");
    ExpectAngles(r.anchors, {0.5, 0.5, 0.5, 0.5}, "anchors");
}

TEST(GlyphClusterer, TooManyItemsForTheCircleUseAnEvenShare) {
    // Twenty items 20 apart would need 400 degrees, so the separation drops to 18. The 19 steps
    // span 342, and the first item lies 171 before 100.
    const Spread r = SpreadOf(std::vector<double>(20, 100.0), 20);
    // 20 items at one place, spread in their input order 360/20 = 18 apart around it.
    for (int i = 0; i < 20; ++i)
        EXPECT_NEAR(Arc(r.positions[i], 100 - 9.5 * 18 + i * 18), 0, 1e-9) << i;
    for (int i = 0; i + 1 < 20; ++i) EXPECT_NEAR(Arc(r.positions[i + 1], r.positions[i]), 18, 1e-9) << i;
}

TEST(GlyphClusterer, ItemsExactlySApartStayPut) {
    // Only items closer than the separation form a cluster. At exactly 5 apart each stays alone
    // and is its own anchor.
    const Spread r = SpreadOf({10, 15, 20}, 5);
    ExpectAngles(r.positions, {10, 15, 20}, "positions");
    ExpectAngles(r.anchors, {10, 15, 20}, "anchors");
}

TEST(GlyphClusterer, EqualLongitudesKeepTheirInputOrder) {
    const Spread r = SpreadOf({40, 40, 40}, 4);
    ExpectAngles(r.positions, {36, 40, 44}, "positions");
}

TEST(GlyphClusterer, AClusterSpanningMoreThanSixtyDegreesSharesNoAnchor) {
    struct Case {
        int count;
        bool shares;
    };
    // Thirteen items 5 apart span 12 * 5 = 60 degrees and still share their centre. Fourteen span
    // 65, and each anchor becomes the item's own position.
    for (const Case c : {Case{13, true}, Case{14, false}}) {
        const Spread r = SpreadOf(std::vector<double>(c.count, 180.0), 5);
        for (int i = 0; i < c.count; ++i) {
            if (c.shares)
                EXPECT_NEAR(r.anchors[i], 180, 1e-9) << c.count << " " << i;
            else
                EXPECT_DOUBLE_EQ(r.anchors[i], r.positions[i]) << c.count << " " << i;
        }
    }
    EXPECT_TRUE(GlyphClusterer::SharesAnchor(13, 5));
    EXPECT_FALSE(GlyphClusterer::SharesAnchor(14, 5));
    EXPECT_FALSE(GlyphClusterer::SharesAnchor(1, 5));
}

TEST(GlyphClusterer, TheCircleOpensAtTheLargestGapWhereverItIs) {
    // Largest gap between 100 and 300: the crowd 300..100 across 0 stays one sequence.
    const Spread r = SpreadOf({300, 330, 358, 2, 30, 100}, 40);
    // Ring order is kept and every neighbour pair is at least s apart.
    for (int i = 0; i + 1 < 6; ++i)
        EXPECT_GE(std::fmod(r.positions[i + 1] - r.positions[i] + 360.0, 360.0), 40 - 1e-9) << i;
}

TEST(GlyphClusterer, ExtentsPushClustersApartAsLittleAsPossible) {
    // Two single labels 10 degrees apart whose extents need 4 / (1 - 0.8) = 20 degrees between them:
    // both move 5 degrees away from each other.
    const std::vector<double> extents{0.8, 0.8};
    const Spread r = SpreadOf({0, 10}, 5, &extents, 4, 0);
    ExpectAngles(r.positions, {355, 15}, "pushed apart");
    // Far enough apart already: kept.
    const Spread far = SpreadOf({0, 90}, 5, &extents, 4, 0);
    ExpectAngles(far.positions, {0, 90}, "kept");
    // The arguments start with two clusters of one item each. With an extent of 0.8 the gap of 4
    // needs 20 degrees, more than the plain separation of 5, and the larger value wins.
    EXPECT_DOUBLE_EQ(GlyphClusterer::CenterSeparation(1, 1, 5, 4, 0, 0.8), 20);
}

TEST(GlyphClusterer, PushingIntoTheLargestGapKeepsTheMergedCentres) {
    // Four labels each needing 100 degrees to the next: 400 in all, more than the circle.
    const std::vector<double> extents(4, 0.9);
    // Keeping 100 degrees between the four would stretch them over 300 and leave only 60 to close
    // the circle. As that cannot work, the labels stay where they were.
    const Spread r = SpreadOf({0, 50, 100, 150}, 10, &extents, 10, 0);
    ExpectAngles(r.positions, {0, 50, 100, 150}, "kept");
}

TEST(GlyphClusterer, AnchorPullTurnsSpreadLabelsPartlyTowardsTheirCentre) {
    const std::vector<double> extents{0.1, 0.1};
    // The two spread to 95 and 105 around 100. A pull of 0.5 then halves each anchor's distance to
    // the centre, while the positions stay.
    const Spread r = SpreadOf({100, 100}, 10, &extents, 0, 0.5);
    ExpectAngles(r.positions, {95, 105}, "positions");
    ExpectAngles(r.anchors, {97.5, 102.5}, "anchors pulled half way");
}

TEST(GlyphClusterer, NoTwoItemsEndCloserThanTheSeparationAcrossZero) {
    // The spread last cluster can reach the first one across the cut at the largest gap; the ring is
    // a circle, so every pair, the one either side of 0 degrees included, keeps the separation.
    struct Case {
        const char* Name;
        std::vector<double> Longitudes;
        double S;
    };
    // The third case has no slack: nine items 40 apart need exactly 360 degrees, so they must end
    // evenly spaced. The others leave some room, but their crowds can still meet across the cut.
    const Case cases[] = {
        {"a crowd on either side of the cut", {72, 164, 78, 182, 288, 164, 217, 165, 357}, 35},
        {"ten bodies, 34 degrees", {10, 45, 207, 273, 243, 1, 216, 199, 121, 278}, 34},
        {"nine bodies, 40 degrees", {226, 136, 60, 225, 136, 16, 256, 295, 56}, 40},
        {"twelve bodies, 27 degrees", {147, 162, 27, 73, 95, 154, 253, 332, 212, 282, 1, 81}, 27},
        {"thirteen bodies, 23 degrees", {216, 225, 200, 221, 184, 338, 175, 214, 108, 58, 316, 36, 295}, 23},
        {"single items far apart stay put", {10, 130, 250}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Spread r = SpreadOf(c.Longitudes, c.S);
        for (std::size_t i = 0; i < r.positions.size(); ++i) {
            EXPECT_GE(r.positions[i], 0.0);
            EXPECT_LT(r.positions[i], 360.0);
            // Each pair is checked, not just neighbours in the input, because the longitudes are
            // unsorted and a cluster can run into another from either side.
            for (std::size_t j = i + 1; j < r.positions.size(); ++j)
                EXPECT_GE(Arc(r.positions[i], r.positions[j]), c.S - 1e-9) << c.Longitudes[i] << " and " << c.Longitudes[j];
        }
    }
    // Keeping the separation alone would also allow items to drift, so the widely spaced ones are
    // checked for their exact places too.
    ExpectAngles(SpreadOf({10, 130, 250}, 20).positions, {10, 130, 250}, "far apart");
}
