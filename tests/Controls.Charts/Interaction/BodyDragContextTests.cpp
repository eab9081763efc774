/*
 * Checks how dragging a body round a chart wheel turns pointer movement into a ghost, a label,
 * chords and a drop request. DragRun lays a chart, presses on the dot of the dragged body and arms
 * a context there; Turn then moves the pointer in small steps and returns the last visual state.
 * Rotation adds up in the context from one Advance to the next, so the turns in a test build on
 * the earlier ones. Transit, direction and aspect drags are covered, and at the end the pinned
 * ghost, which needs no drag.
 */
#include "Controls.Charts/Interaction/BodyDragContext.h"
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "Controls.Charts/Layout/ChartWheelMath.h"
#include "FakeDragHosts.h"
#include "../Layout/HandBuiltCharts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lumo::Controls::Charts;
using namespace Lumo::Controls::Charts::Interaction;
using namespace Lumo::Controls::Charts::Layout;
using namespace HandBuilt;
using FakeHosts::FakeDirectionHost;

namespace {

// One engine instance lays the charts of the whole file. The size is both width and height; a
// value other than 800 gives a wheel that a running drag cannot follow.
ScenePtr LayForDrag(const ChartData& data, double size = 800) {
    static ChartLayoutEngine engine;
    return engine.Layout(data, ChartAppearance::Default(), ChartDisplayOptions::Default(), size, size, 1, nullptr,
                         ChartSceneSections::All);
}

// The chart points carry catalogue names so the captions read naturally.
ChartPoint Named(int nbr, double longitude, const char* name, ChartPointGroup group = ChartPointGroup::Primary) {
    ChartPoint point = Point(nbr, longitude, group);
    point.Body.Name = name;
    return point;
}

// Matches by equality of chart points and not by body number, so the point must equal the one the
// scene was laid from. Without a match the failure is recorded and the test runs on with the
// origin as position.
QPointF DotOf(const ScenePtr& scene, const ChartPoint& point) {
    for (const auto& dot : *scene->Bodies()->Dots)
        if (std::get<BodyEntity>(*dot.Entity).Point == point) return dot.Center;
    ADD_FAILURE() << "no dot";
    return {};
}

// A zodiac-oriented wheel draws longitude L at canvas angle L + 180.
QPointF At(const ScenePtr& scene, double canvasAngle, double fraction = 0.6) {
    // The default of 0.6 keeps the pointer well outside the dead zone, which covers a tenth of the
    // radius.
    return ChartWheelMath::PointOnCircle(scene->Center(), scene->Radius() * fraction, canvasAngle);
}

// Scene must stay declared before Data: members are initialised in the order of declaration, so
// the scene is laid from the constructor argument before that argument is moved away. In the other
// order the layout would read a moved-from chart.
struct DragRun {
    ScenePtr Scene;
    ChartData Data;
    std::unique_ptr<BodyDragContext> Context;
    double Angle;  // the pointer's present canvas angle

    DragRun(ChartData data, const ChartPoint& dragged, ChartBodyDragMode mode = ChartBodyDragMode::TransitJump,
         std::shared_ptr<IDirectionDragHost> host = nullptr)
        : Scene(LayForDrag(data)), Data(std::move(data)) {
        const QPointF press = DotOf(Scene, dragged);
        Angle = ChartWheelMath::CanvasAngleFromPoint(Scene->Center(), press);
        Context = BodyDragContext::TryArm(mode, Scene, Data, ChartAppearance::Default(), ChartDisplayOptions::Default(),
                                          BodyEntity{dragged}, press, std::move(host));
    }

    // Turns the pointer by the signed number of degrees in steps the accumulator can follow.
    Rendering::BodyDragVisualState Turn(double degrees) {
        Rendering::BodyDragVisualState state;
        // One move covers at most 10 degrees, so 29 degrees become three moves of about 9.67. A
        // single move of 360 would end where it began and leave no rotation to read. A turn of
        // zero still makes one move.
        const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(degrees) / 10.0)));
        for (int i = 0; i < steps; ++i) {
            Angle += degrees / steps;
            state = Context->Advance(At(Scene, Angle));
        }
        return state;
    }
};

std::string LabelText(const Rendering::BodyDragVisualState& state) {
    return state.Label ? state.Label->PlainText : std::string("<none>");
}

} // namespace

