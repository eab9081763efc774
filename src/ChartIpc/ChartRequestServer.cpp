#include "ChartIpc/ChartRequestServer.h"

#include "ChartIpc/ChartIpcProtocol.h"
#include "ChartIpc/ChartIpcSerializer.h"
#include "ChartIpc/ChartIpcSession.h"
#include "ChartIpc/LocalPipe.h"
#include "Common/Exceptions.h"
#include "Common/UiThread.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace Orrivel::Services {

using namespace std::chrono_literals;
using Lumo::ChartIpc::ChartIpcSerializer;
using Lumo::ChartIpc::ChartRequestEnvelope;
using Lumo::ChartIpc::ChartRequestParseResult;
namespace Pipe = Lumo::ChartIpc::Detail;
using Lumo::Logging::LogLevel;

namespace {

// Through the application's one dispatcher queue, first in, first out: an action is handed over
// under a lock of our own and run, then destroyed, on the UI thread, so the server thread never
// touches a chart's envelope again once it has posted it. Without an application nothing runs.
void PostToApplication(std::function<void()> action) {
    if (QCoreApplication::instance()) Lumo::UiThread::Post(std::move(action), Lumo::DispatcherPriority::Default);
}

// A list that holds nothing asks for the defaults, like an absent one.
template <class List> List NoneIfEmpty(const List& list) { return list && !list->empty() ? list : List(); }

// Signalled once the start-up data gate's wait has ended: opened, or cancelled with the server.
struct GateWait {
    Pipe::CancelEvent Done;
};

// Awaits the gate on the UI thread, where the gate opens: a coroutine is only ever awaited on the
// thread it resumes on. Parameters are copied into the coroutine frame. The wait only fails when
// the server's token is cancelled; whoever polls the signal then finds the gate still closed.
QCoro::Task<void> SignalWhenOpened(std::shared_ptr<Lumo::Infrastructure::Interfaces::IStartupDataGate> gate,
                                   std::stop_token token, std::shared_ptr<GateWait> wait) {
    try {
        auto opened = gate->Opened(token);
        co_await opened;
    } catch (...) {
    }
    wait->Done.Set();
}

// One connection being read: the bytes so far and the moment its message must have completed.
struct OpenConnection {
    Pipe::UniqueFd Socket;
    QByteArray Received;
    Pipe::Clock::time_point Deadline;
};

enum class ReadProgress { Waiting, Complete, TooLarge };

// A run of consecutive faults of one accept loop, and the delay before its listener is made again.
struct FaultRun {
    std::chrono::milliseconds RetryDelay;
    int Faults = 0;
    bool BackedOff = false;
};

bool IsAccessDenied(const std::exception_ptr& fault) {
    try {
        std::rethrow_exception(fault);
    } catch (const Lumo::UnauthorizedAccessException&) {
        return true;
    } catch (...) {
        return false;
    }
}

QString DecodeRequest(const QByteArray& received) {
    // Invalid sequences become U+FFFD; a byte-order mark stays part of the text.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return QString(decode(received));
}

} // namespace

struct ChartRequestServer::State : std::enable_shared_from_this<State> {
    std::shared_ptr<Lumo::Infrastructure::Interfaces::IStartupDataGate> Gate;
    std::shared_ptr<IChartRequestWindowService> Windows;
    std::shared_ptr<Lumo::Logging::ILogger> Logger;
    std::function<void()> NewerSchemaCallback;
    QString PipeName;
    UiDispatch Dispatch;
    ChartRequestServerLimits Limits;

    std::stop_source Cancellation;
    Pipe::CancelEvent Cancelled{Cancellation.get_token()};
    std::mutex Mutex; // guards the flags and the queue between the caller's thread and Start
    std::vector<QString> StartupQueue;
    bool Started = false;
    bool Disposed = false;
    // Set only by the main accept loop, joined by the run after that loop ended.
    std::thread FallbackThread;

    // What both accept loops share: the windows opened for requests lately, and the valid requests
    // held until the start-up data gate opens (in the order they came).
    std::mutex AdmissionMutex;
    std::deque<Pipe::Clock::time_point> RecentWindows;
    std::optional<Pipe::Clock::time_point> LastRefusal;
    std::vector<ChartRequestEnvelope> HeldForGate;
    std::shared_ptr<GateWait> GateWaiter;

