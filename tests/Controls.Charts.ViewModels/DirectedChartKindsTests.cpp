// The three directed chart kinds over fake direction services: what each technique change rebuilds
// and recalculates, the notifications the wheel and panels follow, how a drop on the wheel becomes a
// direction, the year limits and the saved state each kind captures and is rebuilt from.
#include "ChartTestEnvironment.h"
#include "FakeDirectionSolver.h"

#include "Controls.Charts.ViewModels/ChartMomentText.h"
#include "Controls.Charts.ViewModels/PrimaryDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SolarArcDirectionsChartViewModel.h"
#include "Controls.Charts.Windows/ChartViewModelFactory.h"
#include "SwissEphemeris/EphemerisBodiesFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace ChartTests;

namespace {

using WallClock = SE::WallClockDateTime;
using Drop = Lumo::Controls::Charts::Interaction::ChartBodyDirectionDropRequest;
using Wind = Lumo::Controls::Charts::Interaction::DirectionDragWind;

// The catalogue is a function-local static, so it is built on the first call and shared by the
// later ones. Tests name bodies by number: 0 is the Sun and 1 the Moon in the expected texts
// below.
SE::Body KindBody(int nbr) {
    static const auto catalogue = SE::EphemerisBodiesFactory::Build(SE::CoordinateOrigin::Geocentric);
    return catalogue->GetBody(nbr);
}

// Sets just the four fields the tests vary; whatever else a drop holds keeps its default. The
// first number is the dragged body, the second the one it is dropped on.
Drop KindDrop(int promissor, int significator, double aspect, Wind wind) {
    Drop drop;
    drop.Promissor.Body = KindBody(promissor);
    drop.Significator.Body = KindBody(significator);
    drop.Aspect = aspect;
    drop.Wind = wind;
    return drop;
}

// --- Fake services ---------------------------------------------------------------------------------
class FakeSolarArcService final : public DS::ISolarArcDirectionService {
public:
    // One entry per solver build, so the size tells how often the chart rebuilt and the last entry
    // shows the settings it rebuilt with. Tests note the size before a change and compare it
    // afterwards.
    std::vector<DS::SolarArcSolveRequest> Requests;
    // Taken by value, so the coroutine owns the request and can move it into the list. The body
    // never suspends on anything and ignores the stop token, so a build cannot be cancelled
    // halfway or fail.
    QCoro::Task<std::shared_ptr<DS::ISolarArcDirectionSolver>> CreateSolverAsync(DS::SolarArcSolveRequest request,
                                                                                 std::stop_token) override {
        Requests.push_back(std::move(request));
        co_return std::make_shared<FakeDirectionSolver>();
    }
};

// Records builds the same way as the solar arc fake. The same FakeDirectionSolver serves both,
// here handed out through the plain solver interface.
class FakePrimaryService final : public DS::IPrimaryDirectionService {
public:
    std::vector<DS::PrimaryDirectionSolveRequest> Requests;
    QCoro::Task<std::shared_ptr<DS::IDirectionSolver>> CreateSolverAsync(DS::PrimaryDirectionSolveRequest request,
                                                                         std::stop_token) override {
        Requests.push_back(std::move(request));
        co_return std::make_shared<FakeDirectionSolver>();
    }
};

// A progression table the test writes: the perfection years of each (promissor, significator, aspect).
class FakeProgressionSolver final : public DS::ISecondaryProgressionSolver {
public:
    // The span scanned so far, in years. The default of 90 lies past the roughly 30 years the
    // tests display, so drops resolve at once unless a test lowers it.
    double Scanned = 90.0;
    // The furthest the scan can ever reach. While Scanned is below it the table counts as
    // unfinished; when the two are equal it is complete.
    double Limit = 360.0;
    // The aspect is part of the key as an exact double, so a drop finds its passes only if it uses
    // the same value the test stored, such as 90.0.
    std::map<std::tuple<int, int, double>, std::vector<double>> Perfections;
    int Extensions = 0;

