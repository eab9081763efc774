// The chart control driven with real pointer, key and context-menu events on the offscreen screen.
#include "ControlAppearance.h"
#include "Controls.Charts/ChartControl.h"
#include "Controls.Charts/Layout/ChartHitTester.h"
#include "Controls.Charts/Layout/ChartWheelMath.h"
#include "Controls.Charts/Rendering/ChartRenderLayer.h"
#include "Interaction/FakeDragHosts.h"
#include "Layout/HandBuiltCharts.h"
#include "TestSupport/FakeClock.h"
#include "TestSupport/WindowTest.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Lumo;
using namespace Lumo::Controls::Charts;
using namespace Lumo::Controls::Charts::Interaction;
using namespace Lumo::Controls::Charts::Layout;
using namespace HandBuilt;
using namespace TestSupport;
using namespace std::chrono_literals;
using FakeHosts::FakeAspectHost;
using FakeHosts::FakeDirectionHost;
using ControlLooks::ControlAppearanceFor;
using Lumo::PresentationServices::ThemeVariant;

namespace {

// The positions are chosen so that the tests' angles can be worked out by hand. The Sun at 100
// stands 60 degrees from the natal Moon at 40, and the Moon's square falls at 40 + 90 = 130, so a
// Sun turned by 29 degrees reaches 129 and lies one degree short of it. Moving any of these
// longitudes changes the drop targets and labels expected further down.
const ChartPoint NatalMoon = Point(1, 40.0, ChartPointGroup::Natal);
const ChartPoint NatalMars = Point(4, 200.0, ChartPointGroup::Natal);
const ChartPoint Sun = Point(0, 100.0);
const ChartPoint Venus = Point(3, 160.0);
const ChartPoint Ascendant = Point(1000, 10.0);

// A transit chart: Sun and Venus over the natal Moon and Mars, the Sun sextile the Moon.
ChartData Transit() {
    // The house start of 10.0 agrees with the Ascendant's longitude. Venus carries a hit of 0
    // degrees to the Moon although the two stand 120 degrees apart: hits are built by hand here
    // and not computed from the positions, which gives the highlight test a conjunction that
    // really is in the chart.
    ChartData data = WithEqualHouses({NatalMoon, NatalMars, Sun, Venus, Ascendant}, 10.0);
    data.AspectDefinitions = MakeList<AspectDefinition>({{60, 6}, {90, 5}});
    data.Aspects = MakeList<AspectHit>({Hit(Sun, NatalMoon, 60.0), Hit(Venus, NatalMoon, 0.0)});
    data.TransitPairing = true;
    return data;
}

// Builds three entries: a plain command, a separator, and an entry with no command of its own that
// holds a one-item submenu. The context-menu test reads them back by position, so index 1 must
// stay the separator and index 2 the submenu.
ChartEntityMenuItems MakeMenu(const std::shared_ptr<ChartMenuCommand>& command) {
    ChartEntityMenuItem copy{"Copy Position", command, {}, "ChartEntityMenuItem_CopyPosition", nullptr, true, false};
    ChartEntityMenuItem next{"Next Aspect", command, {}, "ChartEntityMenuItem_NextAspect", nullptr, true, false};
    ChartEntityMenuItem jump{"Jump", nullptr, {}, "ChartEntityMenuItem_Jump",
                             std::make_shared<const std::vector<ChartEntityMenuItem>>(std::vector{next}), true, false};
    return std::make_shared<const std::vector<ChartEntityMenuItem>>(
        std::vector{copy, ChartEntityMenuItem::Separator(), jump});
}

// The command keeps a reference to the vector, so the vector must still exist whenever the command
// runs. The accepts flag is copied and becomes the command's answer to whether it may run; with
// false, a caller that asks first leaves the vector empty.
template <class T>
std::shared_ptr<RelayCommand<T>> Recorder(std::vector<T>& runs, bool accepts = true) {
    return std::make_shared<RelayCommand<T>>([&runs](const T& value) { runs.push_back(value); },
                                             [accepts](const T&) { return accepts; });
}

// A window holding one chart control, shown on the test screen.
struct Harness {
    QWidget window;
    // Owned by the window as its Qt child, so the harness never deletes it.
    ChartControl* control;
    std::vector<ChartBodyDropRequest> drops;
    std::vector<ChartEntity> menuRequests;

