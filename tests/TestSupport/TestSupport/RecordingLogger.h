#pragma once
#include "Common/Logging.h"

#include <mutex>
#include <string>
#include <vector>

namespace TestSupport {

// A logger that keeps every entry so tests can look at what was logged.
class RecordingLogger final : public Lumo::Logging::ILogger {
public:
    struct Entry {
        Lumo::Logging::LogLevel Level;
        std::string Template;
        std::string Message;
        std::exception_ptr Exception;
    };
    explicit RecordingLogger(Lumo::Logging::LogLevel minimum = Lumo::Logging::LogLevel::Trace) : m_minimum(minimum) {}
    bool IsEnabled(Lumo::Logging::LogLevel level) const override { return level >= m_minimum; }
    void Write(Lumo::Logging::LogLevel level, std::string_view tmpl, std::string_view message,
               std::exception_ptr e) override;
    std::vector<Entry> Entries() const;
    // True when some entry's message contains the text.
    bool Contains(const std::string& text) const;

private:
    Lumo::Logging::LogLevel m_minimum;
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

// A factory whose loggers all record into one RecordingLogger, keeping the category too.
class RecordingLoggerFactory final : public Lumo::Logging::ILoggerFactory {
public:
    std::shared_ptr<Lumo::Logging::ILogger> CreateLogger(const std::string& category) override;
    std::vector<std::string> Categories() const;
    std::shared_ptr<RecordingLogger> Logger() const { return m_logger; }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_categories;
    std::shared_ptr<RecordingLogger> m_logger = std::make_shared<RecordingLogger>();
};

} // namespace TestSupport
