// How a change reaches the wheel: the delayed recalculation through the chart calculator, the
// publishing of its result (held houses, re-matched aspects, information text, banners), the
// calculation error and notice, and the retry while the ephemeris starts. Touches m_calculation,
// m_chartData, m_displayedMoments, m_chartInfoText, m_calculationError, m_calculationNotice,
// m_heldHouses and m_engineRetryScheduled. A time step takes its own loop (ChartViewModelStepping.cpp).
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"

#include "ChartEngine/AspectMatcher.h"
#include "ChartEngine/ChartCalculationException.h"
#include "Common/Exceptions.h"
#include "Common/UiThread.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"

#include <typeinfo>

namespace Lumo::Controls::Charts::ViewModels {

using ChartEngine::ChartCalculationRequest;
using SwissEphemeris::WallClockDateTime;

// Equal data returns early, so neither the notification nor the body metrics run again for an
// unchanged chart. The member is replaced before the notification, so a listener that reads it
// back sees the new data.
void ChartViewModelBase::SetChartData(std::optional<ChartEngine::ChartData> data) {
    if (data == m_chartData) return;
    m_chartData = std::move(data);
    RaisePropertyChanged("ChartData");
    RefreshBodyMetrics();
}

// Before initialization a change only updates the dirty flag; no calculation is started for a
// chart that is still being set up.
void ChartViewModelBase::OnPositionalChanged() {
    if (m_isInitialized) {
        ScheduleRecalculation();
        OnPositionalInputsChanged();
    }
    RefreshIsDirty();
}

// Callers get a bare reference. A coroutine that uses it across a wait therefore also keeps its
// own copy of the shared pointer.
ITimerFactory& ChartViewModelBase::Timers() const {
    if (m_services.Timers) return *m_services.Timers;
    return QtTimerFactory::Instance();
}

// Taking the next run makes the earlier one stale, including a running step loop. Three quick
// edits start three delays, but only the last run is still current when its delay ends, so one
// calculation follows.
void ChartViewModelBase::ScheduleRecalculation() {
    if (m_isDisposed) return;
    TaskGuard::Detach(RecalculateAsync(m_calculation.Next()));
}

// Does nothing by default. It is awaited before the request is built, so whatever an override
// prepares here is in place when BuildRequest reads the chart.
QCoro::Task<void> ChartViewModelBase::PrepareRequestAsync(std::stop_token) { co_return; }

void ChartViewModelBase::OnCalculationPublished(const ChartCalculationRequest&) {}

QCoro::Task<void> ChartViewModelBase::RecalculateAsync(RunToken run) {
    // Copied before the first wait: the chart may be gone when the run resumes.
    const auto logger = m_services.Logger;
    const auto calculator = m_services.ChartCalculator;
    ITimerFactory& timers = Timers();
    // Keeps an injected factory alive while this coroutine is suspended, since `timers` is only a
    // reference. It is null when the shared Qt factory is used.
    const auto timersOwner = m_services.Timers;
    try {
        co_await timers.DelayAsync(m_recalculationDelay, run.StopToken());
        // The run is asked before any member is used, because the chart may have been closed
        // during the delay.
        if (!run.IsCurrent()) co_return;
        co_await CalculateAndPublishAsync(run, calculator);
    } catch (const OperationCanceledException&) {
        // Superseded or closed: nothing to report.
    } catch (...) {
        ReportRunFailure(this, run, logger, std::current_exception());
    }
}

// Returns true only when a result was published; the step loop ends on false. Failures and
// cancellation pass to the caller. The run is held by reference, so the caller must keep it alive
// until this task ends, which both callers do by awaiting it.
QCoro::Task<bool> ChartViewModelBase::CalculateAndPublishAsync(const RunToken& run,
                                                               std::shared_ptr<ChartEngine::IChartCalculator> calculator) {
    co_await PrepareRequestAsync(run.StopToken());
    if (!run.IsCurrent() || m_isDisposed) co_return false;
    // Copied before the calculation waits, so houses frozen or released meanwhile do not affect
    // this result.
    const auto held = m_heldHouses;
    const ChartCalculationRequest request = BuildRequest();
    ChartEngine::ChartData data = co_await calculator->CalculateAsync(request, run.StopToken());
    // Checked again after the second wait, so that an older result cannot overwrite a newer one.
    // The run comes first in the test because m_isDisposed is itself a member of the chart.
    if (!run.IsCurrent() || m_isDisposed) co_return false;
    PublishCalculation(std::move(data), request, held);
    co_return true;
}

void ChartViewModelBase::ReportRunFailure(ChartViewModelBase* chart, const RunToken& run,
                                          const std::shared_ptr<Logging::ILogger>& logger, std::exception_ptr failure) {
    // The chart is touched only while the run says it is alive.
    if (run.IsOwnerAlive())
        chart->HandleCalculationFailure(run, std::move(failure));
    else if (logger)
        logger->LogError(std::move(failure), "Chart calculation failed");
}

// A failure of a superseded run is logged but not shown, as a newer run now decides what the user
// sees. The exception is rethrown only to learn its type: an unavailable pool starts the retry,
// and other types are swallowed here because their text is already set.
void ChartViewModelBase::HandleCalculationFailure(const RunToken& run, std::exception_ptr failure) {
    if (run.IsCurrent()) {
        SetCalculationError(DescribeCalculationError(failure));
        try {
            std::rethrow_exception(failure);
        } catch (const ChartEngine::ChartCalculationException& error) {
            if (error.PoolUnavailable()) ScheduleEngineReadyRetry();
        } catch (...) {
        }
    }
    Log(Logging::LogLevel::Error, failure, "Chart calculation failed");
}

std::string ChartViewModelBase::DescribeCalculationError(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ChartEngine::ChartCalculationException& error) {
        // The exact type is compared, so derived exceptions take the other branch. A message "X"
        // is shown as "X" for the base type and as "Chart calculation failed: X" for a derived
        // one.
        if (typeid(error) == typeid(ChartEngine::ChartCalculationException))
            return error.PoolUnavailable() ? std::string(EngineStartingText) : error.Message();
        return "Chart calculation failed: " + error.Message();
    } catch (const std::exception& error) {
        return std::string("Chart calculation failed: ") + error.what();
    } catch (...) {
        return "Chart calculation failed: an unknown error occurred.";
    }
}