    // As the real table answers a pass it does not hold: once scanned to its limit, beyond the span.
    DS::DirectionSolveOutcome Solve(const DirectionTuple& tuple) override {
        // With Scanned and Limit both 10 and passes at 5 and 8 the count is 2, so asking for pass
        // 3 is beyond the span, while pass 2 falls through to the plain omission. With the default
        // 90 of 360 this branch is never taken.
        if (Scanned >= Limit && tuple.Occurrence() > CountAtOrBefore(tuple, Scanned))
            return DS::DirectionSolveOutcomes::Omitted{SE::DirectionOmissionReason::BeyondSpan};
        return DS::DirectionSolveOutcomes::Omitted{};
    }
    // Solve never answers Pending, so there is no real work to complete; the answer is an omission
    // with the default reason.
    QCoro::Task<DS::DirectionSolveOutcome> CompleteAsync(DirectionTuple, DS::DirectionSolveOutcomes::Pending,
                                                         std::stop_token) override {
        co_return DS::DirectionSolveOutcomes::Omitted{};
    }
    QCoro::Task<std::vector<DS::SolvedDirection>> SolveBatchAsync(DS::DirectionBatchRequest, std::stop_token) override {
        co_return std::vector<DS::SolvedDirection>{};
    }
    // The length of a tropical year in days, in line with the Tropical reckoning the settings
    // helpers choose.
    double YearDays() const override { return 365.24219; }
    // Always succeeds, so a caller has its angles without waiting. The first angle equals the
    // years and the second lies 90 further on: 30 years give 30 and 120. Nothing is wrapped at
    // 360.
    bool TryAnglesAt(double years, Lumo::EventFinders::ProgressedAngles& angles) const override {
        angles = {years, years + 90.0, SE::MotionState::Direct};
        return true;
    }
    // Gives the same values as TryAnglesAt, so the immediate and the awaited path cannot disagree.
    QCoro::Task<Lumo::EventFinders::ProgressedAngles> ResolveAnglesAtAsync(double years, std::stop_token) const override {
        co_return Lumo::EventFinders::ProgressedAngles{years, years + 90.0, SE::MotionState::Direct};
    }
    double ScannedYears() const override { return Scanned; }
    double ScanLimitYears() const override { return Limit; }
    QCoro::Task<void> ExtendToAsync(double years, std::stop_token) override {
        ++Extensions;
        // The limit caps the span: asking for 400 years against a limit of 360 leaves 360. A test
        // that lowers the limit to 10 therefore keeps the table at 10 however far an extension
        // asks.
        Scanned = std::min(years, Limit);
        co_return;
    }
    // Counts inclusively, so a pass exactly at the given moment belongs to those before it. With
    // passes at 5, 20 and 50, thirty years give 2. It does not look at Scanned; the caller has to
    // know whether the span covers the moment.
    std::int32_t CountAtOrBefore(const DirectionTuple& tuple, double years) const override {
        const auto found = Perfections.find({tuple.Promissor().Nbr, tuple.Significator().Nbr, tuple.Aspect()});
        // A combination the test did not write has no passes, which is a valid answer and not an
        // error.
        if (found == Perfections.end()) return 0;
        return static_cast<std::int32_t>(
            std::count_if(found->second.begin(), found->second.end(), [years](double at) { return at <= years; }));
    }
    // Passes are numbered from 1, so the next one is the count plus one: 2 passes behind give 3,
    // and none give 1. The number may go past the last pass in the table; Solve then decides what
    // that means.
    std::int32_t OccurrenceAfter(const DirectionTuple& tuple, double years) const override {
        return CountAtOrBefore(tuple, years) + 1;
    }
    // One day of ephemeris time per year of life, counted from a fixed Julian day: 30 years land
    // 30 days after it.
    double ProgressedJulianDayAt(double years) const override { return 2447923.0 + years; }
};

class FakeProgressionService final : public DS::ISecondaryProgressionService {
public:
    // One entry per table built, as in the other fakes; the aspects of the last entry show what
    // the table was keyed on.
    std::vector<DS::SecondaryProgressionSolveRequest> Requests;
    // The table handed out most recently, shared with the chart, so a test can change its span
    // while the chart is holding it. Each rebuild replaces it, and an older pointer no longer
    // affects the chart's new table.
    std::shared_ptr<FakeProgressionSolver> Last;
    // The template for new tables. Fill it before the chart is adopted, because each build copies
    // it and later edits here do not reach a table already handed out.
    std::map<std::tuple<int, int, double>, std::vector<double>> Perfections;
    QCoro::Task<std::shared_ptr<DS::ISecondaryProgressionSolver>>
    CreateSolverAsync(DS::SecondaryProgressionSolveRequest request, std::stop_token) override {
        Requests.push_back(std::move(request));
        Last = std::make_shared<FakeProgressionSolver>();
        Last->Perfections = Perfections;
        // A copy: QCoro's promise moves from an lvalue that needs converting to the task's type, which
        // would leave Last empty.
        co_return std::shared_ptr<DS::ISecondaryProgressionSolver>(Last);
    }
};

// Returns the first editor of the category and throws if there is none, so the caller may use the
// reference without a check. The editor belongs to the environment and must not outlive it.
FakeBodyEditor& KindBodyEditor(const ChartEnvironment& env, AS::BodyListCategory category) {
    for (const auto& editor : env.Editors->BodyEditors)
        if (editor->Category == category) return *editor;
    throw std::runtime_error("no body editor of that category");
}

// What the chart logged, for a failure message.
std::string KindLog(const ChartEnvironment& env) {
    std::string text;
    for (const auto& entry : env.Logger->Entries()) text += entry.Message + " | " + Lumo::ExceptionMessage(entry.Exception) + "\n";
    return text;
}

// --- Charts ---------------------------------------------------------------------------------------------
const WallClock KindDirectedMoment(2020, 6, 1, 12);

// The frame has to start as Zodiacal: the frame switch test sets Mundane and counts the notices,
// and starting there would leave nothing to change.
SE::PrimaryDirectionSettings KindPrimarySettings() {
    return SE::PrimaryDirectionSettings(SE::DirectionMethod::SemiArc, SE::DirectionFrame::Zodiacal,
                                        SE::DirectionLatitudeMode::Both, SE::ConverseDefinition::Classical,
                                        SE::DirectionKey::Naibod, 1.0, SE::YearReckoning::Tropical);
}
// The default multiple is the positive Whole one, the state from which the multiple test measures
// a change of sign.
SE::SolarArcDirectionSettings KindSolarArcSettings(SE::ArcMultiple multiple = SE::ArcMultiple::Whole) {
    return SE::SolarArcDirectionSettings(SE::SolarArcRate::Naibod, 1.0, SE::ProgressionDayType::Q2Standard, multiple,
                                         SE::YearReckoning::Tropical);
}
SE::SecondaryProgressionSettings KindProgressionSettings() {
    return SE::SecondaryProgressionSettings(SE::SecondaryProgressionRate::Secondary, 1.0,
                                            SE::ProgressionDayType::Q2Standard,
                                            SE::ProgressedAngleMethod::SolarArcLongitude, SE::YearReckoning::Tropical);
}

// Holds everything one chart needs, together with what it reported. Members are destroyed in
// reverse order, so the services and the environment outlive the chart that uses them.
template <class TChart>
struct KindFixture {
    ChartEnvironment Env;
    std::shared_ptr<FakeSolarArcService> SolarArc = std::make_shared<FakeSolarArcService>();
    std::shared_ptr<FakePrimaryService> Primary = std::make_shared<FakePrimaryService>();
    std::shared_ptr<FakeProgressionService> Progression = std::make_shared<FakeProgressionService>();
    std::unique_ptr<TChart> Chart;
    // The names of changed properties in the order they were raised, repeats included, so a test
    // can require exactly one notice and not merely some.
    std::vector<std::string> Notices;
    // Declared after Chart and Notices so that it is destroyed before both. Its handler writes to
    // Notices through this fixture and must be gone before that list is.
    Lumo::EventSubscription<std::string> Subscription;

