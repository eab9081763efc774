// Body-metrics pop-ups: one per body and ring, brought to the front when asked again, renamed for
// equatorial charts, closed when their body leaves the chart, and closed for every window even when
// one window's handler fails.
#include "ChartTestEnvironment.h"

#include "Controls.Charts.ViewModels/ChartBodyMetrics.h"
#include "Controls.Charts/Entities/BodyEntity.h"

#include <gtest/gtest.h>

namespace ChartTests {
namespace {

using namespace std::chrono_literals;
using Lumo::ChartContracts::CoordinateDisplayFormat;
using PopupPtr = VM::ChartBodyMetrics::PopupPtr;

// Everything except the number, name, group and longitude is fixed, so the other expected texts
// stay constant: speed 13.2 reads "13.2°/day" and distance 0.0025 reads "0.00 AU" in these tests.
CE::ChartPoint Point(std::int32_t nbr, std::string name, CE::ChartPointGroup group, double longitude = 12.0) {
    CE::ChartPoint point;
    point.Body.Nbr = nbr;
    point.Body.Name = std::move(name);
    point.Group = group;
    point.Longitude = longitude;
    point.Latitude = -1.5;
    point.LongitudeSpeed = 13.2;
    point.Distance = 0.0025;
    return point;
}

// The reference plane sits in the frame, not in the points, so one set of points can be shown as
// an ecliptic or an equatorial chart by changing the second argument alone.
CE::ChartData Data(std::vector<CE::ChartPoint> points, SE::ReferencePlane plane = SE::ReferencePlane::Ecliptic) {
    CE::ChartData data;
    data.Frame.ReferencePlane = plane;
    data.Points = CE::MakeList(std::move(points));
    return data;
}

// Writes the three kinds of pop-up event into one list, so that a test can check their order
// across kinds as well as their number. The handlers capture this object's address, so it must
// stay in place for as long as the metrics can raise events.
struct Recorder {
    std::vector<std::pair<std::string, PopupPtr>> events;
    void Attach(VM::ChartBodyMetrics& metrics) {
        metrics.Opened().Subscribe([this](VM::ChartBodyMetrics* const&, const PopupPtr& p) { events.emplace_back("Opened", p); });
        metrics.ActivationRequested().Subscribe(
            [this](VM::ChartBodyMetrics* const&, const PopupPtr& p) { events.emplace_back("ActivationRequested", p); });
        // Closing has its own subscribe method, whose handler gets the metrics by reference
        // instead of by pointer.
        metrics.SubscribeClosed([this](VM::ChartBodyMetrics&, const PopupPtr& p) { events.emplace_back("Closed", p); });
    }
};

class BodyMetricsTest : public ::testing::Test {
protected:
    std::shared_ptr<FakePresentation> presentation = std::make_shared<FakePresentation>();
    VM::ChartBodyMetrics metrics{presentation};
    Recorder recorder;
    // Attaching here makes the recorder the first Closed subscriber, ahead of those a test adds,
    // which the test with the throwing subscriber relies on.
    void SetUp() override { recorder.Attach(metrics); }
};

TEST_F(BodyMetricsTest, AskingTwiceOpensOnePopupThenAsksToActivateIt) {
    const auto moon = Point(1, "Moon", CE::ChartPointGroup::Primary);
    // Same body number as the primary Moon but another ring and another longitude. A pop-up is
    // therefore identified by number and group together; matching on the number alone would merge
    // the two.
    const auto natalMoon = Point(1, "Moon", CE::ChartPointGroup::Natal, 200);
    const std::optional<CE::ChartData> data = Data({natalMoon, moon});
    metrics.Show(moon, data, std::nullopt);
    metrics.Show(moon, data, std::nullopt);
    metrics.Show(natalMoon, data, std::nullopt);
    // Three requests give three events: the first Moon opens, the second finds that pop-up and
    // only asks for activation, and the natal Moon opens its own.
    ASSERT_EQ(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events[0].first, "Opened");
    EXPECT_EQ(recorder.events[1].first, "ActivationRequested");
    // The activation request must carry the pop-up that was opened before, since that is the
    // window to bring forward.
    EXPECT_EQ(recorder.events[1].second, recorder.events[0].second);
    EXPECT_EQ(recorder.events[2].first, "Opened");
    EXPECT_EQ(metrics.Popups().size(), 2u);
    EXPECT_EQ(metrics.Popups()[0]->Title(), "Moon Metrics");
    EXPECT_EQ(metrics.Popups()[1]->Title(), "Natal Moon Metrics");
    // The popup shows the chart's own point, not the point the menu carried.
    EXPECT_EQ(metrics.Popups()[1]->PositionText(), "200sign");
}

TEST_F(BodyMetricsTest, WithoutDataOrPointNothingOpens) {
    // Two separate reasons to open nothing: first there is no chart data at all, then there is
    // data but it holds the Moon and not the requested Mars.
    metrics.Show(Point(1, "Moon", CE::ChartPointGroup::Primary), std::nullopt, std::nullopt);
    metrics.Show(Point(4, "Mars", CE::ChartPointGroup::Primary), Data({Point(1, "Moon", CE::ChartPointGroup::Primary)}),
                 std::nullopt);
    EXPECT_TRUE(recorder.events.empty());
}

// One combination of plane and requested format with the texts expected for it. The position text
// starts with the two digits of longitude 12, and what follows them is the format's suffix, which
// the latitude text must share.
struct RowCase {
    SE::ReferencePlane plane;
    CoordinateDisplayFormat format;
    std::string positionName;
    std::string positionText;
    std::string latitudeName;
};

// The third case is the one to watch: sign coordinates are requested on the equatorial plane, yet
// the position reads "12deg" and not "12sign", because the plane overrides the requested format.
TEST(BodyMetricsRows, NamesAndFormatsFollowThePlaneAndTheFormat) {
    auto presentation = std::make_shared<FakePresentation>();
    const std::vector<RowCase> cases{
        {SE::ReferencePlane::Ecliptic, CoordinateDisplayFormat::SignCoordinates, "Sign Position", "12sign", "Latitude"},
        {SE::ReferencePlane::Ecliptic, CoordinateDisplayFormat::CycleAngles, "Longitude", "12deg", "Latitude"},
        {SE::ReferencePlane::Equatorial, CoordinateDisplayFormat::SignCoordinates, "Right Asc", "12deg", "Declination"},
    };
    for (const auto& c : cases) {
        VM::BodyMetricsViewModel popup(Point(4, "Mars", CE::ChartPointGroup::Primary), c.plane, c.format, presentation);
        EXPECT_EQ(popup.PositionName(), c.positionName);
        EXPECT_EQ(popup.PositionText(), c.positionText);
        EXPECT_EQ(popup.LatitudeName(), c.latitudeName);
        // Latitude and position are written in the same (effective) format.
        EXPECT_TRUE(popup.LatitudeText().ends_with(c.positionText.substr(2))) << popup.LatitudeText();
        EXPECT_EQ(popup.SpeedText(), "13.2°/day");
        EXPECT_EQ(popup.DistanceText(), "0.00 AU");
        EXPECT_EQ(popup.Title(), "Mars Metrics");
    }
}

// A bound view redraws by property name, so an update should announce just what differs. Going
// from longitude 12 to 40 alters the position text, while latitude, speed, distance, title and the
// row names keep their values.
TEST(BodyMetricsRows, UpdateNotifiesOnlyTheTextsThatChanged) {
    auto presentation = std::make_shared<FakePresentation>();
    VM::BodyMetricsViewModel popup(Point(4, "Mars", CE::ChartPointGroup::Primary), SE::ReferencePlane::Ecliptic,
                                   CoordinateDisplayFormat::SignCoordinates, presentation);
    std::vector<std::string> names;
    // Subscribed after construction, so the list holds only what the update below announces.
    popup.PropertyChanged().Subscribe([&names](const std::string& name) { names.push_back(name); });
    popup.Update(Point(4, "Mars", CE::ChartPointGroup::Primary, 40), SE::ReferencePlane::Ecliptic,
                 CoordinateDisplayFormat::SignCoordinates);
    EXPECT_EQ(names, std::vector<std::string>{"PositionText"});
}

TEST_F(BodyMetricsTest, RefreshUpdatesOpenPopupsAndClosesThoseWhoseBodyLeft) {
    const auto moon = Point(1, "Moon", CE::ChartPointGroup::Primary);
    const auto mars = Point(4, "Mars", CE::ChartPointGroup::Primary);
    metrics.Show(moon, Data({moon, mars}), std::nullopt);
    metrics.Show(mars, Data({moon, mars}), std::nullopt);
    // Drops the two Opened events, so that the count below covers the refresh alone.
    recorder.events.clear();

    // The new data lacks the Moon and moves Mars from 12 to 99. One call must therefore close one
    // pop-up and update the other in place, without an event for the one that stays.
    metrics.Refresh(Data({Point(4, "Mars", CE::ChartPointGroup::Primary, 99)}), std::nullopt);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].first, "Closed");
    EXPECT_EQ(recorder.events[0].second->Body().Nbr, 1);
    ASSERT_EQ(metrics.Popups().size(), 1u);
    EXPECT_EQ(metrics.Popups()[0]->PositionText(), "99sign");

