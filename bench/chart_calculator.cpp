// What a chart calculation costs compared with the bare library calls it needs, and what aspect
// matching costs for a transit chart's 66 points against 20 aspect angles.
#include "ChartEngine/AspectMatcher.h"
#include "ChartEngine/ChartCalculationRequest.h"
#include "ChartEngine/ChartCalculator.h"
#include "Common/HeapRelease.h"
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/EphemerisFactory.h"
#include "SwissEphemeris/EphemerisLifetime.h"
#include "SwissEphemeris/GeoEphemerisBodies.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"
#include "SwissEphemerisLibrary/Compute.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

using namespace Lumo::ChartEngine;
using namespace Lumo::SwissEphemeris;
using Lumo::SwissEphemerisLibrary::Compute;
using Lumo::SwissEphemerisLibrary::ErrorBuffer;
namespace Flags = Lumo::SwissEphemerisLibrary::Flags;

namespace {

// Waits for a task on this (event-loop) thread, as the UI thread would.
template <class T>
T Wait(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<T> result;
    auto driver = [](QCoro::Task<T>& t, bool& d, std::optional<T>& r, std::exception_ptr& e,
                     QEventLoop& l) -> QCoro::Task<void> {
        try {
            r.emplace(co_await t);
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
        l.quit();
    }(task, done, result, error, loop);
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

void WaitVoid(QCoro::Task<void> task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    auto driver = [](QCoro::Task<void>& t, bool& d, std::exception_ptr& e, QEventLoop& l) -> QCoro::Task<void> {
        try {
            co_await t;
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
        l.quit();
    }(task, done, error, loop);
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
}

const GeoEphemerisBodies& Catalogue() {
    static const GeoEphemerisBodies catalogue;
    return catalogue;
}

SharedList<AspectDefinition> DefaultAspects() {
    return MakeList<AspectDefinition>({{0, 8}, {60, 6}, {300, 6}, {90, 7}, {270, 7}, {120, 7}, {240, 7}, {180, 8}});
}

std::shared_ptr<NatalRecord> Record() {
    return std::make_shared<NatalRecord>("London 1990", WallClockDateTime(1990, 6, 15, 14, 30), "Europe/London",
                                         "London", 51.5074, -0.1278, 36.0);
}

ChartCalculationRequest NatalRequest(double jd = 2448058.0625) {
    ChartCalculationRequest request(ChartMoment(WallClockDateTime(1990, 6, 15, 14, 30), Record(), DateTimeUTC(jd)));
    request.Bodies = MakeList(Catalogue().Bodies());
    request.Aspects = DefaultAspects();
    request.HouseSystem = HouseSystem::Placidus;
    return request;
}

} // namespace

// A natal chart: 33 geocentric bodies (four angles among them), Placidus houses, the major aspects.
static void BM_CalculateAsyncNatal33(benchmark::State& state) {
    const ChartCalculator calculator;
    const auto request = NatalRequest();
    for (auto _ : state) benchmark::DoNotOptimize(Wait(calculator.CalculateAsync(request)));
}
BENCHMARK(BM_CalculateAsyncNatal33)->UseRealTime()->Unit(benchmark::kMicrosecond);


// The library calls the calculator makes for one natal chart of 33 points at a Julian day: one houses
// call, the true obliquity (the angles' rate depends on it near the poles), one position per library
// body and the nine barycentric positions of the point Tenet. (A new day also costs the calculator a
// Sun position now and then, for the solar-disk test of the inner bodies; that stays on its side.)
void BareChartCalls(double jd, const std::vector<std::int32_t>& bodies) {
    ErrorBuffer error;
    std::array<double, 14> cusps{}, cuspSpeeds{};
    std::array<double, 10> ascmc{}, ascmcSpeeds{};
    Compute::swe_houses_ex2(jd, Flags::SEFLG_SWIEPH, 51.5074, -0.1278, 'P', cusps, ascmc, cuspSpeeds, ascmcSpeeds,
                            error);
    std::array<double, 6> xx{};
    Compute::swe_calc_ut(jd, Lumo::SwissEphemerisLibrary::Bodies::SE_ECL_NUT, 0, xx, error);
    for (auto nbr : bodies) Compute::swe_calc_ut(jd, nbr, Flags::SEFLG_SWIEPH | Flags::SEFLG_SPEED, xx, error);
    for (std::int32_t nbr : {2, 3, 14, 4, 5, 6, 7, 8, 14})
        Compute::swe_calc_ut(jd, nbr, Flags::SEFLG_SWIEPH | Flags::SEFLG_BARYCTR | Flags::SEFLG_XYZ | Flags::SEFLG_SPEED,
                             xx, error);
    benchmark::DoNotOptimize(xx);
}

// The CPU time the whole process has used so far, in microseconds (every thread, user and system).
double ProcessCpuMicroseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

std::vector<std::int32_t> LibraryBodies() {
    std::vector<std::int32_t> bodies;
    for (const auto& body : Catalogue().Bodies())
        if (body.BodyType != BodyType::DiurnalAngle && body.Nbr != 55) bodies.push_back(body.Nbr);
    return bodies;
}

// The library calls of the same chart in one work item.
static void BM_BareLibraryCallsNatal33(benchmark::State& state) {
    const auto bodies = LibraryBodies();
    for (auto _ : state) WaitVoid(SwissEphemerisThreadPool::RunAsync([&] { BareChartCalls(2448058.0625, bodies); }));
}
BENCHMARK(BM_BareLibraryCallsNatal33)->UseRealTime()->Unit(benchmark::kMicrosecond);

// n plain threads that set their data path once and stay warm between batches: the baseline of what
// the library calls of a batch of charts cost without the calculator and the pool. Each thread takes
// the next chart of the batch until none is left, as the pool's workers take the next item.
class RawThreads {
public:
    RawThreads(int count, const std::vector<std::int32_t>& bodies) : m_bodies(bodies) {
        for (int i = 0; i < count; ++i) m_threads.emplace_back([this] { Loop(); });
    }
    RawThreads(const RawThreads&) = delete;
    RawThreads& operator=(const RawThreads&) = delete;
    ~RawThreads() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        for (auto& thread : m_threads) thread.join();
    }

    // Calculates one chart per Julian day and returns when all are done.
    void Run(const std::vector<double>& julianDays) {
        std::unique_lock lock(m_mutex);
        m_batch = &julianDays;
        m_next = 0;
        m_busy = static_cast<int>(m_threads.size());
        ++m_generation;
        m_changed.notify_all();
        m_done.wait(lock, [this] { return m_busy == 0; });
        m_batch = nullptr;
    }

private:
    void Loop() {
        pthread_setname_np(pthread_self(), "raw-chart");
        Ephemeris::InitializeThread();
        std::uint64_t seen = 0;
        for (;;) {
            const std::vector<double>* batch;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stopping || m_generation != seen; });
                if (m_stopping) break;
                seen = m_generation;
                batch = m_batch;
            }
            for (std::size_t i; (i = m_next.fetch_add(1)) < batch->size();) BareChartCalls((*batch)[i], m_bodies);
            std::lock_guard lock(m_mutex);
            if (--m_busy == 0) m_done.notify_one();
        }
        Ephemeris::CloseThread();
    }

    const std::vector<std::int32_t>& m_bodies;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_changed, m_done;
    const std::vector<double>* m_batch = nullptr;
    std::atomic<std::size_t> m_next{0};
    std::uint64_t m_generation = 0;
    int m_busy = 0;
    bool m_stopping = false;
};

