#pragma once
// What may stand in a data file's place without being a file a reader can take whole: a named pipe
// (a reader that opens it the usual way waits for a writer for ever), a link to /dev/zero (a reader
// that reads to the end never gets there) and a regular file larger than a cap. Every stored file
// and every import is tried with each.
#include <cstdint>
#include <filesystem>
#include <string>

namespace TestSupport {

enum class NotPlainFile { NamedPipe, LinkToDevZero, OverCap };

// "NamedPipe", "LinkToDevZero", "OverCap" (for test names).
std::string NameOf(NotPlainFile kind);

// Makes `path` (its folder created) into the given kind; OverCap makes a sparse regular file of
// cap + 1 bytes, so it costs no disk space.
void MakeNotPlainFile(const std::filesystem::path& path, NotPlainFile kind, std::int64_t cap);

// What `path` itself is now, as lstat sees it: "fifo", "symlink", "file:<size>" or "missing"; a
// reader that gave up must leave it as it was.
std::string Describe(const std::filesystem::path& path);

} // namespace TestSupport