    void Run();
    void AcceptLoop(const QString& pipeName, bool mayStartFallback);
    bool TryStartSessionListener();
    void CountFault(std::exception_ptr fault, FaultRun& run, bool mayStartFallback);
    void ReportAcceptFault(std::exception_ptr fault, int faultCount, std::chrono::milliseconds retryDelay,
                           bool& backedOff);
    void ServeConnections(std::vector<OpenConnection>& connections, const pollfd* polled, FaultRun& run);
    void AcceptConnections(Pipe::Listener& listener, std::vector<OpenConnection>& connections,
                           std::size_t maxConnections, FaultRun& run);
    ReadProgress ReadAvailable(OpenConnection& connection) const;
    void HandleRequest(const QString& text);
    bool TakeWindowPlace();
    void OpenWhenReady(ChartRequestEnvelope envelope);
    int HeldRequestsSignal();
    void ReleaseHeldRequests();
    bool WaitForHeldRequests();
    void OpenChart(const ChartRequestEnvelope& envelope);
};

// ---------------------------------------------------------------- run and accept loops

void ChartRequestServer::State::Run() {
    for (const QString& text : StartupQueue) {
        try {
            HandleRequest(text);
        } catch (...) {
            Logger->LogWarning(std::current_exception(), "Chart request connection faulted; the listener continues");
        }
    }
    StartupQueue.clear();
    // Nothing listens before this instance's own requests have been opened.
    if (!WaitForHeldRequests() || Cancelled.IsSet()) return;
    // The fallback loop ends with the same cancellation; wait for it however the main loop ends.
    struct JoinFallback {
        State* Owner;
        ~JoinFallback() {
            if (Owner->FallbackThread.joinable()) Owner->FallbackThread.join();
        }
    } joinFallback{this};
    AcceptLoop(PipeName, true);
}

// One thread serves the listener and every connection it accepted: each connection is read as its
// bytes arrive, with its own deadline, so a sender that stalls holds up nobody but itself.
void ChartRequestServer::State::AcceptLoop(const QString& pipeName, bool mayStartFallback) {
    const std::size_t maxConnections = std::max<std::size_t>(Limits.MaxConnections, 1);
    FaultRun run{Limits.FirstRetryDelay};
    std::unique_ptr<Pipe::Listener> listener;
    bool gaveUp = false;
    auto retryAt = Pipe::Clock::now();
    auto nextBoundCheck = retryAt;
    std::vector<OpenConnection> connections;

    // A fault of the listener itself: it is made again after the retry delay, while the connections
    // it already accepted are still read.
    auto listenerFault = [&](std::exception_ptr fault) {
        listener.reset();
        CountFault(std::move(fault), run, mayStartFallback);
        retryAt = Pipe::Clock::now() + run.RetryDelay;
        run.RetryDelay = ChartRequestServer::NextRetryDelay(run.RetryDelay, Limits.MaxRetryDelay);
    };
    while (!Cancelled.IsSet()) {
        auto now = Pipe::Clock::now();
        if (!listener && !gaveUp && now >= retryAt) {
            try {
                listener = std::make_unique<Pipe::Listener>(Pipe::PipePath(pipeName));
                nextBoundCheck = now + Limits.PipeCheckInterval;
            } catch (const Pipe::PipePathTooLongException&) {
                // The runtime folder and the pipe name stay what they are: retrying cannot help.
                gaveUp = true;
                Logger->LogError(std::current_exception(),
                                 "Chart requests cannot be served: the chart request pipe {PipeName} cannot be "
                                 "created in this runtime folder, so the listener has stopped",
                                 pipeName);
            } catch (...) {
                listenerFault(std::current_exception());
            }
        }
        if (gaveUp && connections.empty()) return;

        const bool accepting = listener && connections.size() < maxConnections;
        std::vector<pollfd> fds{{Cancelled.Fd(), POLLIN, 0},
                                {HeldRequestsSignal(), POLLIN, 0},
                                {accepting ? listener->Fd() : -1, POLLIN, 0}};
        constexpr std::size_t firstConnection = 3;
        std::optional<Pipe::Clock::time_point> wake;
        auto wakeBy = [&](Pipe::Clock::time_point at) {
            if (!wake || at < *wake) wake = at;
        };
        for (const auto& connection : connections) {
            fds.push_back({connection.Socket.Get(), POLLIN, 0});
            wakeBy(connection.Deadline);
        }
        if (listener) wakeBy(nextBoundCheck);
        else if (!gaveUp) wakeBy(retryAt);
        int timeout = -1;
        if (wake) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count();
            timeout = static_cast<int>(std::clamp<long long>(left, 0, 3'600'000));
        }
        if (::poll(fds.data(), static_cast<nfds_t>(fds.size()), timeout) < 0) {
            if (errno == EINTR) continue;
            listenerFault(std::make_exception_ptr(
                Lumo::IOException("Waiting on the chart request pipe failed: " + Pipe::ErrnoText(errno))));
            continue;
        }
        if (fds[0].revents & POLLIN) break;
        if (fds[1].revents & POLLIN) ReleaseHeldRequests();

        ServeConnections(connections, fds.data() + firstConnection, run);
        if (accepting && fds[2].revents != 0) {
            try {
                AcceptConnections(*listener, connections, maxConnections, run);
            } catch (...) {
                listenerFault(std::current_exception());
            }
        }

        if (listener && Pipe::Clock::now() >= nextBoundCheck) {
            nextBoundCheck = Pipe::Clock::now() + Limits.PipeCheckInterval;
            // Another process of this user may have removed or replaced the socket file.
            if (!listener->StillBound())
                listenerFault(std::make_exception_ptr(Lumo::IOException(
                    "The chart request pipe " + listener->Path() + " was removed or replaced by another process.")));
        }
    }
}

