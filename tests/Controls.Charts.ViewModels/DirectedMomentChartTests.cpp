// The directed-moment chart base: the directed moment with its pin, solver rebuilds only for solver
// inputs, elapsed years and the clamp notice, the frame it accepts, drops and previews, go-to, and the
// rebuild after a build failed while the ephemeris pool was not running.
#include "ChartTestEnvironment.h"
#include "FakeDirectionSolver.h"

#include "ChartContracts/NatalChartParams.h"
#include "Controls.Charts.ViewModels/DirectedMomentChartViewModelBase.h"
#include "Controls.Charts/WindowStates/NatalChartWindowState.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace ChartTests {
namespace {

using namespace std::chrono_literals;
using WallClock = SE::WallClockDateTime;
using DirectedBase = VM::DirectedMomentChartViewModelBase<DS::ISolarArcDirectionSolver>;

// The catalogue is built on the first call and kept for the whole test run, so every test shares
// one geocentric set. In these tests number 0 is the Sun and 1 the Moon, as the text expected from
// Describe shows.
SE::Body CatalogueBody(int nbr) {
    static const auto catalogue = SE::EphemerisBodiesFactory::Build(SE::CoordinateOrigin::Geocentric);
    return catalogue->GetBody(nbr);
}

// The defaults give a moment about thirty years after birth, no pin, no initial direction rows and
// a running engine. A test changes just the field it is about and hands the struct to Create or to
// the fixture.
struct DirectedTestOptions {
    SE::CoordinateOrigin Origin = SE::CoordinateOrigin::Geocentric;
    SE::ReferencePlane Plane = SE::ReferencePlane::Ecliptic;
    WallClock Directed = WallClock(2020, 6, 1, 12);
    std::optional<SE::DateTimeUTC> Pinned;
    std::optional<std::vector<DirectionTuple>> Directions;
    bool EngineReady = true;
};

// A directed kind whose solver builds, technique key and drop resolution the test decides.
class DirectedTestChart final : public DirectedBase {
public:

    // Construction takes three steps because a base constructor cannot reach the overrides of a
    // derived class. The two initialisation calls run on the finished object, where
    // BuildSolverAsync and TechniqueSolverKey resolve to the versions below.
    static std::unique_ptr<DirectedTestChart> Create(const ChartEnvironment& env, DirectedTestOptions options = {}) {
        const Lumo::ChartContracts::NatalChartParams natal(env.Record, env.Record->NatalDateTime(), SE::ZodiacSystem::Tropical,
                                                           options.Origin, options.Plane, std::nullopt);
        std::unique_ptr<DirectedTestChart> chart(new DirectedTestChart(env, natal, options));
        // This has to come before the initialisation calls: the first solver build starts inside
        // them and reads the flag. Set any later, a test asking for a stopped engine would see its
        // first build succeed.
        chart->EngineReady = options.EngineReady;
        chart->InitializeDirectedState();
        chart->CompleteDirectedInitialization();
        return chart;
    }

    // Builds finish at once with a new solver unless HoldBuilds is set.
    bool HoldBuilds = false;
    // Read in two places: IsEngineReady reports it to the base, and BuildSolverAsync throws while
    // it is false. A test can switch it in mid-life to let the pool "arrive".
    bool EngineReady = true;
    int Builds = 0;
    int Technique = 1;
    // Builds that are waiting for the test, oldest first. BuildSolverAsync appends and FinishBuild
    // takes from the front.
    std::deque<Lumo::TaskCompletionSource<std::shared_ptr<DS::ISolarArcDirectionSolver>>> HeldBuilds;
    std::vector<std::shared_ptr<FakeDirectionSolver>> Solvers;
    std::vector<std::string> BuildFailures;
    std::vector<double> PreparedYears;
    // The answer ResolveDropTuple gives to any drop, whatever the request holds. It carries a
    // tuple, a reason for refusal, or neither, and tests cover all three.
    VM::DirectionDropResolution Resolution;
    // Answers given to every solver built from now on.
    std::unordered_map<DirectionTuple, DS::DirectionSolveOutcome> Answers;

