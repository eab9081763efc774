#pragma once
// Runs an awaitable to completion from a test, spinning a nested Qt event loop meanwhile, and
// rethrows what it threw. (QCoro::waitFor would spin forever when the awaited task throws.)
#include <qcoro/qcorotask.h>

#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace TestSupport {

namespace detail {
template <class T, class Awaitable>
QCoro::Task<void> Drive(Awaitable& awaitable, std::optional<T>& result, std::exception_ptr& error, bool& done,
                        QEventLoop& loop) {
    try {
        result.emplace(co_await awaitable);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
template <class Awaitable>
QCoro::Task<void> DriveVoid(Awaitable& awaitable, std::exception_ptr& error, bool& done, QEventLoop& loop) {
    try {
        co_await awaitable;
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
} // namespace detail

template <class Awaitable>
auto Await(Awaitable&& awaitable) {
    using T = decltype(QCoro::waitFor(std::declval<Awaitable>()));
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        auto driver = detail::DriveVoid(awaitable, error, done, loop);
        if (!done) loop.exec();
        if (error) std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        auto driver = detail::Drive<T>(awaitable, result, error, done, loop);
        if (!done) loop.exec();
        if (error) std::rethrow_exception(error);
        return std::move(*result);
    }
}

// Kept for readability in tests that read as "wait for".
template <class Awaitable>
auto waitFor(Awaitable&& awaitable) {
    return Await(std::forward<Awaitable>(awaitable));
}

} // namespace TestSupport
