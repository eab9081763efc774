/*
 * Records log entries and categories in memory under a mutex, so that several threads may log
 * while a test reads. Readers get copies, which later writes leave unchanged.
 */
#include "TestSupport/RecordingLogger.h"

namespace TestSupport {

void RecordingLogger::Write(Lumo::Logging::LogLevel level, std::string_view tmpl, std::string_view message,
                            std::exception_ptr e) {
    std::lock_guard lock(m_mutex);
    // Copies both views, whose text may not outlive the call. The level is not checked here:
    // m_minimum only affects IsEnabled.
    m_entries.push_back({level, std::string(tmpl), std::string(message), std::move(e)});
}

std::vector<RecordingLogger::Entry> RecordingLogger::Entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

bool RecordingLogger::Contains(const std::string& text) const {
    std::lock_guard lock(m_mutex);
    // Searches the finished message, not the template.
    for (auto& e : m_entries)
        if (e.Message.find(text) != std::string::npos) return true;
    return false;
}

std::shared_ptr<Lumo::Logging::ILogger> RecordingLoggerFactory::CreateLogger(const std::string& category) {
    std::lock_guard lock(m_mutex);
    m_categories.push_back(category);
    return m_logger;
}

std::vector<std::string> RecordingLoggerFactory::Categories() const {
    std::lock_guard lock(m_mutex);
    return m_categories;
}

} // namespace TestSupport