// The sign of the rotation gives the direction: 190 is Next although the way back would be
// shorter. The number is the pass over the target. After 400 degrees from 10 the pointer stands at
// 50, which it met first after 40 degrees, hence pass 2. A full turn is pass 1 of the own place,
// and no rotation gives no step.
TEST(DragDirectionAccumulator, StepsFromTheRotationThroughThePointersPlace) {
    struct Case {
        double rotation;
        std::optional<DragStep> step;
    };
    const Case cases[] = {
        {30.0, DragStep{TransitSearchDirection::Next, 1}},      {400.0, DragStep{TransitSearchDirection::Next, 2}},
        {-30.0, DragStep{TransitSearchDirection::Previous, 1}}, {-400.0, DragStep{TransitSearchDirection::Previous, 2}},
        {360.0, DragStep{TransitSearchDirection::Next, 1}},     {720.0, DragStep{TransitSearchDirection::Next, 2}},
        {-360.0, DragStep{TransitSearchDirection::Previous, 1}}, {0.0, std::nullopt},
        {190.0, DragStep{TransitSearchDirection::Next, 1}},     {-190.0, DragStep{TransitSearchDirection::Previous, 1}},
    };
    for (const Case& c : cases) {
        DragDirectionAccumulator accumulator{10.0, false, 0.0, c.rotation};
        EXPECT_EQ(accumulator.ResolveProgressingStep(accumulator.RawDegree()), c.step) << c.rotation;
        EXPECT_EQ(accumulator.ResolveTransitStep(accumulator.RawDegree()), c.step) << c.rotation;
        accumulator.Reversed = true;
        auto swapped = c.step;
        if (swapped) {
            swapped->Direction = swapped->Direction == TransitSearchDirection::Next ? TransitSearchDirection::Previous
                                                                                    : TransitSearchDirection::Next;
        }
        EXPECT_EQ(accumulator.ResolveTransitStep(accumulator.RawDegree()), swapped) << c.rotation;
        EXPECT_EQ(accumulator.ResolveProgressingStep(accumulator.RawDegree()), c.step) << c.rotation;
    }
    // A target other than the pointer's place: 30 degrees on, with the pointer gone round once more.
    const DragDirectionAccumulator accumulator{10.0, false, 0.0, 370.0};
    // Longitude 40 is met after 30 and again after 390 degrees of rotation. With 370 turned the
    // second meeting is the nearer one, so this is pass 2 although the pointer itself stands at
    // 20.
    EXPECT_EQ(accumulator.ResolveProgressingStep(40.0), (DragStep{TransitSearchDirection::Next, 2}));
    EXPECT_TRUE(DragDirectionAccumulator::ForwardRotationOf(Point(0, 0).Body));
    EXPECT_FALSE(DragDirectionAccumulator::ForwardRotationOf(Point(10, 0).Body));
    EXPECT_FALSE(DragDirectionAccumulator::ForwardRotationOf(Point(11, 0).Body));
}

TEST(BodyDragContext, TurnsCountOutsideTheDeadZoneOnly) {
    const ChartPoint sun = Named(0, 100.0, "Sun");
    DragRun drag(Chart({sun}), sun);
    ASSERT_NE(drag.Context, nullptr);
    EXPECT_FALSE(drag.Context->CrossesThreshold(DotOf(drag.Scene, sun) + QPointF(3.9, 0)));
    EXPECT_TRUE(drag.Context->CrossesThreshold(DotOf(drag.Scene, sun) + QPointF(4.0, 0)));

    // Circling inside a tenth of the radius changes nothing.
    for (double angle = 0; angle < 720; angle += 20) drag.Context->Advance(At(drag.Scene, angle, 0.09));
    EXPECT_EQ(drag.Context->Accumulator().AccumulatedRotation, 0.0);

    // The first step goes from the press at canvas angle 280 to 290. Had the last move of the
    // circling, at 340, become the reference, that step would count as minus 50 and the sum would
    // end at 300.
    drag.Turn(360.0);
    EXPECT_NEAR(drag.Context->Accumulator().AccumulatedRotation, 360.0, 1e-9);
    drag.Turn(-90.0);
    EXPECT_NEAR(drag.Context->Accumulator().AccumulatedRotation, 270.0, 1e-9);
}

TEST(BodyDragContext, ATransitDropAtTheOwnPlaceNeedsAFullTurn) {
    const ChartPoint sun = Named(0, 100.0, "Sun");
    DragRun drag(Chart({sun}), sun);
    drag.Turn(20.0);
    drag.Turn(-20.0);
    EXPECT_FALSE(drag.Context->BuildDropRequest().has_value());
    EXPECT_TRUE(drag.Context->ReleasesToNoJump());

    // The pointer ends on the same spot as before, but with a full turn behind it. The place
    // cannot tell the two drops apart; the accumulated rotation does.
    drag.Turn(360.0);
    const auto request = drag.Context->BuildDropRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(*request, (ChartBodyDropRequest{sun, 100.0, TransitSearchDirection::Next, 1}));
    EXPECT_FALSE(drag.Context->ReleasesToNoJump());
}

