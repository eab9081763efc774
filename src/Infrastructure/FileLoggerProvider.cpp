/*
 * Appends formatted log lines to a size-limited file. The provider and its loggers share one Sink,
 * which owns the descriptor, the byte count and the disabled flag. A logger filters by level and
 * passes the line to Sink::WriteLine, which opens the file on first use, rolls it when the line
 * would not fit, and writes under the sink's lock. Once the sink is disabled, by a failed open or
 * roll or by Dispose, it stays so.
 */
#include "Infrastructure/FileLoggerProvider.h"

#include "Common/Exceptions.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>

namespace Lumo::Infrastructure {

namespace {

// "yyyy-MM-dd HH:mm:ss.fff zzz" in local time.
std::string LocalTimestamp() {
    const auto now = std::chrono::system_clock::now();
    const auto sinceEpoch = now.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // The sign is printed separately from the absolute value, so that both parts stay positive:
    // -12600 seconds gives -210 minutes and prints as -03:30.
    const long offsetMinutes = local.tm_gmtoff / 60;
    const long absMinutes = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03} {}{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1,
                       local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis, offsetMinutes < 0 ? '-' : '+',
                       absMinutes / 60, absMinutes % 60);
}

// Repeats the write until everything is out, since one call may take only part of the data. On
// false, a part of the line may already be in the file.
bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

// Held by shared pointer, so a logger that outlives the provider still has a valid sink, by then a
// disabled one.
struct FileLoggerProvider::Sink {
    Sink(std::filesystem::path path, Logging::LogLevel level, std::int64_t limit)
        : FilePath(std::move(path)), OldFilePath(FilePath.string() + ".old"), MinimumLevel(level), SizeLimit(limit) {}

    const std::filesystem::path FilePath;
    const std::filesystem::path OldFilePath;
    const Logging::LogLevel MinimumLevel;
    const std::int64_t SizeLimit;

    std::mutex WriteLock;  // guards everything below
    int Fd = -1;
    std::int64_t BytesWritten = 0;
    bool OpenedOnce = false;
    // Atomic because IsEnabled reads it without taking the lock.
    std::atomic<bool> Disabled{false};

    // Opens the file for appending; false on failure. Under the write lock.
    bool Open() {
        struct stat st {};
        // Content left from an earlier run counts towards the limit, because the file is opened
        // for appending.
        BytesWritten = ::stat(FilePath.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
        Fd = ::open(FilePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        return Fd >= 0;
    }

    void CloseFile() {
        if (Fd >= 0) ::close(Fd);
        Fd = -1;
    }

    void Disable() {
        CloseFile();
        Disabled = true;
    }

    // First use: create the folder, move away an oversized log, open the file. Under the write lock.
    bool OpenFirstTime() {
        const std::filesystem::path folder = FilePath.parent_path();
        if (!folder.empty()) {
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            if (error) return false;
        }
        struct stat st {};
        // A file of exactly the limit stays in place here; the first line written then rolls it.
        if (::stat(FilePath.c_str(), &st) == 0 && static_cast<std::int64_t>(st.st_size) > SizeLimit) {
            if (::rename(FilePath.c_str(), OldFilePath.c_str()) != 0) return false;
        }
        return Open();
    }

    // Closes before renaming, so that the next open creates a fresh file and the count restarts
    // from its size. When it returns false no descriptor is open, and the caller disables the
    // sink.
    bool Roll() {
        CloseFile();
        if (::rename(FilePath.c_str(), OldFilePath.c_str()) != 0) return false;
        return Open();
    }

    void WriteLine(Logging::LogLevel level, const std::string& category, std::string_view message,
                   const std::exception_ptr& exception) {
        // The line is built before the lock is taken, so threads wait for each other only while
        // writing. Lines from different threads can therefore land slightly out of time order.
        std::string line = LocalTimestamp();
        line += " [";
        line += Logging::LevelCode(level);
        line += "] ";
        line += category;
        line += ": ";
        line += message;
        if (exception) {
            line += "\r\n";
            line += DescribeException(exception);
        }
        line += "\r\n";
        const auto lineBytes = static_cast<std::int64_t>(line.size());

        std::lock_guard lock(WriteLock);
        // Tested again under the lock, as another thread may have disabled the sink since
        // IsEnabled was asked.
        if (Disabled) return;
        if (!OpenedOnce) {
            OpenedOnce = true;
            if (!OpenFirstTime()) {
                Disable();
                return;
            }
        }
        // With a limit of 100 and 80 bytes written, a 20-byte line still fits, while a 21-byte
        // line rolls the file first. An empty file is never rolled, so a line longer than the
        // limit is written whole instead of pushing out the old log for nothing.
        if (Fd >= 0 && BytesWritten != 0 && BytesWritten + lineBytes > SizeLimit) {
            if (!Roll()) {
                Disable();
                return;
            }
        }
        if (Fd >= 0 && WriteAll(Fd, line)) BytesWritten += lineBytes;
    }

    // May be called repeatedly, as the destructor does after an explicit call. Before the first
    // line it also prevents the file from being created.
    void Dispose() {
        std::lock_guard lock(WriteLock);
        Disable();
    }
};

FileLoggerProvider::FileLogger::FileLogger(std::shared_ptr<Sink> sink, std::string category)
    : m_sink(std::move(sink)), m_category(std::move(category)) {}

bool FileLoggerProvider::FileLogger::IsEnabled(Logging::LogLevel level) const {
    // None is refused explicitly, whatever the minimum level is. The unlocked look at Disabled
    // merely saves formatting a line that would be dropped.
    return level != Logging::LogLevel::None && level >= m_sink->MinimumLevel && !m_sink->Disabled;
}

void FileLoggerProvider::FileLogger::Write(Logging::LogLevel level, std::string_view, std::string_view message,
                                           std::exception_ptr exception) {
    if (!IsEnabled(level)) return;
    try {
        m_sink->WriteLine(level, m_category, message, exception);
    } catch (...) {
        // The log's own problems are not reported anywhere; the line is lost.
    }
}

FileLoggerProvider::FileLoggerProvider(std::filesystem::path filePath, Logging::LogLevel minimumLevel,
                                       std::int64_t sizeLimit)
    : m_sink(std::make_shared<Sink>(std::move(filePath), minimumLevel, sizeLimit)) {}

FileLoggerProvider::~FileLoggerProvider() { Dispose(); }

std::shared_ptr<Logging::ILogger> FileLoggerProvider::CreateLogger(const std::string& category) {
    // Lookup and insertion share one lock, so two threads asking for the same category get the
    // same logger.
    std::lock_guard lock(m_loggersMutex);
    auto it = m_loggers.find(category);
    if (it == m_loggers.end()) it = m_loggers.emplace(category, std::make_shared<FileLogger>(m_sink, category)).first;
    return it->second;
}

void FileLoggerProvider::Dispose() { m_sink->Dispose(); }

} // namespace Lumo::Infrastructure
