#pragma once
// The chart request pipe on this platform: a Unix-domain stream socket in the per-user runtime
// folder, reachable by the current user alone. The folder must be a real directory (no symbolic
// link), owned by this user and closed to everyone else; both sides also check the other end's
// user through the socket's peer credentials, so a socket planted by another account is never
// written to and another account's process is never read from.
//
// Everything here blocks the calling thread; waits watch a cancellation event so that a stop
// token ends them at once. Used by the pipe client and server only.
#include "Common/Exceptions.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <sys/types.h>

namespace Lumo::ChartIpc::Detail {

using Clock = std::chrono::steady_clock;

// An owned file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) { Reset(); m_fd = other.Release(); }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    int Release() { int fd = m_fd; m_fd = -1; return fd; }
    void Reset();

private:
    int m_fd = -1;
};

// An event descriptor that becomes readable, and stays so, once the token asks to stop or Set()
// is called. Polled beside a socket so that waits end on cancellation without timers.
class CancelEvent {
public:
    explicit CancelEvent(std::stop_token token = {});
    ~CancelEvent();
    CancelEvent(const CancelEvent&) = delete;
    CancelEvent& operator=(const CancelEvent&) = delete;
    int Fd() const { return m_fd.Get(); }
    void Set() const;
    bool IsSet() const;

private:
    UniqueFd m_fd;
    std::optional<std::stop_callback<std::function<void()>>> m_onStop;
};

// A pipe path that can never be bound here: a socket address cannot hold a name the pipe needs.
// Nothing that changes while the process runs mends it (the runtime folder and the pipe name are
// fixed), so a listener gives up on it instead of retrying.
class PipePathTooLongException : public IOException {
public:
    using IOException::IOException;
    const char* TypeName() const noexcept override { return "PipePathTooLongException"; }
};

// The checked per-user runtime folder (from the standard runtime location, XDG_RUNTIME_DIR).
// Throws UnauthorizedAccessException when it is a symbolic link, not a directory, owned by another
// user or open to other users, and IOException when there is none.
std::string RuntimeFolder();

// The socket path of a pipe name in the runtime folder. Throws ArgumentException for an empty name
// or one with a '/', PipePathTooLongException for a path too long for a socket address; see
// RuntimeFolder.
std::string PipePath(const QString& pipeName);

// The user of the process at the other end of a connected socket. Throws IOException.
uid_t PeerUid(int socketFd);

enum class WaitResult { Ready, Cancelled, TimedOut };
// Waits until `fd` has one of `events`, the cancel event fires, or the deadline passes (none: no
// deadline). Throws IOException when polling fails.
WaitResult WaitFor(int fd, short events, const CancelEvent& cancel, std::optional<Clock::time_point> deadline);
// Sleeps, unless cancelled first; false when cancelled.
bool SleepFor(std::chrono::milliseconds duration, const CancelEvent& cancel);

enum class ConnectOutcome { Connected, NotListening, Busy };
// One connection attempt to the socket at `path`, never following a symbolic link: a missing
// path, one that is not a socket, or a socket nobody listens on gives NotListening; a full accept
// queue gives Busy. Throws UnauthorizedAccessException when the path cannot be reached for want of
// permission and IOException on other failures.
ConnectOutcome ConnectOnce(const std::string& path, UniqueFd& connected);

// The identity of a socket file, so that a listener notices its path was removed or replaced. The
// kind of file is part of it: a freed inode number is soon given to the next new file.
struct FileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    mode_t Kind = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(const std::string& path);

// A listening socket bound at `path`. Before binding, whatever is at the path is looked at: a
// socket that accepts a connection belongs to a running server and is left alone (its user
// decides: another user's gives UnauthorizedAccessException, this user's IOException); a socket
// that refuses (left by a process that died), a plain file or a symbolic link is replaced. The
// socket is bound under a temporary name, restricted to the owner (0600) and then renamed onto the
// path, so the name never points at a socket with wider access. Only the holder of the
// single-instance lock may create one. Throws PipePathTooLongException, before touching anything,
// when the temporary name does not fit a socket address.
class Listener {
public:
    explicit Listener(const std::string& path, int backlog = 16);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    int Fd() const { return m_fd.Get(); }
    const std::string& Path() const { return m_path; }
    // Whether the path still names the socket bound here.
    bool StillBound() const;
    // The name the socket is bound under before it is renamed onto `path`.
    static std::string TemporaryPathFor(const std::string& path);

private:
    std::string m_path;
    UniqueFd m_fd;
    FileIdentity m_identity;
};

// The system's text for an errno value, for exception messages.
std::string ErrnoText(int error);

} // namespace Lumo::ChartIpc::Detail