// Reads every connection that has something, in the order they were accepted (messages that
// completed in the same round are handled in that order), and drops those past their deadline. A
// connection that ended without a fault, its message dropped or not, ends a run of faults.
void ChartRequestServer::State::ServeConnections(std::vector<OpenConnection>& connections, const pollfd* polled,
                                                 FaultRun& run) {
    const auto now = Pipe::Clock::now();
    std::vector<OpenConnection> stillOpen;
    for (std::size_t i = 0; i < connections.size(); ++i) {
        OpenConnection& connection = connections[i];
        bool ended = false;
        if (polled[i].revents != 0) {
            ended = true;
            try {
                switch (ReadAvailable(connection)) {
                case ReadProgress::Waiting:
                    ended = false;
                    break;
                case ReadProgress::TooLarge:
                    Logger->LogWarning("Chart request dropped: payload exceeded {MaxBytes} bytes", Limits.MaxBytes);
                    run = FaultRun{Limits.FirstRetryDelay};
                    break;
                case ReadProgress::Complete: {
                    const QString text = DecodeRequest(connection.Received);
                    connection = OpenConnection{};
                    HandleRequest(text);
                    run = FaultRun{Limits.FirstRetryDelay};
                    break;
                }
                }
            } catch (...) {
                CountFault(std::current_exception(), run, false);
            }
        }
        if (!ended && now >= connection.Deadline) {
            Logger->LogWarning("Chart request dropped: the sender did not complete within {Timeout}",
                               ChartRequestServer::FormatTimeSpan(Limits.ReadTimeout));
            run = FaultRun{Limits.FirstRetryDelay};
            ended = true;
        }
        if (!ended) stillOpen.push_back(std::move(connection));
    }
    connections = std::move(stillOpen);
}

// Takes the waiting connections while there is room. A failure of the listener is thrown.
void ChartRequestServer::State::AcceptConnections(Pipe::Listener& listener, std::vector<OpenConnection>& connections,
                                                  std::size_t maxConnections, FaultRun& run) {
    while (connections.size() < maxConnections) {
        const int fd = ::accept4(listener.Fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            throw Lumo::IOException("Accepting a chart request connection failed: " + Pipe::ErrnoText(errno));
        }
        Pipe::UniqueFd socket(fd);
        try {
            // Another account's process never gets a byte read: its connection is closed unread.
            // The socket file already keeps other users out; this holds even if its access was
            // widened.
            if (Pipe::PeerUid(fd) != ::geteuid()) continue;
        } catch (...) {
            CountFault(std::current_exception(), run, false);
            continue;
        }
        connections.push_back({std::move(socket), {}, Pipe::Clock::now() + Limits.ReadTimeout});
    }
}