    // Set before any chart exists, so it already applies to the calculation a chart makes on
    // opening.
    KindFixture() { Env.Calculator->AutoComplete = true; }
    ~KindFixture() {
        // The chart is empty when a test never adopted one, as in the refusal test, so the check
        // is needed.
        if (Chart) Chart->Dispose();
    }
    // All three fakes are filled in whatever the chart type. Passing false leaves the technique
    // services as the environment supplies them, which is how the tests open a chart without its
    // service.
    VM::ChartWindowServices Services(bool withTechniqueService = true) const {
        auto services = Env.Services();
        if (withTechniqueService) {
            services.SolarArcDirectionService = SolarArc;
            services.PrimaryDirectionService = Primary;
            services.SecondaryProgressionService = Progression;
        }
        return services;
    }
    // Takes ownership of a new chart, subscribes to it and lets its opening work finish. Tests
    // must go through here before taking baselines, otherwise opening builds and calculations
    // would be counted as the effect of their change.
    void Adopt(std::unique_ptr<TChart> chart) {
        Chart = std::move(chart);
        Subscription =
            Lumo::EventSubscription<std::string>(Chart->PropertyChanged(), [this](const std::string& n) { Notices.push_back(n); });
        Env.Settle();
        // Cleared after settling and not before, so notices raised while the chart opens do not
        // enter the counts.
        Notices.clear();
    }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(Notices.begin(), Notices.end(), name));
    }
    // The defaults are the geocentric ecliptic. The origin and plane are parameters so that a test
    // can offer a chart other values and see whether it takes them.
    Lumo::ChartContracts::NatalChartParams Natal(SE::CoordinateOrigin origin = SE::CoordinateOrigin::Geocentric,
                                                 SE::ReferencePlane plane = SE::ReferencePlane::Ecliptic) const {
        return {Env.Record, Env.Record->NatalDateTime(), SE::ZodiacSystem::Tropical, origin, plane, std::nullopt};
    }
};

// Only creates the chart; the caller hands it to Adopt. Its aspects are 0 and 90, so the 90 degree
// drops in the tests use an aspect from the list.
std::unique_ptr<VM::SolarArcDirectionsChartViewModel>
MakeSolarArc(KindFixture<VM::SolarArcDirectionsChartViewModel>& f, SE::ArcMultiple multiple = SE::ArcMultiple::Whole,
             WallClock directed = KindDirectedMoment) {
    return VM::SolarArcDirectionsChartViewModel::Create(
        f.Services(), {f.Natal(), KindSolarArcSettings(multiple), directed, std::nullopt}, std::nullopt, std::nullopt,
        std::vector<double>{0, 90});
}

// Tests that need a known progressed list pass the Sun and Moon, which also keeps angles out of
// it. Without an argument the choice of bodies is left to Create.
std::unique_ptr<VM::SecondaryProgressionsChartViewModel>
MakeProgressions(KindFixture<VM::SecondaryProgressionsChartViewModel>& f,
                 std::optional<std::vector<SE::Body>> progressed = std::nullopt) {
    return VM::SecondaryProgressionsChartViewModel::Create(
        f.Services(), {f.Natal(), KindProgressionSettings(), KindDirectedMoment, std::nullopt}, std::move(progressed),
        std::nullopt, std::vector<double>{0, 90});
}

// Leaving out maxYears lets the chart open with its own limit; the saved state test passes one to
// see it carried through.
std::unique_ptr<VM::PrimaryDirectionsChartViewModel> MakePrimary(KindFixture<VM::PrimaryDirectionsChartViewModel>& f,
                                                                 bool withService = true,
                                                                 std::optional<std::int32_t> maxYears = std::nullopt) {
    return VM::PrimaryDirectionsChartViewModel::Create(f.Services(withService), {f.Natal(), KindPrimarySettings()},
                                                       std::nullopt, std::nullopt, std::vector<double>{0, 90},
                                                       std::nullopt, std::nullopt, maxYears);
}

} // namespace

