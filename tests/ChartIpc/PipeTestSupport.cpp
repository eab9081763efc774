/*
 * Plays the other side of the socket connections under test: servers and clients on Unix sockets,
 * run in this process or in forked children under another user id. `RawTestServer` collects
 * payloads on its own thread, shares them under a mutex and is stopped through a pipe.
 * `ForeignUserServer` lives in a child that sends byte totals back through another pipe until it
 * is killed. The children end by `_exit` or a signal, so they never run the parent's cleanup.
 */
#include "PipeTestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ChartIpcTests {

namespace {

sockaddr_un Address(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds, and the zeroed struct supplies the
    // terminator. A longer path would be cut, so keep test folders short: Linux has 108 bytes
    // here.
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    return a;
}

} // namespace

ScopedRuntimeFolder::ScopedRuntimeFolder() {
    // An empty `m_previous` means the variable was not set, which is different from set to
    // nothing; the destructor then unsets it.
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) m_previous = qgetenv("XDG_RUNTIME_DIR");
    ::chmod(m_dir.Path().c_str(), 0700);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(m_dir.Path().string()));
}

ScopedRuntimeFolder::~ScopedRuntimeFolder() {
    if (m_previous) qputenv("XDG_RUNTIME_DIR", *m_previous);
    else qunsetenv("XDG_RUNTIME_DIR");
}

