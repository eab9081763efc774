/*
 * Checks glyph lookup from two sides: the mapping from body numbers and sign indices to path
 * geometry, and the shape of the artwork. Mapping tests use the static ChartGlyphs functions, or a
 * catalogue of their own with a counted factory, so that laziness and caching show regardless of
 * what other tests have loaded. Where the two meet, the static result is compared by value with a
 * path loaded by key from a fresh catalogue. Artwork tests load paths by key, then measure their
 * boxes or render them to grey images and compare pixels.
 */
#include "Controls.Charts/ChartGlyphPathData.h"
#include "Controls.Charts/ChartGlyphResources.h"
#include "Controls.Charts/ChartGlyphs.h"

#include "Common/Exceptions.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <exception>
#include <set>
#include <string>
#include <thread>

using namespace Lumo::Controls::Charts;
using Lumo::PresentationServices::Geometry;

namespace {

// A catalogue over the real glyph data that counts how often its dictionary is built.
struct CountingCatalog {
    // Declared before the catalogue so that it is already initialised whenever the factory runs.
    // The factory holds this object's address and increments the counter in the instance where it
    // was created.
    int builds = 0;
    ChartGlyphCatalog catalog{[this] {
        ++builds;
        return CreateChartGlyphResources();
    }};
};

TEST(ChartGlyphs, NumbersWithoutAGlyphAnswerNoWithoutBuildingTheDictionary) {
    CountingCatalog c;
    // 56 and 1004 come right after 55 and 1003, which do have glyphs, and -1 comes right before 0,
    // the number used for the sun glyph.
    for (int number : {1004, 21, -1, 56, 1005}) {
        // Starts out non-null, so the null check below proves that a failed lookup clears the
        // argument instead of leaving the caller's old path in it.
        Geometry geometry = std::make_shared<const QPainterPath>();
        EXPECT_FALSE(c.catalog.TryGetBody(number, geometry)) << number;
        EXPECT_EQ(geometry, nullptr) << number;
        // A repeated miss must not build the dictionary either; the counter is read after all the
        // numbers have been tried twice.
        EXPECT_FALSE(c.catalog.TryGetBody(number, geometry)) << number;
    }
    EXPECT_EQ(c.builds, 0);
    EXPECT_FALSE(c.catalog.IsDictionaryBuilt());
}

TEST(ChartGlyphs, DictionaryIsBuiltOnceAndEveryLookupReturnsTheSameObject) {
    CountingCatalog c;
    Geometry sun, again;
    ASSERT_TRUE(c.catalog.TryGetBody(0, sun));
    ASSERT_TRUE(c.catalog.TryGetBody(0, again));
    // Geometry is a shared pointer, so this compares addresses: both lookups must hand out one
    // object, not two equal paths.
    EXPECT_EQ(sun, again);
    EXPECT_EQ(c.catalog.GetSign(4), c.catalog.GetSign(4));
    // Loading by key goes to the same cached dictionary as the lookups by number and sign, hence a
    // single build for all five calls.
    EXPECT_EQ(c.catalog.Load("ChartSunGlyph"), sun);
    EXPECT_EQ(c.builds, 1);
}

TEST(ChartGlyphs, AnEntryThatIsNotAGeometryIsRefused) {
    ChartGlyphCatalog catalog([] {
        auto dictionary = std::make_unique<Lumo::PresentationServices::ResourceDictionary>();
        // Puts a double under the key that body 0 resolves to.
        dictionary->Add("ChartSunGlyph", 1.0);
        return std::unique_ptr<const Lumo::PresentationServices::ResourceDictionary>(std::move(dictionary));
    });
    Geometry geometry;
    // An unknown number is a normal answer of false, but a known number with an entry of the wrong
    // type throws.
    EXPECT_THROW(catalog.TryGetBody(0, geometry), Lumo::InvalidOperationException);
}

struct BodyCase {
    int number;
    const char* key;
};

class BodyGlyphs : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyGlyphs, BodyNumberGivesItsGlyph) {
    Geometry geometry;
    ASSERT_TRUE(ChartGlyphs::TryGetBody(GetParam().number, geometry));
    CountingCatalog reference;
    // The reference catalogue builds its own dictionary, so the two pointers differ and the paths
    // themselves have to be compared.
    EXPECT_EQ(*geometry, *reference.catalog.Load(GetParam().key));
}

// The keys for 10 and 11, and for 12 and 13, differ only by the word Mean, so both members of each
// pair are listed to catch a swap.
INSTANTIATE_TEST_SUITE_P(Table, BodyGlyphs,
                         ::testing::Values(BodyCase{10, "ChartMeanNorthNodeGlyph"}, BodyCase{11, "ChartNorthNodeGlyph"},
                                           BodyCase{12, "ChartMeanLunarApogeeGlyph"},
                                           BodyCase{13, "ChartLunarApogeeGlyph"}, BodyCase{55, "ChartTenetGlyph"},
                                           BodyCase{14, "ChartEarthGlyph"}, BodyCase{1000, "ChartAscGlyph"},
                                           BodyCase{1003, "ChartIcGlyph"}, BodyCase{47, "ChartPoseidonGlyph"}));

