// What a chart view model adds around the chart calculator: from the last setter to the published
// chart (the recalculation delay taken out), an aspect re-match of the shown chart, a natal chart
// from creation to its first publication on the real ephemeris, and holding a step key at 30 Hz.
#include "AppServices.SwissEph/ChartAspectSettingsService.h"
#include "ChartEngine/AspectMatcher.h"
#include "ChartEngine/ChartCalculator.h"
#include "Common/Timers.h"
#include "Controls.Charts.ViewModels/NatalChartViewModel.h"
#include "SwissEphemeris/EphemerisLifetime.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "ChartBenchServices.h"
#include "EphemerisBenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace ChartBench;

// Counts the calculations in flight around the real calculator.
class CountingCalculator final : public CE::IChartCalculator {
public:
    // Mutable because CalculateAsync is const. The counters are plain ints without locking, so
    // calls and their resumptions must stay on one thread.
    mutable int InFlight = 0;
    mutable int MaxInFlight = 0;
    mutable int Calls = 0;
    // The request is taken by value, so the coroutine owns it across the suspension. The counters
    // are touched again after the await, so this object must outlive every calculation it has
    // started.
    QCoro::Task<CE::ChartData> CalculateAsync(CE::ChartCalculationRequest request, std::stop_token token) const override {
        ++Calls;
        // The increment comes first, so the call counts itself: if one calculation is still
        // running, InFlight goes from 1 to 2 and the maximum becomes at least 2.
        MaxInFlight = std::max(MaxInFlight, ++InFlight);
        try {
            CE::ChartData data = co_await m_inner.CalculateAsync(std::move(request), token);
            --InFlight;
            co_return data;
        } catch (...) {
            // A calculation that throws has ended too; without this decrement InFlight would stay
            // one too high and inflate every later maximum. The exception then goes on to the
            // caller unchanged.
            --InFlight;
            throw;
        }
    }

private:
    CE::ChartCalculator m_inner;
};

// The chart time starts at the natal moment itself. The record is dereferenced here, so it must
// not be null.
Lumo::ChartContracts::NatalChartParams Params(const std::shared_ptr<SE::NatalRecord>& record) {
    return Lumo::ChartContracts::NatalChartParams(record, record->NatalDateTime(), SE::ZodiacSystem::Tropical,
                                                  SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic);
}

const std::vector<double> TwelveAngles{0, 30, 45, 60, 72, 90, 120, 135, 144, 150, 180, 36};

// Every body the geocentric catalogue offers (33; asked for 40, there are no more in one list), and
// 12 aspect angles.
std::unique_ptr<VM::NatalChartViewModel> FortyBodyChart(const VM::ChartWindowServices& services,
                                                        const std::shared_ptr<SE::NatalRecord>& record) {
    // The body list is read from a view model, so a throwaway chart is created just to ask for it.
    auto probe = VM::NatalChartViewModel::Create(services, Params(record));
    // The bodies are copied out before the probe is disposed. The end is clipped to the list size,
    // since with 33 bodies begin() + 40 would run past the end.
    std::vector<SE::Body> bodies(probe->AvailableBodies().begin(),
                                 probe->AvailableBodies().begin() +
                                     std::min<std::ptrdiff_t>(40, static_cast<std::ptrdiff_t>(probe->AvailableBodies().size())));
    // Disposed by hand because the unique_ptr would otherwise keep the probe undisposed while the
    // second chart is being created.
    probe->Dispose();
    return VM::NatalChartViewModel::Create(services, Params(record), bodies, TwelveAngles);
}

// The result points into the given list, so it must not be kept longer than that list; a value
// that is not listed gives nullptr.
template <class T> const Lumo::Library::Enums::EnumItem<T>* ItemOf(const std::vector<Lumo::Library::Enums::EnumItem<T>>& items, T v) {
    for (const auto& item : items)
        if (item.Value() == v) return &item;
    return nullptr;
}

// The condition is tested before any events are processed, so one that already holds returns at
// once. There is no time limit: the condition must become true eventually.
void SpinUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// Setter to publication, zero-cost calculator: everything the chart does itself.
void BM_SetterToPublish_WholeCatalogue12Angles(benchmark::State& state) {
    const auto record = Record();
    const auto services = Services(std::make_shared<ZeroCostCalculator>(), record, std::make_shared<ImmediateTimers>());
    auto chart = FortyBodyChart(services, record);
    bool sidereal = false;
    for (auto _ : state) {
        // Flipped before use: the chart starts out tropical, so the first pass selects sidereal
        // and each pass after it is a real change as well.
        sidereal = !sidereal;
        const auto zodiac = sidereal ? SE::ZodiacSystem::Sidereal : SE::ZodiacSystem::Tropical;
        chart->SetSelectedZodiacSystemItem(ItemOf(chart->ZodiacSystemItems(), zodiac));
        // Reading the chart right after the setter, with no event loop in between, proves that the
        // whole path ran inside the timed call.
        if (!chart->ChartData() || chart->ChartData()->Frame.ZodiacSystem != zodiac) {
            state.SkipWithError("the chart was not published synchronously");
            break;
        }
    }
    state.counters["points"] = static_cast<double>(chart->ChartData()->Points->size());
    state.counters["aspects"] = static_cast<double>(chart->ChartData()->Aspects->size());
}
BENCHMARK(BM_SetterToPublish_WholeCatalogue12Angles)->Unit(benchmark::kMicrosecond);

