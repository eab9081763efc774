#pragma once
// Running blocking file work off the caller's thread, and pausing between retries.
#include "Common/Exceptions.h"
#include "Common/TaskCompletionSource.h"

#include <qcoro/qcorotask.h>

#include <QThreadPool>

#include <chrono>
#include <exception>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace Lumo::Infrastructure::detail {

// Runs `work` on Qt's global thread pool and completes with its result or its exception. The file
// work never runs on the caller's thread (the UI thread stays responsive while a file is read,
// written or retried); the awaiting coroutine then continues in its own context.
template <class F>
QCoro::Task<std::invoke_result_t<F&>> RunOnThreadPoolAsync(F work) {
    using R = std::invoke_result_t<F&>;
    TaskCompletionSource<R> completion;
    QThreadPool::globalInstance()->start([completion, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<R>) {
                work();
                completion.TrySetResult();
            } else {
                completion.TrySetResult(work());
            }
        } catch (...) {
            completion.TrySetException(std::current_exception());
        }
    });
    auto done = completion.Task();
    if constexpr (std::is_void_v<R>) {
        co_await done;
    } else {
        co_return co_await done;
    }
}

// Blocks the calling (worker) thread for `duration`; throws OperationCanceledException as soon as
// the token fires.
void Pause(std::chrono::milliseconds duration, std::stop_token token);

} // namespace Lumo::Infrastructure::detail