// --- Solar arc directions ----------------------------------------------------------------------------

TEST(SolarArcDirectionsChart, ANewMultipleRebuildsAndRecalculatesAndASignChangeTurnsTheRotation) {
    struct Case {
        SE::ArcMultiple to;
        int forwardRotationNotices;
        bool forward;
    };
    // Going from Whole to NegativeHalf reverses the sign, so the rotation is announced once and
    // turns backward. Double stays positive, so it rebuilds just the same but says nothing about
    // rotation. Each case gets a fresh fixture and thus starts from Whole.
    for (const auto& c : {Case{SE::ArcMultiple::NegativeHalf, 1, false}, Case{SE::ArcMultiple::Double, 0, true}}) {
        KindFixture<VM::SolarArcDirectionsChartViewModel> f;
        f.Adopt(MakeSolarArc(f));
        // Baselines are taken after opening, so the plus one below is the work caused by the new
        // multiple alone.
        const auto builds = f.SolarArc->Requests.size();
        const auto calculations = f.Env.Calculator->CallCount();
        f.Chart->SolarArcSettings().Multiple().SetValue(c.to);
        f.Env.Settle();
        EXPECT_EQ(f.Count("Settings"), 1);
        EXPECT_EQ(f.Count("ForwardRotation"), c.forwardRotationNotices);
        EXPECT_EQ(f.Chart->ForwardRotation(), c.forward);
        EXPECT_EQ(f.SolarArc->Requests.size(), builds + 1);
        EXPECT_EQ(f.SolarArc->Requests.back().Settings.ArcMultiple(), c.to);
        EXPECT_EQ(f.Env.Calculator->CallCount(), calculations + 1);
    }
}

TEST(SolarArcDirectionsChart, AYearLimitAloneNeitherRebuildsNorRecalculates) {
    KindFixture<VM::SolarArcDirectionsChartViewModel> f;
    f.Adopt(MakeSolarArc(f));
    const auto builds = f.SolarArc->Requests.size();
    const auto calculations = f.Env.Calculator->CallCount();
    f.Chart->SolarArcSettings().SetMaxYears(45);
    f.Env.Settle();
    EXPECT_EQ(f.Count("MaxYears"), 1);
    // The limit has a notice of its own. Raising Settings for it would suggest that the solver's
    // inputs had changed.
    EXPECT_EQ(f.Count("Settings"), 0);
    EXPECT_EQ(f.SolarArc->Requests.size(), builds);
    EXPECT_EQ(f.Env.Calculator->CallCount(), calculations);
    EXPECT_EQ(f.Chart->MaxYears(), 45);
}

TEST(SolarArcDirectionsChart, TheRequestCarriesTheDirectedSetOfTheSolversArc) {
    KindFixture<VM::SolarArcDirectionsChartViewModel> f;
    f.Adopt(MakeSolarArc(f));
    const auto& request = f.Env.Calculator->LastRequest();
    ASSERT_TRUE(request.Directed.has_value());
    // The fake solver's displacement is the elapsed years themselves.
    EXPECT_NEAR(request.Directed->Arc, f.Chart->ElapsedYears(), 1e-12);
    // One degree per year spread over the days of a year, about 0.00274 degrees a day.
    EXPECT_NEAR(request.Directed->LongitudeSpeed, 1.0 / 365.24219, 1e-15);
    // Shows that the arc comparison above was made on a real displacement; with zero elapsed years
    // it would hold trivially.
    EXPECT_GT(f.Chart->ElapsedYears(), 30.0);
    EXPECT_TRUE(request.ParallelAspects->empty());
    // A reverse search starting at position 0 can match only there, so this is a prefix test. The
    // date that follows is checked by the identity test further down.
    EXPECT_EQ(f.Chart->Title().rfind("Solar Arc Directions \u2014 Ada \u2014 ", 0), 0u);
}

TEST(SolarArcDirectionsChart, ADateBeforeBirthShowsTheClampNotice) {
    KindFixture<VM::SolarArcDirectionsChartViewModel> f;
    f.Adopt(MakeSolarArc(f, SE::ArcMultiple::Whole, WallClock(1980, 1, 1, 12)));
    // Exactly zero and not a negative count: a directed date earlier than the birth is held at the
    // birth.
    EXPECT_EQ(f.Chart->ElapsedYears(), 0.0);
    EXPECT_EQ(f.Chart->CalculationNotice().value_or(""), VM::SolarArcDirectionsChartViewModel::ClampNoticeText);
}

TEST(SolarArcDirectionsChart, EveryDropIsTheDirectFirstPassWhateverTheWind) {
    KindFixture<VM::SolarArcDirectionsChartViewModel> f;
    f.Adopt(MakeSolarArc(f));
    for (Wind wind : {Wind::Forward, Wind::Backward}) {
        // Both winds go to the same chart. If the wind had any influence here, the two drops would
        // leave two rows.
        f.Chart->DropDraggedPromissorCmd()->Execute(KindDrop(0, 1, 90.0, wind));
    }
    const auto rows = f.Chart->Directions().Capture();
    ASSERT_EQ(rows.size(), 1u);  // the second drop selects the same direction
    EXPECT_EQ(rows[0].Mode(), SE::DirectionMode::Direct);
    EXPECT_EQ(rows[0].Occurrence(), 1);
}