TEST(BodyDragContext, TheNodesSearchBackwardsWhenTurnedCounterClockwise) {
    const ChartPoint node = Named(10, 100.0, "Mean Node");
    DragRun drag(Chart({node}), node);
    // Plus 40 moves the ghost from 100 to 140, yet the search goes to Previous, because body 10
    // has no forward rotation and its step is swapped. No target lies near 140, so the pointer's
    // own degree is used.
    drag.Turn(40.0);
    auto request = drag.Context->BuildDropRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->Direction, TransitSearchDirection::Previous);
    EXPECT_NEAR(request->TargetDegree, 140.0, 1e-9);
    drag.Turn(-80.0);
    request = drag.Context->BuildDropRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->Direction, TransitSearchDirection::Next);
}

TEST(BodyDragContext, TheTransitGhostSnapsCarriesACueAndAspectsNatalPoints) {
    const ChartPoint sun = Named(0, 100.0, "Sun");
    const ChartPoint natalMoon = Named(1, 40.0, "Moon", ChartPointGroup::Natal);
    ChartData data = Chart({natalMoon, sun});
    data.AspectDefinitions = MakeList<AspectDefinition>({{90, 5}});
    DragRun drag(data, sun);
    // 29 degrees on: within the window of the Moon's square at 130.
    const auto state = drag.Turn(29.0);
    // The label shows the snapped degree, 130 or 10 Leo, and not the pointer's 129. The arrow
    // gives the search direction.
    EXPECT_EQ(LabelText(state), "→ 10°Leo00'");
    EXPECT_FALSE(state.OpaqueLabel);
    ASSERT_EQ(state.Chords->size(), 1u);
    EXPECT_EQ(state.Chords->front().End, DotOf(drag.Scene, natalMoon));
    EXPECT_EQ(state.Chords->front().Start, state.Dot.Center);
    const QPointF expected = ChartWheelMath::PointOnCircle(drag.Scene->Center(), drag.Scene->Rings().DotCenter, 310.0);
    EXPECT_NEAR(state.Dot.Center.x(), expected.x(), 1e-9);
    EXPECT_NEAR(state.Dot.Center.y(), expected.y(), 1e-9);
    EXPECT_TRUE(state.Glyph.has_value());
    EXPECT_EQ(drag.Context->BuildDropRequest()->TargetDegree, 130.0);

    const auto back = drag.Turn(-60.0);
    EXPECT_EQ(LabelText(back).rfind("← ", 0), 0u) << LabelText(back);
}

TEST(BodyDragContext, DirectionDragsNeedAHostAndDropOnlyOnSignificators) {
    const ChartPoint sun = Named(0, 100.0, "Sun");
    const ChartPoint natalMoon = Named(1, 40.0, "Moon", ChartPointGroup::Natal);
    const ChartData data = Chart({natalMoon, sun});
    EXPECT_EQ(DragRun(data, sun, ChartBodyDragMode::DirectionJump).Context, nullptr);

    auto host = std::make_shared<FakeDirectionHost>();
    // The Sun may be directed and the natal Moon may be met. The group keeps a primary point with
    // the same number from serving as significator.
    host->Roles = {MakeBodyNbrSet({0}), MakeBodyNbrSet({1}), ChartPointGroup::Natal};
    DragRun drag(data, sun, ChartBodyDragMode::DirectionJump, host);
    ASSERT_NE(drag.Context, nullptr);
    EXPECT_EQ(drag.Context->Wind(), DirectionDragWind::Forward);

    // 150 degrees: no significator near, the label is the position and the drop adds nothing.
    auto state = drag.Turn(50.0);
    // 150 is the beginning of Virgo, which a transit drag would offer as a target. A direction
    // drag snaps to significators and their aspect points, so the plain position is shown.
    EXPECT_EQ(LabelText(state), "0°Vir00'");
    EXPECT_TRUE(state.OpaqueLabel);
    EXPECT_TRUE(state.Chords->empty());
    EXPECT_FALSE(drag.Context->BuildDirectionDropRequest().has_value());

    // Back to 130, the Moon's square: the host describes it, or the pair text stands in.
    state = drag.Turn(-20.0);
    EXPECT_EQ(LabelText(state), "Sun to Moon at 90°");
    ASSERT_EQ(state.Chords->size(), 1u);
    EXPECT_EQ(drag.Context->Wind(), DirectionDragWind::Forward);
    const auto request = drag.Context->BuildDirectionDropRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(*request, (ChartBodyDirectionDropRequest{sun, natalMoon, 90.0, DirectionDragWind::Forward}));

    // The text is asked for once per target and wind, again after the host's preview completes.
    host->Description = "Sun □ Moon, 1990";
    EXPECT_EQ(LabelText(drag.Context->BuildVisualState()), "Sun to Moon at 90°");
    drag.Context->ForgetDirectionText();
    EXPECT_EQ(LabelText(drag.Context->BuildVisualState()), "Sun □ Moon, 1990");
    // The pointer came over 130 twice, on the way out to 150 in steps of 10 and on the way back,
    // and the host was asked once. The second entry follows ForgetDirectionText.
    EXPECT_EQ(host->Described.size(), 2u);

    host->Forward = false;
    DragRun backward(data, sun, ChartBodyDragMode::DirectionJump, host);
    backward.Turn(30.0);
    EXPECT_EQ(backward.Context->Wind(), DirectionDragWind::Backward);
}