bool ChartRequestServer::State::TryStartSessionListener() {
    if (FallbackThread.joinable()) return true;
    auto fallbackName = Limits.SessionPipeNameFor ? Limits.SessionPipeNameFor(PipeName)
                                                  : Lumo::ChartIpc::ChartIpcSession::SessionPipeNameFor(PipeName);
    if (!fallbackName) return false;
    Logger->LogInformation("The chart request pipe {PipeName} is held by another user; also listening on {SessionPipeName}",
                           PipeName, *fallbackName);
    FallbackThread = std::thread([self = shared_from_this(), name = *fallbackName] {
        try {
            self->AcceptLoop(name, false);
        } catch (...) {
            self->Logger->LogError(std::current_exception(), "Chart request connection faulted; the listener continues");
        }
    });
    return true;
}

void ChartRequestServer::State::CountFault(std::exception_ptr fault, FaultRun& run, bool mayStartFallback) {
    ++run.Faults;
    if (mayStartFallback && IsAccessDenied(fault) && TryStartSessionListener()) {
        Logger->Log(LogLevel::Debug, fault, "The chart request pipe is held by another user; retrying it in {RetryDelay}",
                    ChartRequestServer::FormatTimeSpan(run.RetryDelay));
    } else {
        ReportAcceptFault(std::move(fault), run.Faults, run.RetryDelay, run.BackedOff);
    }
}

void ChartRequestServer::State::ReportAcceptFault(std::exception_ptr fault, int faultCount,
                                                  std::chrono::milliseconds retryDelay, bool& backedOff) {
    if (faultCount == 1) {
        Logger->LogWarning(fault, "Chart request connection faulted; the listener continues");
    } else if (retryDelay < Limits.MaxRetryDelay || backedOff) {
        Logger->Log(LogLevel::Debug, fault, "Chart request connection faulted again (fault {FaultCount}); retrying in {RetryDelay}",
                    faultCount, ChartRequestServer::FormatTimeSpan(retryDelay));
    } else {
        backedOff = true;
        Logger->LogError(fault,
                         "The chart request listener has failed {FaultCount} times in a row and has backed off to "
                         "{RetryDelay}; chart hand-off to this instance will not work until it binds",
                         faultCount, ChartRequestServer::FormatTimeSpan(Limits.MaxRetryDelay));
    }
}

// ---------------------------------------------------------------- one connection

// Takes what the socket holds now, up to the end of the message or just past the size limit.
ReadProgress ChartRequestServer::State::ReadAvailable(OpenConnection& connection) const {
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::recv(connection.Socket.Get(), chunk, sizeof chunk, 0);
        if (n > 0) {
            connection.Received.append(chunk, n);
            if (static_cast<std::size_t>(connection.Received.size()) > Limits.MaxBytes) return ReadProgress::TooLarge;
            continue;
        }
        if (n == 0) return ReadProgress::Complete;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return ReadProgress::Waiting;
        throw Lumo::IOException("Reading a chart request failed: " + Pipe::ErrnoText(errno));
    }
}

void ChartRequestServer::State::HandleRequest(const QString& text) {
    std::optional<ChartRequestEnvelope> envelope;
    switch (ChartIpcSerializer::TryDeserialize(text, envelope)) {
    case ChartRequestParseResult::Success:
        OpenWhenReady(std::move(*envelope));
        return;
    case ChartRequestParseResult::NewerSchema:
        Logger->LogWarning("Chart request rejected: written by a newer protocol schema than this Orrivel understands");
        if (NewerSchemaCallback) {
            // The notice is a window too: it counts against the same pace as the charts.
            std::lock_guard lock(AdmissionMutex);
            if (!TakeWindowPlace()) return;
            Dispatch([self = shared_from_this()] {
                try {
                    self->NewerSchemaCallback();
                } catch (...) {
                    self->Logger->LogError(std::current_exception(), "The newer-schema chart request notice failed");
                }
            });
        }
        return;
    case ChartRequestParseResult::Invalid:
    default:
        Logger->LogWarning("Chart request rejected: not a valid chart request envelope");
        return;
    }
}

// ---------------------------------------------------------------- admission (under AdmissionMutex)