TEST(SolarArcDirectionsChart, WithoutItsServiceTheChartRefusesToOpen) {
    KindFixture<VM::SolarArcDirectionsChartViewModel> f;
    try {
        // Called directly and not through Adopt, because the refusal must come from Create itself
        // and leaves no chart to dispose of.
        VM::SolarArcDirectionsChartViewModel::Create(
            f.Services(false), {f.Natal(), KindSolarArcSettings(), KindDirectedMoment, std::nullopt});
        FAIL() << "no refusal";
    } catch (const Lumo::InvalidOperationException& e) {
        // Compares the text and not the pointers. An exception of another type passes this handler
        // by and still fails the test.
        EXPECT_STREQ(e.what(), VM::SolarArcDirectionsChartViewModel::MissingServiceMessage);
    }
}

// --- Secondary progressions ------------------------------------------------------------------------

TEST(SecondaryProgressionsChart, ADropCountsThePassesOfItsCombinationBeforeTheDisplayedMoment) {
    KindFixture<VM::SecondaryProgressionsChartViewModel> f;
    // Sun to Moon at 90°: two passes before the displayed moment (about 30 years), one after.
    f.Progression->Perfections[{0, 1, 90.0}] = {5.0, 20.0, 50.0};
    f.Adopt(MakeProgressions(f, std::vector<SE::Body>{KindBody(0), KindBody(1)}));
    f.Env.Settle();
    ASSERT_FALSE(f.Progression->Requests.empty()) << KindLog(f.Env);
    struct Case {
        int significator;
        Wind wind;
        std::optional<int> occurrence;
        // Read only where no occurrence is expected, so the cases that resolve leave it null.
        const char* reason;
    };
    // With 2 passes behind the moment, a forward drop takes the next, pass 3, and a backward drop
    // the latest, pass 2. Body 2 has no entry in the table: forward gives pass 1, and backward has
    // nothing to go back to.
    for (const auto& c : {Case{1, Wind::Forward, 3, nullptr}, Case{1, Wind::Backward, 2, nullptr},
                          Case{2, Wind::Forward, 1, nullptr}, Case{2, Wind::Backward, std::nullopt, "none before this date"}}) {
        const auto text = f.Chart->Describe(KindDrop(0, c.significator, 90.0, c.wind));
        // The cases share one chart and its rows pile up, so each case compares with the size just
        // before its own drop.
        const auto before = f.Chart->Directions().Capture().size();
        f.Chart->DropDraggedPromissorCmd()->Execute(KindDrop(0, c.significator, 90.0, c.wind));
        const auto rows = f.Chart->Directions().Capture();
        if (c.occurrence) {
            ASSERT_EQ(rows.size(), before + 1);
            EXPECT_EQ(rows.back().Occurrence(), *c.occurrence);
            EXPECT_EQ(rows.back().Mode(), SE::DirectionMode::Direct);
        } else {
            EXPECT_EQ(rows.size(), before);
            ASSERT_TRUE(text.has_value());
            // The preview must give the reason, as the drop itself leaves the list unchanged.
            EXPECT_NE(text->find(c.reason), std::string::npos) << *text;
        }
    }
}

TEST(SecondaryProgressionsChart, AMomentBeyondTheScannedSpanRefusesEveryDropAsStillScanning) {
    KindFixture<VM::SecondaryProgressionsChartViewModel> f;
    f.Adopt(MakeProgressions(f, std::vector<SE::Body>{KindBody(0), KindBody(1)}));
    f.Env.Settle();
    ASSERT_NE(f.Progression->Last, nullptr) << KindLog(f.Env);
    ASSERT_EQ(f.Chart->SolverHost().Solver(), f.Progression->Last) << "the chart holds the table the test shrinks";
    // The limit stays at 360, so the table can still grow. The displayed moment, about 30 years,
    // now lies outside the scanned span and its passes cannot be counted yet.
    f.Progression->Last->Scanned = 10.0;
    const auto text = f.Chart->Describe(KindDrop(0, 1, 90.0, Wind::Forward));
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("still scanning"), std::string::npos);
    f.Chart->DropDraggedPromissorCmd()->Execute(KindDrop(0, 1, 90.0, Wind::Forward));
    // Counting in an unfinished table could give a wrong pass number, so nothing may be listed.
    EXPECT_TRUE(f.Chart->Directions().Capture().empty());
}

