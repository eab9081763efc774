/*
 * Tests the parser that turns path markup into a QPainterPath, and the resources that hold such
 * markup until it is needed. Exact element lists pin down the commands with simple numbers, and
 * comparing rendered images with Qt's SVG renderer covers shapes whose elements are hard to work
 * out by hand. Malformed markup must fail with the position of the fault. The resource tests then
 * check that parsing waits for the first lookup and that faults surface there, naming the key.
 */
#include "PresentationServices/PathGeometry.h"
#include "PresentationServices/Theming/GeometryResource.h"

#include "Common/Exceptions.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Lumo::PresentationServices::AddGeometry;
using Lumo::PresentationServices::GetGeometry;
using Lumo::PresentationServices::ParsePathGeometry;
using Lumo::PresentationServices::ResourceDictionary;

namespace {

// ----- Hand-computed element lists -----------------------------------------------------------

struct ElementCase {
    // Becomes part of the test's name, so it must be unique within its list and contain only
    // letters and digits. The same holds for the other case tables.
    const char* name;
    const char* markup;
    // Expected elements: type (M, L, C for cubic control/end points) and coordinates.
    std::vector<std::tuple<char, double, double>> elements;
};

// A cubic is stored as one curve element followed by two data elements. Both kinds fall to the
// default branch, so one curve shows up as three C entries.
char TypeLetter(QPainterPath::ElementType type) {
    switch (type) {
    case QPainterPath::MoveToElement: return 'M';
    case QPainterPath::LineToElement: return 'L';
    default: return 'C';
    }
}

class PathElements : public ::testing::TestWithParam<ElementCase> {};

TEST_P(PathElements, GiveTheHandComputedPoints) {
    const ElementCase& c = GetParam();
    const QPainterPath path = ParsePathGeometry(c.markup);
    // Stops on a different count, because the loop below uses the path's index to read the
    // expected list.
    ASSERT_EQ(path.elementCount(), static_cast<int>(c.elements.size())) << c.markup;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto& [type, x, y] = c.elements[static_cast<std::size_t>(i)];
        const QPainterPath::Element e = path.elementAt(i);
        EXPECT_EQ(TypeLetter(e.type), type) << c.markup << " element " << i;
        EXPECT_NEAR(e.x, x, 1e-9) << c.markup << " element " << i;
        EXPECT_NEAR(e.y, y, 1e-9) << c.markup << " element " << i;
    }
}