// Whether one more window may open for a request now. A burst of refusals is logged once: when no
// request was refused within the last span, a refusal starts a new burst.
bool ChartRequestServer::State::TakeWindowPlace() {
    const auto now = Limits.Now ? Limits.Now() : Pipe::Clock::now();
    while (!RecentWindows.empty() && now - RecentWindows.front() >= Limits.ChartWindowSpan) RecentWindows.pop_front();
    if (RecentWindows.size() >= Limits.MaxChartWindowsPerSpan) {
        if (!LastRefusal || now - *LastRefusal >= Limits.ChartWindowSpan)
            Logger->LogWarning("Chart requests refused: {MaxWindows} chart windows were already opened for requests "
                               "within {Span}; requests beyond that are refused until they come more slowly",
                               Limits.MaxChartWindowsPerSpan, ChartRequestServer::FormatTimeSpan(Limits.ChartWindowSpan));
        LastRefusal = now;
        return false;
    }
    RecentWindows.push_back(now);
    return true;
}

// Opens the chart now, or holds it until the start-up data gate opens; held requests open first.
void ChartRequestServer::State::OpenWhenReady(ChartRequestEnvelope envelope) {
    std::lock_guard lock(AdmissionMutex);
    if (!TakeWindowPlace()) return;
    if (HeldForGate.empty() && Gate->IsOpened()) {
        Dispatch([self = shared_from_this(), request = std::move(envelope)] { self->OpenChart(request); });
        return;
    }
    HeldForGate.push_back(std::move(envelope));
    if (!GateWaiter) {
        GateWaiter = std::make_shared<GateWait>();
        Dispatch([gate = Gate, token = Cancellation.get_token(), wait = GateWaiter] {
            // The task runs on by itself and signals the wait when it ends.
            auto waiting = SignalWhenOpened(gate, token, wait);
        });
    }
}

// The descriptor that turns readable when held requests may be released; -1 while none are held.
int ChartRequestServer::State::HeldRequestsSignal() {
    std::lock_guard lock(AdmissionMutex);
    return HeldForGate.empty() || !GateWaiter ? -1 : GateWaiter->Done.Fd();
}

void ChartRequestServer::State::ReleaseHeldRequests() {
    std::lock_guard lock(AdmissionMutex);
    // The wait ends without the gate open only when the server is being disposed.
    if (!Gate->IsOpened()) return;
    for (auto& envelope : HeldForGate)
        Dispatch([self = shared_from_this(), request = std::move(envelope)] { self->OpenChart(request); });
    HeldForGate.clear();
}

// Blocks until the held requests are released; false when the server is disposed first.
bool ChartRequestServer::State::WaitForHeldRequests() {
    for (int signal = HeldRequestsSignal(); signal >= 0; signal = HeldRequestsSignal()) {
        if (Pipe::WaitFor(signal, POLLIN, Cancelled, std::nullopt) == Pipe::WaitResult::Cancelled) return false;
        ReleaseHeldRequests();
        if (Cancelled.IsSet()) return false;
    }
    return true;
}

// ---------------------------------------------------------------- on the UI thread

void ChartRequestServer::State::OpenChart(const ChartRequestEnvelope& envelope) {
    try {
        if (const auto& transit = envelope.Transit()) {
            Windows->ShowTransitChart(transit->Params(), NoneIfEmpty(transit->Bodies()),
                                      NoneIfEmpty(transit->NatalBodies()), NoneIfEmpty(transit->AspectAngles()),
                                      transit->ParallelAspectDisplay());
        } else if (const auto& mundane = envelope.Mundane()) {
            Windows->ShowMundaneChart(mundane->Params(), NoneIfEmpty(mundane->Bodies()),
                                      NoneIfEmpty(mundane->AspectAngles()), mundane->ParallelAspectDisplay());
        }
        Windows->ActivateNewest();
    } catch (...) {
        Logger->LogError(std::current_exception(), "Chart request {RequestType} could not open its chart window",
                         ChartRequestServer::LogSafeRequestType(envelope.RequestType()));
    }
}

// ---------------------------------------------------------------- the public face

