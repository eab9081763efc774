// Transiting charts: the editable moment with its pin, keeping the instant across a change of
// location, set to now, and the mundane and transit kinds' own request, state, title, file name and
// chart information.
#include "ChartTestEnvironment.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/ChartMomentText.h"
#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"
#include "Controls.Charts.ViewModels/TransitChartViewModel.h"
#include "Controls.Charts/WindowStates/MundaneChartWindowState.h"
#include "Controls.Charts/WindowStates/TransitChartWindowState.h"
#include "TestSupport/Await.h"

#include <gtest/gtest.h>

namespace ChartTests {
namespace {

using namespace std::chrono_literals;
using Lumo::ChartContracts::MundaneChartParams;
using Lumo::ChartContracts::TransitChartParams;
using LocationPtr = std::shared_ptr<SE::Location>;

class FakeLocations final : public AS::ReferenceData::Interfaces::ILocationsDataService {
public:
    Lumo::ObservableList<LocationPtr>& Items() override { return m_items; }
    QCoro::Task<void> LoadAsync() override { co_return; }
    // Gives the items straight back and leaves m_items as it was, so a save never alters the list
    // the tests set up.
    QCoro::Task<ItemList> SaveAsync(ItemList items) override { co_return items; }

private:
    Lumo::ObservableList<LocationPtr> m_items;
};

// Every location gets the same coordinates, so two of them differ only in name and zone. A clock
// that moves when a test switches location therefore comes from the zone alone.
LocationPtr MakeListedLocation(std::string name, std::string zone) {
    return std::make_shared<SE::Location>(std::move(name), std::move(zone), 51.5, 0.0, 10.0);
}

// Shared fixture. Tests open a chart through Mundane or Transit, which return it already settled,
// then act on it and check its properties, the names it raised and the requests the calculator
// recorded.
class TransitingChartTest : public ::testing::Test {
protected:
    ChartEnvironment env;
    std::shared_ptr<FakeLocations> locations = std::make_shared<FakeLocations>();
    // Kept as members because the tests compare locations by pointer: the chart has to hand back
    // this very object, not an equal one.
    LocationPtr newYork = MakeListedLocation("New York", "America/New_York");
    LocationPtr london = MakeListedLocation("London", "Europe/London");

    // Work the ended charts left waiting resumes on the next event processing and finishes there.
    void TearDown() override { ChartEnvironment::Process(); }

    // Members are initialised before this body runs, so the list and both locations already exist.
    // Both must be listed, since a location that is not in the list leaves SelectedLocation null.
    TransitingChartTest() {
        locations->Items().Add(newYork);
        locations->Items().Add(london);
    }

    // Starts from the environment's services and swaps in the fake locations. The result is
    // returned by value, so a test can take another service out of its own copy without affecting
    // other charts.
    VM::ChartWindowServices Services() const {
        auto services = env.Services();
        services.LocationsDataService = locations;
        return services;
    }

    // A null location means New York, and an empty pin opens the chart with nothing but a wall
    // clock reading.
    std::unique_ptr<VM::MundaneChartViewModel> Mundane(SE::WallClockDateTime local,
                                                       std::optional<SE::DateTimeUTC> pinned = std::nullopt,
                                                       LocationPtr location = nullptr) {
        auto chart = VM::MundaneChartViewModel::Create(
            Services(),
            MundaneChartParams(local, location ? location : newYork, SE::ZodiacSystem::Tropical,
                               SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic, pinned),
            std::nullopt, std::vector<double>{0, 90});
        // Settling here gets the opening calculation out of the way, so a call count taken by a
        // test afterwards rises only through what that test does.
        env.Settle();
        return chart;
    }

    // The natal side is the environment's own record at its natal date and time, while the transit
    // moment is read in New York. There is no pin argument, so these charts open from the wall
    // clock.
    std::unique_ptr<VM::TransitChartViewModel> Transit(SE::WallClockDateTime local) {
        auto chart = VM::TransitChartViewModel::Create(
            Services(), TransitChartParams(local, newYork, SE::ZodiacSystem::Tropical, SE::CoordinateOrigin::Geocentric,
                                           SE::ReferencePlane::Ecliptic, env.Record, env.Record->NatalDateTime()),
            std::nullopt, std::nullopt, std::vector<double>{0, 90});
        env.Settle();
        return chart;
    }

