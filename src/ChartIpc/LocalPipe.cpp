/*
 * Provides the Unix socket layer under the chart request pipe: a checked per-user path, waits that
 * a stop request can interrupt, a single connection attempt and a listening socket. PipePath
 * yields the name that ConnectOnce and Listener take. Listener first probes that name with
 * ConnectOnce, then prepares its socket under a temporary name and renames it into place. Sockets
 * are non-blocking, so waiting belongs in WaitFor, which polls the socket together with a
 * CancelEvent. Expected outcomes come back as enum values; other system failures are thrown with
 * the errno text.
 */
#include "ChartIpc/LocalPipe.h"

#include "Common/Exceptions.h"

#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Lumo::ChartIpc::Detail {

std::string ErrnoText(int error) { return std::strerror(error); }

// Setting the descriptor to -1 makes a second call harmless; closing the same number twice could
// close a descriptor opened in between.
void UniqueFd::Reset() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

// Turns a stop token into a descriptor that poll can watch beside a socket. The descriptor exists
// before the callback is registered, because a token already stopped runs the callback inside
// emplace. The callback keeps this object's address, so the object must stay in place while
// registered.
CancelEvent::CancelEvent(std::stop_token token) : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!m_fd) throw IOException("Could not create a cancellation event: " + ErrnoText(errno));
    if (token.stop_possible()) {
        m_onStop.emplace(std::move(token), std::function<void()>([this] { Set(); }));
    }
}

CancelEvent::~CancelEvent() {
    // The callback must be gone before the descriptor it writes to.
    m_onStop.reset();
}

void CancelEvent::Set() const {
    const std::uint64_t one = 1;
    // A full counter is already readable; nothing else can fail here.
    [[maybe_unused]] auto written = ::write(m_fd.Get(), &one, sizeof one);
}

