#pragma once
// Scripted file-operation failures for the storage tests: the first calls of one operation fail with
// the listed error numbers, later ones go through. Every call is recorded with its time.
#include "Infrastructure/FileErrors.h"

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class FileFaults {
public:
    using Clock = std::chrono::steady_clock;

    FileFaults(Lumo::Infrastructure::FileOperation operation, std::vector<int> errors,
               std::function<void()> onCall = {})
        : m_operation(operation), m_errors(errors.begin(), errors.end()), m_onCall(std::move(onCall)) {
        Lumo::Infrastructure::SetFileFaultHook(
            [this](Lumo::Infrastructure::FileOperation op, const std::filesystem::path&) { return OnOperation(op); });
    }
    ~FileFaults() { Lumo::Infrastructure::SetFileFaultHook(nullptr); }
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;

    std::vector<Clock::time_point> Calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // The pauses between consecutive calls, in milliseconds.
    std::vector<double> Gaps() const {
        auto calls = Calls();
        std::vector<double> gaps;
        for (std::size_t i = 1; i < calls.size(); ++i)
            gaps.push_back(std::chrono::duration<double, std::milli>(calls[i] - calls[i - 1]).count());
        return gaps;
    }

private:
    int OnOperation(Lumo::Infrastructure::FileOperation op) {
        if (op != m_operation) return 0;
        std::lock_guard lock(m_mutex);
        m_calls.push_back(Clock::now());
        if (m_onCall) m_onCall();
        if (m_errors.empty()) return 0;
        int error = m_errors.front();
        m_errors.pop_front();
        return error;
    }

    Lumo::Infrastructure::FileOperation m_operation;
    mutable std::mutex m_mutex;
    std::deque<int> m_errors;
    std::function<void()> m_onCall;
    std::vector<Clock::time_point> m_calls;
};
