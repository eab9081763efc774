#include "Infrastructure/JsonFileStoreCore.h"

#include "Common/Exceptions.h"
#include "Infrastructure/AtomicFileWriter.h"
#include "Infrastructure/BackgroundWork.h"
#include "Infrastructure/BoundedFileRead.h"
#include "Infrastructure/FileErrors.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace Lumo::Infrastructure::detail {

namespace {

constexpr int MaxAttempts = 3;

// Like the platform's "file exists": false for a folder or a path that cannot be examined.
bool FileExists(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The backup goes through the atomic writer like every other write: to a temporary file, synced,
// then renamed over the backup's name. A backup name that is a link is replaced, never followed, so
// whatever the link points to is left alone; the copy keeps the permissions of the damaged file.
// The damaged file is copied in pieces, whatever its size: it is the user's data, kept whole. Only a
// regular file is copied; a pipe or a device in its place fails the backup, and so the save.
void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    detail::ThrowIfInjected(FileOperation::CopyBackup, to);
    RegularFile source = OpenRegularFile(from);
    AtomicFileWriter::WriteOnce(
        to,
        [&](QIODevice& stream) {
            char buffer[64 * 1024];
            for (;;) {
                const ssize_t n = ::read(source.Fd(), buffer, sizeof buffer);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    ThrowFileError(errno, from);
                }
                // A failed write is reported by the writer with its cause, once the copy stops.
                if (n == 0 || stream.write(buffer, n) != n) return;
            }
        },
        from);
}

void CreateFolders(const std::filesystem::path& folder) {
    detail::ThrowIfInjected(FileOperation::CreateFolder, folder);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) ThrowFileError(error.value(), folder);
}

} // namespace

JsonFileStoreCore::JsonFileStoreCore(std::filesystem::path filePath, std::shared_ptr<Logging::ILogger> logger,
                                     std::int64_t maxBytes)
    : m_filePath(std::move(filePath)), m_logger(logger ? std::move(logger) : Logging::NullLogger::Instance()),
      m_maxBytes(maxBytes) {}

void JsonFileStoreCore::Load(bool retry, std::stop_token token,
                             const std::function<void(std::string_view)>& deserialize) {
    const std::string path = m_filePath.string();
    for (int attempt = 1;; ++attempt) {
        bool accessDenied = false;
        bool final = false;
        std::exception_ptr failure;
        try {
            if (!FileExists(m_filePath)) {
                m_degraded = false;
                return;
            }
            std::string content = ReadRegularFile(m_filePath, m_maxBytes);
            if (content.empty()) {
                m_logger->LogWarning("JSON file '{FilePath}' is empty; treating it as absent", path);
                m_degraded = false;
                return;
            }
            ThrowIfCancellationRequested(token);
            deserialize(content);
            m_degraded = false;
            return;
        } catch (const nlohmann::json::exception&) {
            m_logger->LogWarning(std::current_exception(), "JSON file '{FilePath}' is malformed; treating it as absent",
                                 path);
            m_degraded = true;
            return;
        } catch (const JsonException&) {
            m_logger->LogWarning(std::current_exception(), "JSON file '{FilePath}' is malformed; treating it as absent",
                                 path);
            m_degraded = true;
            return;
        } catch (const UnauthorizedAccessException&) {
            accessDenied = true;
            failure = std::current_exception();
        } catch (const NotARegularFileException&) {
            // Neither goes away by waiting: no second attempt.
            final = true;
            failure = std::current_exception();
        } catch (const FileTooLargeException&) {
            final = true;
            failure = std::current_exception();
        } catch (const IOException&) {
            failure = std::current_exception();
        }
        if (retry && !final && attempt < MaxAttempts) {
            Pause(std::chrono::milliseconds(attempt * 100), token);
            continue;
        }
        if (accessDenied)
            m_logger->LogWarning(failure, "JSON file '{FilePath}' is inaccessible; treating it as absent", path);
        else
            m_logger->LogWarning(failure, "JSON file '{FilePath}' could not be read; treating it as absent", path);
        m_degraded = true;
        return;
    }
}

void JsonFileStoreCore::BackUp(std::stop_token token) {
    const std::filesystem::path backupPath = m_filePath.string() + ".bak";
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            if (FileExists(m_filePath)) {
                CopyFile(m_filePath, backupPath);
                m_logger->LogWarning(
                    "JSON file '{FilePath}' was unusable when last loaded; backed it up to '{BackupFilePath}' before overwriting",
                    m_filePath.string(), backupPath.string());
            }
            m_degraded = false;
            return;
        } catch (const UnauthorizedAccessException&) {
            failure = std::current_exception();
        } catch (const IOException&) {
            failure = std::current_exception();
        }
        if (attempt < MaxAttempts) {
            Pause(std::chrono::milliseconds(attempt * 100), token);
            continue;
        }
        m_logger->LogWarning(failure,
                             "JSON file '{FilePath}' could not be backed up before overwriting a degraded load; the save is refused",
                             m_filePath.string());
        throw IOException("'" + m_filePath.string() + "' was not overwritten, because it could not first be backed up to '" +
                              backupPath.string() + "': " + ExceptionMessage(failure),
                          failure);
    }
}

void JsonFileStoreCore::Save(std::stop_token token, const std::function<std::string()>& serialize) {
    ThrowIfCancellationRequested(token);
    // Serialised once, before any file is touched: content the store could not read back is refused
    // here, and the file keeps what it held.
    const std::string text = serialize();
    ThrowIfCancellationRequested(token);
    if (static_cast<std::int64_t>(text.size()) > m_maxBytes)
        throw IOException("'" + m_filePath.string() + "' was not written: its content would take " +
                          std::to_string(text.size()) + " bytes, more than the " + std::to_string(m_maxBytes) +
                          " bytes that are read back from it.");
    const std::filesystem::path folder = m_filePath.parent_path();
    if (!folder.empty()) CreateFolders(folder);
    if (m_degraded) BackUp(token);
    AtomicFileWriter::Write(m_filePath, [&](QIODevice& stream) {
        ThrowIfCancellationRequested(token);
        stream.write(text.data(), static_cast<qint64>(text.size()));
    });
}

} // namespace Lumo::Infrastructure::detail