// Houses and aspects are corrected before SetChartData, so listeners are notified once, with the
// final data.
void ChartViewModelBase::PublishCalculation(ChartEngine::ChartData data, const ChartCalculationRequest& request,
                                            const std::optional<HeldHouses>& heldHouses) {
    if (heldHouses) {
        data.Angles = heldHouses->Angles;
        data.Cusps = heldHouses->Cusps;
        data.PolarHouseFallback = heldHouses->PolarHouseFallback;
    }
    if (data.AspectDefinitions != m_currentAspectDefinitions ||
        data.ParallelAspectDefinitions != m_currentParallelDefinitions) {
        // The aspect set changed while the chart was calculated: match the new one.
        data.AspectDefinitions = m_currentAspectDefinitions;
        data.ParallelAspectDefinitions = m_currentParallelDefinitions;
        // Only the matching is redone; the points, the transit pairing and the frame come from the
        // result just calculated.
        data.Aspects = ChartEngine::MakeList(ChartEngine::AspectMatcher::Match(
            *data.Points, data.TransitPairing, *m_currentAspectDefinitions, *m_currentParallelDefinitions, data.Frame));
    }
    // Read now because `data` is moved from on the next line.
    const bool polar = data.PolarHouseFallback;
    SetChartData(std::move(data));

    const auto& displayed = request.DisplayedPrimaryMoment();
    // Taken from the request rather than from the chart's inputs, so the information text
    // describes the moment that was calculated. It must be set before the text is built from it.
    m_displayedMoments = DisplayedMomentPair{
        displayed.LocalDateTime(),
        request.Natal ? std::optional<WallClockDateTime>(request.Natal->LocalDateTime()) : std::nullopt};
    m_chartInfoText = BuildChartInfoText(request, m_displayedMoments);
    RefreshDisplayOptions();

    // With held houses both messages stay as they were, since the cusps shown do not come from
    // this calculation. Otherwise a success clears the error, and the notice is set or cleared by
    // the polar flag.
    if (!heldHouses) {
        SetCalculationError(std::nullopt);
        SetCalculationNotice(polar ? std::optional<std::string>(
                                         HouseSystemName() +
                                         " houses are not defined at this latitude; Porphyry house cusps are shown instead.")
                                   : std::nullopt);
    }
    OnCalculationPublished(request);
}

void ChartViewModelBase::SetCalculationError(std::optional<std::string> text) {
    if (text == m_calculationError) return;
    m_calculationError = std::move(text);
    RaisePropertyChanged("CalculationError");
    RaisePropertyChanged("HasCalculationError");
    RaisePropertyChanged("HasCalculationMessage");
}

void ChartViewModelBase::SetCalculationNotice(std::optional<std::string> text) {
    if (text == m_calculationNotice) return;
    m_calculationNotice = std::move(text);
    RaisePropertyChanged("CalculationNotice");
    RaisePropertyChanged("HasCalculationNotice");
    RaisePropertyChanged("HasCalculationMessage");
}

// Copies the houses of the chart now shown; without chart data the held houses are left unchanged.
void ChartViewModelBase::FreezeHouses() {
    if (!m_chartData) return;
    m_heldHouses = HeldHouses{m_chartData->Angles, m_chartData->Cusps, m_chartData->PolarHouseFallback};
}

bool ChartViewModelBase::IsEngineReady() const { return SwissEphemeris::SwissEphemerisThreadPool::IsInitialized(); }

void ChartViewModelBase::ScheduleEngineReadyRetry() {
    // One retry cycle per chart for its whole life: a pool that has not started within it will not.
    if (m_isDisposed || m_engineRetryScheduled) return;
    m_engineRetryScheduled = true;
    TaskGuard::Detach(RetryWhenEngineReadyAsync(m_tasks.Lifetime()));
}

// Waits first and then checks, up to EngineRetryAttempts times, so the longest watch is that count
// times EngineRetryInterval. It follows the chart's lifetime and not a calculation run, so edits
// made meanwhile do not end it.
QCoro::Task<void> ChartViewModelBase::RetryWhenEngineReadyAsync(RunToken lifetime) {
    ITimerFactory& timers = Timers();
    const auto timersOwner = m_services.Timers;
    for (int attempt = 0; attempt < EngineRetryAttempts; ++attempt) {
        co_await timers.DelayAsync(EngineRetryInterval, lifetime.StopToken());
        if (!lifetime.IsOwnerAlive() || m_isDisposed) co_return;
        if (IsEngineReady()) {
            // No error means that another calculation has succeeded in the meantime, so none is
            // needed here.
            if (m_calculationError) ScheduleRecalculation();
            co_return;
        }
    }
}

void ChartViewModelBase::RunOnUIThread(std::function<void()> action) { UiThread::RunOnUIThread(std::move(action)); }

} // namespace Lumo::Controls::Charts::ViewModels
