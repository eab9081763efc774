#include "Infrastructure/AtomicFileWriter.h"

#include "Common/Exceptions.h"
#include "Infrastructure/BackgroundWork.h"
#include "Infrastructure/FileErrors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string>

namespace Lumo::Infrastructure {

namespace {

constexpr int MaxAttempts = 5;
constexpr std::size_t BufferSize = 4096;

// A write stream on a file descriptor with a 4096-byte buffer; remembers the first write error.
class FileDescriptorStream final : public QIODevice {
public:
    explicit FileDescriptorStream(int fd) : m_fd(fd) { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
    ~FileDescriptorStream() override { FlushBuffer(); }
    bool isSequential() const override { return true; }
    // Writes out what is buffered; false after any write error.
    bool FlushBuffer() {
        std::size_t done = 0;
        while (m_error == 0 && done < m_buffer.size()) {
            ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                m_error = errno;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        m_buffer.clear();
        return m_error == 0;
    }
    int Error() const { return m_error; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (!FlushBuffer()) return -1;
        ssize_t n;
        do {
            n = ::read(m_fd, data, static_cast<std::size_t>(maxSize));
        } while (n < 0 && errno == EINTR);
        return n;
    }
    qint64 writeData(const char* data, qint64 size) override {
        if (m_error != 0) return -1;
        m_buffer.append(data, static_cast<std::size_t>(size));
        if (m_buffer.size() >= BufferSize && !FlushBuffer()) return -1;
        return size;
    }

private:
    int m_fd;
    int m_error = 0;
    std::string m_buffer;
};

// Eight random characters, a dot and three more.
std::string RandomFileName() {
    static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyz012345";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 31);
    std::string name;
    for (int i = 0; i < 11; ++i) {
        if (i == 8) name += '.';
        name += Alphabet[pick(random)];
    }
    return name;
}

bool Exists(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

void ReplaceTarget(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    detail::ThrowIfInjected(FileOperation::Replace, target);
    if (::rename(temporary.c_str(), target.c_str()) != 0) ThrowFileError(errno, target);
}

// Moves the temporary file to a target that did not exist, never overwriting one that appeared
// meanwhile without going through the replace step.
void MoveToTarget(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    int error = detail::InjectedFileError(FileOperation::Move, target);
    if (error == 0) {
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return;
        error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // The file system cannot refuse to overwrite; a plain rename is the replace step itself.
            ReplaceTarget(temporary, target);
            return;
        }
    }
    if (Exists(target)) {
        ReplaceTarget(temporary, target);
        return;
    }
    ThrowFileError(error, target);
}

// Makes the rename itself durable. Best effort: the target is already complete when this runs.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Removes temporary files of the same target that a writer killed half way left behind; they are
// never renamed and nothing else would ever delete them. A live writer, in this process or another
// one sharing the data folder, holds an exclusive lock on its temporary file from creating it until
// it has renamed it; the system drops the lock when the writer dies. So a file whose lock can be
// taken belongs to no live writer and is removed; one whose lock is held is left alone. Best effort.
void RemoveStrayTemporaryFiles(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.parent_path();
    const std::string targetName = target.filename().string();
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!AtomicFileWriter::IsTemporaryFileName(targetName, name)) continue;
        const std::filesystem::path path = folder / name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        struct stat named {};
        // Locked, and still the file of that name (not renamed over the target meanwhile).
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// Creates the temporary file, locked against removal as a stray (see above). A remover may take
// the lock in the moment between creating and locking and unlink the new file; the file then has
// no name left, and another one is made.
int CreateLockedTemporaryFile(std::filesystem::path& temporary, const std::filesystem::path& path, mode_t mode) {
    for (;;) {
        temporary = path.string() + "." + RandomFileName() + ".tmp";
        detail::ThrowIfInjected(FileOperation::CreateTemporary, temporary, path);
        const int fd = ::open(temporary.c_str(), O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0) ThrowFileError(errno, path);
        struct stat st {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &st) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            ThrowFileError(error, path);
        }
        if (st.st_nlink > 0) return fd;
        ::close(fd);
    }
}

// The permissions a replacement must keep: those of the existing regular file (a file kept
// private, such as the birth data at 0600, stays private), with its owner and group where the
// system lets this process set them. A missing target, or a link in its place, gives none: the new
// file then gets the folder's default (0666 less the process's umask).
std::optional<struct stat> PermissionsToKeep(const std::filesystem::path& model) {
    struct stat st {};
    if (::lstat(model.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return st;
}

void ApplyPermissions(int fd, const struct stat& model, const std::filesystem::path& target) {
    // Best effort for the owner: only a privileged process may give a file away. The group can be
    // set to any group this process belongs to. Then the mode, which a change of owner may clear.
    if (::fchown(fd, model.st_uid, model.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), model.st_gid);
    if (::fchmod(fd, model.st_mode & 07777) != 0) ThrowFileError(errno, target);
}

void WriteOnceCore(const std::filesystem::path& path, const AtomicFileWriter::ContentWriter& writer,
                   const std::filesystem::path& permissionsFrom) {
    const std::optional<struct stat> keep = PermissionsToKeep(permissionsFrom);
    std::filesystem::path temporary;
    // A file whose permissions are kept starts private, so its content is never readable more
    // widely than the file it replaces.
    int fd = CreateLockedTemporaryFile(temporary, path, keep ? 0600 : 0666);
    try {
        if (keep) ApplyPermissions(fd, *keep, path);
        {
            FileDescriptorStream stream(fd);
            writer(stream);
            if (!stream.FlushBuffer()) ThrowFileError(stream.Error(), path);
        }
        detail::ThrowIfInjected(FileOperation::FlushTemporary, temporary, path);
        if (::fsync(fd) != 0) ThrowFileError(errno, path);

        if (Exists(path)) ReplaceTarget(temporary, path);
        else MoveToTarget(temporary, path);
    } catch (...) {
        ::unlink(temporary.c_str());
        ::close(fd);
        throw;
    }
    // Closed (and so unlocked) only after the rename: until then the file must not look stray. The
    // content is already synced and in place, so a failing close changes nothing.
    ::close(fd);
    SyncFolder(path.parent_path());
    RemoveStrayTemporaryFiles(path);
}

} // namespace

bool AtomicFileWriter::IsTemporaryFileName(const std::string& targetName, const std::string& name) {
    // targetName + "." + 8 characters + "." + 3 characters + ".tmp"
    const std::size_t expected = targetName.size() + 1 + 12 + 4;
    if (name.size() != expected || name.compare(0, targetName.size(), targetName) != 0) return false;
    std::string rest = name.substr(targetName.size());
    if (rest[0] != '.' || rest[9] != '.' || rest.compare(13, 4, ".tmp") != 0) return false;
    for (std::size_t i = 1; i < 13; ++i) {
        if (i == 9) continue;
        char c = rest[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

void AtomicFileWriter::WriteOnce(const std::filesystem::path& path, const ContentWriter& writer) {
    WriteOnceCore(path, writer, path);
}

void AtomicFileWriter::WriteOnce(const std::filesystem::path& path, const ContentWriter& writer,
                                 const std::filesystem::path& permissionsFrom) {
    WriteOnceCore(path, writer, permissionsFrom);
}

void AtomicFileWriter::Write(const std::filesystem::path& path, const ContentWriter& writer) {
    for (int attempt = 1;; ++attempt) {
        try {
            WriteOnce(path, writer);
            return;
        } catch (const IOException& error) {
            if (attempt >= MaxAttempts || !IsTransient(error)) throw;
        }
        detail::Pause(std::chrono::milliseconds(attempt * 100), {});
    }
}

// (The work is started in its own statement: g++ 12 destroys temporaries of a co_await expression twice.)
QCoro::Task<void> AtomicFileWriter::WriteAsync(std::filesystem::path path, ContentWriter writer) {
    auto work = detail::RunOnThreadPoolAsync([path = std::move(path), writer = std::move(writer)] { Write(path, writer); });
    co_await work;
}

QCoro::Task<void> AtomicFileWriter::WriteOnceAsync(std::filesystem::path path, ContentWriter writer) {
    auto work =
        detail::RunOnThreadPoolAsync([path = std::move(path), writer = std::move(writer)] { WriteOnce(path, writer); });
    co_await work;
}

bool AtomicFileWriter::IsTransient(const std::exception& error) {
    if (dynamic_cast<const DirectoryNotFoundException*>(&error)) return false;
    if (dynamic_cast<const FileNotFoundException*>(&error)) return true;
    if (dynamic_cast<const PathTooLongException*>(&error)) return false;
    if (auto* system = dynamic_cast<const SystemIOException*>(&error)) {
        switch (system->ErrorNumber()) {
        case EBUSY:    // the file or its folder is in use
        case ETXTBSY:  // the file is being executed or written elsewhere
        case EAGAIN:   // a lock is held
        case EINTR:    // interrupted
        case EEXIST:   // already exists
            return true;
        default:
            return false;
        }
    }
    return false;
}

bool AtomicFileWriter::IsTransient(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return IsTransient(e);
    } catch (...) {
        return false;
    }
}

} // namespace Lumo::Infrastructure
