#pragma once
// Reading a file that someone else may have made: only a regular file, never more than a cap,
// whatever the file claims, and never waiting on a pipe or a device.
//
// Every file the program reads goes through OpenRegularFile: a named pipe in place of a settings
// file would otherwise hang the reader until some writer appears, and a link to a device such as
// /dev/zero would feed it without end. The check is made on the opened descriptor, so the file
// cannot be swapped between the check and the read. A size taken before reading says nothing about
// what the read will see (the file may grow), so the read itself stops one byte past the cap.
#include "Common/Exceptions.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace Lumo::Infrastructure {

// The path names something other than a regular file (a named pipe, a device, a socket, a folder).
class NotARegularFileException : public IOException {
public:
    using IOException::IOException;
    const char* TypeName() const noexcept override { return "IOException"; }
};

// The file holds more bytes than a file of its kind may.
class FileTooLargeException : public IOException {
public:
    FileTooLargeException(std::string message, std::int64_t length, std::int64_t cap)
        : IOException(std::move(message)), m_length(length), m_cap(cap) {}
    // What is known of the file's length: its size, or at least cap + 1 when it grew while read.
    std::int64_t Length() const noexcept { return m_length; }
    std::int64_t Cap() const noexcept { return m_cap; }
    const char* TypeName() const noexcept override { return "IOException"; }

private:
    std::int64_t m_length;
    std::int64_t m_cap;
};

// An open regular file; closes its descriptor when destroyed.
class RegularFile {
public:
    RegularFile(int fd, const struct stat& status) : m_fd(fd), m_status(status) {}
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept : m_fd(other.m_fd), m_status(other.m_status) { other.m_fd = -1; }
    RegularFile& operator=(RegularFile&&) = delete;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    int Fd() const noexcept { return m_fd; }
    // The status of the opened file, taken when it was opened.
    const struct stat& Status() const noexcept { return m_status; }
    // Gives up ownership of the descriptor.
    int Release() noexcept {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
    struct stat m_status;
};

enum class LinkHandling { Follow, Refuse };

// Opens the file for reading without blocking (a pipe without a writer or a device never holds the
// caller up) and checks on the opened descriptor that it is a regular file. A path that cannot be
// opened throws what ThrowFileError gives; anything but a regular file throws
// NotARegularFileException "'<path>' is not a regular file (it is a named pipe)." and the like.
// With LinkHandling::Refuse a symbolic link in the last place of the path is not followed and
// fails the open (ELOOP).
RegularFile OpenRegularFile(const std::filesystem::path& path, LinkHandling links = LinkHandling::Follow);

struct BoundedRead {
    std::string Bytes;     // what was read: at most cap + 1 bytes
    bool OverCap = false;  // the file holds more than the cap (Bytes is then incomplete)
};

// Reads from the open descriptor's current position to its end, or until cap + 1 bytes have come.
// A read error throws the exception ThrowFileError gives for it on `path` (named in the message).
BoundedRead ReadAtMost(int fd, std::int64_t cap, const std::filesystem::path& path);

// The whole content of the regular file at `path`, at most `cap` bytes of it: OpenRegularFile, then
// a bounded read. A file over the cap (by its size or by what the read finds) throws
// FileTooLargeException, without reading further. The file fault hook is asked before the open
// (OpenForRead) and before the read (Read).
std::string ReadRegularFile(const std::filesystem::path& path, std::int64_t cap);

} // namespace Lumo::Infrastructure
