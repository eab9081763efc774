/*
 * Opens a path, checks on the open descriptor that it is a regular file, and loads it into memory
 * under a byte cap. ReadRegularFile chains the steps: OpenRegularFile returns an owning handle
 * with the status taken at open, the size in that status turns away an oversized file early, and
 * ReadAtMost then holds the cap against the bytes that really arrive.
 */
#include "Infrastructure/BoundedFileRead.h"

#include "Infrastructure/FileErrors.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace Lumo::Infrastructure {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a folder";
    return "not a file";
}

[[noreturn]] void ThrowTooLarge(const std::filesystem::path& path, std::int64_t length, std::int64_t cap) {
    throw FileTooLargeException("'" + path.string() + "' holds more than " + std::to_string(cap) +
                                    " bytes, more than a file of its kind can hold; it was not read.",
                                length, cap);
}

} // namespace

RegularFile::~RegularFile() {
    if (m_fd >= 0) ::close(m_fd);
}

RegularFile OpenRegularFile(const std::filesystem::path& path, LinkHandling links) {
    // The file type is known only after the open, so the flags must already suit a pipe or a
    // terminal; O_NOCTTY keeps a terminal from becoming the process's controlling one.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (links == LinkHandling::Refuse) flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) ThrowFileError(errno, path);
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        ThrowFileError(error, path);
    }
    // Owns the descriptor from here on, so the throw below closes it too.
    RegularFile file(fd, status);
    if (!S_ISREG(status.st_mode))
        throw NotARegularFileException("'" + path.string() + "' is not a regular file (it is " +
                                       KindOf(status.st_mode) + ").");
    return file;
}

BoundedRead ReadAtMost(int fd, std::int64_t cap, const std::filesystem::path& path) {
    // The extra byte tells a full file from an oversized one: with a cap of 10 the limit is 11, so
    // 10 bytes pass and an 11th sets OverCap. A negative cap counts as 0.
    const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(cap, 0)) + 1;
    BoundedRead result;
    // Grows with what arrives, so a small file never costs a cap-sized buffer.
    constexpr std::size_t Chunk = 64 * 1024;
    std::size_t total = 0;
    while (total < limit) {
        const std::size_t want = std::min(Chunk, limit - total);
        // After a short read the surplus bytes at the end are reused by the next round or cut off
        // by the final resize.
        result.Bytes.resize(total + want);
        const ssize_t n = ::read(fd, result.Bytes.data() + total, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            result.Bytes.resize(total);
            ThrowFileError(error, path);
        }
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
    }
    result.Bytes.resize(total);
    result.OverCap = total == limit;
    return result;
}

std::string ReadRegularFile(const std::filesystem::path& path, std::int64_t cap) {
    detail::ThrowIfInjected(FileOperation::OpenForRead, path);
    RegularFile file = OpenRegularFile(path);
    const auto size = static_cast<std::int64_t>(file.Status().st_size);
    if (size > cap) ThrowTooLarge(path, size, cap);
    detail::ThrowIfInjected(FileOperation::Read, path);
    BoundedRead read = ReadAtMost(file.Fd(), cap, path);
    // Reached when the size at open was within the cap but the read found more.
    if (read.OverCap) ThrowTooLarge(path, std::max(size, static_cast<std::int64_t>(read.Bytes.size())), cap);
    // Returning a member does not move it implicitly; without the move the whole content would be
    // copied.
    return std::move(read.Bytes);
}

} // namespace Lumo::Infrastructure