    metrics.Refresh(std::nullopt, std::nullopt); // no data: nothing changes
    EXPECT_EQ(metrics.Popups().size(), 1u);
}

// Closed subscribers stand in the order recorder, thrower, collector. A failure in the middle one
// must not keep the collector from hearing about the same pop-up, nor keep the next pop-up from
// closing.
TEST_F(BodyMetricsTest, ThrowingClosedSubscriberDoesNotStopTheOthers) {
    const auto moon = Point(1, "Moon", CE::ChartPointGroup::Primary);
    const auto mars = Point(4, "Mars", CE::ChartPointGroup::Primary);
    metrics.Show(moon, Data({moon, mars}), std::nullopt);
    metrics.Show(mars, Data({moon, mars}), std::nullopt);
    // The recorder was subscribed first; this one throws for every popup, and the one after it still
    // hears them all.
    int thrown = 0;
    metrics.SubscribeClosed([&thrown](VM::ChartBodyMetrics&, const PopupPtr& popup) {
        ++thrown;
        throw Lumo::InvalidOperationException("window " + popup->Title() + " failed");
    });
    std::vector<std::string> after;
    metrics.SubscribeClosed([&after](VM::ChartBodyMetrics&, const PopupPtr& popup) { after.push_back(popup->Title()); });
    recorder.events.clear();

    try {
        metrics.CloseAll();
        // Reached only when CloseAll returns normally, which would mean that the handlers'
        // failures were swallowed.
        FAIL() << "the first failure is passed on";
    } catch (const Lumo::InvalidOperationException& error) {
        // Both pop-ups fail, but only one exception can leave the call. It is the one for the
        // Moon, which was opened first and is closed first.
        EXPECT_EQ(error.Message(), "window Moon Metrics failed");
    }
    EXPECT_EQ(thrown, 2);
    EXPECT_EQ(after, (std::vector<std::string>{"Moon Metrics", "Mars Metrics"}));
    EXPECT_EQ(recorder.events.size(), 2u);
    // The pop-ups are gone from the list even though a handler threw for each of them.
    EXPECT_TRUE(metrics.Popups().empty());
}