TEST(BodyDragContext, AspectDragsFollowTheCourseAndTheJudgement) {
    const ChartPoint sun = Named(0, 100.0, "Sun");
    const ChartPoint mars = Named(4, 40.0, "Mars");
    ChartData data = Chart({sun, mars});
    data.AspectDefinitions = MakeList<AspectDefinition>({{90, 5}});
    DragRun drag(data, sun, ChartBodyDragMode::AspectJump);
    ASSERT_NE(drag.Context, nullptr);
    // The Sun and Mars pair by their catalogue ranks: own place and square of Mars.
    ASSERT_FALSE(drag.Context->CurrentTargets().empty());

    // Without a course the ghost follows the pointer.
    drag.Turn(29.0);
    EXPECT_NEAR(drag.Context->AspectGhostDegree(), 129.0, 1e-9);
    auto request = drag.Context->BuildAspectDragRequest();
    EXPECT_NEAR(request.Rotation, 29.0, 1e-9);

    // A course that holds from 20 degrees on: the ghost waits at 120 and the chord starts at the body's dot.
    auto course = AspectDragCourse::Begin(100.0, 100.0, 1.0, true, 1.0, false);
    // Extend takes the query the course asks for next together with its answer. The drag already
    // stands at a rotation of 29, past the 20 where the hold begins, so it is held at once.
    course = course->Extend(*course->NextQuery(TransitSearchDirection::Next, 0, 0), AspectDragAnswer{120.0, 20.0});
    drag.Context->AspectCourse = course;
    EXPECT_TRUE(drag.Context->IsHeld());
    EXPECT_NEAR(drag.Context->AspectGhostDegree(), 120.0, 1e-9);
    EXPECT_FALSE(drag.Context->ReleasesToNoJump());

    // The judgement says the body stands at 130.5 at the moment shown, by the square to Mars.
    SnapTarget square = drag.Context->CurrentTargets().back();
    ASSERT_TRUE(square.Point.has_value());
    drag.Context->AspectJudgement = AspectDragJudgement{{square}, 130.5};
    const auto snap = drag.Context->ResolveAspectSnap();
    ASSERT_NE(snap.Target, nullptr);
    // Mapped to the target of the drawn scene, at the held degree.
    EXPECT_EQ(snap.Target, &drag.Context->CurrentTargets().back());
    // The held degree of 120 wins over the judged 130.5, so naming a target does not move the
    // ghost.
    EXPECT_NEAR(snap.Degree, 120.0, 1e-9);
    const auto state = drag.Context->BuildVisualState();
    ASSERT_FALSE(state.Chords->empty());
    EXPECT_EQ(state.Chords->front().Start, DotOf(drag.Scene, sun));
    EXPECT_EQ(LabelText(state), "90°");
    EXPECT_TRUE(state.OpaqueLabel);
    request = drag.Context->BuildAspectDragRequest();
    EXPECT_EQ(request.TargetPoint, square.Point);
    EXPECT_EQ(request.Aspect, 90.0);
    EXPECT_EQ(request.CycleAngle, square.CycleAngle);

    // A course whose opening leg is a hold releases to no jump only without rotation.
    drag.Context->AspectCourse = AspectDragCourse::Begin(100.0, 100.0, -1.0, true, 1.0, false);
    EXPECT_FALSE(drag.Context->ReleasesToNoJump());
    drag.Turn(-29.0);
    EXPECT_TRUE(drag.Context->ReleasesToNoJump());
}