    // The new value is stored before the base is told, so the key it then reads through
    // TechniqueSolverKey already differs from the one the current solver was built for.
    void ChangeTechnique(int technique) {
        Technique = technique;
        OnPositionalChanged();
    }
    // Needs at least one held build, since front() on an empty deque is undefined. The solver is
    // created here and not when the build began, so it takes the Answers in force at this point.
    std::shared_ptr<FakeDirectionSolver> FinishBuild() {
        auto solver = NewSolver();
        // The copy refers to the same pending task as the one the build coroutine awaits, so it
        // can leave the queue before it is completed. A rerun started by the completion then finds
        // the queue holding nothing but unfinished builds.
        auto build = HeldBuilds.front();
        HeldBuilds.pop_front();
        build.SetResult(solver);
        ChartEnvironment::Process();
        return solver;
    }

    std::string IconGeometryKey() const override { return "TestGeometry"; }
    Lumo::Controls::Charts::ChartWindowState CaptureState() const override {
        return Lumo::Controls::Charts::NatalChartWindowState(
            CaptureDisplayState(),
            Lumo::ChartContracts::NatalChartParams(NatalMoment().NatalRecord(), NatalMoment().NatalDateTime(),
                                                   ZodiacSystem(), CoordinateOrigin(), ReferencePlane(), std::nullopt),
            SnapshotBodyList(ChartBodies()), AspectAngleList());
    }
    std::int32_t MaxYears() const override { return 90; }
    bool ForwardRotation() const override { return true; }

protected:
    // Unlike CaptureState, which passes no pinned natal instant, the request takes it from
    // PinnedNatalInstant. The directed set carries the moment together with the elapsed years, so
    // both come from the same state of the chart.
    CE::ChartCalculationRequest BuildRequest() override {
        auto request = CE::ChartCalculationRequest::From(
            Lumo::ChartContracts::NatalChartParams(NatalMoment().NatalRecord(), NatalMoment().NatalDateTime(),
                                                   ZodiacSystem(), CoordinateOrigin(), ReferencePlane(), PinnedNatalInstant()),
            CE::MakeList(SnapshotBodyList(ChartBodies())), CurrentAspectDefinitions(), EffectiveHouseSystem(),
            CurrentParallelDefinitions());
        request.Directed = CE::ChartDirectedSet{DirectedMoment(), ElapsedYears(), 0.0};
        return request;
    }
    std::string BuildTitle() const override { return "Directed " + ChartDateTime().ToString(); }
    std::string BuildSuggestedFileName() const override { return "Directed"; }
    std::string BuildChartInfoText(const CE::ChartCalculationRequest&, const std::optional<DisplayedMomentPair>&) const override {
        return "info";
    }
    Lumo::ChartContracts::ChartOrientation GetDefaultOrientation(const AS::ChartSettings& settings) const override {
        return settings.NatalOrientation;
    }
    bool IsEngineReady() const override { return EngineReady; }
    VM::TechniqueSolverKeyValue TechniqueSolverKey() const override { return VM::TechniqueSolverKeyValue::Of(Technique); }
    // Finishes without suspending and just notes the years it was given. Tests use the list to
    // count preparations and to see that the clamped value, not a negative one, reaches the
    // technique.
    QCoro::Task<void> PrepareTechniqueAsync(SolverPtr, double elapsedYears, std::stop_token) override {
        PreparedYears.push_back(elapsedYears);
        co_return;
    }
    // Ends in one of three ways: it throws while the engine is down, returns a new solver at once,
    // or waits until FinishBuild supplies one. The stop token is ignored, so a held build ends
    // only when the test ends it.
    QCoro::Task<SolverPtr> BuildSolverAsync(std::stop_token) override {
        // Counted before anything can fail or wait, so Builds means builds started, including
        // failed and held ones.
        ++Builds;
        if (!EngineReady)
            throw Lumo::InvalidOperationException(
                "SwissEphemerisThreadPool initialization timed out. Ensure InitializeAsync() is called at startup.");
        if (!HoldBuilds) co_return NewSolver();
        HeldBuilds.emplace_back();
        // A local copy lives in the coroutine frame. Awaiting the deque's own element would leave
        // a dangling reference once FinishBuild pops it.
        auto build = HeldBuilds.back();
        co_return co_await build;
    }
    void ReportSolverBuildFailure(std::exception_ptr error) override {
        BuildFailures.push_back(Lumo::ExceptionMessage(error));
    }
    VM::DirectionDropResolution ResolveDropTuple(const DropRequest&) override { return Resolution; }

private:
    // The first text opens the exception for a missing records service and the third is the clamp
    // notice; tests compare both word for word. Changing them here means changing those
    // expectations.
    DirectedTestChart(const ChartEnvironment& env, const Lumo::ChartContracts::NatalChartParams& natal, const DirectedTestOptions& o)
        : DirectedBase(env.Services(), AS::ChartType::SolarArcDirections,
                       {"Test directed charts", "Test solver build failed", "The directed moment lies at or before birth."},
                       AS::BodyListCategory::ChartNatal, AS::BodyListCategory::ChartNatal, natal, o.Directed, o.Pinned,
                       std::nullopt, std::nullopt, std::vector<double>{0, 90}, o.Directions) {}

