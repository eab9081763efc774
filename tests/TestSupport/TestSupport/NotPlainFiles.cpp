/*
 * Puts one of three obstacles at a path and tells what stands there. Whatever held the name is
 * removed first, and Describe looks at the name itself, so its answers before and after a read can
 * be compared.
 */
#include "TestSupport/NotPlainFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace TestSupport {

std::string NameOf(NotPlainFile kind) {
    switch (kind) {
    case NotPlainFile::NamedPipe:
        return "NamedPipe";
    case NotPlainFile::LinkToDevZero:
        return "LinkToDevZero";
    case NotPlainFile::OverCap:
        return "OverCap";
    }
    return "Unknown";
}

void MakeNotPlainFile(const std::filesystem::path& path, NotPlainFile kind, std::int64_t cap) {
    std::filesystem::create_directories(path.parent_path());
    // Clears the name, since mkfifo and create_symlink fail on an existing one. remove deletes a
    // link itself, not its target, and accepts a missing path.
    std::filesystem::remove(path);
    switch (kind) {
    case NotPlainFile::NamedPipe:
        if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + path.string());
        return;
    case NotPlainFile::LinkToDevZero:
        std::filesystem::create_symlink("/dev/zero", path);
        return;
    case NotPlainFile::OverCap: {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // A cap of 10 gives 11 bytes, which Describe reports as "file:11".
        if (fd < 0 || ::ftruncate(fd, cap + 1) != 0) throw std::runtime_error("cannot size " + path.string());
        ::close(fd);
        return;
    }
    }
}

std::string Describe(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISLNK(st.st_mode)) return "symlink";
    if (S_ISREG(st.st_mode)) return "file:" + std::to_string(st.st_size);
    return "other";
}

} // namespace TestSupport