// A table scanned to its limit grows no further, so a moment beyond it is no reason to wait: a drop
// counts the passes of the whole table, and its preview says what the grid says of the direction.
TEST(SecondaryProgressionsChart, AMomentBeyondACompleteTableResolvesDropsOverTheWholeTable) {
    KindFixture<VM::SecondaryProgressionsChartViewModel> f;
    f.Progression->Perfections[{0, 1, 90.0}] = {5.0, 8.0};
    f.Adopt(MakeProgressions(f, std::vector<SE::Body>{KindBody(0), KindBody(1)}));
    f.Env.Settle();
    ASSERT_NE(f.Progression->Last, nullptr) << KindLog(f.Env);
    ASSERT_EQ(f.Chart->SolverHost().Solver(), f.Progression->Last);
    // Complete at ten years, short of the displayed moment.
    f.Progression->Last->Scanned = 10.0;
    // Lowering the limit as well is what separates this test from the one above: Scanned equals
    // Limit, so waiting would bring no more passes.
    f.Progression->Last->Limit = 10.0;
    struct Case {
        Wind wind;
        int occurrence;
        const char* preview;
    };
    // Both passes, at 5 and 8, count as before the moment. Forward asks for pass 3, which Solve
    // reports as beyond the span; backward asks for pass 2, which gets the plain omission, so its
    // preview simply names the direction.
    for (const auto& c : {Case{Wind::Forward, 3, "no direction: no perfection within 360 years"},
                          Case{Wind::Backward, 2, "Sun to Moon"}}) {
        const auto text = f.Chart->Describe(KindDrop(0, 1, 90.0, c.wind));
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->find("still scanning"), std::string::npos) << *text;
        EXPECT_NE(text->find(c.preview), std::string::npos) << *text;
        // Dropped twice, listed once.
        f.Chart->DropDraggedPromissorCmd()->Execute(KindDrop(0, 1, 90.0, c.wind));
        f.Chart->DropDraggedPromissorCmd()->Execute(KindDrop(0, 1, 90.0, c.wind));
        const auto rows = f.Chart->Directions().Capture();
        const auto listed = std::count_if(rows.begin(), rows.end(),
                                          [&](const auto& row) { return row.Occurrence() == c.occurrence; });
        EXPECT_EQ(listed, 1) << "pass " << c.occurrence;
    }
    // Four drops leave two rows, pass 3 and pass 2, even though the fake table solves neither.
    EXPECT_EQ(f.Chart->Directions().Capture().size(), 2u);
    // Without a pass in the whole table, a backward drop has none before the moment.
    const auto none = f.Chart->Describe(KindDrop(0, 0, 90.0, Wind::Backward));
    ASSERT_TRUE(none.has_value());
    EXPECT_NE(none->find("none before this date"), std::string::npos) << *none;
}

TEST(SecondaryProgressionsChart, TheAngleMethodAppliesOnlyWhileADiurnalAngleIsProgressed) {
    KindFixture<VM::SecondaryProgressionsChartViewModel> f;
    f.Adopt(MakeProgressions(f, std::vector<SE::Body>{KindBody(0), KindBody(1)}));
    EXPECT_FALSE(f.Chart->IsAngleMethodEnabled());
    // With only the Sun and Moon progressed, the request leaves the angles out altogether instead
    // of sending values nobody asked for.
    EXPECT_FALSE(f.Env.Calculator->LastRequest().Progressed->Angles.has_value());

    const auto catalogue = SE::EphemerisBodiesFactory::Build(SE::CoordinateOrigin::Geocentric);
    const auto angles = catalogue->FilterBodies(false, false, true, false, false, false);
    // Guards the front call below, which is undefined on an empty list.
    ASSERT_FALSE(angles.empty());
    // Goes through the list editor, so the chart has to react to a change made while it is open
    // and not only to its opening list.
    KindBodyEditor(f.Env, AS::BodyListCategory::ChartProgressed).Edit([&](auto& list) { list.push_back(angles.front()); });
    f.Env.Settle();
    EXPECT_TRUE(f.Chart->IsAngleMethodEnabled());
    // At least one, because the number of times the chart reevaluates this while settling is not
    // part of the rule.
    EXPECT_GE(f.Count("IsAngleMethodEnabled"), 1);
    EXPECT_TRUE(f.Env.Calculator->LastRequest().Progressed->Angles.has_value());
}

TEST(SecondaryProgressionsChart, TheAspectAnglesAreTheSolversKeyAndTheYearLimitIsNot) {
    KindFixture<VM::SecondaryProgressionsChartViewModel> f;
    f.Adopt(MakeProgressions(f));
    const auto builds = f.Progression->Requests.size();
    const auto calculations = f.Env.Calculator->CallCount();
    // The limit comes first, so the same baseline still holds for the aspect change that follows.
    f.Chart->ProgressionSettings().SetMaxYears(30);
    f.Env.Settle();
    EXPECT_EQ(f.Progression->Requests.size(), builds);
    EXPECT_EQ(f.Env.Calculator->CallCount(), calculations);
    EXPECT_EQ(f.Count("MaxYears"), 1);

    // Guards the back call on the next line, which needs at least one editor.
    ASSERT_FALSE(f.Env.Editors->AspectEditors.empty());
    f.Env.Editors->AspectEditors.back()->Edit([](auto& list) { list.push_back(120.0); });
    f.Env.Settle();
    EXPECT_EQ(f.Progression->Requests.size(), builds + 1);
    // The opening aspects 0 and 90 plus the added 120. The new table has to be keyed on the full
    // list, since passes are looked up by aspect.
    ASSERT_EQ(f.Progression->Requests.back().Aspects->size(), 3u);
}

// --- Primary directions ------------------------------------------------------------------------------

