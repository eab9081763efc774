#pragma once
// Reading a file that someone else may have made: never more than a cap, whatever the file claims.
// A size taken before reading says nothing about what the read will see (the file may grow, a
// pseudo-file reports 0, a device never ends), so the read itself stops one byte past the cap.
#include <cstdint>
#include <filesystem>
#include <string>

namespace Lumo::Infrastructure {

struct BoundedRead {
    std::string Bytes;     // what was read: at most cap + 1 bytes
    bool OverCap = false;  // the file holds more than the cap (Bytes is then incomplete)
};

// Reads from the open descriptor's current position to its end, or until cap + 1 bytes have come.
// A read error throws the exception ThrowFileError gives for it on `path` (named in the message).
BoundedRead ReadAtMost(int fd, std::int64_t cap, const std::filesystem::path& path);

} // namespace Lumo::Infrastructure