ChartRequestServer::ChartRequestServer(std::shared_ptr<Lumo::Infrastructure::Interfaces::IStartupDataGate> startupDataGate,
                                       std::shared_ptr<IChartRequestWindowService> windowService,
                                       std::shared_ptr<Lumo::Logging::ILogger> logger,
                                       std::function<void()> newerSchemaCallback, std::optional<QString> pipeName,
                                       UiDispatch uiDispatch, ChartRequestServerLimits limits)
    : m_state(std::make_shared<State>()) {
    if (!startupDataGate) throw Lumo::ArgumentNullException("Value cannot be null.", "startupDataGate");
    if (!windowService) throw Lumo::ArgumentNullException("Value cannot be null.", "windowService");
    m_state->Gate = std::move(startupDataGate);
    m_state->Windows = std::move(windowService);
    m_state->Logger = logger ? std::move(logger) : Lumo::Logging::NullLogger::Instance();
    m_state->NewerSchemaCallback = std::move(newerSchemaCallback);
    m_state->PipeName = pipeName.value_or(Lumo::ChartIpc::ChartIpcProtocol::DefaultPipeName);
    m_state->Dispatch = uiDispatch ? std::move(uiDispatch) : UiDispatch(PostToApplication);
    m_state->Limits = std::move(limits);
}

ChartRequestServer::~ChartRequestServer() {
    Dispose();
    if (m_runThread.joinable()) m_runThread.join();
}

void ChartRequestServer::EnqueueStartupRequest(QString text) {
    std::lock_guard lock(m_state->Mutex);
    if (m_state->Started)
        throw Lumo::InvalidOperationException("Startup requests must be enqueued before Start().");
    m_state->StartupQueue.push_back(std::move(text));
}

void ChartRequestServer::Start() {
    {
        std::lock_guard lock(m_state->Mutex);
        if (m_state->Started) return;
        m_state->Started = true;
        // Once disposed, nothing may listen any more.
        if (m_state->Disposed) return;
    }
    m_runThread = std::thread([state = m_state] {
        try {
            state->Run();
        } catch (...) {
            state->Logger->LogError(std::current_exception(), "Chart request connection faulted; the listener continues");
        }
    });
}

void ChartRequestServer::Dispose() {
    {
        std::lock_guard lock(m_state->Mutex);
        if (m_state->Disposed) return;
        m_state->Disposed = true;
    }
    m_state->Cancellation.request_stop();
}

std::chrono::milliseconds ChartRequestServer::NextRetryDelay(std::chrono::milliseconds delay,
                                                             std::chrono::milliseconds maxDelay) {
    auto doubled = delay * 2;
    return doubled >= maxDelay ? maxDelay : doubled;
}

std::string ChartRequestServer::FormatTimeSpan(std::chrono::milliseconds span) {
    auto total = span.count();
    const bool negative = total < 0;
    if (negative) total = -total;
    const long long hours = total / 3'600'000;
    const long long minutes = total / 60'000 % 60;
    const long long seconds = total / 1000 % 60;
    const long long millis = total % 1000;
    char text[64];
    if (millis != 0)
        std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld.%03lld0000", negative ? "-" : "", hours, minutes,
                      seconds, millis);
    else
        std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", negative ? "-" : "", hours, minutes, seconds);
    return text;
}

std::string ChartRequestServer::LogSafeRequestType(const std::optional<std::string>& requestType) {
    if (!requestType) return "(null)";
    const std::string& in = *requestType;
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < in.size();) {
        if (characters == MaxLoggedRequestTypeLength) {
            out += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(in[i]);
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 1;
        if (i + length > in.size()) length = 1;
        unsigned codePoint = byte;
        auto continuation = [&](std::size_t k) { return static_cast<unsigned char>(in[i + k]) & 0x3Fu; };
        if (length == 2) codePoint = ((byte & 0x1Fu) << 6) | continuation(1);
        if (length == 3) codePoint = ((byte & 0x0Fu) << 12) | (continuation(1) << 6) | continuation(2);
        // Control characters, and the separators and direction overrides that can make one log line
        // look like another.
        const bool control = codePoint < 0x20 || codePoint == 0x7F || (length == 2 && codePoint >= 0x80 && codePoint <= 0x9F) ||
                             (length == 3 && ((codePoint >= 0x2028 && codePoint <= 0x202E) ||
                                              (codePoint >= 0x2066 && codePoint <= 0x2069)));
        if (control) {
            switch (codePoint) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04X", codePoint);
                out += escaped;
            }
            }
        } else if (length == 1 && byte >= 0x80) {
            out += "\\uFFFD"; // a stray byte: never copy undecodable bytes into the log
        } else {
            out.append(in, i, length);
        }
        i += length;
        ++characters;
    }
    return out;
}

} // namespace Orrivel::Services