// Polls with a zero timeout and does not read the counter, so asking leaves the event set for
// other waiters.
bool CancelEvent::IsSet() const {
    pollfd p{m_fd.Get(), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

std::string RuntimeFolder() {
    const QString location = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (location.isEmpty()) throw IOException("There is no per-user runtime folder for the chart request pipe.");
    const std::string folder = location.toStdString();
    struct stat st {};
    // lstat looks at the entry itself; stat would follow a link and hide it from the check below.
    if (::lstat(folder.c_str(), &st) != 0)
        throw IOException("The runtime folder " + folder + " cannot be used: " + ErrnoText(errno));
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
        throw UnauthorizedAccessException("The runtime folder " + folder + " is not a directory.");
    if (st.st_uid != ::geteuid())
        throw UnauthorizedAccessException("The runtime folder " + folder + " belongs to user " +
                                          std::to_string(st.st_uid) + ", not to this user.");
    // No group or other bit may be set: 0700 passes, while 0750 leaves 050 and is refused.
    if ((st.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        throw UnauthorizedAccessException("The runtime folder " + folder + " is open to other users (mode " + mode + ").");
    }
    return folder;
}

namespace {

// Every name a socket is bound or connected under must fit the address, with its terminating zero.
void ThrowIfTooLong(const std::string& name, const std::string& pipePath) {
    // On Linux the array holds 108 bytes, so a name of 107 bytes passes and one of 108 fails for
    // lack of room for the zero.
    constexpr std::size_t capacity = sizeof(sockaddr_un{}.sun_path);
    if (name.size() < capacity) return;
    throw PipePathTooLongException(
        (name == pipePath ? "The chart request pipe path " + pipePath
                          : "The chart request pipe " + pipePath + " is bound first as " + name + ", which") +
        " is " + std::to_string(name.size()) + " bytes long; a socket address holds at most " +
        std::to_string(capacity - 1) + ".");
}

} // namespace

std::string PipePath(const QString& pipeName) {
    // A slash would lead out of the runtime folder, and the two dot names are directories.
    if (pipeName.isEmpty() || pipeName.contains(u'/') || pipeName == u"." || pipeName == u"..")
        throw ArgumentException("A pipe name must be a plain file name.", "pipeName");
    std::string path = RuntimeFolder() + "/" + pipeName.toStdString();
    ThrowIfTooLong(path, path);
    return path;
}

// The kernel recorded these credentials when the peer connected or began to listen, so they do not
// depend on anything the peer sends.
uid_t PeerUid(int socketFd) {
    ucred cred{};
    socklen_t length = sizeof cred;
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        throw IOException("The chart request peer's user cannot be read: " + ErrnoText(errno));
    return cred.uid;
}

// Waits for the descriptor, cancellation or the deadline; without a deadline it waits
// indefinitely. A negative descriptor leaves cancellation and time alone to wait for.
WaitResult WaitFor(int fd, short events, const CancelEvent& cancel, std::optional<Clock::time_point> deadline) {
    for (;;) {
        int timeout = -1;
        if (deadline) {
            // Rounded up, so that 0.4 ms left waits 1 ms instead of counting as expired.
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            // Once the deadline has passed the descriptor is not polled again, but a cancellation
            // still takes precedence over the timeout.
            if (left <= 0) return cancel.IsSet() ? WaitResult::Cancelled : WaitResult::TimedOut;
            // poll takes an int of milliseconds, which 30 days (2,592,000,000) would overflow.
            // Longer waits run in rounds of an hour, each recomputing what is left.
            timeout = left > 3'600'000 ? 3'600'000 : static_cast<int>(left);
        }
        pollfd fds[2] = {{cancel.Fd(), POLLIN, 0}, {fd, events, 0}};
        const int count = fd >= 0 ? 2 : 1;
        int n = ::poll(fds, static_cast<nfds_t>(count), timeout);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IOException("Waiting on the chart request pipe failed: " + ErrnoText(errno));
        }
        // Cancellation is looked at first, so a socket that stays busy cannot hold it off.
        if (fds[0].revents & POLLIN) return WaitResult::Cancelled;
        // Any event counts, including an error or hang-up that was not asked for; the caller's
        // next socket call then meets it.
        if (count == 2 && fds[1].revents != 0) return WaitResult::Ready;
    }
}

// Returns true after the full duration and false when cancelled; a zero duration returns at once.
bool SleepFor(std::chrono::milliseconds duration, const CancelEvent& cancel) {
    return WaitFor(-1, 0, cancel, Clock::now() + duration) != WaitResult::Cancelled;
}

namespace {

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ThrowIfTooLong(path, path);
    // The extra byte copies the terminating zero, for which the length check above has left room.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

UniqueFd NewSocket() {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd) throw IOException("Could not create a socket for the chart request pipe: " + ErrnoText(errno));
    return fd;
}

} // namespace

// Makes one attempt without waiting. The caller's descriptor is written only on success and left
// as it was otherwise.
ConnectOutcome ConnectOnce(const std::string& path, UniqueFd& connected) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return ConnectOutcome::NotListening;
        if (errno == EACCES) throw UnauthorizedAccessException("The chart request pipe " + path + " cannot be reached.");
        throw IOException("The chart request pipe " + path + " cannot be looked at: " + ErrnoText(errno));
    }
    // A symbolic link could lead anywhere; a plain file is nobody's pipe.
    if (!S_ISSOCK(st.st_mode)) return ConnectOutcome::NotListening;
    UniqueFd fd = NewSocket();
    const sockaddr_un address = AddressOf(path);
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The file may vanish or change between the look and the connect, so the same absence is
        // handled again here. A refusal means that a socket file exists but nobody listens on it.
        switch (errno) {
        case ENOENT:
        case ECONNREFUSED:
        case ENOTSOCK:
            return ConnectOutcome::NotListening;
        // On a non-blocking Unix socket this means the listener's queue is full, so a server does
        // exist.
        case EAGAIN:
            return ConnectOutcome::Busy;
        case EACCES:
        case EPERM:
            throw UnauthorizedAccessException("Access to the chart request pipe " + path + " is denied.");
        default:
            throw IOException("Could not connect to the chart request pipe " + path + ": " + ErrnoText(errno));
        }
    }
    connected = std::move(fd);
    return ConnectOutcome::Connected;
}

