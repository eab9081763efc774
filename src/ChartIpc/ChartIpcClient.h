#pragma once
// The sending side of the chart request pipe: hands one chart request envelope to the running
// instance of the current user, first over the main pipe, then over the per-session fallback pipe.
// There is no reply: true means the running instance accepted the connection and took every byte.
//
// The socket work runs on a worker thread; the awaiting coroutine (on the UI thread of a second
// start) continues in its own context.
#include <qcoro/qcorotask.h>

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

namespace Lumo::ChartIpc {

// How the client paces itself; the defaults are the protocol's.
struct ChartIpcClientLimits {
    // Pause between connection attempts while no server listens yet.
    std::chrono::milliseconds ConnectRetryInterval{10};
    // The longest the transfer of the bytes may take once connected. The receiving side drops a
    // message that does not arrive within 10 s, so waiting longer on a server that stopped reading
    // would only hang the sender.
    std::chrono::milliseconds TransferLimit{10'000};
    // The fallback name of a pipe name for this process; by default from the login session.
    std::function<std::optional<QString>(const QString&)> SessionPipeNameFor;
};

class ChartIpcClient {
public:
    ChartIpcClient() = delete;

    // Delivers `text` over `pipeName` (default: the main pipe), then over its per-session fallback
    // pipe with what is left of `timeBudget` (at least 50 ms). `onFallback` is called with the
    // fallback name when the text went over it. False when nobody took it: no server, a server of
    // another user, a broken connection, a time-out or cancellation.
    static QCoro::Task<bool> TrySendAsync(QString text, std::chrono::milliseconds timeBudget,
                                          std::stop_token token = {}, std::optional<QString> pipeName = std::nullopt,
                                          std::function<void(const QString&)> onFallback = {},
                                          ChartIpcClientLimits limits = {});

    // One delivery over one pipe: connecting may take the time budget, the transfer has its own
    // limit. False when no connection could be made in time (or the server runs as another user);
    // failures while writing are thrown (IOException, TimeoutException, OperationCanceledException).
    static QCoro::Task<bool> TryDeliverAsync(QString text, QString pipeName, std::chrono::milliseconds timeBudget,
                                             std::stop_token token = {}, ChartIpcClientLimits limits = {});

    // The same, blocking the calling thread; what the coroutines run on a worker thread.
    // `usedFallback` receives the fallback name when the text went over it.
    static bool TrySend(const QString& text, std::chrono::milliseconds timeBudget, std::stop_token token,
                        const QString& pipeName, const ChartIpcClientLimits& limits,
                        std::optional<QString>& usedFallback);
    static bool TryDeliver(const QString& text, const QString& pipeName, std::chrono::milliseconds timeBudget,
                           std::stop_token token, const ChartIpcClientLimits& limits);
};

} // namespace Lumo::ChartIpc
