// Time stepping, from the toolbar's buttons to the wheel: a step of the chosen unit or a move to now,
// handed to the kind's ApplyStep, and the step loop that calculates and publishes the newest moment,
// folding steps that arrive meanwhile into one calculation. Touches m_stepSequence,
// m_isStepLoopRunning, m_stepLoopGeneration and m_calculation; publishing goes through
// PublishCalculation.
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"

#include "Common/Exceptions.h"
#include "Controls.Charts/TimeStepping/ChartPresentInstant.h"
#include "Controls.Charts/TimeStepping/TimeStepCalculator.h"
#include "SwissEphemeris/AmbiguousTimeResolution.h"

namespace Lumo::Controls::Charts::ViewModels {

using ChartEngine::ChartCalculationRequest;
using SwissEphemeris::DateTimeUTC;
using SwissEphemeris::WallClockDateTime;

void ChartViewModelBase::StepTime(std::int32_t count) {
    std::optional<WallClockDateTime> local;
    std::optional<DateTimeUTC> stepped;
    try {
        const std::string zone = StepTimeZoneId();
        const DateTimeUTC start = StepPinnedInstant().has_value()
                                      ? *StepPinnedInstant()
                                      : DateTimeUTC(StepLocalMoment(), zone, SwissEphemeris::AmbiguousTimeResolution::Default);
        stepped = TimeStepCalculator::Step(start, m_timeStepUnit, count);
        local = stepped->ToDateTime(zone);
    } catch (const ArgumentOutOfRangeException&) {
        Log(Logging::LogLevel::Warning, std::current_exception(),
            "Time step ignored: the stepped moment is outside the supported calendar range");
        return;
    } catch (const OverflowException&) {
        Log(Logging::LogLevel::Warning, std::current_exception(),
            "Time step ignored: the stepped moment is outside the supported calendar range");
        return;
    } catch (const ArgumentException& error) {
        if (error.ParamName() != "timeZoneId") throw;
        SetCalculationError(DescribeCalculationError(std::current_exception()));
        Log(Logging::LogLevel::Error, std::current_exception(),
            "Time step failed: the moment's time zone id is not a known TZDB identifier");
        return;
    }
    ApplyStep(*local, *stepped);
}

void ChartViewModelBase::MoveStepMomentToNow() {
    const DateTimeUTC now = ChartPresentInstant::Read(*m_services.TimeProvider);
    std::optional<WallClockDateTime> local;
    try {
        local = now.ToDateTime(StepTimeZoneId());
    } catch (const ArgumentException& error) {
        if (error.ParamName() != "timeZoneId") throw;
        SetCalculationError(DescribeCalculationError(std::current_exception()));
        Log(Logging::LogLevel::Error, std::current_exception(),
            "Setting the chart to now failed: the moment's time zone id is not a known TZDB identifier");
        return;
    }
    ApplyStep(*local, now);
}

void ChartViewModelBase::OnStepMomentChanged() {
    if (m_isDisposed || !m_isInitialized) return;
    ++m_stepSequence;
    // The moment is part of the saved state, and a natal-moment step raises nothing the dirty check hears.
    RefreshIsDirty();
    OnPositionalInputsChanged();
    // The running loop picks the new moment up, unless a frame or list edit has superseded it: such a
    // loop only waits for its cancelled calculation and then ends without looking at the steps.
    if (m_isStepLoopRunning && m_calculation.Generation() == m_stepLoopGeneration) return;
    m_isStepLoopRunning = true;
    // A new run: a pending delayed recalculation is abandoned, the step shows at once.
    RunToken run = m_calculation.Next();
    m_stepLoopGeneration = run.Generation();
    TaskGuard::Detach(StepRecalculationLoopAsync(std::move(run)));
}

QCoro::Task<void> ChartViewModelBase::StepRecalculationLoopAsync(RunToken run) {
    const auto logger = m_services.Logger;
    const auto calculator = m_services.ChartCalculator;
    try {
        if (run.IsCurrent() && !m_isDisposed) {
            std::uint32_t seen = m_stepSequence;
            while (true) {
                const bool published = co_await CalculateAndPublishAsync(run, calculator);
                if (!published || !run.IsCurrent() || m_isDisposed) break;
                // Steps that arrived meanwhile are folded into one calculation of the newest moment.
                if (m_stepSequence == seen) break;
                seen = m_stepSequence;
            }
        }
    } catch (const OperationCanceledException&) {
    } catch (...) {
        ReportRunFailure(this, run, logger, std::current_exception());
    }
    // A superseded loop leaves the flag to the loop that replaced it.
    if (run.IsOwnerAlive() && m_stepLoopGeneration == run.Generation()) m_isStepLoopRunning = false;
}

} // namespace Lumo::Controls::Charts::ViewModels