    // The zero margins make the control fill the window, so a 600 by 600 window gives a control of
    // the same size with its middle at (300, 300). The timer factory is passed as a bare pointer;
    // a test that supplies one declares it before the harness so that it is destroyed after it.
    explicit Harness(ChartData data = Transit(), QSize size = {600, 600}, Lumo::ITimerFactory* timers = nullptr) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        control = new ChartControl(&window, timers);
        layout->addWidget(control);
        window.resize(size);
        control->SetData(std::move(data));
        control->SetIsBodyDragEnabled(true);
        control->SetBodyDropCommand(Recorder(drops));
        ShowAndWait(window);
        ProcessEvents();
        // Forces any layout still pending, because the helpers below dereference the scene without
        // checking it.
        control->FlushIfDirty();
    }

    // The centre of the body's glyph, where a press picks the body up.
    QPointF MarkOf(const ChartPoint& point) const {
        const auto box = ChartHitTester::FindBodyMarkBox(*control->Scene(), point.Group, point.Body.Nbr);
        // A missing mark is recorded as a failure but does not stop the test, since the fatal
        // gtest assertions cannot be used in a function that returns a value. The caller then
        // carries on with the point (0, 0).
        if (!box) ADD_FAILURE() << "no mark for " << point.Body.Name;
        return box ? box->center() : QPointF();
    }
    double AngleOf(QPointF p) const {
        return ChartWheelMath::CanvasAngleFromPoint(control->Scene()->Center(), p);
    }
    // The inverse of AngleOf on a circle of a chosen size: the fraction scales the wheel's radius,
    // so 0.6 lies well inside the wheel and 0.95 close to its rim.
    QPointF At(double canvasAngle, double fraction = 0.6) const {
        return ChartWheelMath::PointOnCircle(control->Scene()->Center(), control->Scene()->Radius() * fraction,
                                             canvasAngle);
    }

    // Delivers the event synchronously, so the control's state can be checked as soon as this
    // returns. A Qt event starts out accepted, so a result of false means that the handlers
    // explicitly ignored it; the tests read this as "the control did not take the event".
    bool Send(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, pos, control->mapToGlobal(pos), button, buttons, modifiers);
        QApplication::sendEvent(control, &event);
        return event.isAccepted();
    }
    bool PressAt(QPointF pos, Qt::KeyboardModifiers modifiers, Qt::MouseButton button = Qt::LeftButton) {
        // The three helpers follow Qt's convention for the two button arguments: a press lists its
        // button among those held, a move has no causing button, and a release no longer lists the
        // button that was let go.
        return Send(QEvent::MouseButtonPress, pos, button, button, modifiers);
    }
    bool MoveTo(QPointF pos, Qt::MouseButtons buttons = Qt::LeftButton) {
        return Send(QEvent::MouseMove, pos, Qt::NoButton, buttons);
    }
    bool ReleaseAt(QPointF pos, Qt::MouseButton button = Qt::LeftButton) {
        return Send(QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
    }
    // From the body's mark out to 0.6 of the radius, then round the wheel by the degrees given.
    QPointF TurnFrom(const ChartPoint& point, double degrees) {
        // The start angle comes from the scene's mark and not from the last pointer position, so
        // every call begins again at the body's own place, even in the middle of a drag. The
        // caller must have pressed already and must release afterwards; this sends moves only.
        const double start = AngleOf(MarkOf(point));
        QPointF pos = At(start);
        MoveTo(pos);
        // Keeps each step at five degrees or less, so the turn arrives as a gradual movement. For
        // 29 degrees, 29 / 5 = 5.8 is rounded up to 6 steps of about 4.83 degrees. For 0 degrees
        // the lower bound of 1 still sends one move, to the same place.
        const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(degrees) / 5.0)));
        for (int i = 1; i <= steps; ++i) {
            pos = At(start + degrees * i / steps);
            MoveTo(pos);
        }
        // Handed back so that the release can happen exactly where the last move ended.
        return pos;
    }
    const Rendering::DragLayer& Drag() const { return *control->findChild<Rendering::DragLayer*>(); }
};

std::vector<int> RenderCounts(ChartControl& control) {
    std::vector<int> counts;
    // The counts come in the order in which Qt lists the child layers, and RepaintedBy relies on
    // that order to tell the layers apart by index.
    for (auto* layer : control.findChildren<Rendering::ChartRenderLayer*>()) counts.push_back(layer->CacheRenderCount());
    return counts;
}