TEST(PrimaryDirectionsChart, TheWindOfADropGivesItsMode) {
    KindFixture<VM::PrimaryDirectionsChartViewModel> f;
    f.Adopt(MakePrimary(f));
    for (auto [wind, mode] : {std::pair{Wind::Forward, SE::DirectionMode::Direct},
                              std::pair{Wind::Backward, SE::DirectionMode::Converse}}) {
        // Resolving is static and needs only the drop: the wind selects the mode and the
        // occurrence is 1 both ways, with no table to consult.
        const auto tuple = VM::PrimaryDirectionsChartViewModel::ResolveDropTuple(KindDrop(0, 1, 90.0, wind));
        EXPECT_EQ(tuple.Mode(), mode);
        EXPECT_EQ(tuple.Occurrence(), 1);
        f.Chart->DropDraggedPromissorCmd()->Execute(KindDrop(0, 1, 90.0, wind));
    }
    // The same pair and aspect give two rows because the mode is part of a direction's identity.
    // In the solar arc test the same two winds leave one.
    EXPECT_EQ(f.Chart->Directions().Capture().size(), 2u);
}

TEST(PrimaryDirectionsChart, AYearLimitAloneNeitherRebuildsNorRecalculates) {
    KindFixture<VM::PrimaryDirectionsChartViewModel> f;
    f.Adopt(MakePrimary(f));
    const auto builds = f.Primary->Requests.size();
    const auto calculations = f.Env.Calculator->CallCount();
    f.Chart->DirectionSettings().SetMaxYears(50);
    f.Env.Settle();
    EXPECT_EQ(f.Count("MaxYears"), 1);
    EXPECT_EQ(f.Count("Settings"), 0);
    // The solver request is unaffected by the limit, as with the other two kinds.
    EXPECT_EQ(f.Primary->Requests.size(), builds);
    EXPECT_EQ(f.Env.Calculator->CallCount(), calculations);
}

TEST(PrimaryDirectionsChart, AFrameSwitchTellsTheWheelAndRebuilds) {
    KindFixture<VM::PrimaryDirectionsChartViewModel> f;
    f.Adopt(MakePrimary(f));
    EXPECT_TRUE(f.Chart->OffersAspectPoints());
    const auto builds = f.Primary->Requests.size();
    f.Chart->DirectionSettings().Frame().SetValue(SE::DirectionFrame::Mundane);
    f.Env.Settle();
    // Exactly one of each: the frame and the aspect points depend on the settings but are
    // announced under their own names for whoever follows those alone.
    for (const char* name : {"Settings", "DirectionFrame", "OffersAspectPoints"}) EXPECT_EQ(f.Count(name), 1) << name;
    EXPECT_FALSE(f.Chart->OffersAspectPoints());
    // The frame is part of the solver request, so unlike a year limit it cannot change without a
    // new solver.
    EXPECT_EQ(f.Primary->Requests.size(), builds + 1);
    EXPECT_EQ(f.Primary->Requests.back().Settings.Frame(), SE::DirectionFrame::Mundane);
}

TEST(PrimaryDirectionsChart, WithoutItsServiceTheChartOpensWithDraggingAndCalculatingOff) {
    KindFixture<VM::PrimaryDirectionsChartViewModel> f;
    // Solar arc directions throw in this situation. This kind opens, so everything that depends on
    // the solver has to report itself as off.
    f.Adopt(MakePrimary(f, /*withService*/ false));
    EXPECT_FALSE(f.Chart->SolverHost().IsEnabled());
    EXPECT_FALSE(f.Chart->SupportsBodyDrag());
    EXPECT_FALSE(f.Chart->Directions().CalculateDirectionsCmd()->CanExecute({}));
    // The wheel itself is still calculated; only the directions need the service.
    EXPECT_GE(f.Env.Calculator->CallCount(), 1u);
}

TEST(PrimaryDirectionsChart, OpensGeocentricAndEclipticWithAClampedYearLimit) {
    KindFixture<VM::PrimaryDirectionsChartViewModel> f;
    // Everything passed here is outside what the chart keeps: the heliocentric origin and
    // equatorial plane are replaced, and 500 years come down to 360.
    f.Adopt(VM::PrimaryDirectionsChartViewModel::Create(
        f.Services(), {f.Natal(SE::CoordinateOrigin::Heliocentric, SE::ReferencePlane::Equatorial), KindPrimarySettings()},
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 500));
    EXPECT_EQ(f.Chart->CoordinateOrigin(), SE::CoordinateOrigin::Geocentric);
    EXPECT_EQ(f.Chart->ReferencePlane(), SE::ReferencePlane::Ecliptic);
    EXPECT_EQ(f.Chart->DirectionSettings().MaxYears(), 360);
}

// --- What every directed kind takes from its chart type ----------------------------------------------