TEST_F(BodyMetricsTest, CloseRemovesOnlyAnOpenPopup) {
    const auto moon = Point(1, "Moon", CE::ChartPointGroup::Primary);
    metrics.Show(moon, Data({moon}), std::nullopt);
    // Holds the pointer itself, because the first Close takes the pop-up out of the list and the
    // second call must still name the same one. That second call finds nothing to close and raises
    // no event.
    const PopupPtr popup = metrics.Popups().at(0);
    recorder.events.clear();
    metrics.Close(popup);
    metrics.Close(popup);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].first, "Closed");
}

// --- Through the chart -----------------------------------------------------------------------------

TEST(ChartBodyMetricsCommand, DoesNothingBeforeTheChartHasData) {
    ChartEnvironment env;
    auto chart = TestChart::Create(env);
    Recorder recorder;
    recorder.Attach(chart->BodyMetrics());
    CE::ChartPoint point;
    // The body is one of the chart's own, so missing data is the only thing that keeps the pop-up
    // from opening. The environment has not been settled, so nothing has been calculated yet.
    point.Body = chart->ChartBodies().at(0);
    chart->ShowBodyMetricsCmd()->Execute(point);
    EXPECT_TRUE(recorder.events.empty());
}

TEST(ChartBodyMetricsCommand, RemovedBodyClosesItsPopupAtTheNextPublication) {
    ChartEnvironment env;
    auto chart = TestChart::Create(env);
    // Settling lets the chart calculate and publish; before that there is no chart data to find
    // the Moon in.
    env.Settle();
    Recorder recorder;
    recorder.Attach(chart->BodyMetrics());
    // Copies the point out of the chart data, because the later recalculation replaces that data.
    const CE::ChartPoint moon = *chart->ChartData()->FindPoint(CE::ChartPointGroup::Primary, 1);
    chart->ShowBodyMetricsCmd()->Execute(moon);
    ASSERT_EQ(chart->BodyMetrics().Popups().size(), 1u);

    // Editing the body list does not touch the pop-ups directly. They are compared with the
    // chart's points when the recalculated data is published.
    env.Editors->BodyEditors.at(0)->Edit([](std::vector<SE::Body>& bodies) {
        std::erase_if(bodies, [](const SE::Body& body) { return body.Nbr == 1; });
    });
    EXPECT_EQ(chart->BodyMetrics().Popups().size(), 1u); // still open until the chart is recalculated
    env.Settle();
    EXPECT_TRUE(chart->BodyMetrics().Popups().empty());
    // Index 0 is the Opened event from the command and index 1 the Closed event from the
    // publication.
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[1].first, "Closed");
}

