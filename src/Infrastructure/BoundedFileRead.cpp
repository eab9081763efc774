#include "Infrastructure/BoundedFileRead.h"

#include "Infrastructure/FileErrors.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace Lumo::Infrastructure {

BoundedRead ReadAtMost(int fd, std::int64_t cap, const std::filesystem::path& path) {
    const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(cap, 0)) + 1;
    BoundedRead result;
    // Grows with what arrives, so a small file never costs a cap-sized buffer.
    constexpr std::size_t Chunk = 64 * 1024;
    std::size_t total = 0;
    while (total < limit) {
        const std::size_t want = std::min(Chunk, limit - total);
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

} // namespace Lumo::Infrastructure