TEST(BodyDragContext, FollowingARecalculatedChartNeedsTheSameWheel) {
    const ChartPoint sun = Named(0, 100.0, "Sun");
    const ChartPoint mars = Named(4, 40.0, "Mars");
    DragRun drag(Chart({sun, mars}), sun, ChartBodyDragMode::AspectJump);
    drag.Turn(10.0);
    const ChartData moved = Chart({Named(0, 103.0, "Sun"), Named(4, 41.0, "Mars")});
    // A recalculated chart of the same size is taken over: the Sun is found again at its new
    // longitude, and the 10 degrees already turned are kept.
    EXPECT_TRUE(
        drag.Context->TryFollow(LayForDrag(moved), moved, ChartAppearance::Default(), ChartDisplayOptions::Default()));
    EXPECT_EQ(drag.Context->DraggedEntity().Point.Longitude, 103.0);
    EXPECT_NEAR(drag.Context->Accumulator().AccumulatedRotation, 10.0, 1e-9);
    // The bodies match here, but a wheel of 700 no longer fits the 800 one the drag is running on.
    EXPECT_FALSE(drag.Context->TryFollow(LayForDrag(moved, 700), moved, ChartAppearance::Default(),
                                         ChartDisplayOptions::Default()));
    const ChartData without = Chart({Named(4, 41.0, "Mars")});
    EXPECT_FALSE(drag.Context->TryFollow(LayForDrag(without), without, ChartAppearance::Default(),
                                         ChartDisplayOptions::Default()));

    DragRun transit(Chart({sun, mars}), sun);
    EXPECT_FALSE(transit.Context->TryFollow(LayForDrag(moved), moved, ChartAppearance::Default(),
                                            ChartDisplayOptions::Default()));
}

TEST(BodyDragContext, ThePinnedGhostStandsAtTheDisplayedDirection) {
    const ChartPoint sun = Named(0, 100.0, "Sun");
    const ChartPoint natalMoon = Named(1, 40.0, "Moon", ChartPointGroup::Natal);
    const ChartData data = Chart({natalMoon, sun});
    const ScenePtr scene = LayForDrag(data);
    const ChartDirectionDragRoles roles{MakeBodyNbrSet({0}), MakeBodyNbrSet({1}), ChartPointGroup::Natal};
    const Lumo::ChartContracts::DirectionTuple square(sun.Body, natalMoon.Body, 90.0,
                                                      Lumo::SwissEphemeris::DirectionMode::Direct);
    struct Case {
        int sense;
        bool aspectPoints;
        std::optional<double> degree;
    };
    // Sense 0 sets the square ahead of the significator, 40 plus 90 or 130; sense 1 sets it
    // behind, 40 minus 90 or 310. With aspect points switched off a square has no target, so there
    // is no state.
    const Case cases[] = {{0, true, 130.0}, {1, true, 310.0}, {0, false, std::nullopt}};
    for (const Case& c : cases) {
        const auto state = BodyDragContext::BuildPinnedState(scene, data, ChartAppearance::Default(),
                                                             ChartDisplayOptions::Default(), square, roles,
                                                             c.aspectPoints, c.sense);
        ASSERT_EQ(state.has_value(), c.degree.has_value()) << c.sense;
        if (!state) continue;
        const QPointF expected =
            ChartWheelMath::PointOnCircle(scene->Center(), scene->Rings().DotCenter, *c.degree + 180.0);
        EXPECT_NEAR(state->Dot.Center.x(), expected.x(), 1e-9);
        EXPECT_NEAR(state->Dot.Center.y(), expected.y(), 1e-9);
        ASSERT_EQ(state->Chords->size(), 1u);
        EXPECT_FALSE(state->Label.has_value());
    }
    // An aspect of zero means the significator's own place, which is offered even with aspect
    // points switched off. The ghost then needs no chord.
    const Lumo::ChartContracts::DirectionTuple own(sun.Body, natalMoon.Body, 0.0, Lumo::SwissEphemeris::DirectionMode::Direct);
    const auto conjunction = BodyDragContext::BuildPinnedState(scene, data, ChartAppearance::Default(),
                                                               ChartDisplayOptions::Default(), own, roles, false, 0);
    ASSERT_TRUE(conjunction.has_value());
    EXPECT_TRUE(conjunction->Chords->empty());
    // The bodies are exchanged: the Moon is not among the promissors, nor the Sun among the
    // significators, so nothing can be pinned.
    const Lumo::ChartContracts::DirectionTuple missing(natalMoon.Body, sun.Body, 0.0,
                                                       Lumo::SwissEphemeris::DirectionMode::Direct);
    EXPECT_FALSE(BodyDragContext::BuildPinnedState(scene, data, ChartAppearance::Default(),
                                                   ChartDisplayOptions::Default(), missing, roles, true, 0)
                     .has_value());
}
