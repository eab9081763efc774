#pragma once
// Writes a file so that it is never seen half written: the content goes to a temporary file beside
// the target (the target's name, a dot, a random name such as "k3j1x0qa.4fz" and ".tmp"), which is
// flushed to the disk and then renamed over the target in one step; the folder is flushed as well.
// A failure is reported under the target's path, never the temporary file's, which the user never chose.
#include <qcoro/qcorotask.h>

#include <QIODevice>

#include <exception>
#include <filesystem>
#include <functional>

namespace Lumo::Infrastructure {

class AtomicFileWriter {
public:
    // Produces the whole content into the given stream. Called once per attempt, on a worker
    // thread; a writer that honours a cancellation token throws OperationCanceledException.
    using ContentWriter = std::function<void(QIODevice& stream)>;

    AtomicFileWriter() = delete;

    // Writes the target atomically, retrying transient failures: at most five attempts, with pauses
    // of 100, 200, 300 and 400 ms. The work runs on Qt's global thread pool.
    static QCoro::Task<void> WriteAsync(std::filesystem::path path, ContentWriter writer);
    // One attempt, on Qt's global thread pool.
    static QCoro::Task<void> WriteOnceAsync(std::filesystem::path path, ContentWriter writer);

    // The same, blocking the calling thread (for code that already runs on a worker).
    static void Write(const std::filesystem::path& path, const ContentWriter& writer);
    // A replaced file keeps its permissions (and, where the system allows, its owner and group); a
    // new file gets the folder's default. Only temporary files of the target that no live writer
    // holds (their writer was killed half way) are removed after the write.
    static void WriteOnce(const std::filesystem::path& path, const ContentWriter& writer);
    // The same, with the permissions of `permissionsFrom` (when it is a regular file) instead of the
    // target's own: a copy of a private file stays private. The target is never followed if it is a
    // link: the link itself is replaced.
    static void WriteOnce(const std::filesystem::path& path, const ContentWriter& writer,
                          const std::filesystem::path& permissionsFrom);

    // Whether an I/O error is worth another attempt: a file that vanished between the existence
    // test and the replace, or a busy, locked or already-existing file (EBUSY, ETXTBSY, EAGAIN,
    // EINTR, EEXIST). A missing folder, a too-long path and every other error are not.
    static bool IsTransient(const std::exception& error);
    static bool IsTransient(const std::exception_ptr& error);

    // Whether `name` is the name of a temporary file that an atomic write of `targetName` creates.
    static bool IsTemporaryFileName(const std::string& targetName, const std::string& name);
};

} // namespace Lumo::Infrastructure
