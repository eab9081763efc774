#pragma once
// Helpers for tests that talk over real Unix-domain sockets in a private runtime folder.
#include "ChartIpc/ChartIpcClient.h"
#include "TestSupport/TempDir.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace ChartIpcTests {

// A fresh 0700 folder that XDG_RUNTIME_DIR names while the object lives.
class ScopedRuntimeFolder {
public:
    ScopedRuntimeFolder();
    ~ScopedRuntimeFolder();
    std::string Path() const { return m_dir.Path().string(); }
    std::string PipePath(const QString& name) const { return Path() + "/" + name.toStdString(); }

private:
    TestSupport::TempDir m_dir;
    std::optional<QByteArray> m_previous;
};

// A minimal listening socket of the test itself, standing in for a running instance.
class RawTestServer {
public:
    enum class Behaviour { ReadAll, CloseAtOnce, NeverRead };
    RawTestServer(const std::string& path, Behaviour behaviour = Behaviour::ReadAll);
    ~RawTestServer();
    // Payloads of the connections that ended, in order.
    std::vector<QByteArray> Payloads() const;
    int Connections() const { return m_connections.load(); }
    // Waits (bounded) until `count` payloads arrived.
    bool WaitForPayloads(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

private:
    std::string m_path;
    Behaviour m_behaviour;
    int m_fd = -1;
    int m_stopPipe[2] = {-1, -1};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    std::vector<QByteArray> m_payloads;
    std::thread m_thread;
};

// Processes that run as another user (uid 65534), made with fork. The test runs as root.
bool CanSwitchUser();
constexpr uid_t OtherUid = 65534;

// A server bound at `path` that listens as the other user, accepts every connection and reports how
// many bytes it received in all. Ready once constructed.
class ForeignUserServer {
public:
    explicit ForeignUserServer(const std::string& path);
    ~ForeignUserServer();
    // The bytes received over all connections that ended so far, or -1 when none ended.
    long ReceivedBytes();

private:
    pid_t m_pid = -1;
    int m_report = -1;
};

// Connects to `path` as the other user and writes `payload`; waits for the child to end.
// Returns the child's exit status: 0 written, 2 could not connect.
int ConnectAsForeignUser(const std::string& path, const std::string& payload);

// Writes raw bytes to a socket path from the test: connect, write, optionally hold it open.
class TestClient {
public:
    explicit TestClient(const std::string& path);
    ~TestClient();
    bool Connected() const { return m_fd >= 0; }
    bool Write(const QByteArray& bytes);
    void Close();
    // True when the server closed its end (a read gives end of stream or an error).
    bool ServerClosed(std::chrono::milliseconds limit);

private:
    int m_fd = -1;
};

// Connects with retries while nobody listens yet (bounded).
std::unique_ptr<TestClient> ConnectWhenListening(const std::string& path,
                                                 std::chrono::milliseconds limit = std::chrono::seconds(10));

// Runs the event loop until `done` holds; false when `limit` passed first.
template <class Predicate> bool PumpUntil(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Client limits without the per-session fallback pipe, so that a test sees only the main pipe.
inline Lumo::ChartIpc::ChartIpcClientLimits NoSessionFallback() {
    Lumo::ChartIpc::ChartIpcClientLimits limits;
    limits.SessionPipeNameFor = [](const QString&) -> std::optional<QString> { return std::nullopt; };
    return limits;
}

} // namespace ChartIpcTests