    std::shared_ptr<FakeDirectionSolver> NewSolver() {
        auto solver = std::make_shared<FakeDirectionSolver>();
        // Answers are copied at creation, so editing the chart's map later does not affect solvers
        // that already exist.
        solver->Answers = Answers;
        Solvers.push_back(solver);
        return solver;
    }
};

// Member order matters: Env is declared first and so outlives Chart, which uses its services, and
// Subscription goes before the chart and the list its callback writes to.
struct DirectedFixture {
    ChartEnvironment Env;
    std::unique_ptr<DirectedTestChart> Chart;
    std::vector<std::string> Notifications;
    Lumo::EventSubscription<std::string> Subscription;

    explicit DirectedFixture(DirectedTestOptions options = {}) {
        Chart = DirectedTestChart::Create(Env, std::move(options));
        // Subscribed after Create, so notifications raised during construction are not recorded,
        // while those of the first build and calculation, which Settle lets finish, are.
        Subscription = Lumo::EventSubscription<std::string>(Chart->PropertyChanged(),
                                                            [this](const std::string& n) { Notifications.push_back(n); });
        Env.Settle();
    }
    ~DirectedFixture() { Chart->Dispose(); }
    // Counts since the subscription or since the test last cleared Notifications, so a test that
    // wants the effect of one action clears the list first.
    int Count(const std::string& name) const { return static_cast<int>(std::count(Notifications.begin(), Notifications.end(), name)); }
};

TEST(DirectedMomentChartTest, TheFirstCalculationWaitsForTheFirstSolverAndStandsOnTheDirectedMoment) {
    DirectedFixture f;
    EXPECT_EQ(f.Chart->Builds, 1);
    ASSERT_EQ(f.Env.Calculator->CallCount(), 1u);
    ASSERT_EQ(f.Chart->PreparedYears.size(), 1u);
    // Recomputes the years from the two Julian days with the length of the tropical year, so the
    // tight tolerance checks the formula itself.
    const double expected = (f.Chart->MomentJulianDay() - f.Chart->NatalJulianDay()) / 365.24219;
    EXPECT_NEAR(f.Chart->ElapsedYears(), expected, 1e-12);
    // A rough check against a plain number, in case both sides above were wrong in the same way:
    // 30.33 years of 365.24219 days are about 11078 days.
    EXPECT_NEAR(f.Chart->ElapsedYears(), 30.33, 0.01);
    EXPECT_FALSE(f.Chart->CalculationNotice());
    EXPECT_TRUE(f.Chart->HasDirectionsList());
    EXPECT_EQ(f.Chart->EditableMoment(), f.Chart.get());
}

TEST(DirectedMomentChartTest, EditingTheDirectedTimeRecalculatesWithoutANewSolver) {
    DirectedFixture f;
    f.Chart->SetChartTime(f.Chart->ChartTime() + std::chrono::minutes(1));
    f.Env.Settle();
    // The first calculation came from the fixture and the second from the edit. Builds staying at
    // 1 shows that the directed time is no solver input.
    EXPECT_EQ(f.Env.Calculator->CallCount(), 2u);
    EXPECT_EQ(f.Chart->Builds, 1);
    EXPECT_EQ(f.Count("ChartDateTime"), 1);
    // A time of day has to stay below 24 hours; exactly 24 is already out of range and is refused,
    // not carried into the next day.
    EXPECT_THROW(f.Chart->SetChartTime(std::chrono::hours(24)), Lumo::ArgumentOutOfRangeException);
}

// Each case gets a fresh fixture, so the expected count is always two: the build at start-up and
// one for the change.
TEST(DirectedMomentChartTest, EverySolverInputRequestsOneBuild) {
    struct Case {
        const char* name;
        std::function<void(DirectedFixture&)> change;
    };
    const Case cases[] = {
        {"zodiac", [](DirectedFixture& f) { f.Chart->SetSelectedZodiacSystemItem(&f.Chart->ZodiacSystemItems()[1]); }},
        {"origin",
         [](DirectedFixture& f) {
             // The setter takes a pointer to an item of the chart's own list, so the wanted origin
             // is looked up by value and its address passed, without relying on its position.
             for (const auto& item : f.Chart->CoordinateOriginItems())
                 if (item.Value() == SE::CoordinateOrigin::Topocentric) f.Chart->SetSelectedCoordinateOriginItem(&item);
         }},
        {"natal date", [](DirectedFixture& f) { f.Chart->NatalMoment().SetNatalDate(WallClock(1991, 2, 1)); }},
        {"natal record",
         [](DirectedFixture& f) {
             auto other = ChartEnvironment::MakeRecord("Grace", "Europe/London", 51.5);
             f.Env.Records->Items().Add(other);
             f.Chart->NatalMoment().SetSelectedNatalRecord(other);
         }},
        {"technique", [](DirectedFixture& f) { f.Chart->ChangeTechnique(2); }},
        {"a promissor",
         [](DirectedFixture& f) { f.Env.Editors->BodyEditors[0]->Edit([](auto& list) { list.pop_back(); }); }},
        {"a significator",
         [](DirectedFixture& f) { f.Env.Editors->BodyEditors[1]->Edit([](auto& list) { list.push_back(CatalogueBody(11)); }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DirectedFixture f;
        // The cases use editor 0 for promissors and editor 1 for significators, so both must exist
        // before either is indexed.
        ASSERT_EQ(f.Env.Editors->BodyEditors.size(), 2u);
        c.change(f);
        f.Env.Settle();
        EXPECT_EQ(f.Chart->Builds, 2);
    }
}

TEST(DirectedMomentChartTest, ChangesBackAndForthDuringABuildGiveOneRerun) {
    DirectedFixture f;
    // Set after the fixture has settled, so the start-up build is already done and only later
    // builds are held.
    f.Chart->HoldBuilds = true;
    f.Chart->ChangeTechnique(2);
    f.Chart->ChangeTechnique(1);
    f.Chart->ChangeTechnique(2);
    // The first change started build 2. The next two arrived while it ran and started nothing;
    // together they leave one rerun. That rerun happens even though the technique is back at 2,
    // the value build 2 was started for.
    EXPECT_EQ(f.Chart->Builds, 2);
    f.Chart->FinishBuild();
    EXPECT_EQ(f.Chart->Builds, 3);
    f.Chart->FinishBuild();
    EXPECT_EQ(f.Chart->Builds, 3);
}

TEST(DirectedMomentChartTest, AMomentAtOrBeforeBirthGivesZeroYearsAndTheClampNotice) {
    for (const WallClock directed : {WallClock(1990, 1, 31, 12), WallClock(1980, 1, 1)}) {
        SCOPED_TRACE(directed.ToString());
        DirectedTestOptions options;
        options.Directed = directed;
        DirectedFixture f(options);
        EXPECT_EQ(f.Chart->ElapsedYears(), 0.0);
        // Negative zero compares equal to 0.0, so the check above would let it through. The sign
        // bit tells them apart.
        EXPECT_FALSE(std::signbit(f.Chart->ElapsedYears()));
        EXPECT_EQ(f.Chart->CalculationNotice(), std::string("The directed moment lies at or before birth."));
        EXPECT_EQ(f.Chart->PreparedYears.back(), 0.0);
    }
}

TEST(DirectedMomentChartTest, APinSurvivesARecordChangeAndADateEditUnpinsIt) {
    DirectedFixture f;
    // Stepping the time pins the chart to an exact instant, which the rest of the test depends on.
    f.Chart->StepTime(1);
    f.Env.Settle();
    ASSERT_TRUE(f.Chart->PinnedDirectedInstant());
    const double pinned = f.Chart->PinnedDirectedInstant()->JulianDayNbr();
    const WallClock before = f.Chart->ChartDateTime();

    auto london = ChartEnvironment::MakeRecord("Grace", "Europe/London", 51.5);
    f.Env.Records->Items().Add(london);
    f.Chart->NatalMoment().SetSelectedNatalRecord(london);
    ASSERT_TRUE(f.Chart->PinnedDirectedInstant());
    EXPECT_EQ(f.Chart->PinnedDirectedInstant()->JulianDayNbr(), pinned);
    // With a pin the instant is the fixed part and the wall clock is derived from it, so a record
    // in another zone changes the displayed time but not the Julian day.
    EXPECT_EQ(f.Chart->ChartDateTime(), f.Chart->PinnedDirectedInstant()->ToDateTime("Europe/London"));
    EXPECT_NE(f.Chart->ChartDateTime(), before) << "the same instant on London's clock";

    f.Chart->SetChartDate(WallClock(2021, 1, 1));
    EXPECT_FALSE(f.Chart->PinnedDirectedInstant());
    // Without a pin the wall clock stays through a record change.
    const WallClock unpinned = f.Chart->ChartDateTime();
    // The opposite rule: with no pin the wall clock is the fixed part, so the same kind of record
    // change leaves the displayed time alone.
    f.Chart->NatalMoment().SetSelectedNatalRecord(f.Env.Record);
    EXPECT_EQ(f.Chart->ChartDateTime(), unpinned);
}

TEST(DirectedMomentChartTest, AnUnknownZoneLeavesThePinnedMomentAndIsLogged) {
    DirectedTestOptions options;
    // 16:00 UTC is the default directed time of 12:00 read on a clock four hours behind UTC.
    options.Pinned = SE::DateTimeUTC(2020, 6, 1, 16, 0, 0.0);
    DirectedFixture f(options);
    const WallClock before = f.Chart->ChartDateTime();
    auto nowhere = ChartEnvironment::MakeRecord("Nowhere", "Mars/Olympus_Mons");
    f.Env.Records->Items().Add(nowhere);
    // The pinned instant cannot be expressed in a zone that does not exist. The chart keeps its
    // former wall clock and logs a warning, and the record change does not throw.
    f.Chart->NatalMoment().SetSelectedNatalRecord(nowhere);
    EXPECT_EQ(f.Chart->ChartDateTime(), before);
    EXPECT_TRUE(f.Env.Logger->Contains(DirectedBase::ReExpressWarning));
}

TEST(DirectedMomentChartTest, AHeliocentricEquatorialChartReopensGeocentricAndEcliptic) {
    DirectedTestOptions options;
    options.Origin = SE::CoordinateOrigin::Heliocentric;
    options.Plane = SE::ReferencePlane::Equatorial;
    DirectedFixture f(options);
    EXPECT_EQ(f.Chart->CoordinateOrigin(), SE::CoordinateOrigin::Geocentric);
    EXPECT_EQ(f.Chart->ReferencePlane(), SE::ReferencePlane::Ecliptic);
    for (const auto& item : f.Chart->CoordinateOriginItems()) EXPECT_NE(item.Value(), SE::CoordinateOrigin::Heliocentric);
}

TEST(DirectedMomentChartTest, DropsAndPreviews) {
    DirectedFixture f;
    Lumo::Controls::Charts::Interaction::ChartBodyDirectionDropRequest drop;
    drop.Promissor.Body = CatalogueBody(0);
    drop.Significator.Body = CatalogueBody(1);
    drop.Aspect = 90.0;

    // With a reason and no tuple the preview explains the refusal, and executing the same drop
    // adds no row.
    f.Chart->Resolution = {std::nullopt, std::string("the Sun never gets there")};
    EXPECT_EQ(f.Chart->Describe(drop), std::string("Sun to Moon at 90\u00B0 \u00B7 no direction: the Sun never gets there"));
    f.Chart->DropDraggedPromissorCmd()->Execute(drop);
    EXPECT_TRUE(f.Chart->Directions().Rows().Empty());

    // With neither tuple nor reason there is nothing to say, so the preview is absent and not an
    // empty text.
    f.Chart->Resolution = {};
    EXPECT_EQ(f.Chart->Describe(drop), std::nullopt);

    const DirectionTuple tuple(CatalogueBody(0), CatalogueBody(1), 90.0, SE::DirectionMode::Direct);
    f.Chart->Resolution = {tuple, std::nullopt};
    EXPECT_TRUE(f.Chart->Describe(drop));
    // Cleared so that the two counts below cover the drop alone.
    f.Notifications.clear();
    f.Chart->DropDraggedPromissorCmd()->Execute(drop);
    ASSERT_EQ(f.Chart->Directions().Rows().Count(), 1u);
    EXPECT_EQ(f.Count("DirectionsCapture"), 1);
    EXPECT_EQ(f.Count("DisplayedDirection"), 1);
    EXPECT_EQ(f.Chart->DisplayedDirection(), tuple);

    // The row's bodies are now part of what the solver knows: the next positional change rebuilds.
    f.Chart->SetChartTime(f.Chart->ChartTime() + std::chrono::minutes(1));
    f.Env.Settle();
    // The same one-minute edit leaves the count at 1 on a chart without dropped rows, so the
    // second build comes from the new row.
    EXPECT_EQ(f.Chart->Builds, 2);
}

TEST(DirectedMomentChartTest, GoToIsEnabledOnceTheSelectedRowIsSolvedAndPinsItsInstant) {
    const DirectionTuple tuple(CatalogueBody(0), CatalogueBody(1), 90.0, SE::DirectionMode::Direct);
    DirectedTestOptions options;
    options.Directions = std::vector<DirectionTuple>{tuple};
    DirectedFixture f(options);
    auto& list = f.Chart->Directions();
    ASSERT_EQ(list.Rows().Count(), 1u);
    list.SetSelectedRow(list.Rows()[0]);
    EXPECT_FALSE(f.Chart->GoToDirectionCmd()->CanExecute(list.SelectedRow())) << "the first solver answered Omitted";
    EXPECT_EQ(list.GoToDirectionCmd(), f.Chart->GoToDirectionCmd());

    int changes = 0;
    Lumo::EventSubscription<> s(f.Chart->GoToDirectionCmd()->CanExecuteChanged(), [&] { ++changes; });
    const SE::DateTimeUTC perfection(2030, 3, 4, 5, 6, 7.0);
    // The outcome is set on the row directly, without a solver run, to show that the command
    // follows the state of the row. 05:06:07 UTC is 00:06:07 on the chart's clock, five hours
    // behind.
    list.SelectedRow()->Set(DS::DirectionSolveOutcomes::Solved{
        DS::DirectionSolution{40.0, perfection, WallClock(2030, 3, 4, 0, 6, 7), DS::DirectionSolutionDetails::Arc{40.0}}});
    EXPECT_GE(changes, 1);
    ASSERT_TRUE(f.Chart->GoToDirectionCmd()->CanExecute(list.SelectedRow()));
    f.Chart->GoToDirectionCmd()->Execute(list.SelectedRow());
    EXPECT_EQ(f.Chart->ChartDateTime(), WallClock(2030, 3, 4, 0, 6, 7));
    ASSERT_TRUE(f.Chart->PinnedDirectedInstant());
    EXPECT_EQ(*f.Chart->PinnedDirectedInstant(), perfection);
}

TEST(DirectedMomentChartTest, ABuildThatFailedBeforeThePoolRanIsTriedAgainWithoutAnyInputChange) {
    ChartEnvironment env;
    DirectedTestOptions options;
    options.EngineReady = false;
    auto chart = DirectedTestChart::Create(env, options);
    // Checked before Settle: the build that starts during construction fails at once, before any
    // calculation has waited for a solver.
    EXPECT_EQ(chart->BuildFailures.size(), 1u);
    env.Settle();
    EXPECT_EQ(chart->CalculationError(), std::string(VM::ChartViewModelBase::EngineStartingText));
    EXPECT_EQ(env.Calculator->CallCount(), 0u);

    chart->EngineReady = true;
    // The retry may need more than one settling round, so up to four are allowed. The extra Settle
    // after the loop would expose a second, unwanted calculation.
    for (int i = 0; i < 4 && env.Calculator->CallCount() == 0; ++i) env.Settle();
    env.Settle();
    EXPECT_EQ(env.Calculator->CallCount(), 1u);
    EXPECT_FALSE(chart->CalculationError());
    EXPECT_TRUE(chart->ChartData());
    EXPECT_EQ(chart->Builds, 3) << "the start-up build, the one of the first calculation, the one after the pool came";
    // No fixture does this here. The test uses only EXPECT checks, which do not return early, so a
    // failed one still gets to this call.
    chart->Dispose();
}

TEST(DirectedMomentChartTest, AMissingNatalRecordsServiceStopsConstruction) {
    ChartEnvironment env;
    env.Records = nullptr;
    try {
        DirectedTestChart::Create(env);
        // FAIL records the failure and returns from the test, so it is reached only when Create
        // did not throw.
        FAIL() << "constructed without natal records";
    } catch (const Lumo::InvalidOperationException& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Test directed charts require a natal records data service (ChartWindowServices.NatalRecordsDataService).");
    }
}

} // namespace
} // namespace ChartTests
