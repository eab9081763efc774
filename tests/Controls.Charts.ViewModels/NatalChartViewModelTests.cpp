// Natal-moment charts: the natal moment facet, the pinned natal instant that steps set and edits
// clear, and the natal chart's own request, state, title, file name and chart information.
#include "ChartTestEnvironment.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/NatalChartViewModel.h"
#include "Controls.Charts/WindowStates/NatalChartWindowState.h"
#include "TestSupport/Await.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace ChartTests {
namespace {

using namespace std::chrono_literals;
using Lumo::ChartContracts::NatalChartParams;
using Lumo::Controls::Charts::NatalChartWindowState;

// GoogleTest builds a new fixture for each test, so changes to the records, settings or calculator
// in env do not carry over to the next one.
class NatalChartTest : public ::testing::Test {
protected:
    ChartEnvironment env;

    // Without utc the wall clock decides the moment; with it the chart opens with that instant
    // pinned.
    NatalChartParams Params(std::optional<SE::DateTimeUTC> utc = std::nullopt) const {
        return NatalChartParams(env.Record, env.Record->NatalDateTime(), SE::ZodiacSystem::Tropical,
                                SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic, utc);
    }
    // Settling completes the first calculation, so tests can count later requests from a quiet
    // state. The angles 0 and 90 are checked again in the captured state.
    std::unique_ptr<VM::NatalChartViewModel> Chart() {
        auto chart = VM::NatalChartViewModel::Create(env.Services(), Params(), std::nullopt, std::vector<double>{0, 90});
        env.Settle();
        return chart;
    }
};

// The returned vector is a copy taken at subscription, before later changes; the notifications
// collect in the vector passed in.
std::vector<std::string> Listen(Lumo::ObservableObject& facet, std::vector<std::string>& names) {
    facet.PropertyChanged().Subscribe([&names](const std::string& name) { names.push_back(name); });
    return names;
}

TEST_F(NatalChartTest, SelectingTheChosenRecordChangesNothing) {
    auto chart = Chart();
    std::vector<std::string> names;
    Listen(chart->NatalMoment(), names);
    const std::size_t calls = env.Calculator->CallCount();
    chart->NatalMoment().SetSelectedNatalRecord(env.Record);
    // A null selection is ignored too, so the chart keeps its record.
    chart->NatalMoment().SetSelectedNatalRecord(nullptr);
    // 200 ms is longer than the 150 ms recalculation delay, so a request scheduled by mistake
    // would have been made by now.
    env.Advance(200ms);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(env.Calculator->CallCount(), calls);
}

TEST_F(NatalChartTest, AnotherRecordReplacesTheMomentAndRecalculatesOnce) {
    auto chart = Chart();
    auto other = ChartEnvironment::MakeRecord("Grace", "Europe/London");
    other->SetNatalDateTime(SE::WallClockDateTime(1906, 12, 9, 8, 15, 0));
    // The record joins the collection before it is selected, because SelectedNatalRecord is null
    // for a record the collection lacks.
    env.Records->Items().Add(other);
    std::vector<std::string> names;
    Listen(chart->NatalMoment(), names);
    const std::size_t calls = env.Calculator->CallCount();

    chart->NatalMoment().SetSelectedNatalRecord(other);
    // The order is part of the check: the record's names come first and the combined NatalDateTime
    // last, after both of its parts.
    EXPECT_EQ(names, (std::vector<std::string>{"SelectedNatalRecord", "NatalRecord", "NatalDate", "NatalTime", "NatalDateTime"}));
    EXPECT_EQ(chart->NatalMoment().NatalDateTime(), SE::WallClockDateTime(1906, 12, 9, 8, 15, 0));
    EXPECT_EQ(chart->NatalMoment().SelectedNatalRecord(), other);
    // At 149 ms nothing has been requested, and one more millisecond completes the 150 ms delay.
    // The five notifications above lead to a single calculation.
    env.Advance(149ms);
    EXPECT_EQ(env.Calculator->CallCount(), calls);
    env.Advance(1ms);
    ASSERT_EQ(env.Calculator->CallCount(), calls + 1);
    // This compares pointers, so the request must hold the very record that was selected; the cast
    // only gives both sides the same type.
    EXPECT_EQ(env.Calculator->LastRequest().Primary.Location(), std::static_pointer_cast<const SE::ILocation>(other));
    EXPECT_NE(chart->Title().find("Grace"), std::string::npos);
}

TEST_F(NatalChartTest, StepPinsTheInstantAndAnEditClearsIt) {
    auto chart = Chart();
    std::vector<std::string> names;
    Listen(chart->NatalMoment(), names);
    chart->SetTimeStepUnit(Lumo::Controls::Charts::TimeStepUnit::Hours);
    chart->StepTime(+1);
    // A step moves the moment but keeps the record, so neither record name is notified.
    EXPECT_EQ(names, (std::vector<std::string>{"NatalDate", "NatalTime", "NatalDateTime"}));
    ASSERT_TRUE(chart->PinnedNatalInstant().has_value());
    const SE::DateTimeUTC pinned = *chart->PinnedNatalInstant();
    // The clock has not been advanced since the step, so a step requests its calculation at once,
    // without the delay that edits go through.
    EXPECT_EQ(env.Calculator->LastRequest().Primary.DateTimeUtc(), std::optional<SE::DateTimeUTC>(pinned));
    env.Calculator->CompleteNext();
    // The parameters built for saving carry the pinned instant as well.
    EXPECT_TRUE(chart->BuildParams().DateTimeUtc().has_value());

    // Typing a time makes the wall clock the moment again.
    chart->NatalMoment().SetNatalTime(VM::NatalMomentFacet::TimeOfDay(std::chrono::hours(14)));
    // The pin goes as soon as the time is edited, before the recalculation runs.
    EXPECT_FALSE(chart->PinnedNatalInstant().has_value());
    env.Settle();
    // The hour step led from 12:00 to 13:00 on the same day, so the date is still January 31 when
    // 14:00 is typed. New York is five hours behind UTC in winter, which makes the expected
    // instant 19:00 UTC.
    const SE::DateTimeUTC resolved(SE::WallClockDateTime(1990, 1, 31, 14, 0, 0), "America/New_York",
                                   SE::AmbiguousTimeResolution::Default);
    EXPECT_EQ(env.Calculator->LastRequest().Primary.DateTimeUtc(), std::optional<SE::DateTimeUTC>(resolved));
}

TEST_F(NatalChartTest, DateEditKeepsTheTimeAndATimeOutsideADayIsRefused) {
    auto chart = Chart();
    // Only the date part is taken: the 23:59 passed in is dropped and the record's 12:00 stays.
    chart->NatalMoment().SetNatalDate(SE::WallClockDateTime(2001, 3, 4, 23, 59, 0));
    EXPECT_EQ(chart->NatalMoment().NatalDateTime(), SE::WallClockDateTime(2001, 3, 4, 12, 0, 0));
    // These are the nearest values outside the range: 24 hours is the first too large, and -1 is
    // one tick below midnight. Neither refusal may change the moment, as the last check confirms.
    EXPECT_THROW(chart->NatalMoment().SetNatalTime(std::chrono::hours(24)), Lumo::ArgumentOutOfRangeException);
    EXPECT_THROW(chart->NatalMoment().SetNatalTime(VM::NatalMomentFacet::TimeOfDay(-1)), Lumo::ArgumentOutOfRangeException);
    EXPECT_EQ(chart->NatalMoment().NatalDateTime(), SE::WallClockDateTime(2001, 3, 4, 12, 0, 0));
}

TEST_F(NatalChartTest, RecordMissingFromTheCollectionStillDrawsTheChart) {
    // The collection is emptied before the chart is created, so the chart has to draw from the
    // record in its parameters. The selection is then null while NatalRecord still returns that
    // record.
    env.Records->Items().Clear();
    auto chart = Chart();
    EXPECT_EQ(chart->NatalMoment().SelectedNatalRecord(), nullptr);
    EXPECT_EQ(chart->NatalMoment().NatalRecord(), env.Record);
    EXPECT_TRUE(chart->ChartData().has_value());
}

TEST_F(NatalChartTest, TitleUsesTheCultureShortPatternAndFollowsSteps) {
    // A default-constructed QLocale copies the current default, which the last line restores. The
    // checks are EXPECTs, so a failure does not return early and leave another locale set for
    // later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto chart = Chart();
    EXPECT_EQ(chart->Title(), "Natal Chart \u2014 Ada \u2014 1/31/90 12:00 PM");
    // A step changes the saved moment: the title marks the unsaved change at once.
    chart->StepTime(+1);
    // No step unit was chosen, and the default step is one day, from January 31 to February 1.
    EXPECT_EQ(chart->Title(), "Natal Chart \u2014 Ada \u2014 2/1/90 12:00 PM*");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    chart->StepTime(-1);
    // Stepping back shows the first date again in the new locale's pattern, but the asterisk
    // stays.
    EXPECT_EQ(chart->Title(), "Natal Chart \u2014 Ada \u2014 31.01.90 12:00*");
    QLocale::setDefault(saved);
}

TEST_F(NatalChartTest, RequestStateFileNameAndInformationComeFromTheChart) {
    auto chart = Chart();
    EXPECT_EQ(chart->IconGeometryKey(), "NatalChartGeometry");
    EXPECT_TRUE(chart->OffersBodyMetrics());
    const auto& request = env.Calculator->LastRequest();
    // The natal moment is this chart's Primary, so there is no separate natal part in the request.
    EXPECT_FALSE(request.Natal.has_value());
    EXPECT_EQ(*request.Bodies, chart->ChartBodies());
    EXPECT_EQ(request.Aspects, chart->CurrentAspectDefinitions());
    EXPECT_EQ(request.HouseSystem, SE::HouseSystem::WholeSign); // the settings' default, drawn by the horizon

    const auto state = chart->CaptureState();
    // The state can hold other chart kinds, so get_if returns null unless this is a natal one. The
    // pointer looks into state, which must therefore stay a named local.
    const auto* natal = std::get_if<NatalChartWindowState>(&state);
    ASSERT_NE(natal, nullptr);
    EXPECT_EQ(natal->Params(), chart->BuildParams());
    EXPECT_EQ(natal->AspectAngles(), std::optional<std::vector<double>>(std::vector<double>{0, 90}));
    EXPECT_EQ(natal->Display().Orientation(), Lumo::ChartContracts::ChartOrientation::Horizon);

    // A slash would split the file name into a path, so the suggested name replaces it with a
    // hyphen.
    env.Record->SetName("AC/DC");
    TestSupport::Await(chart->SaveCoreAsync(nullptr, false));
    ASSERT_EQ(env.Files->Requests.size(), 1u);
    EXPECT_EQ(env.Files->Requests[0].SuggestedFileName(), "AC-DC Natal Chart");

    chart->SetShowChartInformation(true);
    EXPECT_EQ(chart->DisplayOptions()->ChartInfoText,
              std::optional<std::string>("Ada @ New York 1990-01-31 12:00:00"));
}

TEST_F(NatalChartTest, ReopenedChartKeepsItsSavedListsDisplayAndInstant) {
    // The settings say Zodiac and the saved display says Horizon, so the test can tell which
    // source an orientation came from.
    env.Settings->Apply([](AS::ChartSettings& settings) { settings.NatalOrientation = Lumo::ChartContracts::ChartOrientation::Zodiac; });
    // Julian days begin at noon, so this is 1990-01-31 12:00 UTC, or 07:00 in New York. The wall
    // clock in Params says 12:00 there, which is 17:00 UTC, so the pin check would fail if the
    // instant were worked out again from the wall clock.
    const SE::DateTimeUTC instant(2447923.0);
    SE::Body mars;
    // Only the number is given; the chart supplies the name Mars.
    mars.Nbr = 4;
    const Lumo::Controls::Charts::ChartDisplayState display(
        Lumo::ChartContracts::ChartOrientation::Horizon, SE::HouseSystem::Koch,
        Lumo::ChartContracts::CoordinateDisplayFormat::CycleAngles, true, true,
        Lumo::ChartContracts::ParallelAspectDisplay::All, Lumo::Controls::Charts::TimeStepUnit::Weeks);
    auto chart = VM::NatalChartViewModel::Create(env.Services(), Params(instant), std::vector<SE::Body>{mars},
                                                 std::vector<double>{120, 120}, display);
    EXPECT_EQ(chart->ChartBodies().size(), 1u);
    EXPECT_EQ(chart->ChartBodies()[0].Name, "Mars");
    // The repeated angle is kept, so a saved list comes back exactly as stored.
    EXPECT_EQ(chart->AspectAngleList(), (std::vector<double>{120, 120}));
    EXPECT_EQ(chart->HouseSystem(), SE::HouseSystem::Koch);
    EXPECT_EQ(chart->TimeStepUnit(), Lumo::Controls::Charts::TimeStepUnit::Weeks);
    EXPECT_EQ(chart->CurrentParallelDefinitions()->size(), 2u);
    EXPECT_EQ(chart->PinnedNatalInstant(), std::optional<SE::DateTimeUTC>(instant));
    // Restoring saved values does not count as an edit.
    EXPECT_FALSE(chart->IsDirty());

    // Without a saved display the chart takes the kind's default orientation from the settings.
    auto fresh = VM::NatalChartViewModel::Create(env.Services(), Params());
    EXPECT_EQ(fresh->Orientation(), Lumo::ChartContracts::ChartOrientation::Zodiac);
}

TEST_F(NatalChartTest, NatalChartsRequireTheNatalRecordsService) {
    // The service is removed before env.Services() is called, so the chart is created without it.
    env.Records = nullptr;
    try {
        VM::NatalChartViewModel::Create(env.Services(), NatalChartParams(env.Record, env.Record->NatalDateTime(),
                                                                         SE::ZodiacSystem::Tropical,
                                                                         SE::CoordinateOrigin::Geocentric,
                                                                         SE::ReferencePlane::Ecliptic));
        // Reached only if Create returns normally. The try block is used instead of EXPECT_THROW
        // so that the message can be compared too.
        FAIL() << "no exception";
    } catch (const Lumo::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(),
                  "Natal charts require a natal records data service (ChartWindowServices.NatalRecordsDataService).");
    }
}

} // namespace
} // namespace ChartTests
