#pragma once
// What the UI-thread benchmarks share: spinning the event loop until a condition holds, and a probe of
// the longest stretch the UI thread spent on one piece of work.
#include "BenchEventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace BenchLoop {

using BenchEventLoop::Percentile;
using BenchEventLoop::SpinUntil;

// A 1 ms heartbeat on the UI thread: the longest gap between two beats (less the beat itself) is the
// longest slice the thread spent away from its event loop while the probe ran.
class LongestSlice {
public:
    LongestSlice() {
        m_heartbeat.setTimerType(Qt::PreciseTimer);
        m_heartbeat.setInterval(1);
        QObject::connect(&m_heartbeat, &QTimer::timeout, [this] {
            const double slice = static_cast<double>(m_sinceBeat.nsecsElapsed()) / 1e6 - 1.0;
            // With ORRIVEL_BENCH_TRACE_MS=N every slice of N milliseconds or more goes to stderr too.
            if (m_traceMs > 0 && slice >= m_traceMs) std::fprintf(stderr, "[slice] %7.2f ms ended\n", slice);
            m_longest = std::max(m_longest, slice);
            m_sinceBeat.restart();
        });
        m_heartbeat.start();
        m_sinceBeat.start();
    }
    // Milliseconds; the stretch still running counts too.
    double Milliseconds() const {
        return std::max(m_longest, static_cast<double>(m_sinceBeat.nsecsElapsed()) / 1e6 - 1.0);
    }

private:
    int m_traceMs = qEnvironmentVariableIntValue("ORRIVEL_BENCH_TRACE_MS");
    QTimer m_heartbeat;
    QElapsedTimer m_sinceBeat;
    double m_longest = 0.0;
};

} // namespace BenchLoop