// The kind's own orientation setting is the only one turned to Zodiac, so a kind reading another
// kind's setting opens with Horizon. The title ends with the directed moment, or with the natal one
// for the kind whose time steps move the natal moment.
template <class TChart, class TMake>
void ExpectKindIdentity(TMake make, Lumo::ChartContracts::ChartOrientation AS::ChartSettings::*own,
                        const std::string& kindText, bool titledByNatalMoment, const std::string& icon) {
    using Lumo::ChartContracts::ChartOrientation;
    KindFixture<TChart> f;
    // Applied before the chart is made, so the orientation it opens with is the one under test.
    f.Env.Settings->Apply([own](AS::ChartSettings& settings) {
        for (auto member : {&AS::ChartSettings::MundaneOrientation, &AS::ChartSettings::NatalOrientation,
                            &AS::ChartSettings::TransitOrientation, &AS::ChartSettings::PrimaryDirectionsOrientation,
                            &AS::ChartSettings::SolarArcDirectionsOrientation,
                            &AS::ChartSettings::SecondaryProgressionsOrientation})
            settings.*member = ChartOrientation::Horizon;
        // Has to follow the loop, which sets this member to Horizon along with the others.
        settings.*own = ChartOrientation::Zodiac;
    });
    f.Adopt(make(f));
    const WallClock titled = titledByNatalMoment ? f.Env.Record->NatalDateTime() : KindDirectedMoment;
    // The icon key is printed to tell which kind failed, as all of them run through this one
    // function.
    EXPECT_EQ(f.Chart->Orientation(), ChartOrientation::Zodiac) << icon;
    EXPECT_EQ(f.Chart->IconGeometryKey(), icon);
    // The expected text uses the same formatter as its reference, so this checks which moment the
    // title shows and not how a date is written.
    EXPECT_EQ(f.Chart->Title(), kindText + " \u2014 Ada \u2014 " + VM::ChartMomentText::FormatShortDateTime(titled));
}

TEST(DirectedChartKinds, EachKindTakesItsTitleIconAndOrientationFromItsChartType) {
    // Lambdas and not the functions themselves, because a function passed as an argument loses its
    // default parameters.
    ExpectKindIdentity<VM::SolarArcDirectionsChartViewModel>(
        [](auto& f) { return MakeSolarArc(f); }, &AS::ChartSettings::SolarArcDirectionsOrientation,
        "Solar Arc Directions", false, "SolarArcDirectionsChartGeometry");
    ExpectKindIdentity<VM::SecondaryProgressionsChartViewModel>(
        [](auto& f) { return MakeProgressions(f); }, &AS::ChartSettings::SecondaryProgressionsOrientation,
        "Secondary Progressions", false, "SecondaryProgressionsChartGeometry");
    ExpectKindIdentity<VM::PrimaryDirectionsChartViewModel>(
        [](auto& f) { return MakePrimary(f); }, &AS::ChartSettings::PrimaryDirectionsOrientation,
        "Primary Directions", true, "PrimaryDirectionsChartGeometry");
}

// --- Saved states --------------------------------------------------------------------------------------

TEST(DirectedChartStates, EachKindReopensWithItsListsDirectionsAndYearLimit) {
    KindFixture<VM::SolarArcDirectionsChartViewModel> f;
    f.Adopt(MakeSolarArc(f));
    f.Chart->SolarArcSettings().SetMaxYears(33);
    f.Chart->DropDraggedPromissorCmd()->Execute(KindDrop(0, 1, 90.0, Wind::Forward));
    // Captured after the limit and the drop, so the state holds both. The original chart stays
    // open for the comparisons below.
    const auto saved = f.Chart->CaptureState();
    auto reopened = Lumo::Controls::Charts::ChartViewModelFactory::Create(f.Services(), saved);
    // The factory picks the kind from the saved state and returns a common base, so the cast also
    // proves that it picked the right one.
    auto* solarArc = dynamic_cast<VM::SolarArcDirectionsChartViewModel*>(reopened.get());
    ASSERT_NE(solarArc, nullptr);
    EXPECT_EQ(solarArc->MaxYears(), 33);
    EXPECT_EQ(solarArc->Directions().Capture(), f.Chart->Directions().Capture());
    EXPECT_EQ(solarArc->ChartBodies(), f.Chart->ChartBodies());
    EXPECT_EQ(solarArc->NatalBodies(), f.Chart->NatalBodies());
    EXPECT_EQ(solarArc->ChartDateTime(), f.Chart->ChartDateTime());
    // Capturing again must give an equal state. This covers whatever the state compares beyond the
    // members checked one by one above.
    EXPECT_EQ(solarArc->CaptureState(), saved);
    // The reopened chart was never adopted, so the fixture will not dispose of it.
    reopened->Dispose();

    KindFixture<VM::PrimaryDirectionsChartViewModel> p;
    // The limit arrives through Create here and through the settings in the other two kinds, so
    // both ways into the saved state are used.
    p.Adopt(MakePrimary(p, true, 70));
    // A backward drop gives a converse row, so the mode has to survive the round trip as well.
    p.Chart->DropDraggedPromissorCmd()->Execute(KindDrop(0, 1, 90.0, Wind::Backward));
    const auto primarySaved = p.Chart->CaptureState();
    auto primary = Lumo::Controls::Charts::ChartViewModelFactory::Create(p.Services(), primarySaved);
    EXPECT_EQ(primary->CaptureState(), primarySaved);
    primary->Dispose();

    KindFixture<VM::SecondaryProgressionsChartViewModel> s;
    s.Adopt(MakeProgressions(s));
    // Nothing is dropped on this chart, so its state covers a changed limit with no added
    // direction.
    s.Chart->ProgressionSettings().SetMaxYears(12);
    const auto progressionSaved = s.Chart->CaptureState();
    auto progressions = Lumo::Controls::Charts::ChartViewModelFactory::Create(s.Services(), progressionSaved);
    EXPECT_EQ(progressions->CaptureState(), progressionSaved);
    progressions->Dispose();
}
