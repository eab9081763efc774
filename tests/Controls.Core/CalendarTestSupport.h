#pragma once
// Checks shared by the look tests of the pickers' pop-up calendars: the header button climbs from
// the month view to the year and decade views and a picked month or year goes back down, and the
// month and year cells show the compact look in every state.
#include "Controls.Core/Calendar.h"

#include "TestSupport/WindowTest.h"

#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace CalendarTestSupport {

using Lumo::Controls::Core::Calendar;
using KeyColour = std::function<QColor(const char*)>;

// Where the 2-wide outline of a cell shows: on its left edge inside the 1-wide margin.
inline QPoint OutlinePoint(const QRect& cell) { return cell.topLeft() + QPoint(2, cell.height() / 2); }
// A point of the cell's fill clear of its outline and text.
inline QPoint FillPoint(const QRect& cell) { return cell.topLeft() + QPoint(4, 4); }

// Probes one month or year cell at scale 1 and 2: the subtle fill, the separator in its margin,
// the outline colour (the fill where it has none) and its text in the primary text colour.
inline void ExpectYearViewCell(Calendar& calendar, int index, const char* outline, const KeyColour& key,
                               const char* state) {
    const QRect cell = calendar.YearViewCellRect(index);
    ASSERT_FALSE(cell.isEmpty()) << state;
    EXPECT_GE(cell.width() - 2, Calendar::MinimumCellSize) << state;
    EXPECT_GE(cell.height() - 2, Calendar::MinimumCellSize) << state;
    for (const qreal scale : {1.0, 2.0}) {
        const QImage picture = TestSupport::Grab(calendar, scale);
        auto at = [&](QPoint p) { return TestSupport::PixelAt(calendar, p, scale); };
        EXPECT_TRUE(TestSupport::ColorNear(at(FillPoint(cell)), key("SubtleFillColorSecondary"), 3))
            << state << " x" << scale << ": fill " << at(FillPoint(cell)).name().toStdString();
        EXPECT_TRUE(TestSupport::ColorNear(at(cell.topLeft()), key("ControlStrokeColorDefault"), 3))
            << state << " x" << scale << ": margin";
        const QColor edge = at(OutlinePoint(cell));
        EXPECT_TRUE(TestSupport::ColorNear(edge, key(outline), 3))
            << state << " x" << scale << ": outline " << edge.name().toStdString() << " where " << outline << " is "
            << key(outline).name().toStdString();
        const QRect text(cell.center() - QPoint(cell.width() / 4, 6), QSize(cell.width() / 2, 12));
        EXPECT_TRUE(TestSupport::ShowsInk(picture, text, key("TextFillColorPrimary"), 40)) << state << " x" << scale;
    }
}

// Presses and releases the next button of the calendar, open on July 2024 in `popup`: a rounded fill
// under the pointer, the pressed fill and 0.95 of its size while pressed (its edge pixels then show
// the header behind it), full size again and the next month once released.
inline void CheckNextButtonShrinksWhilePressed(Calendar& calendar, QWidget& popup, const KeyColour& key,
                                               const QString& pressedPng) {
    using namespace TestSupport;
    auto& next = Require<QWidget>(calendar, "qt_calendar_nextmonth");
    EXPECT_DOUBLE_EQ(calendar.NavigationPressedScale(), 0.95);
    const QPoint inside(15, 16);
    MoveTo(next, inside);
    EXPECT_TRUE(ColorNear(PixelAt(next, QPoint(1, next.height() / 2)), key("ControlFillColorSecondary"), 3));
    Press(next, inside);
    EXPECT_TRUE(ColorNear(PixelAt(next, QPoint(4, next.height() / 2)), key("ControlFillColorTertiary"), 3));
    // Shrunk to 0.95, its face leaves 0.75 of the header showing at its left edge: seen at scale 4.
    const QPoint leftEdge = next.mapTo(&popup, QPoint(0, next.height() / 2));
    EXPECT_TRUE(ColorNear(PixelAt(popup, leftEdge, 4.0), key("ControlFillColorDefault"), 3))
        << "shrunk off its edge: " << PixelAt(popup, leftEdge, 4.0).name().toStdString();
    GrabToPng(popup, pressedPng);
    Release(next, inside);
    EXPECT_EQ(calendar.monthShown(), 8);
    EXPECT_TRUE(ColorNear(PixelAt(popup, leftEdge, 4.0), key("ControlFillColorSecondary"), 3)) << "full size again";
}