// Device, inode and file type identify the file behind a name, and a rename within the folder
// keeps them. Any lstat failure, not just a missing file, gives no identity.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, static_cast<mode_t>(st.st_mode & S_IFMT)};
}

// Stays in the same folder so that the rename is atomic. Process 4321 adds ".4321.new", 9 bytes,
// so a path of 100 bytes fits by itself but fails as a listener's path.
std::string Listener::TemporaryPathFor(const std::string& path) {
    return path + "." + std::to_string(::getpid()) + ".new";
}

// Publishes the name last, so that whoever finds the new socket there finds it already listening
// with its final permissions. A throw from here skips the destructor, so each failure after bind
// removes the temporary file itself.
Listener::Listener(const std::string& path, int backlog) : m_path(path) {
    // Both names must fit before anything is looked at or replaced: the socket is bound under the
    // temporary one, which is longer than the path it is published as.
    const std::string temporary = TemporaryPathFor(path);
    ThrowIfTooLong(path, path);
    ThrowIfTooLong(temporary, path);

    // Who holds the name now? Never take it from a live server.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
        UniqueFd probe;
        ConnectOutcome outcome = ConnectOnce(path, probe);
        if (outcome == ConnectOutcome::Connected) {
            // Both cases refuse the name; the holder's user only decides which exception is
            // thrown.
            const uid_t holder = PeerUid(probe.Get());
            if (holder != ::geteuid())
                throw UnauthorizedAccessException("The chart request pipe " + path + " is held by user " +
                                                  std::to_string(holder) + ".");
            throw IOException("The chart request pipe " + path + " is held by another running instance.");
        }
        if (outcome == ConnectOutcome::Busy)
            throw IOException("The chart request pipe " + path + " is held by another running instance.");
        // Refused: a socket left behind by a process that died; the rename below replaces it.
    }

    ::unlink(temporary.c_str());
    UniqueFd fd = NewSocket();
    const sockaddr_un address = AddressOf(temporary);
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        if (error == EACCES) throw UnauthorizedAccessException("The chart request pipe " + path + " cannot be created.");
        throw IOException("Could not create the chart request pipe " + path + ": " + ErrnoText(error));
    }
    auto discard = [&] { ::unlink(temporary.c_str()); };
    // Permissions are narrowed before listening starts; until then a connection attempt is
    // refused.
    if (::chmod(temporary.c_str(), 0600) != 0 || ::listen(fd.Get(), backlog) != 0) {
        // Saved first, because the unlink in discard may overwrite errno.
        const int error = errno;
        discard();
        throw IOException("Could not set up the chart request pipe " + path + ": " + ErrnoText(error));
    }
    // Taken before the rename, while the name is still the private one. Read afterwards, it could
    // be the identity of a file that another process had just put at the public path.
    auto identity = IdentityOf(temporary);
    if (!identity || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        discard();
        throw IOException("Could not publish the chart request pipe " + path + ": " + ErrnoText(error));
    }
    m_identity = *identity;
    m_fd = std::move(fd);
}

// The body runs before the members are destroyed, so the name goes while the socket is still open.
Listener::~Listener() {
    // Remove the name only while it still names this socket: a file that replaced it is not ours.
    if (StillBound()) ::unlink(m_path.c_str());
}

// False when the path is gone, cannot be examined or names another file, even if that file is a
// working socket.
bool Listener::StillBound() const {
    auto now = IdentityOf(m_path);
    return now && *now == m_identity;
}

} // namespace Lumo::ChartIpc::Detail
