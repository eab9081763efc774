#pragma once
// The receiving side of the chart request pipe, one per process (the primary instance's).
//
// It opens the requests queued from this instance's own command line, then listens on the pipe:
// one envelope per connection, read with size and time limits as the bytes arrive, classified,
// held back until the start-up data gate opens, and opened on the UI thread through the window
// service, in the order their messages completed. Several connections are read at once, so a
// sender that stalls delays nobody else; how many is bounded, and further senders wait in the
// socket's queue. Requests that come faster than a person could use their windows are refused
// beyond a number per time span, so that a flood from another program cannot fill the screen and
// the memory. Faults of the pipe are logged with a growing retry delay and never end the listener,
// except a pipe path that no socket address can hold: that is said once and the listener stops.
// The pipe is reachable by the current user alone: a peer running as another user is dropped
// before anything is read from it.
//
// The run and the accept loops run on threads of their own (each loop serves all its connections
// from one thread); the UI thread only ever receives the posted actions that open a chart or report
// a newer schema.
#include "ChartIpc/IChartRequestWindowService.h"
#include "Common/Logging.h"
#include "Infrastructure/Interfaces/IStartupDataGate.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace Orrivel::Services {

// Limits and pacing; the defaults are the protocol's. Tests shorten them.
struct ChartRequestServerLimits {
    std::size_t MaxBytes = 1'000'000;
    std::chrono::milliseconds ReadTimeout{10'000};
    std::chrono::milliseconds FirstRetryDelay{1'000};
    std::chrono::milliseconds MaxRetryDelay{60'000};
    // How often a listener that waits for a connection checks that its socket file is still the
    // one it bound (another process of this user may have removed or replaced it).
    std::chrono::milliseconds PipeCheckInterval{5'000};
    // The fallback name of a pipe name; by default from the login session of this process.
    std::function<std::optional<QString>(const QString&)> SessionPipeNameFor;
    // How many connections one listener reads at once. Each holds at most MaxBytes and one socket
    // for at most ReadTimeout; the senders beyond wait in the socket's queue until one ends.
    std::size_t MaxConnections = 16;
    // At most this many chart windows (newer-version notices included) are opened for requests
    // within any ChartWindowSpan; the requests beyond are refused, with one log entry per burst.
    std::size_t MaxChartWindowsPerSpan = 20;
    std::chrono::milliseconds ChartWindowSpan{60'000};
    // The clock of that count; by default the steady clock.
    std::function<std::chrono::steady_clock::time_point()> Now;
};

class ChartRequestServer {
public:
    using UiDispatch = std::function<void(std::function<void()>)>;
    static constexpr const char* LoggerCategory = "Orrivel.Services.ChartRequestServer";
    // How much of a sender's label a log line shows.
    static constexpr std::size_t MaxLoggedRequestTypeLength = 120;

    // pipeName: default "lumo.orrivel.chartrequests". uiDispatch: default posts to the
    // application's event queue (first in, first out).
    ChartRequestServer(std::shared_ptr<Lumo::Infrastructure::Interfaces::IStartupDataGate> startupDataGate,
                       std::shared_ptr<IChartRequestWindowService> windowService,
                       std::shared_ptr<Lumo::Logging::ILogger> logger, std::function<void()> newerSchemaCallback = {},
                       std::optional<QString> pipeName = std::nullopt, UiDispatch uiDispatch = {},
                       ChartRequestServerLimits limits = {});
    // Disposes, then waits for the server's threads, which end promptly once cancelled.
    ~ChartRequestServer();
    ChartRequestServer(const ChartRequestServer&) = delete;
    ChartRequestServer& operator=(const ChartRequestServer&) = delete;

    // Queues a request text from this instance's command line. After Start it throws
    // InvalidOperationException "Startup requests must be enqueued before Start()." and queues nothing.
    void EnqueueStartupRequest(QString text);
    // The first call starts the run (queued requests, then the pipe); later calls do nothing.
    void Start();
    // Stops everything once; does not wait.
    void Dispose();

    // Doubles the delay; `maxDelay` once the double reaches it.
    static std::chrono::milliseconds NextRetryDelay(std::chrono::milliseconds delay,
                                                    std::chrono::milliseconds maxDelay = std::chrono::seconds(60));
    // A time span as log lines write it: hours:minutes:seconds ("00:00:10", "00:01:00"), with
    // seven fraction digits when it has a fraction of a second.
    static std::string FormatTimeSpan(std::chrono::milliseconds span);
    // The sender's label as a log line shows it: control characters, line separators and direction
    // overrides escaped (\n, \u001B, \u202E, ...),
    // cut to MaxLoggedRequestTypeLength characters with "..." after a cut, "(null)" when absent.
    static std::string LogSafeRequestType(const std::optional<std::string>& requestType);

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_runThread;
};

} // namespace Orrivel::Services