// Runs the calendar, open on July 2024 with 19 July 2024 selected, through its views with real clicks
// on the header, the cells and the previous and next buttons, and grabs each view to PNG.
inline void CheckYearAndDecadeViews(Calendar& calendar, const KeyColour& key, const QString& pngPrefix) {
    using namespace TestSupport;
    ASSERT_EQ(calendar.Mode(), Calendar::DisplayMode::Month);
    auto& header = Require<QPushButton>(calendar, Calendar::HeaderButtonName);
    auto& table = Require<QTableView>(calendar, "qt_calendar_calendarview");
    auto& yearView = Require<QWidget>(calendar, Calendar::YearViewName);
    auto& previous = Require<QWidget>(calendar, "qt_calendar_prevmonth");
    auto& next = Require<QWidget>(calendar, "qt_calendar_nextmonth");
    // The header button fills the row left of the previous and next buttons, its text at the left
    // in the primary text colour; Qt's own month menu and year editor are gone.
    EXPECT_EQ(header.text(), "July 2024");
    EXPECT_EQ(header.geometry().right() + 1, previous.geometry().left());
    EXPECT_GE(header.width(), calendar.width() / 2);
    EXPECT_FALSE(Require<QWidget>(calendar, "qt_calendar_monthbutton").isVisible());
    EXPECT_FALSE(Require<QWidget>(calendar, "qt_calendar_yearbutton").isVisible());
    const QRect headerText(header.mapTo(&calendar, QPoint(12, 4)), QSize(50, header.height() - 8));
    EXPECT_TRUE(ShowsInk(Grab(calendar), headerText, key("TextFillColorPrimary"), 40));
    EXPECT_FALSE(ShowsInk(Grab(calendar), QRect(header.mapTo(&calendar, QPoint(0, 4)), QSize(10, header.height() - 8)),
                          key("TextFillColorPrimary"), 40))
        << "12 of padding before the text";

    // Month view -> year view: the twelve months of 2024 in 3 rows of 4, July selected.
    Click(header);
    EXPECT_EQ(calendar.Mode(), Calendar::DisplayMode::Year);
    EXPECT_EQ(header.text(), "2024");
    EXPECT_FALSE(table.isVisible());
    EXPECT_TRUE(yearView.isVisible());
    EXPECT_EQ(calendar.YearViewCellRect(4).top(), calendar.YearViewCellRect(0).bottom() + 1) << "a row holds 4";
    EXPECT_GE(yearView.height(), 200);
    ExpectYearViewCell(calendar, 0, "SubtleFillColorSecondary", key, "month at rest");
    ExpectYearViewCell(calendar, 6, "SystemAccentColor", key, "selected month");
    GrabToPng(calendar, pngPrefix + "-year");
    GrabToPng(calendar, pngPrefix + "-year-x2", 2.0);
    auto centreOf = [&](int index) { return yearView.mapFrom(&calendar, calendar.YearViewCellRect(index).center()); };
    MoveTo(yearView, centreOf(1));
    EXPECT_EQ(calendar.HoveredYearViewCell(), 1);
    ExpectYearViewCell(calendar, 1, "ControlStrokeColorSecondary", key, "month under the pointer");
    MoveTo(yearView, centreOf(6));
    ExpectYearViewCell(calendar, 6, "SystemAccentColor", key, "selected month under the pointer");
    ExpectYearViewCell(calendar, 1, "SubtleFillColorSecondary", key, "month the pointer left");
    // Pressed: the same fill and text; letting go over another cell picks nothing.
    for (const auto& [index, outline, state] : {std::tuple{2, "ControlStrokeColorSecondary", "month pressed"},
                                                std::tuple{6, "SystemAccentColor", "selected month pressed"}}) {
        MoveTo(yearView, centreOf(index));
        Press(yearView, centreOf(index));
        ExpectYearViewCell(calendar, index, outline, key, state);
        Release(yearView, centreOf(index + 1));
        EXPECT_EQ(calendar.Mode(), Calendar::DisplayMode::Year) << state;
    }
    // The previous and next buttons step by a year here. (The pointer leaves the cells on its way.)
    MoveTo(next, next.rect().center());
    Click(next);
    EXPECT_EQ(header.text(), "2025");
    ExpectYearViewCell(calendar, 6, "SubtleFillColorSecondary", key, "July of another year");
    Click(previous);
    EXPECT_EQ(header.text(), "2024");

    // Year view -> decade view: 2019 to 2030, the decade's years between its neighbours, 2024 selected.
    Click(header);
    EXPECT_EQ(calendar.Mode(), Calendar::DisplayMode::Decade);
    EXPECT_EQ(header.text(), "2020-2029");
    MoveTo(yearView, centreOf(9));
    ExpectYearViewCell(calendar, 5, "SystemAccentColor", key, "selected year");
    ExpectYearViewCell(calendar, 9, "ControlStrokeColorSecondary", key, "year under the pointer");
    // The neighbours of the decade take the same look as its own years.
    ExpectYearViewCell(calendar, 0, "SubtleFillColorSecondary", key, "year before the decade");
    ExpectYearViewCell(calendar, 11, "SubtleFillColorSecondary", key, "year after the decade");
    GrabToPng(calendar, pngPrefix + "-decade");
    GrabToPng(calendar, pngPrefix + "-decade-x2", 2.0);
    Click(next);
    EXPECT_EQ(header.text(), "2030-2039");
    Click(previous);
    Click(previous);
    EXPECT_EQ(header.text(), "2010-2019");
    Click(next);
    // The decade view is the top: its header stays where it is.
    Click(header);
    EXPECT_EQ(calendar.Mode(), Calendar::DisplayMode::Decade);

    // Picking 2023 goes down to its months, picking March to its days; the selected date stays.
    Click(yearView, centreOf(4));
    EXPECT_EQ(calendar.Mode(), Calendar::DisplayMode::Year);
    EXPECT_EQ(header.text(), "2023");
    ExpectYearViewCell(calendar, 6, "SubtleFillColorSecondary", key, "July 2023, not selected");
    Click(yearView, centreOf(2));
    EXPECT_EQ(calendar.Mode(), Calendar::DisplayMode::Month);
    EXPECT_EQ(calendar.yearShown(), 2023);
    EXPECT_EQ(calendar.monthShown(), 3);
    EXPECT_EQ(header.text(), "March 2023");
    EXPECT_TRUE(table.isVisible());
    EXPECT_FALSE(yearView.isVisible());
    EXPECT_EQ(calendar.SelectedDate(), QDate(2024, 7, 19));
    GrabToPng(calendar, pngPrefix + "-month");
}

} // namespace CalendarTestSupport