    // The handler keeps names by reference, so the vector must stay alive for as long as the chart
    // can raise a change. Names are appended in the order raised, repeats included.
    static std::vector<std::string>& Listen(VM::ChartViewModelBase& chart, std::vector<std::string>& names) {
        chart.PropertyChanged().Subscribe([&names](const std::string& name) { names.push_back(name); });
        return names;
    }
    // Drops names such as Location or Title but keeps order and repeats. Comparing the result with
    // an exact list therefore also proves that each moment property was raised once and in that
    // order.
    static std::vector<std::string> MomentNames(const std::vector<std::string>& names) {
        std::vector<std::string> moment;
        for (const auto& name : names)
            if (name == "ChartDate" || name == "ChartTime" || name == "ChartDateTime") moment.push_back(name);
        return moment;
    }
};

// ------------------------------------------------------------------------------------------------
// Keeping the instant across a change of location

struct ZoneCase {
    // Becomes the suffix of the generated test name, so it must be unique within the suite and
    // hold only characters GoogleTest accepts there.
    const char* name;
    SE::WallClockDateTime local;
    // True opens the chart with the instant already pinned; false makes the chart work the instant
    // out from the wall clock and the old zone when the location changes.
    bool pinned;
    SE::WallClockDateTime expectedLondon;
};

class ZoneChangeTest : public TransitingChartTest, public ::testing::WithParamInterface<ZoneCase> {};

// Works out the instant from the New York reading independently of the chart, then switches to
// London. The clock must show the same instant in the new zone and the pin must hold it, whether
// or not the chart was pinned before.
TEST_P(ZoneChangeTest, TheSkyStaysAndTheClockMoves) {
    const ZoneCase& c = GetParam();
    const SE::DateTimeUTC instant(c.local, "America/New_York", SE::AmbiguousTimeResolution::Default);
    auto chart = Mundane(c.local, c.pinned ? std::optional<SE::DateTimeUTC>(instant) : std::nullopt);
    std::vector<std::string> names;
    Listen(*chart, names);

    chart->SetSelectedLocation(london);

    EXPECT_EQ(chart->ChartDateTime(), c.expectedLondon);
    ASSERT_TRUE(chart->PinnedDateTimeUtc().has_value());
    // Exact equality is intended: the sky must be the same one, not one that is merely close.
    EXPECT_EQ(chart->PinnedDateTimeUtc()->JulianDayNbr(), instant.JulianDayNbr());
    // Date, time and the combined value are each raised once, even in cases where the calendar
    // date stays the same.
    EXPECT_EQ(MomentNames(names), (std::vector<std::string>{"ChartDate", "ChartTime", "ChartDateTime"}));
    EXPECT_EQ(chart->Location(), london);
    EXPECT_EQ(chart->SelectedLocation(), london);
    // The recalculation asks for the same sky under the new place.
    env.Settle();
    EXPECT_EQ(env.Calculator->LastRequest().Primary.LocalDateTime(), c.expectedLondon);
    EXPECT_EQ(env.Calculator->LastRequest().Primary.DateTimeUtc()->JulianDayNbr(), instant.JulianDayNbr());
    EXPECT_NE(chart->Title().find("London"), std::string::npos);
}

// In winter New York is five hours behind UTC and London is on UTC, so 12:00 becomes 17:00. On 20
// March New York is four hours behind, giving 16:00. On 3 November London is back on UTC, so the
// first 01:30, at 05:30 UTC, reads 05:30; taking the second 01:30 would give 06:30.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoneChangeTest,
    ::testing::Values(ZoneCase{"WinterNoonUnpinned", SE::WallClockDateTime(2024, 1, 15, 12, 0, 0), false,
                               SE::WallClockDateTime(2024, 1, 15, 17, 0, 0)},
                      ZoneCase{"WinterNoonPinned", SE::WallClockDateTime(2024, 1, 15, 12, 0, 0), true,
                               SE::WallClockDateTime(2024, 1, 15, 17, 0, 0)},
                      // New York has moved its clocks, London not yet: five hours become four.
                      ZoneCase{"BetweenTheSpringChanges", SE::WallClockDateTime(2024, 3, 20, 12, 0, 0), false,
                               SE::WallClockDateTime(2024, 3, 20, 16, 0, 0)},
                      // 01:30 happens twice in New York that night; the earlier one is 05:30 UTC.
                      ZoneCase{"RepeatedHourReadsAsTheEarlierInstant", SE::WallClockDateTime(2024, 11, 3, 1, 30, 0),
                               false, SE::WallClockDateTime(2024, 11, 3, 5, 30, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransitingChartTest, PinnedInstantIsKeptExactly) {
    // A pin with a fraction of a second that the wall clock alone would not carry.
    const SE::DateTimeUTC pinned(2024, 1, 15, 17, 0, 12.345);
    auto chart = Mundane(SE::WallClockDateTime(2024, 1, 15, 12, 0, 12, 3'450'000), pinned);
    chart->SetSelectedLocation(london);
    ASSERT_TRUE(chart->PinnedDateTimeUtc().has_value());
    // The pin must come through the change untouched. Rebuilding it from the clock reading could
    // shift the last digits, which these exact comparisons would catch.
    EXPECT_EQ(chart->PinnedDateTimeUtc()->JulianDayNbr(), pinned.JulianDayNbr());
    EXPECT_EQ(chart->PinnedDateTimeUtc()->Seconds(), pinned.Seconds());
    // Only whole seconds are compared on the clock, because the exact fraction is checked on the
    // pin.
    EXPECT_EQ(chart->ChartDateTime().WithoutSubseconds(), SE::WallClockDateTime(2024, 1, 15, 17, 0, 12));
}

// With a zone that cannot be resolved there is no way to show the old instant on the new clock.
// The reading stays at 12:00, the pin at 17:00 UTC is dropped because it no longer belongs to that
// reading, and the location changes all the same.
TEST_F(TransitingChartTest, UnknownZoneKeepsTheWallClockClearsThePinAndWarns) {
    const SE::WallClockDateTime local(2024, 1, 15, 12, 0, 0);
    auto chart = Mundane(local, SE::DateTimeUTC(2024, 1, 15, 17, 0, 0.0));
    auto nowhere = MakeListedLocation("Nowhere", "Nowhere/Unknown_Zone");
    std::vector<std::string> names;
    Listen(*chart, names);

    chart->SetSelectedLocation(nowhere);

    EXPECT_EQ(chart->ChartDateTime(), local);
    EXPECT_FALSE(chart->PinnedDateTimeUtc().has_value());
    // The clock did not move, so no moment property may be raised, although Location is.
    EXPECT_TRUE(MomentNames(names).empty());
    EXPECT_NE(std::find(names.begin(), names.end(), "Location"), names.end());
    ASSERT_TRUE(env.Logger->Contains(VM::TransitingChartViewModelBase::ZoneChangeWarning));
    bool warned = false;
    // Finds the entry by part of its message and then checks its level, so the same text logged at
    // another level would fail the test.
    for (const auto& entry : env.Logger->Entries())
        if (entry.Message.find("could not be kept") != std::string::npos)
            warned = entry.Level == Lumo::Logging::LogLevel::Warning;
    EXPECT_TRUE(warned);
    EXPECT_EQ(chart->Location(), nowhere);
    EXPECT_EQ(chart->SelectedLocation(), nullptr); // not in the locations list
}

// Choosing the current location again, or null, must be a complete no-op: no names raised, no
// calculation, and no pin created on a chart that had none.
TEST_F(TransitingChartTest, SameOrNoLocationChangesNothing) {
    auto chart = Mundane(SE::WallClockDateTime(2024, 1, 15, 12, 0, 0));
    std::vector<std::string> names;
    Listen(*chart, names);
    const std::size_t calls = env.Calculator->CallCount();
    chart->SetSelectedLocation(newYork);
    chart->SetSelectedLocation(nullptr);
    // Time is moved on before counting, so a recalculation started after a short delay would show
    // up too.
    env.Advance(300ms);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(env.Calculator->CallCount(), calls);
    EXPECT_FALSE(chart->PinnedDateTimeUtc().has_value());
}

// ------------------------------------------------------------------------------------------------
// The editable moment

TEST_F(TransitingChartTest, TypingADateClearsThePinAndRecalculates) {
    auto chart = Mundane(SE::WallClockDateTime(2024, 1, 15, 12, 0, 0), SE::DateTimeUTC(2024, 1, 15, 17, 0, 0.0));
    std::vector<std::string> names;
    Listen(*chart, names);
    const std::size_t calls = env.Calculator->CallCount();

    chart->SetChartDate(SE::WallClockDateTime(2024, 1, 15, 23, 59, 0)); // same date: nothing
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(chart->PinnedDateTimeUtc().has_value());

    // Only the date part is taken. The 08:00 passed in is ignored, ChartDate reads as midnight of
    // 1 February, and the chart keeps its own 12:00.
    chart->SetChartDate(SE::WallClockDateTime(2024, 2, 1, 8, 0, 0));
    EXPECT_EQ(chart->ChartDate(), SE::WallClockDateTime(2024, 2, 1));
    EXPECT_EQ(chart->ChartDateTime(), SE::WallClockDateTime(2024, 2, 1, 12, 0, 0));
    EXPECT_FALSE(chart->PinnedDateTimeUtc().has_value());
    // An edit of the date raises only ChartDate, unlike a change of location, which raises all
    // three moment names.
    EXPECT_EQ(MomentNames(names), std::vector<std::string>{"ChartDate"});
    env.Settle();
    // One edit leads to exactly one further calculation.
    ASSERT_EQ(env.Calculator->CallCount(), calls + 1);
    EXPECT_EQ(env.Calculator->LastRequest().Primary.LocalDateTime(), SE::WallClockDateTime(2024, 2, 1, 12, 0, 0));
}

TEST_F(TransitingChartTest, TypingATimeClearsThePinAndRefusesTimesOutsideADay) {
    auto chart = Mundane(SE::WallClockDateTime(2024, 1, 15, 12, 0, 0), SE::DateTimeUTC(2024, 1, 15, 17, 0, 0.0));
    std::vector<std::string> names;
    Listen(*chart, names);
    using TimeOfDay = VM::IEditableChartMoment::TimeOfDay;
    // A time of day runs from zero up to but not including 24 hours, so both the upper bound
    // itself and one unit below zero are refused.
    EXPECT_THROW(chart->SetChartTime(TimeOfDay(24h)), Lumo::ArgumentOutOfRangeException);
    EXPECT_THROW(chart->SetChartTime(TimeOfDay(-1)), Lumo::ArgumentOutOfRangeException);
    // A refused value must leave the chart as it was: nothing is raised and the pin survives, so
    // the check has to come before any change.
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(chart->PinnedDateTimeUtc().has_value());

    chart->SetChartTime(TimeOfDay(9h + 45min));
    EXPECT_EQ(chart->ChartDateTime(), SE::WallClockDateTime(2024, 1, 15, 9, 45, 0));
    EXPECT_FALSE(chart->PinnedDateTimeUtc().has_value());
    EXPECT_EQ(MomentNames(names), std::vector<std::string>{"ChartTime"});
}

// The clock stands at 15:30:12.7 UTC. The fraction is cut off, not rounded, so the pin holds
// 15:30:12, and London in July is an hour ahead, so the chart reads 16:30:12.
TEST_F(TransitingChartTest, SetToNowPinsWholeSecondsShownInTheLocationsZone) {
    auto chart = Mundane(SE::WallClockDateTime(2024, 1, 15, 12, 0, 0), std::nullopt, london);
    env.Clock->SetUtcNow(std::chrono::system_clock::time_point(std::chrono::sys_days(std::chrono::year(2024) / 7 / 4)) +
                         15h + 30min + 12s + 700ms);
    std::vector<std::string> names;
    Listen(*chart, names);
    ASSERT_TRUE(chart->SetMomentToNowCmd()->CanExecute());
    chart->SetMomentToNowCmd()->Execute();

    EXPECT_EQ(chart->ChartDateTime(), SE::WallClockDateTime(2024, 7, 4, 16, 30, 12)); // British summer time
    ASSERT_TRUE(chart->PinnedDateTimeUtc().has_value());
    EXPECT_EQ(chart->PinnedDateTimeUtc()->Hour(), 15);
    EXPECT_EQ(chart->PinnedDateTimeUtc()->Seconds(), 12.0);
    EXPECT_EQ(MomentNames(names), (std::vector<std::string>{"ChartDate", "ChartTime", "ChartDateTime"}));
    // A set-to-now shows at once, as a step does.
    env.Process();
    // Only pending events have been processed, with no settling, so a calculation already waiting
    // shows that the request did not sit out a delay.
    ASSERT_GT(env.Calculator->PendingCount(), 0u);
    EXPECT_EQ(env.Calculator->LastRequest().Primary.LocalDateTime(), SE::WallClockDateTime(2024, 7, 4, 16, 30, 12));
}

// Noon on 9 March in New York is 17:00 UTC. Adding 24 hours gives 17:00 UTC on 10 March, when the
// city is four hours behind instead of five. The step therefore moves the instant, not the
// calendar date, and the pin's hour stays 17.
TEST_F(TransitingChartTest, StepPinsTheSteppedInstant) {
    auto chart = Mundane(SE::WallClockDateTime(2024, 3, 9, 12, 0, 0));
    chart->SetTimeStepUnit(Lumo::Controls::Charts::TimeStepUnit::Days);
    chart->StepTime(+1);
    // One day of 24 hours across New York's spring change reads 13:00 on the clock.
    EXPECT_EQ(chart->ChartDateTime(), SE::WallClockDateTime(2024, 3, 10, 13, 0, 0));
    ASSERT_TRUE(chart->PinnedDateTimeUtc().has_value());
    EXPECT_EQ(chart->PinnedDateTimeUtc()->Hour(), 17);
}

// The highlight must be null both after the opening calculation and after one caused by a time
// edit.
TEST_F(TransitingChartTest, AspectHighlightIsNoneAfterAnOrdinaryRecalculation) {
    auto chart = Mundane(SE::WallClockDateTime(2024, 1, 15, 12, 0, 0));
    EXPECT_EQ(chart->AspectHighlight(), nullptr);
    chart->SetChartTime(VM::IEditableChartMoment::TimeOfDay(13h));
    env.Settle();
    EXPECT_EQ(chart->AspectHighlight(), nullptr);
}

// ------------------------------------------------------------------------------------------------
// The kinds

TEST_F(TransitingChartTest, MundaneKindMembers) {
    auto chart = Mundane(SE::WallClockDateTime(2024, 1, 15, 9, 5, 0));
    EXPECT_EQ(chart->ChartType(), AS::ChartType::Mundane);
    EXPECT_EQ(chart->IconGeometryKey(), "MundaneChartGeometry");
    EXPECT_TRUE(chart->OffersBodyMetrics());
    EXPECT_FALSE(chart->SupportsBodyDrag()); // no transit search service
    EXPECT_EQ(chart->Title(), "Mundane Chart \u2014 New York \u2014 " +
                                  VM::ChartMomentText::FormatShortDateTime(SE::WallClockDateTime(2024, 1, 15, 9, 5, 0)));
    // Compares addresses: the chart must expose the service's own list, so that later additions to
    // it are visible through the chart.
    EXPECT_EQ(chart->Locations(), &locations->Items());
    EXPECT_EQ(chart->SelectedLocation(), newYork);
    ASSERT_TRUE(chart->ChartInfoText().has_value());
    EXPECT_EQ(*chart->ChartInfoText(), "Mundane @ New York 2024-01-15 09:05:00");
    EXPECT_EQ(chart->Orientation(), env.Settings->Current()->MundaneOrientation);

    const auto state = chart->CaptureState();
    // The captured state is a variant, and get_if yields null for any other kind. The assertion
    // after it stops the test before the pointer is used.
    const auto* mundane = std::get_if<Lumo::Controls::Charts::MundaneChartWindowState>(&state);
    ASSERT_NE(mundane, nullptr);
    EXPECT_EQ(mundane->Params(), chart->BuildParams());
    EXPECT_EQ(mundane->Params().LocalDateTime(), SE::WallClockDateTime(2024, 1, 15, 9, 5, 0));
    EXPECT_EQ(mundane->Params().Location(), newYork);
    // The same angles the fixture passed to Create, so they have to survive the trip through the
    // chart into its saved state.
    EXPECT_EQ(mundane->AspectAngles(), (std::vector<double>{0, 90}));
    EXPECT_EQ(mundane->Bodies(), chart->ChartBodies());
}

// The name carries hours and minutes as four digits with leading zeros and no separator: 21:05
// becomes 2105 and 07:09 becomes 0709. The transit name also begins with the natal record's name.
TEST_F(TransitingChartTest, SuggestedFileNamesCarryTheClockInTwentyFourHours) {
    auto mundane = Mundane(SE::WallClockDateTime(2024, 1, 15, 21, 5, 0));
    auto transit = Transit(SE::WallClockDateTime(2024, 1, 15, 7, 9, 0));
    // With no answer no file is chosen, but the request is still recorded, and its suggested name
    // is all this test needs. The saves are awaited one after the other, so the mundane request
    // comes first.
    env.Files->Answer = std::nullopt;
    TestSupport::Await(mundane->SaveCoreAsync(nullptr, true));
    TestSupport::Await(transit->SaveCoreAsync(nullptr, true));
    ASSERT_EQ(env.Files->Requests.size(), 2u);
    EXPECT_EQ(env.Files->Requests[0].SuggestedFileName(), "Mundane Chart 2024-01-15 2105");
    EXPECT_EQ(env.Files->Requests[1].SuggestedFileName(), "Ada Transit Chart 2024-01-15 0709");
}

// Covers what a transit chart adds to the mundane one: a second, natal moment in the request,
// natal bodies of its own, and both moments in the information text, transit first and natal after
// the slash.
TEST_F(TransitingChartTest, TransitKindMembers) {
    auto chart = Transit(SE::WallClockDateTime(2024, 1, 15, 9, 5, 0));
    EXPECT_EQ(chart->ChartType(), AS::ChartType::Transit);
    EXPECT_EQ(chart->IconGeometryKey(), "TransitChartGeometry");
    EXPECT_EQ(chart->Title(), "Transit Chart \u2014 Ada \u2014 " +
                                  VM::ChartMomentText::FormatShortDateTime(SE::WallClockDateTime(2024, 1, 15, 9, 5, 0)));
    EXPECT_EQ(chart->Orientation(), env.Settings->Current()->TransitOrientation);
    // Without natal bodies the natal ring shows the planets with the north node.
    EXPECT_FALSE(chart->NatalBodyList().empty());
    const auto& request = env.Calculator->LastRequest();
    // The natal part is optional in a request, so it is checked before being read.
    ASSERT_TRUE(request.Natal.has_value());
    EXPECT_EQ(request.Natal->LocalDateTime(), env.Record->NatalDateTime());
    ASSERT_TRUE(chart->ChartInfoText().has_value());
    EXPECT_EQ(*chart->ChartInfoText(),
              "Transit @ New York 2024-01-15 09:05:00 / Ada @ New York 1990-01-31 12:00:00");

    const auto state = chart->CaptureState();
    const auto* transit = std::get_if<Lumo::Controls::Charts::TransitChartWindowState>(&state);
    ASSERT_NE(transit, nullptr);
    EXPECT_EQ(transit->Params(), chart->BuildParams());
    // Pointer comparison: the state has to refer to the same record the chart was opened with.
    EXPECT_EQ(transit->Params().NatalRecord(), env.Record);
    EXPECT_EQ(transit->NatalBodies(), chart->NatalBodyList());
}

// The title is read before settling, so it must change within the selection call itself and not
// wait for the calculation, of which exactly one follows.
TEST_F(TransitingChartTest, TransitTitleFollowsANewNatalRecordAtOnce) {
    auto chart = Transit(SE::WallClockDateTime(2024, 1, 15, 9, 5, 0));
    auto grace = ChartEnvironment::MakeRecord("Grace", "Europe/London");
    env.Records->Items().Add(grace);
    const std::size_t calls = env.Calculator->CallCount();
    chart->NatalMoment().SetSelectedNatalRecord(grace);
    EXPECT_NE(chart->Title().find("Grace"), std::string::npos);
    env.Settle();
    EXPECT_EQ(env.Calculator->CallCount(), calls + 1);
    // The natal record itself serves as the location of the natal moment. The cast only brings the
    // pointer to the interface type so that the two can be compared.
    EXPECT_EQ(env.Calculator->LastRequest().Natal->Location(), std::static_pointer_cast<const SE::ILocation>(grace));
}

// A transit chart cannot be created without a natal records service. The parameters are complete,
// so the null service is the only reason for Create to refuse.
TEST_F(TransitingChartTest, TransitKindRequiresNatalRecords) {
    auto services = Services();
    services.NatalRecordsDataService = nullptr;
    // Caught by hand so that the message can be checked as well as the type. If Create returns
    // normally, FAIL is reached, and an exception of an unrelated type passes this handler and
    // fails the test in GoogleTest.
    try {
        VM::TransitChartViewModel::Create(
            services, TransitChartParams(SE::WallClockDateTime(2024, 1, 15), newYork, SE::ZodiacSystem::Tropical,
                                         SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic, env.Record,
                                         env.Record->NatalDateTime()));
        FAIL() << "expected InvalidOperationException";
    } catch (const Lumo::InvalidOperationException& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Transit charts require a natal records data service (ChartWindowServices.NatalRecordsDataService).");
    }
}

} // namespace
} // namespace ChartTests
