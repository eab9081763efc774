#include "ChartIpc/ChartRequestServer.h"

#include "ChartIpc/ChartIpcProtocol.h"
#include "ChartIpc/ChartIpcSerializer.h"
#include "ChartIpc/ChartIpcSession.h"
#include "ChartIpc/LocalPipe.h"
#include "Common/Exceptions.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <qcoro/qcorotask.h>

#include <cerrno>
#include <cstdio>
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

void PostToApplication(std::function<void()> action) {
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(action), Qt::QueuedConnection);
}

// A list that holds nothing asks for the defaults, like an absent one.
template <class List> List NoneIfEmpty(const List& list) { return list && !list->empty() ? list : List(); }

// One wait of a server thread for the start-up data gate: signalled when the gate opened or the
// wait failed (cancelled).
struct GateWait {
    Pipe::CancelEvent Done;
    std::mutex Mutex;
    std::exception_ptr Failure;
};

// Awaits the gate on the UI thread, where the gate opens: a coroutine is only ever awaited on the
// thread it resumes on. Parameters are copied into the coroutine frame.
QCoro::Task<void> SignalWhenOpened(std::shared_ptr<Lumo::Infrastructure::Interfaces::IStartupDataGate> gate,
                                   std::stop_token token, std::shared_ptr<GateWait> wait) {
    try {
        auto opened = gate->Opened(token);
        co_await opened;
    } catch (...) {
        std::lock_guard lock(wait->Mutex);
        wait->Failure = std::current_exception();
    }
    wait->Done.Set();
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

    void Run();
    void AcceptLoop(const QString& pipeName, bool mayStartFallback);
    bool TryStartSessionListener();
    void ReportAcceptFault(std::exception_ptr fault, int faultCount, std::chrono::milliseconds retryDelay,
                           bool& backedOff);
    void ServeConnection(Pipe::UniqueFd connection);
    std::optional<QString> ReadRequest(int connection);
    void HandleRequest(const QString& text);
    void WaitForStartupData();
    void OpenChart(const ChartRequestEnvelope& envelope);
};

// ---------------------------------------------------------------- run and accept loops

void ChartRequestServer::State::Run() {
    try {
        for (const QString& text : StartupQueue) {
            try {
                HandleRequest(text);
            } catch (const Lumo::OperationCanceledException&) {
                throw;
            } catch (...) {
                Logger->LogWarning(std::current_exception(), "Chart request connection faulted; the listener continues");
            }
        }
        StartupQueue.clear();
    } catch (const Lumo::OperationCanceledException&) {
        return;
    }
    if (Cancelled.IsSet()) return;
    // The fallback loop ends with the same cancellation; wait for it however the main loop ends.
    struct JoinFallback {
        State* Owner;
        ~JoinFallback() {
            if (Owner->FallbackThread.joinable()) Owner->FallbackThread.join();
        }
    } joinFallback{this};
    AcceptLoop(PipeName, true);
}

