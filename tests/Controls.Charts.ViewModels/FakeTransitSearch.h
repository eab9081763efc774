/*
 * Records transit, station, return and aspect searches in one list, in the order they were made,
 * so a test can inspect each request and decide when it is answered. All but FindStationAsync pass
 * through Wait, which stores the call and suspends on its completion. Complete and Fail pick a
 * stored call by index, settle it and process events so the waiting code can continue. Station
 * searches are answered immediately, yet they still take an index in the list. The free functions
 * build bodies, points and results, and check where a chart landed.
 */
#pragma once
// A transit search service for the chart view-model tests: every search is recorded and waits until
// the test answers it, unless an answer function is set.
#include "ChartTestEnvironment.h"

#include "Common/TaskCompletionSource.h"
#include "Controls.Charts.ViewModels/TransitingChartViewModelBase.h"
#include "Controls.Charts/Search/ITransitSearchService.h"
#include "TestSupport/FakeClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace ChartTests {

namespace CC = Lumo::Controls::Charts;

// Every search waits until the test answers it, unless an answer function is set.
class FakeSearch final : public CC::ITransitSearchService {
public:
    using Request = std::variant<CC::TransitSearchRequest, CC::MotionSearchRequest, CC::AspectSearchRequest>;
    // Turn is set only by FindStationTurnAsync, which is how a test tells it from a return search,
    // as both carry a MotionSearchRequest. Completion stays null for FindStationAsync, which never
    // waits.
    struct Call {
        Request Query;
        std::optional<SE::MotionState> Turn;
        std::stop_token Token;
        std::shared_ptr<Lumo::TaskCompletionSource<std::optional<CC::TransitSearchResult>>> Completion;
    };
    // This is consulted once, when a search begins, so setting it later does not release calls
    // that are already waiting. If it throws, the search fails with that exception.
    std::function<std::optional<CC::TransitSearchResult>(const Call&)> Answer;
    // Calls are appended and never removed here, so an index stays valid for the whole test, while
    // a reference may not survive the next search.
    std::vector<Call> Calls;

    QCoro::Task<std::optional<CC::TransitSearchResult>> FindTransitAsync(CC::TransitSearchRequest request,
                                                                         std::stop_token token) override {
        return Wait(Call{std::move(request), std::nullopt, token, nullptr});
    }
    // Station searches answer through StationAnswer at once (none without one).
    std::function<std::optional<CC::StationSearchResult>(const CC::MotionSearchRequest&)> StationAnswer;
    QCoro::Task<std::optional<CC::StationSearchResult>> FindStationAsync(CC::MotionSearchRequest request,
                                                                         std::stop_token token) override {
        // The request is copied, not moved, because StationAnswer still reads it below.
        Calls.push_back(Call{request, std::nullopt, token, nullptr});
        ++StationCalls;
        if (!StationAnswer) co_return std::nullopt;
        co_return StationAnswer(request);
    }
    // Counts FindStationAsync alone, although those calls are in Calls as well.
    int StationCalls = 0;
    QCoro::Task<std::optional<CC::TransitSearchResult>> FindStationTurnAsync(CC::MotionSearchRequest request,
                                                                             SE::MotionState turn,
                                                                             std::stop_token token) override {
        return Wait(Call{std::move(request), turn, token, nullptr});
    }
    QCoro::Task<std::optional<CC::TransitSearchResult>> FindReturnAsync(CC::MotionSearchRequest request,
                                                                        std::stop_token token) override {
        return Wait(Call{std::move(request), std::nullopt, token, nullptr});
    }
    QCoro::Task<std::optional<CC::TransitSearchResult>> FindAspectAsync(CC::AspectSearchRequest request,
                                                                        std::stop_token token) override {
        return Wait(Call{std::move(request), std::nullopt, token, nullptr});
    }

    // The index must name a call that went through Wait, since a station call has no completion.
    // An index past the end throws. Passing nullopt answers without a result.
    void Complete(std::size_t index, std::optional<CC::TransitSearchResult> result) {
        Calls.at(index).Completion->SetResult(std::move(result));
        TestSupport::FakeClock::ProcessEvents();
    }
    // Works like Complete, but the awaiting code receives the exception.
    void Fail(std::size_t index, std::exception_ptr failure) {
        Calls.at(index).Completion->SetException(std::move(failure));
        TestSupport::FakeClock::ProcessEvents();
    }

private:
    // Deliberately ignores the token: a search past its last check still answers late.
    QCoro::Task<std::optional<CC::TransitSearchResult>> Wait(Call call) {
        // The completion is created before the call is stored, so the copy in Calls and this
        // coroutine share one source.
        call.Completion = std::make_shared<Lumo::TaskCompletionSource<std::optional<CC::TransitSearchResult>>>();
        auto completion = call.Completion;
        Calls.push_back(call);
        // The call is already recorded here, so Answer sees it complete and Calls.size() includes
        // it. The await below then finds a settled task.
        if (Answer) {
            try {
                completion->SetResult(Answer(Calls.back()));
            } catch (...) {
                completion->SetException(std::current_exception());
            }
        }
        auto answer = completion->Task();
        co_return co_await std::move(answer);
    }
};

// Only the number and name are set; everything else keeps its default.
inline SE::Body MakeBody(std::int32_t nbr, std::string name = "B") {
    SE::Body body;
    body.Nbr = nbr;
    body.Name = std::move(name);
    return body;
}

inline CE::ChartPoint MakePoint(SE::Body body) {
    CE::ChartPoint point;
    point.Body = std::move(body);
    return point;
}

// The wall clock is derived from the instant in the given zone, so the two halves of the result
// agree.
inline CC::TransitSearchResult ResultAt(double julianDay, const char* zone = "America/New_York") {
    const SE::DateTimeUTC instant(julianDay);
    return CC::TransitSearchResult{instant.ToDateTime(zone), instant};
}

// A chart lands on a found moment at the first whole millisecond at or after it (the finest a chart
// file holds), its wall clock read from there.
inline void ExpectLandedOn(const VM::TransitingChartViewModelBase& chart, double foundJulianDay,
                           const char* zone = "America/New_York") {
    // A failed ASSERT leaves only this helper, which protects the dereference below, but the
    // calling test carries on.
    ASSERT_TRUE(chart.PinnedDateTimeUtc().has_value());
    const SE::DateTimeUTC& pinned = *chart.PinnedDateTimeUtc();
    EXPECT_GE(pinned.JulianDayNbr(), foundJulianDay);
    // The factor 86400 turns days into seconds. Rounding up to a whole millisecond adds less than
    // 0.001 s: 0.2503 s lands on 0.251 s, 0.7 ms later. The remaining 0.0001 s covers the Julian
    // day's own precision, as neighbouring doubles near 2.45 million are about 0.00004 s apart.
    EXPECT_LT((pinned.JulianDayNbr() - foundJulianDay) * 86400.0, 0.0011);
    // Writing the instant as text and reading it back must lose nothing, which would fail if
    // digits finer than the text holds were left.
    EXPECT_EQ(SE::DateTimeUTC::Parse(pinned.ToString()), pinned) << pinned.ToString();
    EXPECT_EQ(chart.ChartDateTime(), pinned.ToDateTime(zone));
}

} // namespace ChartTests
