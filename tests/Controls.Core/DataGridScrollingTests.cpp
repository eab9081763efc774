/*
 * Tests scrolling a table so that a given item ends up near the middle of the viewport. The
 * arithmetic is checked first with plain numbers and no widget, then null arguments and the
 * measurement value type. The last tests use a real table of a hundred equal rows and judge the
 * result by where the row lies in the viewport afterwards.
 */
#include "Controls.Core/DataGridItems.h"
#include "Controls.Core/DataGridScrolling.h"

#include "Common/Exceptions.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include "TestSupport/WindowTest.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Lumo;
using namespace Lumo::Controls::Core;

namespace {

// One input of the offset calculation with its expected row count. The heights start with the row
// next to the target and go outwards, and the name becomes part of the test name.
struct OffsetCase {
    const char* name;
    double target, viewport;
    std::vector<double> heights;
    int expected;
};

class CenteringOffset : public ::testing::TestWithParam<OffsetCase> {};

} // namespace

TEST_P(CenteringOffset, CountsRowsToTheAnchorClosestToHalfTheViewport) {
    const auto& c = GetParam();
    EXPECT_EQ(DataGridScrolling::CenteringAnchorOffset(c.target, c.viewport, &c.heights), c.expected);
}

// With a target of 20 in a viewport of 200, half the target plus four rows of 20 reaches 90 and
// five rows reach 110. Both miss the middle at 100 by 10, and the smaller count is expected. A
// neighbour of 190 would reach 200, further off than the starting 10, so the answer is 0; one of
// 150 reaches 160, which is closer, so it counts. The mixed case passes 110 and 170 around a
// middle of 150 and takes the third row.
INSTANTIATE_TEST_SUITE_P(
    DataGridScrolling, CenteringOffset,
    ::testing::Values(OffsetCase{"TenRowsOfTwenty", 20, 200, std::vector<double>(10, 20), 4},
                      OffsetCase{"NoRowsBeyond", 20, 200, {}, 0},
                      OffsetCase{"FewerRowsThanHalf", 20, 200, {20, 20}, 2},
                      OffsetCase{"ATallNeighbourOvershoots", 20, 200, {190}, 0}, OffsetCase{"ANearlyTallNeighbourStillCounts", 20, 200, {150}, 1},
                      OffsetCase{"MixedHeights", 40, 300, {30, 60, 60, 60}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataGridScrolling, MissingArgumentsNameTheParameter) {
    try {
        DataGridScrolling::CenteringAnchorOffset(20, 200, nullptr);
        // Reached only when nothing was thrown; without it a missing exception would pass
        // unnoticed.
        FAIL();
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "outwardHeights");
    }
    try {
        DataGridScrolling::CenterOnItem(nullptr, QVariant(1));
        FAIL();
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "grid");
    }
    QTableView grid;
    try {
        // The grid is valid here, so the exception has to come from the invalid variant, which
        // counts as a null item.
        DataGridScrolling::CenterOnItem(&grid, QVariant());
        FAIL();
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "item");
    }
}

TEST(DataGridScrolling, MeasurementsCompareByValueAndPrintTheirFields) {
    DataGridScrolling::Measurement a{200, 20, 1, {20, 20}};
    DataGridScrolling::Measurement b{200, 20, 1, {20, 20}};
    EXPECT_EQ(a, b);
    // Only the step differs now, which shows that equality takes it into account.
    b.Step = -1;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.ToString(), "Measurement { ViewportHeight = 200, TargetHeight = 20, Step = 1, OutwardHeights = [20, 20] }");
}

namespace {

struct LongGridFixture : ::testing::Test {
    QStandardItemModel model{100, 1};
    QTableView grid;

    void SetUp() override {
        for (int row = 0; row < 100; ++row) {
            model.setData(model.index(row, 0), QStringLiteral("row %1").arg(row));
            // The item differs from the displayed text, so a search by what the cell shows would
            // find nothing; the lookup has to go through the item role.
            model.setData(model.index(row, 0), QStringLiteral("item-%1").arg(row), DataGridItems::RowItemRole);
        }
        grid.setModel(&model);
        grid.verticalHeader()->setDefaultSectionSize(20);
        grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid.horizontalHeader()->hide();
        grid.verticalHeader()->hide();
        // Leaves room for about ten rows of 20, so most rows can be centred and only those near
        // the ends can't.
        grid.resize(300, 204);
        TestSupport::ShowAndWait(grid);
    }

    // Signed distance in pixels from the middle of the viewport to the middle of the row, positive
    // when the row lies lower. A row 20 high at y 90 in a viewport of 200 gives 0.
    double CentreOffset(int row) {
        const double centre = grid.rowViewportPosition(row) + grid.rowHeight(row) / 2.0;
        return centre - grid.viewport()->height() / 2.0;
    }
};

} // namespace

TEST_F(LongGridFixture, AnItemBelowOrAboveEndsNearTheCentre) {
    // The three targets make the table scroll down, up and down again. One row height of 20 is the
    // allowed error, as the row need not land exactly in the middle.
    DataGridScrolling::CenterOnItem(&grid, QStringLiteral("item-50"));
    EXPECT_LE(std::abs(CentreOffset(50)), 20.0);

    DataGridScrolling::CenterOnItem(&grid, QStringLiteral("item-20"));
    EXPECT_LE(std::abs(CentreOffset(20)), 20.0);

    DataGridScrolling::CenterOnItem(&grid, QStringLiteral("item-80"));
    EXPECT_LE(std::abs(CentreOffset(80)), 20.0);
}

TEST_F(LongGridFixture, TheFirstItemStaysAtTheTopAndAnUnknownItemChangesNothing) {
    // Nothing lies above the first row, so it can't be centred and stays at y 0.
    DataGridScrolling::CenterOnItem(&grid, QStringLiteral("item-0"));
    EXPECT_EQ(grid.rowViewportPosition(0), 0);

    DataGridScrolling::CenterOnItem(&grid, QStringLiteral("item-60"));
    const int scrolled = grid.verticalScrollBar()->value();
    DataGridScrolling::CenterOnItem(&grid, QStringLiteral("no such item"));
    EXPECT_EQ(grid.verticalScrollBar()->value(), scrolled);
}

TEST_F(LongGridFixture, ARowTallerThanTheViewportIsOnlyBroughtIntoView) {
    grid.setRowHeight(70, 400);
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid.setRowHeight(70, 400);
    // At 400 the row is about twice as high as the viewport, and no measurement is given for it.
    // Centring then only has to make row 70 one of the displayed rows, which the loop below looks
    // for.
    EXPECT_FALSE(DataGridScrolling::TryMeasure(grid, 70, 100).has_value());
    DataGridScrolling::CenterOnItem(&grid, QStringLiteral("item-70"));
    EXPECT_FALSE(DataGridScrolling::DisplayedRows(grid, 100).empty());
    bool shown = false;
    for (const auto& row : DataGridScrolling::DisplayedRows(grid, 100)) shown = shown || row.Index == 70;
    EXPECT_TRUE(shown);
}