void ChartRequestServer::State::AcceptLoop(const QString& pipeName, bool mayStartFallback) {
    auto retryDelay = Limits.FirstRetryDelay;
    int faults = 0;
    bool backedOff = false;
    std::unique_ptr<Pipe::Listener> listener;
    while (!Cancelled.IsSet()) {
        bool listenerFault = true;
        try {
            if (!listener) listener = std::make_unique<Pipe::Listener>(Pipe::PipePath(pipeName));
            Pipe::UniqueFd connection;
            while (!connection) {
                auto waited = Pipe::WaitFor(listener->Fd(), POLLIN, Cancelled,
                                            Pipe::Clock::now() + Limits.PipeCheckInterval);
                if (waited == Pipe::WaitResult::Cancelled) throw Lumo::OperationCanceledException();
                if (waited == Pipe::WaitResult::TimedOut) {
                    if (!listener->StillBound())
                        throw Lumo::IOException("The chart request pipe " + listener->Path() +
                                                " was removed or replaced by another process.");
                    continue;
                }
                int fd = ::accept4(listener->Fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd >= 0) {
                    connection = Pipe::UniqueFd(fd);
                } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
                    throw Lumo::IOException("Accepting a chart request connection failed: " + Pipe::ErrnoText(errno));
                }
            }
            listenerFault = false;
            ServeConnection(std::move(connection));
            retryDelay = Limits.FirstRetryDelay;
            faults = 0;
            backedOff = false;
            continue;
        } catch (const Lumo::OperationCanceledException&) {
            if (Cancelled.IsSet()) break;
            // A cancellation that is not the server's own is a fault like any other.
            ++faults;
            ReportAcceptFault(std::current_exception(), faults, retryDelay, backedOff);
        } catch (...) {
            ++faults;
            bool denied = false;
            try {
                throw;
            } catch (const Lumo::UnauthorizedAccessException&) {
                denied = true;
            } catch (...) {
            }
            if (mayStartFallback && denied && TryStartSessionListener()) {
                Logger->Log(LogLevel::Debug, std::current_exception(),
                            "The chart request pipe is held by another user; retrying it in {RetryDelay}",
                            ChartRequestServer::FormatTimeSpan(retryDelay));
            } else {
                ReportAcceptFault(std::current_exception(), faults, retryDelay, backedOff);
            }
        }
        // A broken listener is created again after the delay; a fault of one connection leaves it.
        if (listenerFault) listener.reset();
        if (!Pipe::SleepFor(retryDelay, Cancelled)) break;
        retryDelay = ChartRequestServer::NextRetryDelay(retryDelay, Limits.MaxRetryDelay);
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

void ChartRequestServer::State::ServeConnection(Pipe::UniqueFd connection) {
    // Another account's process never gets a byte read: its connection is closed unread. The
    // socket file already keeps other users out; this holds even if its access was widened.
    if (Pipe::PeerUid(connection.Get()) != ::geteuid()) return;
    std::optional<QString> text = ReadRequest(connection.Get());
    connection.Reset();
    if (text) HandleRequest(*text);
}

std::optional<QString> ChartRequestServer::State::ReadRequest(int connection) {
    const auto deadline = Pipe::Clock::now() + Limits.ReadTimeout;
    QByteArray received;
    char chunk[8192];
    for (;;) {
        ssize_t n = ::recv(connection, chunk, sizeof chunk, 0);
        if (n > 0) {
            received.append(chunk, n);
            if (static_cast<std::size_t>(received.size()) > Limits.MaxBytes) {
                Logger->LogWarning("Chart request dropped: payload exceeded {MaxBytes} bytes", Limits.MaxBytes);
                return std::nullopt;
            }
            continue;
        }
        if (n == 0) {
            // Invalid sequences become U+FFFD; a byte-order mark stays part of the text.
            QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
            return QString(decode(received));
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            throw Lumo::IOException("Reading a chart request failed: " + Pipe::ErrnoText(errno));
        switch (Pipe::WaitFor(connection, POLLIN, Cancelled, deadline)) {
        case Pipe::WaitResult::Cancelled:
            throw Lumo::OperationCanceledException();
        case Pipe::WaitResult::TimedOut:
            Logger->LogWarning("Chart request dropped: the sender did not complete within {Timeout}",
                               ChartRequestServer::FormatTimeSpan(Limits.ReadTimeout));
            return std::nullopt;
        case Pipe::WaitResult::Ready:
            break;
        }
    }
}

void ChartRequestServer::State::HandleRequest(const QString& text) {
    std::optional<ChartRequestEnvelope> envelope;
    switch (ChartIpcSerializer::TryDeserialize(text, envelope)) {
    case ChartRequestParseResult::Success: {
        WaitForStartupData();
        Dispatch([self = shared_from_this(), request = *envelope] { self->OpenChart(request); });
        return;
    }
    case ChartRequestParseResult::NewerSchema:
        Logger->LogWarning("Chart request rejected: written by a newer protocol schema than this Orrivel understands");
        if (NewerSchemaCallback) {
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

void ChartRequestServer::State::WaitForStartupData() {
    if (Gate->IsOpened()) return;
    auto wait = std::make_shared<GateWait>();
    Dispatch([gate = Gate, token = Cancellation.get_token(), wait] {
        // The task runs on by itself and signals the wait when it ends.
        auto waiting = SignalWhenOpened(gate, token, wait);
    });
    // The server's own cancellation ends the wait at once, also when the UI thread no longer runs.
    if (Pipe::WaitFor(wait->Done.Fd(), POLLIN, Cancelled, std::nullopt) == Pipe::WaitResult::Cancelled)
        throw Lumo::OperationCanceledException();
    std::lock_guard lock(wait->Mutex);
    if (wait->Failure) std::rethrow_exception(wait->Failure);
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