TEST(ChartGlyphs, TrueAndMeanPointsHaveDifferentGlyphs) {
    Geometry meanNode, trueNode, meanApogee, oscApogee;
    ASSERT_TRUE(ChartGlyphs::TryGetBody(10, meanNode));
    ASSERT_TRUE(ChartGlyphs::TryGetBody(11, trueNode));
    ASSERT_TRUE(ChartGlyphs::TryGetBody(12, meanApogee));
    ASSERT_TRUE(ChartGlyphs::TryGetBody(13, oscApogee));
    // Compares the outlines by value; unequal pointers would say nothing about two entries drawn
    // alike.
    EXPECT_NE(*meanNode, *trueNode);
    EXPECT_NE(*meanApogee, *oscApogee);
}

TEST(ChartGlyphs, SignIndexRunsFromAriesToPisces) {
    CountingCatalog reference;
    EXPECT_EQ(*ChartGlyphs::GetSign(0), *reference.catalog.Load("ChartAriesGlyph"));
    EXPECT_EQ(*ChartGlyphs::GetSign(11), *reference.catalog.Load("ChartPiscesGlyph"));
    // 12 and -1 lie just outside the valid range of 0 to 11. Unlike an unknown body number, a bad
    // sign index throws.
    EXPECT_THROW(ChartGlyphs::GetSign(12), Lumo::ArgumentOutOfRangeException);
    EXPECT_THROW(ChartGlyphs::GetSign(-1), Lumo::ArgumentOutOfRangeException);
}

TEST(ChartGlyphs, LookupFromAWorkerThreadFailsEvenWhenCached) {
    Geometry cached;
    // Both glyphs are fetched on this thread first, so the worker's failures cannot be blamed on a
    // dictionary that is not yet built.
    ASSERT_TRUE(ChartGlyphs::TryGetBody(1, cached));
    ChartGlyphs::GetSign(3);
    // An exception that leaves a thread function ends the process, so the worker stores each one
    // here for the main thread to examine.
    std::exception_ptr bodyError, signError;
    std::thread worker([&] {
        try {
            Geometry g;
            ChartGlyphs::TryGetBody(1, g);
        } catch (...) {
            bodyError = std::current_exception();
        }
        try {
            ChartGlyphs::GetSign(3);
        } catch (...) {
            signError = std::current_exception();
        }
    });
    // Joining first makes the worker's writes to both exception pointers visible before they are
    // read.
    worker.join();
    // Rethrowing a null exception pointer is undefined, so the test has to stop here if a lookup
    // did not throw.
    ASSERT_TRUE(bodyError);
    ASSERT_TRUE(signError);
    EXPECT_THROW(std::rethrow_exception(bodyError), Lumo::InvalidOperationException);
    EXPECT_THROW(std::rethrow_exception(signError), Lumo::InvalidOperationException);
}

TEST(ChartGlyphs, KeyTablesMatchTheDictionary) {
    auto dictionary = CreateChartGlyphResources();
    ASSERT_EQ(dictionary->Count(), 46);
    std::set<std::string_view> used;
    for (auto key : ChartGlyphCatalog::SignKeys()) used.insert(key);
    for (const auto& [number, key] : ChartGlyphCatalog::BodyKeys()) used.insert(key);
    EXPECT_EQ(ChartGlyphCatalog::BodyKeys().size(), 34u);
    // The set drops duplicates. With 34 body keys, a total of 46 leaves 12 for the signs, so the
    // two tables share no key.
    EXPECT_EQ(used.size(), 46u);
    // Since the dictionary also counts 46 entries, finding each used key in it means that no entry
    // is left without a number or sign.
    for (auto key : used) EXPECT_TRUE(dictionary->ContainsKey(QString::fromUtf8(key))) << key;
}

// ----- The artwork itself ---------------------------------------------------------------------------

bool IsUranian(std::string_view key) {
    // The keys whose paths are expected to carry the winding fill rule; the artwork test expects
    // odd-even for the others.
    static const std::set<std::string_view> keys = {"ChartCupidoGlyph", "ChartHadesGlyph", "ChartZeusGlyph",
                                                     "ChartKronosGlyph", "ChartApollonGlyph", "ChartAdmetosGlyph",
                                                     "ChartVulkanusGlyph", "ChartPoseidonGlyph"};
    return keys.contains(key);
}

