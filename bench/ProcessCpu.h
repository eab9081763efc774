#pragma once
// Processor time as a user pays for it: the work the UI thread hands to the pools (the wheel's layers
// drawn on the toolkit's pool, calculations on the ephemeris workers) costs processor time on other
// threads, which a per-thread clock never sees. These clocks count every thread of the process.
#include <benchmark/benchmark.h>

#include <ctime>

namespace BenchCpu {

// Processor time of the whole process so far (every thread, user and system), in milliseconds.
inline double ProcessMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Processor time of the calling thread so far, in milliseconds.
inline double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Counts the process's processor time from construction to destruction into the benchmark's
// counters: `process_cpu_ms` per iteration, and `cpu_per_wall`, the processor time over the wall time
// of the same stretch (above 1: that many cores were busy at once on average).
class ProcessCounter {
public:
    explicit ProcessCounter(benchmark::State& state) : m_state(state), m_cpu(ProcessMs()) {
        clock_gettime(CLOCK_MONOTONIC, &m_wall);
    }
    ProcessCounter(const ProcessCounter&) = delete;
    ProcessCounter& operator=(const ProcessCounter&) = delete;
    ~ProcessCounter() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double wall = static_cast<double>(now.tv_sec - m_wall.tv_sec) * 1e3 +
                            static_cast<double>(now.tv_nsec - m_wall.tv_nsec) / 1e6;
        const double cpu = ProcessMs() - m_cpu;
        const auto iterations = static_cast<double>(m_state.iterations());
        if (iterations > 0) m_state.counters["process_cpu_ms"] = cpu / iterations;
        if (wall > 0) m_state.counters["cpu_per_wall"] = cpu / wall;
    }

private:
    benchmark::State& m_state;
    double m_cpu;
    timespec m_wall{};
};

} // namespace BenchCpu
