#include "Infrastructure/AtomicFileWriter.h"

#include "Common/Exceptions.h"
#include "Infrastructure/BackgroundWork.h"
#include "Infrastructure/FileErrors.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

void FailIfInjected(FileOperation operation, const std::filesystem::path& path) {
    if (int error = detail::InjectedFileError(operation, path)) ThrowFileError(error, path);
}

void ReplaceTarget(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    FailIfInjected(FileOperation::Replace, target);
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
// never renamed and nothing else would ever delete them. Best effort.
void RemoveStrayTemporaryFiles(const std::filesystem::path& target) {
    const std::filesystem::path folder = target.parent_path();
    const std::string targetName = target.filename().string();
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (AtomicFileWriter::IsTemporaryFileName(targetName, name)) ::unlink((folder / name).c_str());
    }
    ::closedir(dir);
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
    const std::filesystem::path temporary = path.string() + "." + RandomFileName() + ".tmp";
    int fd = -1;
    try {
        FailIfInjected(FileOperation::CreateTemporary, temporary);
        fd = ::open(temporary.c_str(), O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) ThrowFileError(errno, temporary);
        {
            FileDescriptorStream stream(fd);
            writer(stream);
            if (!stream.FlushBuffer()) ThrowFileError(stream.Error(), temporary);
        }
        FailIfInjected(FileOperation::FlushTemporary, temporary);
        if (::fsync(fd) != 0) ThrowFileError(errno, temporary);
        int closing = fd;
        fd = -1;
        if (::close(closing) != 0 && errno != EINTR) ThrowFileError(errno, temporary);

        if (Exists(path)) ReplaceTarget(temporary, path);
        else MoveToTarget(temporary, path);
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    SyncFolder(path.parent_path());
    RemoveStrayTemporaryFiles(path);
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