// Which of wheel, aspect lines, labels, bodies and chart information drew anew after the change.
std::vector<bool> RepaintedBy(ChartControl& control, const std::function<void()>& change) {
    // Painting first brings every layer's cached picture up to date, so that drawing left over
    // from earlier steps is not counted as an effect of the change.
    Grab(*control.window());
    const auto before = RenderCounts(control);
    change();
    ProcessEvents();
    // A changed layer counts as redrawn only once it is painted, so the window has to be grabbed
    // again before the second count is taken.
    Grab(*control.window());
    const auto after = RenderCounts(control);
    std::vector<bool> repainted;
    // Only the first five layers are compared, so at least five must exist; a layer added in front
    // of them would shift every expected list in the tests.
    for (std::size_t i = 0; i < 5; ++i) repainted.push_back(after[i] != before[i]);
    return repainted;
}

} // namespace

// Each dimension is settled by itself: infinity becomes 400 and a finite value is kept, so {300,
// inf} gives 300 by 400. The last check ties Qt's size hint to the same default.
TEST(ChartControl, AsksFor400InAnUnboundedDimensionAndAllTheRoomItIsGiven) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ChartControl::MeasureOverride({inf, inf}), QSizeF(400, 400));
    EXPECT_EQ(ChartControl::MeasureOverride({300, inf}), QSizeF(300, 400));
    EXPECT_EQ(ChartControl::MeasureOverride({300, 200}), QSizeF(300, 200));
    ChartControl control;
    EXPECT_EQ(control.sizeHint(), QSize(400, 400));
}

