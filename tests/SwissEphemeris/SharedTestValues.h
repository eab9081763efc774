#pragma once
// Values and a helper that several test files of this folder use. They are declared once here
// because the folder is compiled in batches, where two file-local copies of one name would collide.
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <thread>

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();
// The Julian day of the J2000.0 epoch, 2000-01-01 12:00.
inline constexpr double J2000 = 2451545.0;
// The library's body number of the Moon.
inline constexpr std::int32_t Moon = 1;

// Runs `work` on a thread of its own, which starts with fresh library state, and rethrows on the
// calling thread what `work` threw, so that a failure becomes the test's own.
inline void OnFreshThread(const std::function<void()>& work) {
    std::exception_ptr error;
    std::thread thread([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    });
    thread.join();
    if (error) std::rethrow_exception(error);
}
