/*
 * Connects to a local socket, writes one text and closes it, trying a second pipe name when no
 * connection could be made over the first. TrySendAsync and TryDeliverAsync only move TrySend and
 * TryDeliver to a thread, and TrySend calls TryDeliver up to twice. Connecting spends the caller's
 * time budget, writing has its own limit, and the stop token can end the waits of both. TryDeliver
 * answers a failed connection with false unless a stop was requested, and lets write failures
 * through as exceptions, which TrySend turns into false.
 */
#include "ChartIpc/ChartIpcClient.h"

#include "ChartIpc/ChartIpcProtocol.h"
#include "ChartIpc/ChartIpcSession.h"
#include "ChartIpc/LocalPipe.h"
#include "Common/Exceptions.h"

#include "Common/TaskCompletionSource.h"

#include <cerrno>
#include <thread>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Lumo::ChartIpc {

using namespace std::chrono_literals;
using Detail::Clock;

namespace {

// A main pipe that used up the whole budget still leaves the fallback this long, so TrySend's
// connection attempts may together run past the caller's budget by about this much.
constexpr auto MinimumFallbackBudget = 50ms;

// Runs blocking socket work on a thread of its own (a send is rare and short: the time budget, then
// the transfer limit), never on the shared pool that other work waits for; the awaiting coroutine
// continues in its own context with the result or the exception.
template <class R, class Work> QCoro::Task<R> OnWorker(Work work) {
    TaskCompletionSource<R> done;
    // The thread is detached and may outlast the coroutine, so it holds its own copy of the
    // completion source and owns the work.
    std::thread([done, work = std::move(work)]() mutable {
        try {
            done.TrySetResult(work());
        } catch (...) {
            // An exception that left the thread function would end the process through
            // std::terminate, so every kind is caught and passed on to the awaiting side.
            done.TrySetException(std::current_exception());
        }
    }).detach();
    auto finished = done.Task();
    co_return co_await finished;
}

// Connects within the deadline; false when no server of this user could be reached in time.
bool Connect(const std::string& path, Clock::time_point deadline, const Detail::CancelEvent& cancel,
             const ChartIpcClientLimits& limits, Detail::UniqueFd& connected) {
    for (;;) {
        // The deadline is tested only after an attempt, so even a budget of zero gets one try.
        if (cancel.IsSet()) throw OperationCanceledException();
        Detail::ConnectOutcome outcome = Detail::ConnectOnce(path, connected);
        if (outcome == Detail::ConnectOutcome::Connected) {
            // The user at the other end is compared with this process's effective user before any
            // byte is written. A mismatch is thrown at once rather than retried.
            const uid_t server = Detail::PeerUid(connected.Get());
            if (server != ::geteuid())
                throw UnauthorizedAccessException("The chart request pipe " + path + " is served by user " +
                                                  std::to_string(server) + ", not by this user.");
            return true;
        }
        // Nobody listens yet, or the one instance is busy: try again until the budget is spent.
        const auto now = Clock::now();
        if (now >= deadline) return false;
        // The pause is cut to what is left: with an interval of 10 ms and 4 ms remaining it lasts
        // 4 ms, and one last attempt follows.
        const auto pause = std::min<Clock::duration>(limits.ConnectRetryInterval, deadline - now);
        // No descriptor is watched, so this is a sleep that cancellation can cut short. Running to
        // its end is the normal case.
        if (Detail::WaitFor(-1, 0, cancel, now + pause) == Detail::WaitResult::Cancelled)
            throw OperationCanceledException();
    }
}

// The deadline is a fixed point in time, so it bounds all the waits together and does not start
// anew with each one. An empty text sends nothing and returns at once.
void WriteAll(int fd, const QByteArray& bytes, const Detail::CancelEvent& cancel, Clock::time_point deadline) {
    std::size_t sent = 0;
    const auto total = static_cast<std::size_t>(bytes.size());
    while (sent < total) {
        // A send may take only a part: if 60 of 100 bytes went, the next one starts at offset 60
        // with 40 left. MSG_NOSIGNAL makes a closed peer show up as an error, where SIGPIPE would
        // by default end the process.
        ssize_t n = ::send(fd, bytes.constData() + sent, total - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN and EWOULDBLOCK only mean that the socket can take nothing right now, so they
        // lead to the wait below. Other errors are final.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            throw IOException("Writing to the chart request pipe failed: " + Detail::ErrnoText(errno));
        switch (Detail::WaitFor(fd, POLLOUT, cancel, deadline)) {
        case Detail::WaitResult::Cancelled:
            throw OperationCanceledException();
        case Detail::WaitResult::TimedOut:
            throw TimeoutException("The chart request pipe did not take the request in time.");
        case Detail::WaitResult::Ready:
            break;
        }
    }
}

} // namespace

bool ChartIpcClient::TryDeliver(const QString& text, const QString& pipeName, std::chrono::milliseconds timeBudget,
                                std::stop_token token, const ChartIpcClientLimits& limits) {
    Detail::CancelEvent cancel(token);
    Detail::UniqueFd connection;
    try {
        const std::string path = Detail::PipePath(pipeName);
        if (!Connect(path, Clock::now() + timeBudget, cancel, limits, connection)) return false;
    } catch (const IOException&) {
        // No byte has been sent yet, so a failure here simply means "not delivered" and TrySend
        // may go on to the fallback. After a stop request the exception is passed on, which keeps
        // TrySend from trying again.
        if (token.stop_requested()) throw;
        return false;
    } catch (const TimeoutException&) {
        if (token.stop_requested()) throw;
        return false;
    } catch (const OperationCanceledException&) {
        if (token.stop_requested()) throw;
        return false;
    } catch (const UnauthorizedAccessException&) {
        if (token.stop_requested()) throw;
        return false;
    }
    // UTF-8 without byte-order mark; closing the connection ends the message.
    WriteAll(connection.Get(), text.toUtf8(), cancel, Clock::now() + limits.TransferLimit);
    connection.Reset();
    return true;
}

bool ChartIpcClient::TrySend(const QString& text, std::chrono::milliseconds timeBudget, std::stop_token token,
                             const QString& pipeName, const ChartIpcClientLimits& limits,
                             std::optional<QString>& usedFallback) {
    const auto started = Clock::now();
    try {
        // Only a false result leads to the fallback. A write that breaks off throws past it, so a
        // text that was partly taken is not sent a second time.
        if (TryDeliver(text, pipeName, timeBudget, token, limits)) return true;
        auto fallbackName = limits.SessionPipeNameFor ? limits.SessionPipeNameFor(pipeName)
                                                      : ChartIpcSession::SessionPipeNameFor(pipeName);
        if (!fallbackName) return false;
        // Of a budget of 500 ms with 100 ms spent, the fallback gets 400 ms. With 480 ms spent,
        // the remaining 20 ms are raised to 50 ms, as is a negative remainder.
        auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(timeBudget - (Clock::now() - started));
        if (remaining <= MinimumFallbackBudget) remaining = MinimumFallbackBudget;
        if (!TryDeliver(text, *fallbackName, remaining, token, limits)) return false;
        usedFallback = *fallbackName;
        return true;
    } catch (const IOException&) {
        return false;
    } catch (const TimeoutException&) {
        return false;
    } catch (const OperationCanceledException&) {
        return false;
    } catch (const UnauthorizedAccessException&) {
        return false;
    }
}

QCoro::Task<bool> ChartIpcClient::TryDeliverAsync(QString text, QString pipeName, std::chrono::milliseconds timeBudget,
                                                  std::stop_token token, ChartIpcClientLimits limits) {
    // A failure while writing reaches the caller as the same exception.
    auto delivering = OnWorker<bool>([text, pipeName, timeBudget, token, limits] {
        return TryDeliver(text, pipeName, timeBudget, token, limits);
    });
    co_return co_await delivering;
}

QCoro::Task<bool> ChartIpcClient::TrySendAsync(QString text, std::chrono::milliseconds timeBudget,
                                               std::stop_token token, std::optional<QString> pipeName,
                                               std::function<void(const QString&)> onFallback,
                                               ChartIpcClientLimits limits) {
    const QString name = pipeName.value_or(ChartIpcProtocol::DefaultPipeName);
    using Outcome = std::pair<bool, std::optional<QString>>;
    auto sending = OnWorker<Outcome>([text, timeBudget, token, name, limits] {
        Outcome outcome;
        outcome.first = TrySend(text, timeBudget, token, name, limits, outcome.second);
        return outcome;
    });
    const Outcome outcome = co_await sending;
    // Runs after the await, so the callback is called in the coroutine's context and not on the
    // worker thread.
    if (outcome.first && outcome.second && onFallback) onFallback(*outcome.second);
    co_return outcome.first;
}

} // namespace Lumo::ChartIpc