// An aspect-set change re-matches the shown chart instead of recalculating it.
void BM_AspectRematch_WholeCatalogue12Angles(benchmark::State& state) {
    const auto record = Record();
    const auto services = Services(std::make_shared<ZeroCostCalculator>(), record, std::make_shared<ImmediateTimers>());
    auto chart = FortyBodyChart(services, record);
    using Lumo::ChartContracts::ParallelAspectDisplay;
    bool all = false;
    for (auto _ : state) {
        // The passes alternate between All and None, starting with All, so the reported time is an
        // average over both directions of the change.
        all = !all;
        chart->SetSelectedParallelAspectDisplayItem(
            ItemOf(chart->ParallelAspectDisplayItems(), all ? ParallelAspectDisplay::All : ParallelAspectDisplay::None));
    }
    state.counters["aspects"] = static_cast<double>(chart->ChartData()->Aspects->size());
}
BENCHMARK(BM_AspectRematch_WholeCatalogue12Angles)->Unit(benchmark::kMicrosecond);

// A new natal chart on the real ephemeris, from creation to its first publication.
void BM_NatalChartRealEphemeris(benchmark::State& state) {
    const auto record = Record();
    const auto services = Services(std::make_shared<CE::ChartCalculator>(), record, std::make_shared<ImmediateTimers>());
    for (auto _ : state) {
        auto chart = VM::NatalChartViewModel::Create(services, Params(record), std::nullopt, TwelveAngles);
        // Waiting for an error as well as for a chart lets a failed calculation end the wait
        // instead of spinning forever.
        SpinUntil([&] { return chart->ChartData().has_value() || chart->HasCalculationError(); });
        if (chart->HasCalculationError()) {
            state.SkipWithError(chart->CalculationError()->c_str());
            break;
        }
    }
}
// Wall time is used because the main thread's processor time would leave out work done on other
// threads and time spent waiting.
BENCHMARK(BM_NatalChartRealEphemeris)->Unit(benchmark::kMillisecond)->UseRealTime();

// Holding a step key: 30 steps a second for 5 s on the real ephemeris.
void BM_StepKeyHeld30Hz(benchmark::State& state) {
    const auto record = Record();
    auto calculator = std::make_shared<CountingCalculator>();
    const auto services = Services(calculator, record, std::make_shared<ImmediateTimers>());
    for (auto _ : state) {
        auto chart = VM::NatalChartViewModel::Create(services, Params(record), std::nullopt, TwelveAngles);
        chart->SetTimeStepUnit(Lumo::Controls::Charts::TimeStepUnit::Hours);
        // The first chart has to be out before the subscription is made, otherwise its publication
        // would count as a step.
        SpinUntil([&] { return chart->ChartData().has_value(); });
        int publishes = 0;
        auto subscription = Lumo::EventSubscription<std::string>(chart->PropertyChanged(), [&publishes](const std::string& name) {
            if (name == "ChartData") ++publishes;
        });
        // Creation may have raised the maximum, so it starts again here. InFlight is left alone
        // because it tracks calculations that may still be running.
        calculator->MaxInFlight = 0;
        QTimer key;
        // Qt's default coarse timer may drift by about 5 percent; the precise type keeps the
        // interval to the millisecond.
        key.setTimerType(Qt::PreciseTimer);
        QObject::connect(&key, &QTimer::timeout, [&] { chart->StepTime(+1); });
        QElapsedTimer clock;
        clock.start();
        // 33 ms is about 30.3 steps a second, so roughly 151 timeouts fit into the 5000 ms.
        key.start(33);
        SpinUntil([&] { return clock.elapsed() >= 5000; });
        // The key is released before the wait for the step loop, since further timeouts would keep
        // giving it new steps.
        key.stop();
        SpinUntil([&] { return !chart->IsStepLoopRunning(); });
        // The clock is read after the loop has drained, so late publications are matched by the
        // time they took: 120 of them in 5.2 s give about 23 a second.
        const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        state.counters["publishes_per_s"] = publishes / seconds;
        state.counters["steps"] = static_cast<double>(chart->StepSequence());
        state.counters["max_in_flight"] = calculator->MaxInFlight;
    }
}
// One pass already lasts over five seconds, and the counters are assigned rather than summed, so
// they describe a single pass.
BENCHMARK(BM_StepKeyHeld30Hz)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The application object must exist before the benchmarks use timers and process events, and
    // it stays alive until the run returns.
    QCoreApplication app(argc, argv);
    return BenchLoop::RunOnEphemerisPool(argc, argv);
}
