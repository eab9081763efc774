// The factory rebuilds a chart of the saved state's kind with the saved members, and refuses what it
// cannot build with a message that says so.
#include "ChartTestEnvironment.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"
#include "Controls.Charts.ViewModels/NatalChartViewModel.h"
#include "Controls.Charts.ViewModels/TransitChartViewModel.h"
#include "Controls.Charts.Windows/ChartViewModelFactory.h"
#include "Controls.Charts/WindowStates/ChartParamsCheck.h"
#include "Controls.Charts.ViewModels/PrimaryDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SolarArcDirectionsChartViewModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace ChartTests {
namespace {

using namespace Lumo::ChartContracts;
using namespace Lumo::Controls::Charts;
using namespace Lumo::SwissEphemeris;

// Serves as the moment of the mundane and transit charts, and is passed as the extra moment that
// the solar arc and progression parameters take besides the natal ones.
const WallClockDateTime Later{2025, 3, 1, 9, 0};

// Several of these choices are read back from the rebuilt charts: Koch houses, weeks as the step
// unit and the parallel display All. A factory that dropped the saved display would show up in
// those comparisons.
ChartDisplayState Display() {
    return ChartDisplayState(ChartOrientation::Horizon, HouseSystem::Koch, CoordinateDisplayFormat::CycleAngles, true,
                             true, ParallelAspectDisplay::All, TimeStepUnit::Weeks);
}

// googletest constructs a new fixture for each test, so each one works with its own
// ChartEnvironment and its changes do not reach the next test.
class FactoryTest : public ::testing::Test {
protected:
    // Takes the record and its own date from the same environment, so every call within one test
    // describes the same chart. That lets a test build a state from one call and compare
    // BuildParams() with a second.
    NatalChartParams Natal() const {
        return NatalChartParams(env.Record, env.Record->NatalDateTime(), ZodiacSystem::Tropical,
                                CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    }
    // Only the number is set. The tests recognise the body in a rebuilt chart by that 4 and look
    // at no other member.
    static Body Mars() {
        Body mars;
        mars.Nbr = 4;
        return mars;
    }
    ChartEnvironment env;
};

TEST_F(FactoryTest, ASavedNatalChartComesBackWithItsMembers) {
    // The angle 120 is listed twice on purpose of the comparison below: a factory or chart that
    // removed duplicates would return {120} and fail against {120, 120}.
    const ChartWindowState state = NatalChartWindowState(Display(), Natal(), std::vector<Body>{Mars()},
                                                         std::vector<double>{120, 120});
    auto chart = ChartViewModelFactory::Create(env.Services(), state);
    // Create returns a pointer to a common base, so the kind is checked by the cast. It gives null
    // for another kind, and the assertion then ends the test before the pointer is used.
    auto* natal = dynamic_cast<VM::NatalChartViewModel*>(chart.get());
    ASSERT_NE(natal, nullptr);
    // This is an assertion and not an expectation because the next line indexes the list, which
    // would be undefined for an empty one.
    ASSERT_EQ(natal->ChartBodies().size(), 1u);
    EXPECT_EQ(natal->ChartBodies()[0].Nbr, 4);
    EXPECT_EQ(natal->AspectAngleList(), (std::vector<double>{120, 120}));
    EXPECT_EQ(natal->HouseSystem(), HouseSystem::Koch);
    EXPECT_EQ(natal->TimeStepUnit(), TimeStepUnit::Weeks);
    EXPECT_EQ(natal->BuildParams(), Natal());
    // The chart starts its first calculation on its own.
    env.Settle();
    EXPECT_GT(env.Calculator->CallCount(), 0u);
}

TEST_F(FactoryTest, MissingListsArePassedAsMissingAndTheChartSeedsItsDefaults) {
    // The two std::nullopt stand where the test above passes its bodies and angles. They mean that
    // nothing was saved, which is a different value from a saved but empty list.
    const NatalChartWindowState saved(Display(), Natal(), std::nullopt, std::nullopt);
    auto chart = ChartViewModelFactory::Create(env.Services(), ChartWindowState(saved));
    // The yardstick is made without the factory and without any lists, so it holds what a new
    // chart seeds for itself. Bodies are compared by count only, angles as whole lists.
    auto fresh = VM::NatalChartViewModel::Create(env.Services(), Natal());
    EXPECT_FALSE(chart->ChartBodies().empty());
    EXPECT_EQ(chart->ChartBodies().size(), fresh->ChartBodies().size());
    EXPECT_EQ(chart->AspectAngleList(), fresh->AspectAngleList());
}

TEST_F(FactoryTest, SavedMundaneAndTransitChartsComeBackAsTheirKindsWithTheSavedMembers) {
    // Both parameter sets hold the same shared Location, so the place is one object however many
    // charts and states refer to it.
    const auto place = std::make_shared<Location>("Paris", "Europe/Paris", 48.85, 2.35, 100.0);
    const MundaneChartParams mundaneParams(Later, place, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                           ReferencePlane::Ecliptic);
    const TransitChartParams transitParams(Later, place, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                           ReferencePlane::Ecliptic, env.Record, env.Record->NatalDateTime());
    Body venus;
    venus.Nbr = 3;
    // The display's parallel choice (All) differs from the settings default: it must survive, which it
    // does only when the factory passes no separate parallel-aspect display of its own.
    ASSERT_NE(env.Settings->Current()->DefaultParallelAspectDisplay, ParallelAspectDisplay::All);

    // The saved state is written as its concrete record and converts to ChartWindowState for the
    // call. The kind of chart therefore follows from the record's type alone, with no separate
    // kind value to keep in step.
    auto mundane = ChartViewModelFactory::Create(
        env.Services(), MundaneChartWindowState(Display(), mundaneParams, std::vector<Body>{Mars()},
                                                std::vector<double>{0, 90}));
    auto* mundaneChart = dynamic_cast<VM::MundaneChartViewModel*>(mundane.get());
    ASSERT_NE(mundaneChart, nullptr);
    EXPECT_EQ(mundaneChart->BuildParams(), mundaneParams);
    ASSERT_EQ(mundaneChart->ChartBodies().size(), 1u);
    EXPECT_EQ(mundaneChart->ChartBodies()[0].Nbr, 4);
    EXPECT_EQ(mundaneChart->AspectAngleList(), (std::vector<double>{0, 90}));
    EXPECT_EQ(mundaneChart->ParallelAspectDisplay(), ParallelAspectDisplay::All);
    EXPECT_EQ(mundaneChart->HouseSystem(), HouseSystem::Koch);
    EXPECT_EQ(mundaneChart->TimeStepUnit(), TimeStepUnit::Weeks);

    // A transit state has two body lists of the same type, first the chart's own and then the
    // natal ones. Exchanging them would still compile, so they hold different bodies: 4 must come
    // back in ChartBodies() and 3 in NatalBodyList().
    auto transit = ChartViewModelFactory::Create(
        env.Services(), TransitChartWindowState(Display(), transitParams, std::vector<Body>{Mars()},
                                                std::vector<Body>{venus}, std::vector<double>{60}));
    auto* transitChart = dynamic_cast<VM::TransitChartViewModel*>(transit.get());
    ASSERT_NE(transitChart, nullptr);
    EXPECT_EQ(transitChart->BuildParams(), transitParams);
    ASSERT_EQ(transitChart->ChartBodies().size(), 1u);
    EXPECT_EQ(transitChart->ChartBodies()[0].Nbr, 4);
    ASSERT_EQ(transitChart->NatalBodyList().size(), 1u);
    EXPECT_EQ(transitChart->NatalBodyList()[0].Nbr, 3);
    EXPECT_EQ(transitChart->AspectAngleList(), (std::vector<double>{60}));
    EXPECT_EQ(transitChart->ParallelAspectDisplay(), ParallelAspectDisplay::All);
    EXPECT_EQ(transitChart->TimeStepUnit(), TimeStepUnit::Weeks);

    // Both start calculating on their own.
    env.Settle();
    // The two charts share the environment's calculator, so its count covers both. At least one
    // call from each gives 2; a lower bound is used because a chart may calculate more than once.
    EXPECT_GE(env.Calculator->CallCount(), 2u);

    // Missing lists stay missing: the charts seed the same defaults as new charts of their kinds.
    auto bare = ChartViewModelFactory::Create(
        env.Services(), TransitChartWindowState(Display(), transitParams, std::nullopt, std::nullopt, std::nullopt));
    // Built from the same parameters as the bare chart, so the only difference between the two is
    // the way they were made.
    auto fresh = VM::TransitChartViewModel::Create(env.Services(), transitParams);
    auto* bareTransit = dynamic_cast<VM::TransitChartViewModel*>(bare.get());
    ASSERT_NE(bareTransit, nullptr);
    EXPECT_FALSE(bareTransit->ChartBodies().empty());
    EXPECT_EQ(bareTransit->ChartBodies().size(), fresh->ChartBodies().size());
    EXPECT_EQ(bareTransit->NatalBodyList().size(), fresh->NatalBodyList().size());
    EXPECT_EQ(bareTransit->AspectAngleList(), fresh->AspectAngleList());
}

TEST_F(FactoryTest, ASavedChartOfANatalSideKindWithoutItsRecordIsRefusedByName) {
    // A chart file may carry "NatalRecord": null; the natal chart and the three directed kinds are
    // refused before any view model is built, naming the missing member.
    const NatalChartParams noRecord(nullptr, env.Record->NatalDateTime(), ZodiacSystem::Tropical,
                                    CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    // All four states wrap the same parameters with the null record; the directed kinds carry them
    // nested inside their own, so the check has to look one level deeper there. The settings given
    // as {} are value-initialized and play no part in the outcome.
    const ChartWindowState states[] = {
        NatalChartWindowState(Display(), noRecord, std::nullopt, std::nullopt),
        PrimaryDirectionsChartWindowState(
            Display(),
            PrimaryDirectionsChartParams(noRecord, PrimaryDirectionSettings(DirectionMethod{}, DirectionFrame{},
                                                                            DirectionLatitudeMode{}, ConverseDefinition{},
                                                                            DirectionKey::UserDefined, 1.0,
                                                                            YearReckoning{})),
            std::nullopt, std::nullopt, std::nullopt, std::nullopt, 90),
        SolarArcDirectionsChartWindowState(
            Display(),
            SolarArcDirectionsChartParams(noRecord,
                                          SolarArcDirectionSettings(SolarArcRate::UserDefined, 1.0, ProgressionDayType{},
                                                                    ArcMultiple{}, YearReckoning{}),
                                          Later, std::nullopt),
            std::nullopt, std::nullopt, std::nullopt, std::nullopt, 90),
        SecondaryProgressionsChartWindowState(
            Display(),
            SecondaryProgressionsChartParams(noRecord,
                                             SecondaryProgressionSettings(SecondaryProgressionRate::UserDefined, 1.0,
                                                                          ProgressionDayType{}, ProgressedAngleMethod{},
                                                                          YearReckoning{}),
                                             Later, std::nullopt),
            std::nullopt, std::nullopt, std::nullopt, std::nullopt, 90),
    };
    for (const ChartWindowState& state : states) {
        // The trace shows which kind failed. index() is the position of the held type among the
        // alternatives of ChartWindowState, which need not be the position in this array.
        SCOPED_TRACE(state.index());
        try {
            // The check is called directly, without the factory. Reaching the next line means that
            // nothing was thrown; an exception of an unrelated type passes the catch and is
            // reported by googletest as a failure.
            ChartParamsCheck::RequirePlaceAndRecord(state);
            ADD_FAILURE() << "a chart without its natal record was let through";
        } catch (const Lumo::ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "NatalRecord");
            // Compares characters. Both sides are C strings, so EXPECT_EQ would compare their
            // addresses instead.
            EXPECT_STREQ(e.what(), ChartParamsCheck::MissingNatalRecord);
        }
    }
}

TEST_F(FactoryTest, DirectedKindsAreBuiltWithTheirYearLimitOrRefusedWithoutTheirService) {
    const NatalChartParams natal = Natal();
    // A null message marks a state that must open; otherwise message is the exact text with which
    // the factory has to refuse it.
    struct Case {
        ChartWindowState state;
        const char* message;
    };
    // The last number of each state is its year limit. The primary directions state asks for 500,
    // more than such a chart accepts, while the two refused kinds ask for 90, so their limit
    // cannot be mistaken for the cause.
    const Case cases[] = {
        {PrimaryDirectionsChartWindowState(
             Display(),
             PrimaryDirectionsChartParams(natal, PrimaryDirectionSettings(DirectionMethod{}, DirectionFrame{},
                                                                          DirectionLatitudeMode{}, ConverseDefinition{},
                                                                          DirectionKey::UserDefined, 1.0,
                                                                          YearReckoning{})),
             std::nullopt, std::nullopt, std::nullopt, std::nullopt, 500),
         nullptr},
        {SolarArcDirectionsChartWindowState(
             Display(),
             SolarArcDirectionsChartParams(natal,
                                           SolarArcDirectionSettings(SolarArcRate::UserDefined, 1.0,
                                                                     ProgressionDayType{}, ArcMultiple{},
                                                                     YearReckoning{}),
                                           Later, std::nullopt),
             std::nullopt, std::nullopt, std::nullopt, std::nullopt, 90),
         VM::SolarArcDirectionsChartViewModel::MissingServiceMessage},
        {SecondaryProgressionsChartWindowState(
             Display(),
             SecondaryProgressionsChartParams(natal,
                                              SecondaryProgressionSettings(SecondaryProgressionRate::UserDefined, 1.0,
                                                                           ProgressionDayType{},
                                                                           ProgressedAngleMethod{}, YearReckoning{}),
                                              Later, std::nullopt),
             std::nullopt, std::nullopt, std::nullopt, std::nullopt, 90),
         VM::SecondaryProgressionsChartViewModel::MissingServiceMessage},
    };
    // The test's services carry no solar-arc or progression service: those kinds refuse with their
    // own message; a primary directions chart opens without its service, its year limit clamped.
    for (const Case& c : cases) {
        if (!c.message) {
            auto chart = ChartViewModelFactory::Create(env.Services(), c.state);
            auto* primary = dynamic_cast<VM::PrimaryDirectionsChartViewModel*>(chart.get());
            ASSERT_NE(primary, nullptr);
            // The saved 500 comes back as 360: a limit that is too high is lowered to the maximum
            // and does not make the state invalid.
            EXPECT_EQ(primary->DirectionSettings().MaxYears(), 360);
            EXPECT_FALSE(primary->SupportsBodyDrag());
            // This test never lets the started work settle through env.Settle(), so the chart is
            // disposed explicitly before its pointer goes out of scope at the continue.
            chart->Dispose();
            continue;
        }
        // Placed after the branch above because message is null there; from here on it is a real
        // string, which the comparison in the catch also depends on.
        SCOPED_TRACE(c.message);
        try {
            ChartViewModelFactory::Create(env.Services(), c.state);
            ADD_FAILURE() << "the factory built a kind without its service";
        } catch (const Lumo::InvalidOperationException& error) {
            // Wrapping what() in a std::string makes this a comparison of text and not of two
            // pointers.
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// Converts into a state record only by failing: assigning it leaves the state without any record.
struct FailingRecord {
    // emplace first destroys the record the variant holds and then constructs the new one from
    // this object. The conversion throws in the middle of that, when the old record is already
    // gone and no new one exists.
    operator NatalChartWindowState() const { throw Lumo::InvalidOperationException("no record"); }
};

TEST_F(FactoryTest, AStateWithoutAKnownRecordOrNoStateIsRefusedAsAnInvalidArgument) {
    ChartWindowState state = NatalChartWindowState(Display(), Natal(), std::nullopt, std::nullopt);
    EXPECT_THROW(state.emplace<NatalChartWindowState>(FailingRecord{}), Lumo::InvalidOperationException);
    // The standard permits a variant to lose its value after such a throw but does not promise it,
    // so the condition that the rest of the test relies on is asserted.
    ASSERT_TRUE(state.valueless_by_exception());
    try {
        // The factory has to notice the missing record itself: std::visit on such a state throws
        // std::bad_variant_access, which the catch below does not take.
        ChartViewModelFactory::Create(env.Services(), state);
        ADD_FAILURE() << "a state without a record was accepted";
    } catch (const Lumo::ArgumentException& error) {
        EXPECT_EQ(std::string(error.what()), "The state's record type, ChartWindowState, is not one this factory constructs.");
        EXPECT_EQ(error.ParamName(), "state");
    }
    // The sentence is the same as above with another name put in. With no record held there is no
    // record type to name, which is why the first refusal speaks of ChartWindowState itself.
    EXPECT_EQ(ChartViewModelFactory::RecordTypeRefusal("NatalChartWindowStateSubtype"),
              "The state's record type, NatalChartWindowStateSubtype, is not one this factory constructs.");

    try {
        // The cast gives the null its pointer type and so selects the overload that takes the
        // state by pointer; a reference could not stand for a missing state.
        ChartViewModelFactory::Create(env.Services(), static_cast<const ChartWindowState*>(nullptr));
        ADD_FAILURE() << "a missing state was accepted";
    } catch (const Lumo::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "state");
    }
}

TEST_F(FactoryTest, FailuresOfTheChartsConstructionReachTheCallerUnchanged) {
    auto services = env.Services();
    // services is a copy, so removing the member here leaves the environment's own services as
    // they were.
    services.NatalRecordsDataService = nullptr;
    const ChartWindowState state = NatalChartWindowState(Display(), Natal(), std::nullopt, std::nullopt);
    try {
        // The state is complete, record included, so the missing service is the only reason left
        // for a refusal. The message must be the chart's own, not one that the factory has wrapped
        // or replaced.
        ChartViewModelFactory::Create(services, state);
        ADD_FAILURE() << "a natal chart without natal records was built";
    } catch (const Lumo::InvalidOperationException& error) {
        // rfind with position 0 can match only at the very start, so the result is 0 exactly when
        // the message begins with these words. The remainder of the text is left open.
        EXPECT_EQ(std::string(error.what()).rfind("Natal charts", 0), 0u);
    }
}

} // namespace
} // namespace ChartTests