// The wall time and the process's CPU time of one phase, added up over the run.
struct PhaseTotals {
    double WallSeconds = 0.0;
    double CpuMicroseconds = 0.0;
    std::int64_t Charts = 0;

    template <class Run>
    void Measure(std::int64_t charts, Run&& run) {
        const double cpu = ProcessCpuMicroseconds();
        const auto start = std::chrono::steady_clock::now();
        run();
        WallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        CpuMicroseconds += ProcessCpuMicroseconds() - cpu;
        Charts += charts;
    }
    double ChartsPerSecond() const { return static_cast<double>(Charts) / WallSeconds; }
    double CpuPerChart() const { return CpuMicroseconds / static_cast<double>(Charts); }
};

// Whole natal charts (33 geocentric points, Placidus, the major aspects) through the calculator on a
// pool of n workers, against the same library calls on n raw warm threads, in turns within every
// iteration, so that both figures share the machine's load of the moment. Each turn calculates the
// same batch of Julian days (64 charts per worker); the calculator keeps eight charts per worker in
// flight, as a batch of chart windows or a list would ask. The counters give the charts per
// second and the process's CPU time per chart (every thread, user and system) of each side, and the
// calculator's ratios to the raw threads: throughput (goal: at least 0.8 at eight workers) and CPU
// per chart (goal: at most 1.3).
static void BM_CalculatorAgainstRawThreads(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    SwissEphemerisThreadPool::Shutdown();
    WaitVoid(SwissEphemerisThreadPool::InitializeAsync(workers));
    const auto bodies = LibraryBodies();
    RawThreads raw(workers, bodies);
    const ChartCalculator calculator;
    const std::size_t batchSize = 64 * static_cast<std::size_t>(workers);
    const std::size_t inFlight = 8 * static_cast<std::size_t>(workers);
    std::vector<double> julianDays(batchSize);
    double nextDay = 2448058.0625;
    const auto newBatch = [&] {
        for (double& day : julianDays) day = (nextDay += 0.37);
    };
    // One coroutine on this thread's event loop awaits the charts, as a view model on the UI thread
    // does; a new chart is asked for as soon as the oldest in flight is in, so the workers never wait
    // for the UI thread to hand out a whole new round.
    const auto awaitAll = [&]() -> QCoro::Task<void> {
        std::deque<QCoro::Task<ChartData>> tasks;
        for (const double day : julianDays) {
            if (tasks.size() == inFlight) {
                benchmark::DoNotOptimize(co_await tasks.front());
                tasks.pop_front();
            }
            tasks.push_back(calculator.CalculateAsync(NatalRequest(day)));
        }
        for (auto& task : tasks) benchmark::DoNotOptimize(co_await task);
    };
    const auto calculate = [&] { WaitVoid(awaitAll()); };
    // Warm-up: both sides' threads have opened their files and filled their caches once.
    newBatch();
    raw.Run(julianDays);
    calculate();

    PhaseTotals rawTotals, calculatorTotals;
    for (auto _ : state) {
        newBatch();
        rawTotals.Measure(static_cast<std::int64_t>(batchSize), [&] { raw.Run(julianDays); });
        calculatorTotals.Measure(static_cast<std::int64_t>(batchSize), calculate);
    }
    state.counters["calc_charts_per_s"] = calculatorTotals.ChartsPerSecond();
    state.counters["raw_charts_per_s"] = rawTotals.ChartsPerSecond();
    state.counters["throughput_ratio"] = calculatorTotals.ChartsPerSecond() / rawTotals.ChartsPerSecond();
    state.counters["calc_cpu_us"] = calculatorTotals.CpuPerChart();
    state.counters["raw_cpu_us"] = rawTotals.CpuPerChart();
    state.counters["cpu_ratio"] = calculatorTotals.CpuPerChart() / rawTotals.CpuPerChart();
    SwissEphemerisThreadPool::Shutdown();
    WaitVoid(SwissEphemerisThreadPool::InitializeAsync(1));
}
BENCHMARK(BM_CalculatorAgainstRawThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

// The same library calls, one chart per pool item on a pool of n workers, n charts in flight per
// worker: what the pool itself costs beside the raw threads.
static void BM_BareChartsPerSecondOnPool(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    SwissEphemerisThreadPool::Shutdown();
    WaitVoid(SwissEphemerisThreadPool::InitializeAsync(workers));
    const auto bodies = LibraryBodies();
    const int inFlight = 8 * workers;
    double jd = 2448058.0625;
    std::int64_t charts = 0;
    const double cpuStart = ProcessCpuMicroseconds();
    for (auto _ : state) {
        std::vector<QCoro::Task<void>> tasks;
        tasks.reserve(static_cast<std::size_t>(inFlight));
        for (int i = 0; i < inFlight; ++i) {
            const double at = (jd += 0.37);
            tasks.push_back(SwissEphemerisThreadPool::RunAsync([at, &bodies] { BareChartCalls(at, bodies); }));
        }
        for (auto& task : tasks) WaitVoid(std::move(task));
        charts += inFlight;
    }
    state.counters["cpu_us_per_chart"] = (ProcessCpuMicroseconds() - cpuStart) / static_cast<double>(charts);
    state.SetItemsProcessed(charts);
    SwissEphemerisThreadPool::Shutdown();
    WaitVoid(SwissEphemerisThreadPool::InitializeAsync(1));
}
BENCHMARK(BM_BareChartsPerSecondOnPool)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// The ephemeris layer alone for the same chart: one houses call and one position per body.
static void BM_EphemerisLayerNatal33(benchmark::State& state) {
    const double jd = 2448058.0625;
    const PlaceSnapshot place{"Europe/London", 51.5074, -0.1278, 36.0};
    for (auto _ : state) {
        WaitVoid(SwissEphemerisThreadPool::RunAsync([&] {
            auto eph = EphemerisFactory::Build(ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
            bool fallback = false;
            benchmark::DoNotOptimize(eph->GetHouses(jd, place, 'P', fallback, true));
            for (const auto& body : Catalogue().Bodies())
                if (body.BodyType != BodyType::DiurnalAngle) benchmark::DoNotOptimize(eph->GetBodyPos(body.Nbr, jd, place));
        }));
    }
}
BENCHMARK(BM_EphemerisLayerNatal33)->UseRealTime()->Unit(benchmark::kMicrosecond);

// 66 points (33 natal and 33 transiting) against 20 aspect angles, transit pairing.
static void BM_AspectMatcherMatch66Points20Angles(benchmark::State& state) {
    auto natal = NatalRequest();
    natal.Aspects = ChartCalculationRequest::EmptyAspects();
    auto transit = natal;
    transit.Primary = ChartMoment(WallClockDateTime(2025, 3, 1, 9, 0), Record(), DateTimeUTC(2460735.875));
    const ChartCalculator calculator;
    std::vector<ChartPoint> points;
    for (auto point : *Wait(calculator.CalculateAsync(natal)).Points) {
        point.Group = ChartPointGroup::Natal;
        points.push_back(point);
    }
    for (const auto& point : *Wait(calculator.CalculateAsync(transit)).Points) points.push_back(point);
    std::vector<AspectDefinition> aspects;
    for (double angle : {0.0, 30.0, 45.0, 60.0, 72.0, 90.0, 120.0, 135.0, 144.0, 150.0, 180.0, 210.0, 216.0, 225.0,
                         240.0, 270.0, 288.0, 300.0, 315.0, 330.0})
        aspects.push_back({angle, angle == 0.0 || angle == 180.0 ? 8.0 : 4.0});
    const ChartFrame frame;
    std::size_t hits = 0;
    for (auto _ : state) {
        auto result = AspectMatcher::Match(points, true, aspects, {}, frame);
        hits = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["points"] = static_cast<double>(points.size());
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_AspectMatcherMatch66Points20Angles)->Unit(benchmark::kMicrosecond);

// One chart's 33 points against the same 20 angles: the pairs come from the body catalogue.
static void BM_AspectMatcherMatch33Points20AnglesSingleChart(benchmark::State& state) {
    auto natal = NatalRequest();
    natal.Aspects = ChartCalculationRequest::EmptyAspects();
    const auto points = *Wait(ChartCalculator().CalculateAsync(natal)).Points;
    std::vector<AspectDefinition> aspects;
    for (double angle : {0.0, 30.0, 45.0, 60.0, 72.0, 90.0, 120.0, 135.0, 144.0, 150.0, 180.0, 210.0, 216.0, 225.0,
                         240.0, 270.0, 288.0, 300.0, 315.0, 330.0})
        aspects.push_back({angle, 6.0});
    for (auto _ : state) benchmark::DoNotOptimize(AspectMatcher::Match(points, false, aspects, {}, ChartFrame{}));
}
BENCHMARK(BM_AspectMatcherMatch33Points20AnglesSingleChart)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    Lumo::HeapRelease::KeepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    EphemerisLifetime lifetime;
    if (!lifetime.Initialize().IsComplete()) return 1;
    WaitVoid(SwissEphemerisThreadPool::InitializeAsync(1));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SwissEphemerisThreadPool::Shutdown();
    return 0;
}
