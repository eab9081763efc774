#pragma once
// The log file. Each line: local time with its UTC offset ("2025-03-01 14:05:09.123 +01:00"), the level
// code in square brackets, the category, a colon and the message, then "\r\n"; an accompanying
// exception's text follows the message after "\r\n". A file over the size limit at first use, or one
// the next line would take past it, is moved to the file's name plus ".old" (replacing an older one).
// Logging never throws; a failure to create the folder, open or roll the file disables the provider
// for the rest of the process, and a failed line write loses that line.
#include "Common/Logging.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Lumo::Infrastructure {

class FileLoggerProvider final : public Logging::ILoggerProvider {
    struct Sink;

public:
    // Writes the lines of one category through the provider.
    class FileLogger final : public Logging::ILogger {
    public:
        FileLogger(std::shared_ptr<Sink> sink, std::string category);
        bool IsEnabled(Logging::LogLevel level) const override;
        void Write(Logging::LogLevel level, std::string_view messageTemplate, std::string_view message,
                   std::exception_ptr exception) override;
        const std::string& Category() const { return m_category; }

    private:
        std::shared_ptr<Sink> m_sink;
        std::string m_category;
    };

    FileLoggerProvider(std::filesystem::path filePath, Logging::LogLevel minimumLevel, std::int64_t sizeLimit);
    ~FileLoggerProvider() override;
    FileLoggerProvider(const FileLoggerProvider&) = delete;
    FileLoggerProvider& operator=(const FileLoggerProvider&) = delete;

    // The logger of a category (ordinal, case-sensitive), created on first request.
    std::shared_ptr<Logging::ILogger> CreateLogger(const std::string& category) override;
    // Closes the file; nothing more is written.
    void Dispose();

private:
    std::shared_ptr<Sink> m_sink;
    std::mutex m_loggersMutex;
    std::map<std::string, std::shared_ptr<FileLogger>, std::less<>> m_loggers;
};

} // namespace Lumo::Infrastructure