// Takes the path by value because it changes the fill rule. The longer side is scaled to the given
// size, so a box of 80 by 38 at size 64 gets scale 0.8 and is drawn 64 by 30.4, inside an image of
// 68 by 68 with a margin of two pixels.
QImage Render(QPainterPath path, int size, Qt::FillRule rule) {
    path.setFillRule(rule);
    const QRectF box = path.boundingRect();
    const double scale = size / std::max(box.width(), box.height());
    QImage image(size + 4, size + 4, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Painter transforms reach the points in reverse order of the calls: the box centre moves to
    // the origin, is scaled there, then lands in the middle of the image.
    p.translate((size + 4) / 2.0, (size + 4) / 2.0);
    p.scale(scale, scale);
    p.translate(-box.center());
    p.fillPath(path, Qt::black);
    return image;
}

// Sum of grey-level differences, in units of whole pixels.
double Difference(const QImage& a, const QImage& b) {
    double sum = 0;
    // The loops follow the size of the first image, so both must have the same dimensions, as
    // renders of one size do. Black against white adds 1, and grey 128 against white adds about
    // 0.5.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) / 255.0;
    return sum;
}

TEST(ChartGlyphArtwork, EveryGlyphIsCentredInsideItsBoxWithTheStatedFillRule) {
    ChartGlyphCatalog glyphs(&CreateChartGlyphResources);
    for (const GlyphPathEntry& entry : ChartGlyphPathData()) {
        const QPainterPath path = *glyphs.Load(entry.key);
        // The control points enclose the curve and may reach beyond it, so this is the stricter
        // box for the limits. Centring uses the tight bounding box instead.
        const QRectF box = path.controlPointRect();
        EXPECT_GE(box.left(), -1.0) << entry.key;
        EXPECT_GE(box.top(), -1.0) << entry.key;
        EXPECT_LE(box.right(), 101.0) << entry.key;
        EXPECT_LE(box.bottom(), 101.0) << entry.key;
        EXPECT_NEAR(path.boundingRect().center().x(), 50.0, 0.5) << entry.key;
        EXPECT_NEAR(path.boundingRect().center().y(), 50.0, 0.5) << entry.key;
        EXPECT_EQ(path.fillRule(), IsUranian(entry.key) ? Qt::WindingFill : Qt::OddEvenFill) << entry.key;
    }
}

TEST(ChartGlyphArtwork, OutlinesFillAlikeUnderBothFillRules) {
    // Outlines without overlapping figures look the same whichever rule fills them.
    ChartGlyphCatalog glyphs(&CreateChartGlyphResources);
    for (const GlyphPathEntry& entry : ChartGlyphPathData()) {
        const QPainterPath path = *glyphs.Load(entry.key);
        EXPECT_LT(Difference(Render(path, 64, Qt::OddEvenFill), Render(path, 64, Qt::WindingFill)), 1.0) << entry.key;
    }
}

TEST(ChartGlyphArtwork, AnglesAreWideAndLow) {
    ChartGlyphCatalog glyphs(&CreateChartGlyphResources);
    for (const char* key : {"ChartAscGlyph", "ChartMcGlyph", "ChartDscGlyph", "ChartIcGlyph"}) {
        const QRectF box = glyphs.Load(key)->boundingRect();
        // Together with the height of 38, give or take 1, these limits keep the width between
        // about 1.9 and 2.4 times the height.
        EXPECT_GE(box.width(), 75.0) << key;
        EXPECT_LE(box.width(), 90.0) << key;
        EXPECT_NEAR(box.height(), 38.0, 1.0) << key;
    }
}

TEST(ChartGlyphArtwork, EasilyConfusedGlyphsDifferAtSixteenPixels) {
    ChartGlyphCatalog glyphs(&CreateChartGlyphResources);
    const std::vector<std::pair<const char*, const char*>> pairs = {
        {"ChartNorthNodeGlyph", "ChartMeanNorthNodeGlyph"}, {"ChartLunarApogeeGlyph", "ChartMeanLunarApogeeGlyph"},
        {"ChartCeresGlyph", "ChartPallasGlyph"},           {"ChartCeresGlyph", "ChartJunoGlyph"},
        {"ChartCeresGlyph", "ChartVestaGlyph"},            {"ChartPallasGlyph", "ChartJunoGlyph"},
        {"ChartPallasGlyph", "ChartVestaGlyph"},           {"ChartJunoGlyph", "ChartVestaGlyph"},
        {"ChartChironGlyph", "ChartPholusGlyph"},          {"ChartSunGlyph", "ChartTenetGlyph"},
        {"ChartEarthGlyph", "ChartTenetGlyph"},            {"ChartVenusGlyph", "ChartHadesGlyph"}};
    for (const auto& [a, b] : pairs) {
        // Each glyph is fitted to 16 pixels by its own longer side and filled by the same rule, so
        // the difference comes from shape and not from original size.
        const double difference = Difference(Render(*glyphs.Load(a), 16, Qt::WindingFill),
                                             Render(*glyphs.Load(b), 16, Qt::WindingFill));
        // At least the ink of a dozen whole pixels tells them apart.
        EXPECT_GT(difference, 12.0) << a << " / " << b;
    }
}

} // namespace
