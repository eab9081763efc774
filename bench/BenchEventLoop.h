#pragma once
// What the benchmarks that drive the event loop share: waiting for a condition while the loop runs,
// percentiles of timed samples, and the shell's stand-ins for the single-instance lock and the update
// check.
#include "ChartIpc/ISingleInstanceLock.h"
#include "Infrastructure/Interfaces/IUpdateCheckService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace BenchEventLoop {

// Runs the event loop until done or the time is up; false on time-out.
inline bool SpinUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    }
    return true;
}

// The value below which the fraction p of the samples lie (0 without samples).
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

class HeldLock final : public Orrivel::Services::ISingleInstanceLock {
public:
    bool TryAcquire() override { return true; }
};

class CurrentVersion final : public Lumo::Infrastructure::Interfaces::IUpdateCheckService {
public:
    QCoro::Task<void> CheckForUpdatesAsync() override { co_return; }
    bool IsUpToDate() const override { return true; }
    std::string LatestVersion() const override { return {}; }
    std::string DownloadPageUrl() const override { return {}; }
};

} // namespace BenchEventLoop