RawTestServer::RawTestServer(const std::string& path, Behaviour behaviour) : m_path(path), m_behaviour(behaviour) {
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un a = Address(path);
    // Binding and listening happen before the thread starts, so a client can connect as soon as
    // the constructor returns.
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(m_fd, 8) != 0)
        throw std::runtime_error("test server cannot listen at " + path + ": " + std::strerror(errno));
    if (::pipe2(m_stopPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    m_thread = std::thread([this] {
        std::vector<int> held;
        for (;;) {
            pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            // Checked before accepting, so a stop wins over clients still waiting in the queue.
            if (fds[1].revents) break;
            int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0) continue;
            ++m_connections;
            if (m_behaviour == Behaviour::CloseAtOnce) {
                ::close(c);
                continue;
            }
            if (m_behaviour == Behaviour::NeverRead) {
                // Kept open and unread until the server stops, so a client that sends enough fills
                // the socket buffer and gets stuck.
                held.push_back(c);
                continue;
            }
            QByteArray payload;
            char buffer[65536];
            for (;;) {
                // The stop pipe is watched here too; otherwise a client that never closes would
                // block the destructor's join.
                pollfd r[2] = {{c, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
                ::poll(r, 2, -1);
                if (r[1].revents) break;
                ssize_t n = ::read(c, buffer, sizeof buffer);
                // End of stream and errors both finish the payload. A request sent in several
                // pieces is stored as one entry, and a connection without data adds an empty one.
                if (n <= 0) break;
                payload.append(buffer, n);
            }
            ::close(c);
            std::lock_guard lock(m_mutex);
            m_payloads.push_back(payload);
        }
        for (int c : held) ::close(c);
    });
}

RawTestServer::~RawTestServer() {
    // Nobody reads this byte, so it stays in the pipe and wakes the inner poll and then the outer
    // one. The descriptors are closed after the join because the thread uses them until then.
    [[maybe_unused]] auto w = ::write(m_stopPipe[1], "x", 1);
    m_thread.join();
    ::close(m_fd);
    ::close(m_stopPipe[0]);
    ::close(m_stopPipe[1]);
    ::unlink(m_path.c_str());
}

std::vector<QByteArray> RawTestServer::Payloads() const {
    std::lock_guard lock(m_mutex);
    return m_payloads;
}

bool RawTestServer::WaitForPayloads(std::size_t count, std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        {
            // The lock ends with this block, before the sleep, so the server thread can add
            // payloads meanwhile.
            std::lock_guard lock(m_mutex);
            if (m_payloads.size() >= count) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool CanSwitchUser() {
    pid_t pid = ::fork();
    // A process can't take back this change of user, so a child tries it. The group goes first,
    // since the right to change it is lost with the user id.
    if (pid == 0) _exit(::setresgid(OtherUid, OtherUid, OtherUid) == 0 && ::setresuid(OtherUid, OtherUid, OtherUid) == 0 ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ForeignUserServer::ForeignUserServer(const std::string& path) {
    int ready[2], report[2];
    if (::pipe(ready) != 0 || ::pipe(report) != 0) throw std::runtime_error("pipe");
    m_pid = ::fork();
    if (m_pid == 0) {
        // Only system calls from here on: this is a fork of a threaded process.
        ::close(ready[0]);
        ::close(report[0]);
        int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un a = Address(path);
        // Bound before the user switch, because the other user may have no write access to the
        // folder.
        if (::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) _exit(3);
        ::chmod(path.c_str(), 0777);
        // The credentials a client sees are those in force at listen().
        if (::setresgid(OtherUid, OtherUid, OtherUid) != 0 || ::setresuid(OtherUid, OtherUid, OtherUid) != 0) _exit(4);
        if (::listen(s, 4) != 0) _exit(5);
        // Sent after `listen`, so the waiting parent continues when clients can connect. The alarm
        // ends the child after 30 seconds if it is never killed.
        [[maybe_unused]] auto w = ::write(ready[1], "r", 1);
        ::alarm(30);
        // Every connection, also the probes of a server that looks at who holds the name.
        long total = 0;
        for (;;) {
            int c = ::accept(s, nullptr, nullptr);
            if (c < 0) continue;
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(c, buffer, sizeof buffer)) > 0) total += n;
            ::close(c);
            [[maybe_unused]] auto r = ::write(report[1], &total, sizeof total);
        }
    }
    ::close(ready[1]);
    ::close(report[1]);
    char byte;
    // The parent has closed its own writing end, so if the child exits early this read returns
    // instead of waiting forever.
    [[maybe_unused]] auto r = ::read(ready[0], &byte, 1);
    ::close(ready[0]);
    m_report = report[0];
}

long ForeignUserServer::ReceivedBytes() {
    // The running total after the latest connection; -1 when none ended yet.
    long total = -1;
    long value = 0;
    pollfd p{m_report, POLLIN, 0};
    // Wait a little for a report, then take what is there now (probes may keep reporting).
    int wait = 200;
    // Waits up to 200 ms for the first report, then drains the rest without waiting: totals 0,
    // 120, 120 give 120. Reports are used up by reading, so another call with no new connection
    // returns -1.
    while (::poll(&p, 1, wait) > 0 && ::read(m_report, &value, sizeof value) == sizeof value) {
        total = value;
        wait = 0;
    }
    return total;
}

ForeignUserServer::~ForeignUserServer() {
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    ::close(m_report);
}

int ConnectAsForeignUser(const std::string& path, const std::string& payload) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // The exit code becomes the result: 4 when the user switch fails, 2 when connecting fails,
        // 0 once connected, even if the server closes before taking the payload. A child ended by
        // a signal gives -1.
        if (::setresgid(OtherUid, OtherUid, OtherUid) != 0 || ::setresuid(OtherUid, OtherUid, OtherUid) != 0) _exit(4);
        int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un a = Address(path);
        if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) _exit(2);
        ::signal(SIGPIPE, SIG_IGN);
        [[maybe_unused]] auto w = ::write(s, payload.data(), payload.size());
        ::close(s);
        _exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TestClient::TestClient(const std::string& path) {
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un a = Address(path);
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

TestClient::~TestClient() { Close(); }

bool TestClient::Write(const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // One call may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error instead of a SIGPIPE that would end the test program.
        ssize_t n = ::send(m_fd, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

void TestClient::Close() {
    if (m_fd >= 0) ::close(m_fd);
    // Makes a second call harmless: the destructor closes again, and the number may belong to
    // another file by then.
    m_fd = -1;
}

bool TestClient::ServerClosed(std::chrono::milliseconds limit) {
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) return false;
    char b;
    // Readable means data or an end. Zero or an error counts as closed, while a received byte is
    // consumed and gives false.
    return ::recv(m_fd, &b, 1, MSG_DONTWAIT) <= 0;
}

std::unique_ptr<TestClient> ConnectWhenListening(const std::string& path, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // A failed client has already closed its socket, so each try needs a new one.
        auto client = std::make_unique<TestClient>(path);
        if (client->Connected()) return client;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return nullptr;
}

} // namespace ChartIpcTests