// Lower-case commands are relative to the current point: after "m1 2", "l3 4" ends at 4,6 and
// "h10" at 14,6. Numbers that follow without a new letter repeat the command, except that after a
// move they are lines. A close adds a line back to the start, and drawing on from there begins
// with a fresh move to that point. For the quarter arc the control distance is 10 times 4/3 times
// tan(pi/8), about 5.523.
INSTANTIATE_TEST_SUITE_P(
    Commands, PathElements,
    ::testing::Values(
        ElementCase{"AbsoluteLines", "M1,2 L3,4 H10 V-5 Z", {{'M', 1, 2}, {'L', 3, 4}, {'L', 10, 4}, {'L', 10, -5}, {'L', 1, 2}}},
        ElementCase{"RelativeLines", "m1 2 l3 4 h10 v-5 z", {{'M', 1, 2}, {'L', 4, 6}, {'L', 14, 6}, {'L', 14, 1}, {'L', 1, 2}}},
        ElementCase{"ImplicitLinesAfterMove", "M 1,0 10,10 l -9,10 -1,-1", {{'M', 1, 0}, {'L', 10, 10}, {'L', 1, 20}, {'L', 0, 19}}},
        ElementCase{"ImplicitRelativeLinesAfterRelativeMove", "m 5 5 1 1 2 2", {{'M', 5, 5}, {'L', 6, 6}, {'L', 8, 8}}},
        ElementCase{"RepeatedHorizontal", "M0 0 H1 2 3 h1 1", {{'M', 0, 0}, {'L', 1, 0}, {'L', 2, 0}, {'L', 3, 0}, {'L', 4, 0}, {'L', 5, 0}}},
        ElementCase{"NegativeZeroAndSignsAsSeparators", "M-0-1L10-10-0,-0", {{'M', 0, -1}, {'L', 10, -10}, {'L', 0, 0}}},
        ElementCase{"ExponentsAndDecimalPoints", "M1e1,2.5E-1 L.5.5 -1.5e+1,+3", {{'M', 10, 0.25}, {'L', 0.5, 0.5}, {'L', -15, 3}}},
        ElementCase{"Cubic", "M0,0 C1,2 3,4 5,6", {{'M', 0, 0}, {'C', 1, 2}, {'C', 3, 4}, {'C', 5, 6}}},
        ElementCase{"RelativeCubicRepeated", "M1,1 c1,0 2,0 2,1 0,1 1,1 1,2",
                    {{'M', 1, 1}, {'C', 2, 1}, {'C', 3, 1}, {'C', 3, 2}, {'C', 3, 3}, {'C', 4, 3}, {'C', 4, 4}}},
        // The smooth cubic reflects the previous second control point (3,4) about (5,6): (7,8).
        ElementCase{"SmoothCubic", "M0,0 C1,2 3,4 5,6 S9,10 11,12",
                    {{'M', 0, 0}, {'C', 1, 2}, {'C', 3, 4}, {'C', 5, 6}, {'C', 7, 8}, {'C', 9, 10}, {'C', 11, 12}}},
        // Without a preceding cubic, the first control point is the current point.
        ElementCase{"SmoothCubicAfterLine", "M0,0 L2,2 s1,1 2,0", {{'M', 0, 0}, {'L', 2, 2}, {'C', 2, 2}, {'C', 3, 3}, {'C', 4, 2}}},
        // Quadratic (0,0)-(3,3)-(6,0) as a cubic: controls at 2/3 towards the control point.
        ElementCase{"Quadratic", "M0,0 Q3,3 6,0", {{'M', 0, 0}, {'C', 2, 2}, {'C', 4, 2}, {'C', 6, 0}}},
        // The smooth quadratic reflects (3,3) about (6,0): (9,-3).
        ElementCase{"SmoothQuadratic", "M0,0 Q3,3 6,0 t6,0",
                    {{'M', 0, 0}, {'C', 2, 2}, {'C', 4, 2}, {'C', 6, 0}, {'C', 8, -2}, {'C', 10, -2}, {'C', 12, 0}}},
        // A quarter circle of radius 10 from (10,0) to (0,10) round the origin, sweep flag 1.
        ElementCase{"QuarterArc", "M10,0 A10,10 0 0 1 0,10",
                    {{'M', 10, 0}, {'C', 10, 10 * 4.0 / 3.0 * std::tan(M_PI / 8)},
                     {'C', 10 * 4.0 / 3.0 * std::tan(M_PI / 8), 10}, {'C', 0, 10}}},
        ElementCase{"ArcWithZeroRadiusIsALine", "M0,0 A0,5 0 0 1 4,4", {{'M', 0, 0}, {'L', 4, 4}}},
        ElementCase{"SubpathAfterCloseStartsAtTheStart", "M1,1 L5,1 Z l0,3", {{'M', 1, 1}, {'L', 5, 1}, {'L', 1, 1}, {'M', 1, 1}, {'L', 1, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The last line shows that blanks may come before the prefix and that none is needed between it
// and the first command.
TEST(PathGeometry, FillRuleFollowsThePrefixAndDefaultsToEvenOdd) {
    EXPECT_EQ(ParsePathGeometry("M0,0 L1,0 1,1Z").fillRule(), Qt::OddEvenFill);
    EXPECT_EQ(ParsePathGeometry("F0 M0,0 L1,0 1,1Z").fillRule(), Qt::OddEvenFill);
    EXPECT_EQ(ParsePathGeometry("F1 M0,0 L1,0 1,1Z").fillRule(), Qt::WindingFill);
    EXPECT_EQ(ParsePathGeometry("  F1M0,0 L1,0 1,1Z").fillRule(), Qt::WindingFill);
}

// Markup without content is accepted and not treated as a fault, although other markup has to
// start with a move.
TEST(PathGeometry, EmptyMarkupGivesAnEmptyPath) {
    EXPECT_TRUE(ParsePathGeometry("").isEmpty());
    EXPECT_TRUE(ParsePathGeometry("  \n ").isEmpty());
}

// ----- Comparison with Qt's SVG renderer ---------------------------------------------------------

QImage RenderOurs(const char* markup, const QRectF& view) {
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale is set before the translation, so the offset is given in view units. With a view
    // 100 wide the factor is 1.28, which puts the point 10,10 at pixel 12.8,12.8.
    p.scale(128 / view.width(), 128 / view.height());
    p.translate(-view.topLeft());
    p.fillPath(ParsePathGeometry(markup), Qt::black);
    return image;
}

// Wraps the path data in a minimal SVG document whose viewBox matches the view. Size, background
// and antialiasing are the same as in RenderOurs, so that differences come from the geometry and
// not from the setup.
QImage RenderSvg(const std::string& d, bool nonZero, const QRectF& view) {
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='" + std::to_string(view.x()) + " " +
                            std::to_string(view.y()) + " " + std::to_string(view.width()) + " " +
                            std::to_string(view.height()) + "'><path fill='black' fill-rule='" +
                            (nonZero ? "nonzero" : "evenodd") + "' d='" + d + "'/></svg>";
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    // Shows the whole document if Qt cannot load it, which separates a bad test case from a
    // difference in rendering.
    EXPECT_TRUE(renderer.isValid()) << svg;
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0, 0, 128, 128));
    return image;
}

// Share of pixels whose grey level differs by more than a quarter of the range.
double Mismatch(const QImage& a, const QImage& b) {
    // Small differences in grey along antialiased edges stay under the threshold of 64 and are not
    // counted.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64) ++differing;
    return static_cast<double>(differing) / (a.width() * a.height());
}

struct SvgCase {
    const char* name;
    const char* markup;  // our markup; the SVG gets the same text without the fill-rule prefix
    // Tells the SVG which fill rule to use, since it never sees the prefix. It has to be true
    // exactly when the markup starts with F1.
    bool nonZero;
};

class PathVersusSvg : public ::testing::TestWithParam<SvgCase> {};

TEST_P(PathVersusSvg, RendersLikeQtSvg) {
    const SvgCase& c = GetParam();
    std::string d = c.markup;
    // The prefix is not part of SVG path syntax, so it is cut off for Qt's renderer, while our
    // parser gets the full markup.
    if (d.rfind("F1", 0) == 0 || d.rfind("F0", 0) == 0) d = d.substr(2);
    const QRectF view(0, 0, 100, 100);
    const QImage ours = RenderOurs(c.markup, view);
    const QImage theirs = RenderSvg(d, c.nonZero, view);
    // Some ink must be drawn at all, or the comparison proves nothing.
    EXPECT_GT(Mismatch(ours, QImage(ours.size(), QImage::Format_ARGB32)), 0.0);
    // The images have 128 times 128, or 16384, pixels, so at most 32 of them may differ
    // noticeably.
    EXPECT_LT(Mismatch(ours, theirs), 0.002) << c.markup;
}

// These shapes exercise what the element lists leave out: large and rotated arcs, radii too small
// to span their end points, and arc flags written without separators, where "1020,20" reads as
// flags 1 and 0 followed by 20,20. The two nested squares run in the same direction, so the inner
// one is a hole under even-odd and filled under non-zero.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PathVersusSvg,
    ::testing::Values(
        SvgCase{"Polygon", "M10,10 L90,10 L50,90 Z", false},
        SvgCase{"RelativeWithRepeats", "m10 10 h80 v30 l-20 20 -40 0 z", false},
        SvgCase{"CubicAndSmooth", "M10,50 C10,10 40,10 50,50 S90,90 90,50 L90,95 L10,95 Z", false},
        SvgCase{"QuadraticAndSmooth", "M5,50 Q25,5 45,50 T85,50 L85,95 L5,95 Z", false},
        SvgCase{"ArcsLargeAndSweep", "M20,50 A30,20 0 1 1 80,50 A30,30 0 0 0 20,50 Z", false},
        SvgCase{"RotatedArc", "M20,60 a35,15 30 1 0 60,-20 a35,15 30 0 0 -60,20z", false},
        SvgCase{"ArcRadiiTooSmallAreEnlarged", "M10,50 A5,5 0 0 1 90,50 Z", false},
        SvgCase{"RelativeArcRepeated", "M30,30 a10,10 0 0 1 20,0 10,10 0 0 1 20,0 v40 h-40 z", false},
        SvgCase{"CompactFlags", "M20,50 a30,30 0 1020,20 z", false},
        SvgCase{"EvenOddHole", "M10,10 H90 V90 H10 Z M30,30 H70 V70 H30 Z", false},
        SvgCase{"NonZeroKeepsSameDirectionInnerSquare", "F1 M10,10 H90 V90 H10 Z M30,30 H70 V70 H30 Z", true},
        SvgCase{"ExponentsAndNegativeZero", "M1e1,1E1 L9e1,-0 L5.0e1,9.5e1 Z", false},
        SvgCase{"ChevronRight", "M 1,0 10,10 l -9,10 -1,-1 L 8,10 -0,1 Z", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ----- Malformed markup ---------------------------------------------------------------------------

struct BadCase {
    const char* name;
    const char* markup;
    // A zero-based index into the markup. When the text ends too early, it equals the length of
    // the text.
    std::size_t position;
};

class MalformedPath : public ::testing::TestWithParam<BadCase> {};

TEST_P(MalformedPath, FailsNamingThePosition) {
    const BadCase& c = GetParam();
    try {
        ParsePathGeometry(c.markup);
        // Reached only if the parser raised nothing. An exception of another type is not caught
        // here and fails the test as well.
        FAIL() << "accepted: " << c.markup;
    } catch (const Lumo::FormatException& error) {
        // The colon is part of the search text, so an expected position 1 is not satisfied by a
        // message about position 12.
        const std::string expected = "position " + std::to_string(c.position) + ":";
        EXPECT_NE(error.Message().find(expected), std::string::npos) << error.Message();
    }
}

// The position is that of the offending character: in "M0,,0" it is 3, the second comma, and in
// the arc case 12, the flag 2. "M10,10 L20" lacks a coordinate and is reported at 10, just past
// its last character. A number too large to represent is reported where it begins.
INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedPath,
    ::testing::Values(BadCase{"MissingCoordinate", "M10,10 L20", 10},
                      BadCase{"UnknownCommand", "M0,0 X5,5", 5},
                      BadCase{"DoesNotStartWithMove", "L5,5", 0},
                      BadCase{"LetterInsideNumber", "M0,0 L5,5x", 9},
                      BadCase{"ExponentWithoutDigits", "M1e,2", 2},
                      BadCase{"BadFillRule", "F2 M0,0", 0},
                      BadCase{"ArcFlagNotBinary", "M0,0 A5,5 0 2 1 10,10", 12},
                      BadCase{"NumberAfterClose", "M0,0 L1,1 Z 5,5", 12},
                      BadCase{"DoubleComma", "M0,,0", 3},
                      BadCase{"LoneSign", "M0,0 L-,3", 6},
                      BadCase{"HugeNumber", "M1e999,0", 1},
                      BadCase{"TruncatedCubic", "M0,0 C1,1 2,2", 13}),
    [](const auto& info) { return std::string(info.param.name); });

// ----- Geometry resources ----------------------------------------------------------------------

TEST(GeometryResource, ParsesOnFirstLookupAndReturnsTheSameObject) {
    ResourceDictionary dictionary;
    AddGeometry(dictionary, "Box", "M0,0 H10 V10 H0 Z");
    EXPECT_FALSE(dictionary.IsBuilt("Box"));
    const auto first = GetGeometry(dictionary, "Box");
    EXPECT_TRUE(dictionary.IsBuilt("Box"));
    EXPECT_EQ(first, GetGeometry(dictionary, "Box"));
    EXPECT_EQ(first->boundingRect(), QRectF(0, 0, 10, 10));
}

// A key is refused whether it already holds a geometry or some other value, and the check of A's
// bounds shows that the failed attempt left the first entry in place. On lookup, a missing key and
// a value of the wrong kind raise different exceptions.
TEST(GeometryResource, RefusesDuplicateKeysAndReportsMissingKeysAndOtherValues) {
    ResourceDictionary dictionary;
    AddGeometry(dictionary, "A", "M0,0 L1,1");
    EXPECT_THROW(AddGeometry(dictionary, "A", "M0,0 L2,2"), Lumo::ArgumentException);
    dictionary.Add("Height", 24.0);
    EXPECT_THROW(AddGeometry(dictionary, "Height", "M0,0 L2,2"), Lumo::ArgumentException);
    EXPECT_EQ(GetGeometry(dictionary, "A")->boundingRect(), QRectF(0, 0, 1, 1));
    EXPECT_THROW(GetGeometry(dictionary, "B"), Lumo::KeyNotFoundException);
    EXPECT_THROW(GetGeometry(dictionary, "Height"), Lumo::InvalidOperationException);
}

// Adding the faulty markup succeeds, since it is not parsed until it is looked up. The text is
// seven characters long and lacks the second coordinate, hence position 7.
TEST(GeometryResource, MalformedEntryNamesKeyAndPositionAndStaysUnbuilt) {
    ResourceDictionary dictionary;
    AddGeometry(dictionary, "Broken", "M0,0 L5");
    // The second round shows that a failed lookup leaves nothing half-built behind: it fails again
    // in the same way, and the message names the key as well as the position.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            GetGeometry(dictionary, "Broken");
            FAIL();
        } catch (const Lumo::FormatException& error) {
            EXPECT_NE(error.Message().find("'Broken'"), std::string::npos) << error.Message();
            EXPECT_NE(error.Message().find("position 7"), std::string::npos) << error.Message();
        }
        EXPECT_FALSE(dictionary.IsBuilt("Broken"));
    }
}

} // namespace