TEST(ChartBodyMetricsCommand, FailingPopupWindowDoesNotStopPublishingAndIsLogged) {
    ChartEnvironment env;
    auto chart = TestChart::Create(env);
    env.Settle();
    chart->ShowBodyMetricsCmd()->Execute(*chart->ChartData()->FindPoint(CE::ChartPointGroup::Primary, 1));
    // This handler throws while the chart is publishing, so the failure arises inside the chart's
    // own update and not in a call made by the test.
    chart->BodyMetrics().SubscribeClosed([](VM::ChartBodyMetrics&, const PopupPtr&) {
        throw Lumo::InvalidOperationException("the window is gone");
    });
    env.Editors->BodyEditors.at(0)->Edit([](std::vector<SE::Body>& bodies) {
        std::erase_if(bodies, [](const SE::Body& body) { return body.Nbr == 1; });
    });
    env.Settle();
    // The new data arrived without the Moon and the displayed moments are set, so the publication
    // ran to its end. The handler's exception went to the log instead of leaving Settle.
    EXPECT_FALSE(chart->ChartData()->FindPoint(CE::ChartPointGroup::Primary, 1).has_value());
    EXPECT_TRUE(chart->DisplayedMoments().has_value());
    EXPECT_TRUE(env.Logger->Contains("Refreshing the body metrics pop-ups failed"));
}

TEST(ChartBodyMetricsCommand, DisposingTheChartClosesEveryPopup) {
    ChartEnvironment env;
    auto chart = TestChart::Create(env);
    env.Settle();
    Recorder recorder;
    recorder.Attach(chart->BodyMetrics());
    chart->ShowBodyMetricsCmd()->Execute(*chart->ChartData()->FindPoint(CE::ChartPointGroup::Primary, 1));
    // Disposal closes open pop-ups through the usual Closed event, so a window hears of it in the
    // same way as when its body is removed.
    chart->Dispose();
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[1].first, "Closed");
}

} // namespace
} // namespace ChartTests