TEST(ChartControl, LaysOutLazilyAndRepaintsOnlyTheStaleLayers) {
    Harness h;
    ASSERT_NE(h.control->Scene(), nullptr);
    EXPECT_EQ(h.control->Scene()->Size(), QSizeF(h.control->size()));
    const ChartData base = *h.control->Data();

    // The same point and cusp lists with equal angles: chords only.
    ChartData sameLists = base;
    // Leaves out the Venus conjunction while the point and cusp lists remain those of the base
    // data.
    sameLists.Aspects = MakeList<AspectHit>({Hit(Sun, NatalMoon, 60.0)});
    // Holds on to the scene from before the change, so its parts can be compared with those of the
    // new scene. Equal wheel and body parts show that they were carried over and not laid out
    // again.
    const auto oldScene = h.control->Scene();
    EXPECT_EQ(RepaintedBy(*h.control, [&] { h.control->SetData(sameLists); }),
              (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(h.control->Scene()->Wheel(), oldScene->Wheel());
    EXPECT_EQ(h.control->Scene()->Bodies(), oldScene->Bodies());

    // A time step: a body moves, the wheel and its cusps stay. Aspect lines, labels and bodies are
    // drawn anew; the wheel, laid out again to the same picture, is not.
    ChartData newPoints = base;
    std::vector<ChartPoint> moved(*base.Points);
    // The remainder keeps a longitude near the end of the circle below 360, so 358 + 3 would
    // become 1.
    moved.front().Longitude = std::fmod(moved.front().Longitude + 3.0, 360.0);
    newPoints.Points = MakeList<ChartPoint>(std::move(moved));
    EXPECT_EQ(RepaintedBy(*h.control, [&] { h.control->SetData(newPoints); }),
              (std::vector<bool>{false, true, true, true, false}));

    // With the houses shown, turned cusps change the wheel's picture: the wheel is drawn anew as well.
    ChartDisplayOptions withHouses;
    withHouses.Orientation = Lumo::ChartContracts::ChartOrientation::Horizon;
    withHouses.ShowHouses = true;
    // The new options are applied and processed before the measured change, so that switching the
    // houses on is not mistaken for an effect of the turned cusps.
    h.control->SetDisplayOptions(withHouses);
    ProcessEvents();
    ChartData turned = newPoints;
    std::vector<double> cusps(*base.Cusps);
    for (double& cusp : cusps) cusp = std::fmod(cusp + 5.0, 360.0);
    turned.Cusps = MakeList<double>(std::move(cusps));
    // A new list object with the same points in it: the positions are unchanged, and the only new
    // values come from the cusps, each turned by 5 degrees.
    turned.Points = MakeList<ChartPoint>(std::vector<ChartPoint>(*newPoints.Points));
    EXPECT_EQ(RepaintedBy(*h.control, [&] { h.control->SetData(turned); }),
              (std::vector<bool>{true, true, true, true, false}));

    ChartDisplayOptions options;
    // Back to default options, fully painted, so that the next two measurements each differ from
    // their starting point by a single option.
    h.control->SetDisplayOptions(options);
    ProcessEvents();
    Grab(*h.control->window());
    options.ChartInfoText = "Transit\nParis";
    EXPECT_EQ(RepaintedBy(*h.control, [&] { h.control->SetDisplayOptions(options); }),
              (std::vector<bool>{false, false, false, false, true}));
    // The coordinate format is laid out again in the wheel and the labels; only the labels read it.
    options.CoordinateFormat = Lumo::ChartContracts::CoordinateDisplayFormat::CycleAngles;
    EXPECT_EQ(RepaintedBy(*h.control, [&] { h.control->SetDisplayOptions(options); }),
              (std::vector<bool>{false, false, true, false, false}));
}

TEST(ChartControl, PressesThatStartNoDrag) {
    Harness h;
    struct Case {
        const char* name;
        ChartPoint point;
        Qt::KeyboardModifiers modifiers;
        Qt::MouseButton button;
    };
    // Each row breaks one condition for starting a drag: the modifier, the host, the button or the
    // kind of body. The harness sets no aspect host, which is why Control alone is refused here,
    // while the same press starts a drag in the aspect test.
    const Case cases[] = {
        {"plain press", Sun, Qt::NoModifier, Qt::LeftButton},
        {"control and shift", Sun, Qt::ControlModifier | Qt::ShiftModifier, Qt::LeftButton},
        {"control without an aspect host", Sun, Qt::ControlModifier, Qt::LeftButton},
        {"right button", Sun, Qt::ShiftModifier, Qt::RightButton},
        {"natal point", NatalMoon, Qt::ShiftModifier, Qt::LeftButton},
        {"chart angle", Ascendant, Qt::ShiftModifier, Qt::LeftButton},
    };
    for (const Case& c : cases) {
        const QPointF dot = h.MarkOf(c.point);
        EXPECT_FALSE(h.PressAt(dot, c.modifiers, c.button)) << c.name;
        // A move of 20 pixels each way covers about 28 pixels, far beyond the four-pixel
        // threshold, so a missing drag can only be due to the refused press.
        h.MoveTo(dot + QPointF(20, 20), c.button);
        EXPECT_FALSE(h.control->IsDraggingBody()) << c.name;
        EXPECT_FALSE(h.Drag().DragState.has_value()) << c.name;
        // Ends the press before the next row, so the cases do not influence each other.
        h.ReleaseAt(dot + QPointF(20, 20), c.button);
    }
    EXPECT_TRUE(h.drops.empty());
}

TEST(ChartControl, AShiftDragShowsTheGhostPastFourPixelsAndDropsOnRelease) {
    Harness h;
    const QPointF dot = h.MarkOf(Sun);
    // An accepted press only arms the drag. The pointer must travel more than 3.9 pixels before
    // the control reports a drag or shows the ghost, and a release before that stays unhandled and
    // drops nothing.
    ASSERT_TRUE(h.PressAt(dot, Qt::ShiftModifier));
    EXPECT_EQ(h.control->cursor().shape(), Qt::PointingHandCursor);
    h.MoveTo(dot + QPointF(3.9, 0));
    EXPECT_FALSE(h.control->IsDraggingBody());
    EXPECT_FALSE(h.Drag().DragState.has_value());
    EXPECT_FALSE(h.ReleaseAt(dot + QPointF(3.9, 0)));
    EXPECT_TRUE(h.drops.empty());

    ASSERT_TRUE(h.PressAt(dot, Qt::ShiftModifier));
    EXPECT_TRUE(h.MoveTo(dot + QPointF(0, 10)));
    EXPECT_TRUE(h.control->IsDraggingBody());
    ASSERT_TRUE(h.Drag().DragState.has_value());
    // 29 degrees on: snapped onto the natal Moon's square at 130.
    const QPointF end = h.TurnFrom(Sun, 29.0);
    EXPECT_TRUE(h.ReleaseAt(end));
    ASSERT_EQ(h.drops.size(), 1u);
    // The request carries the snapped longitude 130 and not the 129 degrees the pointer reached.
    EXPECT_EQ(h.drops[0], (ChartBodyDropRequest{Sun, 130.0, TransitSearchDirection::Next, 1}));
    EXPECT_FALSE(h.control->IsDraggingBody());
    EXPECT_FALSE(h.Drag().DragState.has_value());

    // A command that refuses leaves the release unhandled.
    std::vector<ChartBodyDropRequest> refused;
    h.control->SetBodyDropCommand(Recorder(refused, false));
    ASSERT_TRUE(h.PressAt(h.MarkOf(Sun), Qt::ShiftModifier));
    // The argument is evaluated before the call, so all the moves of the turn are sent before the
    // release.
    EXPECT_FALSE(h.ReleaseAt(h.TurnFrom(Sun, 29.0)));
    EXPECT_TRUE(refused.empty());
}

TEST(ChartControl, AResizeEscapeOrLossOfFocusCancelsADrag) {
    Harness h;
    // A fatal assertion inside the lambda leaves only the lambda and not the test. The mark is
    // looked up anew on each call, which matters after the resize, when the wheel has been laid
    // out for another size.
    auto start = [&] {
        ASSERT_TRUE(h.PressAt(h.MarkOf(Sun), Qt::ShiftModifier));
        h.TurnFrom(Sun, 20.0);
        ASSERT_TRUE(h.control->IsDraggingBody());
    };
    start();
    h.window.resize(640, 620);
    ProcessEvents();
    EXPECT_FALSE(h.control->IsDraggingBody());
    EXPECT_FALSE(h.Drag().DragState.has_value());

    start();
    QTest::keyClick(h.control, Qt::Key_Escape);
    EXPECT_FALSE(h.control->IsDraggingBody());

    // Declared after the harness and therefore destroyed before the window, which removes it from
    // the window's children; otherwise the window would try to delete an object on the stack.
    QLineEdit other(&h.window);
    // A child added to a window that is already visible stays hidden until it is shown, and a
    // hidden widget cannot take the focus.
    other.show();
    h.control->setFocus();
    start();
    other.setFocus();
    ProcessEvents();
    EXPECT_FALSE(h.control->IsDraggingBody());
    EXPECT_TRUE(h.drops.empty());
}

TEST(ChartControl, AnAspectDragTalksToItsHostOnlyWhenTheRequestChanges) {
    Harness h;
    auto host = std::make_shared<FakeAspectHost>();
    host->CourseOnBegin = AspectDragCourse::Begin(2451545.0, 100.0, 1.0, true, 1.0, true);
    h.control->SetAspectDragHost(host);
    const QPointF dot = h.MarkOf(Sun);
    ASSERT_TRUE(h.PressAt(dot, Qt::ControlModifier));
    // The press by itself does not reach the host. Begin is sent once the pointer has moved far
    // enough to start the drag, and it comes before any other call.
    EXPECT_TRUE(host->Calls.empty());
    const QPointF pos = h.TurnFrom(Sun, 10.0);
    ASSERT_FALSE(host->Calls.empty());
    EXPECT_EQ(host->Calls.front(), "Begin Sun");
    const auto follows = host->Followed.size();
    EXPECT_GE(follows, 2u);
    // Repeats the last position exactly. The rotation asked for is the same, so the host must not
    // be asked to follow again.
    h.MoveTo(pos);
    EXPECT_EQ(host->Followed.size(), follows);
    // The rotation is measured from where the body stood at the press, so a turn of 10 degrees is
    // reported as about 10 and not as a longitude of 110.
    EXPECT_NEAR(host->Followed.back().Rotation, 10.0, 0.3);

    // A judgement from another sender is ignored; the captured host's is drawn.
    FakeAspectHost stranger;
    stranger.AspectDragTargetsResolved().Raise(&stranger, AspectDragJudgement{{}, 0.0});
    host->AspectDragTargetsResolved().Raise(host.get(), AspectDragJudgement{{}, 110.0});
    EXPECT_TRUE(h.Drag().DragState.has_value());

    // Data that keeps the lists survives the drag; the release lands it.
    ChartData moved = *h.control->Data();
    // Only the aspects are replaced; the copy still refers to the same point and cusp lists, which
    // is the condition for the running drag to go on.
    moved.Aspects = MakeList<AspectHit>({});
    h.control->SetData(moved);
    ProcessEvents();
    EXPECT_TRUE(h.control->IsDraggingBody());
    EXPECT_TRUE(h.ReleaseAt(pos));
    EXPECT_EQ(host->Calls.back(), "Drop");
    ASSERT_TRUE(host->Dropped.has_value());
    EXPECT_NEAR(host->Dropped->Rotation, 10.0, 0.3);

    // Released back at the start of the opening leg: nothing to land on, the host restores its moment.
    ASSERT_TRUE(h.PressAt(h.MarkOf(Sun), Qt::ControlModifier));
    h.TurnFrom(Sun, 0.0);
    // The pointer comes back to the angle it started from, so the rotation is zero and the host
    // receives Cancel where the earlier release gave it Drop.
    h.ReleaseAt(h.At(h.AngleOf(h.MarkOf(Sun))));
    EXPECT_EQ(host->Calls.back(), "Cancel");
}

TEST(ChartControl, OnlyPromissorsCanBeDraggedInADirectedChartAndTheDropGoesToTheHost) {
    Harness h;
    auto host = std::make_shared<FakeDirectionHost>();
    // The first set holds the Sun's number 0 and the second the natal Moon's 1. Venus, number 3,
    // is in neither, so the press on it below is refused although the same chart lets it be
    // dragged without a direction host.
    host->Roles = {MakeBodyNbrSet({0}), MakeBodyNbrSet({1}), ChartPointGroup::Natal};
    std::vector<ChartBodyDirectionDropRequest> added;
    host->DropCommand = Recorder(added);
    h.control->SetDirectionDragHost(host);
    // Makes Shift start a direction drag in place of the ordinary body drag, so the drop goes to
    // the host's command and no longer to the harness's own.
    h.control->SetShiftDragMode(ChartBodyDragMode::DirectionJump);

    EXPECT_FALSE(h.PressAt(h.MarkOf(Venus), Qt::ShiftModifier));
    h.ReleaseAt(h.MarkOf(Venus));
    ASSERT_TRUE(h.PressAt(h.MarkOf(Sun), Qt::ShiftModifier));
    EXPECT_TRUE(h.ReleaseAt(h.TurnFrom(Sun, 29.0)));
    ASSERT_EQ(added.size(), 1u);
    // The Sun released at 129 is resolved to the natal Moon and its 90-degree aspect at 130, and
    // the request names the target point and angle instead of a longitude.
    EXPECT_EQ(added[0], (ChartBodyDirectionDropRequest{Sun, NatalMoon, 90.0, DirectionDragWind::Forward}));

    // While dragging, a completed preview makes the ghost ask for the direction's text again.
    ASSERT_TRUE(h.PressAt(h.MarkOf(Sun), Qt::ShiftModifier));
    h.TurnFrom(Sun, 29.0);
    // Guards the dereferences that follow; without a label the test stops here instead of reading
    // an empty value.
    ASSERT_TRUE(h.Drag().DragState && h.Drag().DragState->Label);
    EXPECT_EQ(h.Drag().DragState->Label->PlainText, "Sun to Moon at 90°");
    host->Description = "Sun square Moon, age 34";
    // No pointer move is sent between the two checks, so the new text can only come from the
    // event.
    host->PreviewCompleted().Raise();
    EXPECT_EQ(h.Drag().DragState->Label->PlainText, "Sun square Moon, age 34");
    h.control->CancelBodyDrag();
    EXPECT_EQ(added.size(), 1u);

    // The displayed direction stands as the pinned ghost, hidden while a drag runs.
    host->Displayed = Lumo::ChartContracts::DirectionTuple(Sun.Body, NatalMoon.Body, 90.0,
                                                           Lumo::SwissEphemeris::DirectionMode::Direct);
    // Setting the host's field does not tell the control anything; the pinned ghost is taken up
    // when the property is announced by this name.
    host->PropertyChanged().Raise("DisplayedDirection");
    EXPECT_TRUE(h.Drag().PinnedState.has_value());
    ASSERT_TRUE(h.PressAt(h.MarkOf(Sun), Qt::ShiftModifier));
    // The press alone already hides the pinned ghost, before the pointer has moved; cancelling
    // brings it back without a new announcement from the host.
    EXPECT_FALSE(h.Drag().PinnedState.has_value());
    h.control->CancelBodyDrag();
    EXPECT_TRUE(h.Drag().PinnedState.has_value());

    // Hiding and showing again follows the host exactly once.
    h.window.hide();
    // The subscriptions follow the window's visibility. A count of 1 after showing again, and not
    // 2, proves that the control did not subscribe on top of an older subscription.
    EXPECT_EQ(host->PreviewCompleted().SubscriberCount(), 0u);
    ShowAndWait(h.window);
    EXPECT_EQ(host->PreviewCompleted().SubscriberCount(), 1u);
    EXPECT_EQ(host->PropertyChanged().SubscriberCount(), 1u);
}

TEST(ChartControl, ContextMenusOpenForTheEntityUnderThePointerOrTheHoveredOne) {
    Harness h;
    auto copy = std::make_shared<RelayCommand<ChartMenuCommandParameter>>([](const ChartMenuCommandParameter&) {});
    h.control->SetEntityMenuRequestCommand(std::make_shared<RelayCommand<ChartEntity>>(
        [&](const ChartEntity& entity) {
            h.menuRequests.push_back(entity);
            // The menu's items are supplied while the request command is still running, so they
            // are in place when the control goes on to open the menu.
            h.control->SetEntityMenuItems(MakeMenu(copy));
        }));
    auto contextAt = [&](QContextMenuEvent::Reason reason, QPoint pos) {
        QContextMenuEvent event(reason, pos, h.control->mapToGlobal(pos));
        QApplication::sendEvent(h.control, &event);
        return event.isAccepted();
    };
    // Looks the menu up by name on every use instead of keeping a pointer to it.
    auto menu = [&]() { return h.control->findChild<QMenu*>("ChartEntityContextMenu"); };

    // Empty wheel space, top-left corner: nothing.
    EXPECT_FALSE(contextAt(QContextMenuEvent::Mouse, {3, 3}));
    EXPECT_TRUE(h.menuRequests.empty());

    // The keyboard opens the menu of the hovered body.
    h.MoveTo(h.MarkOf(Sun), Qt::NoButton);
    EXPECT_EQ(h.control->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(contextAt(QContextMenuEvent::Keyboard, {0, 0}));
    ASSERT_EQ(h.menuRequests.size(), 1u);
    EXPECT_EQ(h.menuRequests[0], ChartEntity(BodyEntity{Sun}));
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(menu()->isVisible());
    const QStringList ids{menu()->actions()[0]->objectName(), menu()->actions()[2]->objectName()};
    EXPECT_EQ(ids, (QStringList{"ChartEntityMenuItem_CopyPosition", "ChartEntityMenuItem_Jump"}));
    EXPECT_TRUE(menu()->actions()[1]->isSeparator());
    ASSERT_NE(menu()->actions()[2]->menu(), nullptr);
    EXPECT_EQ(menu()->actions()[2]->menu()->actions().size(), 1);
    menu()->close();

    // A right-click during a drag is swallowed.
    ASSERT_TRUE(h.PressAt(h.MarkOf(Sun), Qt::ShiftModifier));
    // Accepted, yet no new request is recorded: the event is consumed so that it neither opens a
    // menu nor passes on to a parent. The armed press is enough for this, before any movement.
    EXPECT_TRUE(contextAt(QContextMenuEvent::Mouse, h.MarkOf(Venus).toPoint()));
    EXPECT_EQ(h.menuRequests.size(), 1u);
    h.control->CancelBodyDrag();

    // Hovering a sign shows the arrow.
    h.MoveTo(h.At(h.AngleOf(h.MarkOf(Sun)), 0.95), Qt::NoButton);
    EXPECT_EQ(h.control->cursor().shape(), Qt::ArrowCursor);
}

TEST(ChartControl, AHighlightedAspectIsEmphasisedForTwoSeconds) {
    // Stands in for real timers, so the two seconds pass only when the test advances the clock. It
    // comes before the harness so that it outlives the control using it.
    FakeClock clock;
    Harness h(Transit(), {600, 600}, &clock);
    const auto& hover = *h.control->findChild<Rendering::HoverLabelLayer*>();
    // A conjunction has no pen and is not highlighted.
    h.control->SetHighlightedAspect(std::make_shared<ChartAspectHighlight>(Hit(Venus, NatalMoon, 0.0)));
    EXPECT_FALSE(hover.HoverLabel.has_value());
    // This pair is absent from the chart's own hits, so there is no line to emphasise, even though
    // 90 is a defined angle.
    h.control->SetHighlightedAspect(std::make_shared<ChartAspectHighlight>(Hit(Venus, NatalMars, 90.0)));
    EXPECT_FALSE(hover.HoverLabel.has_value());

    h.control->SetHighlightedAspect(std::make_shared<ChartAspectHighlight>(Hit(Sun, NatalMoon, 60.0)));
    ASSERT_TRUE(hover.HoverLabel.has_value());
    EXPECT_EQ(hover.HoverLabel->PlainText, "60°");
    ASSERT_EQ(clock.PendingCount(), 1u);
    EXPECT_EQ(clock.UntilNext(), 2000ms);

    // A resize keeps it and rebuilds the label for the new wheel.
    const auto label = hover.HoverLabel;
    h.window.resize(700, 700);
    ProcessEvents();
    ASSERT_TRUE(hover.HoverLabel.has_value());
    EXPECT_NE(hover.HoverLabel->Transform, label->Transform);

    // The hover of any entity ends it.
    h.MoveTo(h.MarkOf(Venus), Qt::NoButton);
    EXPECT_FALSE(hover.HoverLabel.has_value());
    // Moves the pointer to an empty corner, so that the next highlight starts with nothing
    // hovered.
    h.MoveTo({2, 2}, Qt::NoButton);

    // New data ends it.
    h.control->SetHighlightedAspect(std::make_shared<ChartAspectHighlight>(Hit(Sun, NatalMoon, 60.0)));
    ASSERT_TRUE(hover.HoverLabel.has_value());
    h.control->SetData(Transit());
    EXPECT_FALSE(hover.HoverLabel.has_value());

    // And two seconds do.
    h.control->SetHighlightedAspect(std::make_shared<ChartAspectHighlight>(Hit(Sun, NatalMoon, 60.0)));
    ASSERT_TRUE(hover.HoverLabel.has_value());
    // Still a single timer after three highlights: those that were ended early by a hover and by
    // new data left none pending behind them.
    EXPECT_EQ(clock.PendingCount(), 1u);
    // Tests both sides of the limit: the label is still there after 1999 ms and gone after one
    // more.
    clock.Advance(1999ms);
    EXPECT_TRUE(hover.HoverLabel.has_value());
    clock.Advance(1ms);
    EXPECT_EQ(clock.PendingCount(), 0u);
    EXPECT_FALSE(hover.HoverLabel.has_value());
}

TEST(ChartControl, AChartTheLayoutRefusesShowsNothingAndTheProgramGoesOn) {
    Harness h;
    ChartData broken = Transit();
    // A hit without an aspect angle is what the layout turns down here. The outcome is a null
    // scene and not an exception that reaches the caller.
    broken.Aspects = MakeList<AspectHit>({Hit(Sun, NatalMoon, std::nullopt)});
    h.control->SetData(broken);
    ProcessEvents();
    EXPECT_EQ(h.control->Scene(), nullptr);
    Grab(h.window);
    // Uses a fixed point in the middle of the control, because the mark helpers need a scene and
    // there is none at this moment.
    EXPECT_FALSE(h.PressAt({300, 300}, Qt::ShiftModifier));
    h.control->SetData(Transit());
    ProcessEvents();
    EXPECT_NE(h.control->Scene(), nullptr);
}

TEST(ChartControl, IsAGraphicToAssistiveTechnology) {
    Harness h;
    // Qt owns and caches the interface it returns, so the test must not delete it.
    QAccessibleInterface* peer = QAccessible::queryAccessibleInterface(h.control);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->role(), QAccessible::Graphic);
}

TEST(ChartControl, ReviewImagesOfAScriptedDrag) {
    for (ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        // A new harness for each theme gives an empty drop list, which the count of exactly one at
        // the end depends on.
        Harness h;
        h.control->SetAppearance(ControlAppearanceFor(variant));
        ProcessEvents();
        const QString theme = variant == ThemeVariant::Light ? "light" : "dark";
        ASSERT_TRUE(h.PressAt(h.MarkOf(Sun), Qt::ShiftModifier));
        h.TurnFrom(Sun, 0.0);
        SavePng(Grab(h.window), "chart-drag-1-start-" + theme);
        // Each turn sets out again from the Sun's own angle, so 15 and then 29 are both measured
        // from the start and do not add up to 44.
        QPointF pos = h.TurnFrom(Sun, 15.0);
        SavePng(Grab(h.window), "chart-drag-2-mid-" + theme);
        pos = h.TurnFrom(Sun, 29.0);
        SavePng(Grab(h.window), "chart-drag-3-snapped-" + theme);
        SavePng(Grab(h.window, 2.0), "chart-drag-3-snapped-" + theme + "@2x");
        // Releases at the position of the 29-degree turn. The images are only saved and compared
        // with nothing; what the test checks is that each press was taken and led to one drop.
        h.ReleaseAt(pos);
        ProcessEvents();
        SavePng(Grab(h.window), "chart-drag-4-released-" + theme);
        EXPECT_EQ(h.drops.size(), 1u);
    }
}
