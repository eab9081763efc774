/*
 * Keeps the theme as one JSON string in a capped file store, turning an unusable file into the
 * default theme and a failed save into a log entry.
 */
#include "Infrastructure/ThemeSettingsService.h"

namespace Lumo::Infrastructure {

JsonTypeInfo<std::string> ThemeSettingsService::ThemeTypeInfo() { return MakeJsonTypeInfo<std::string>(); }

// m_logger is declared before m_store, so the store receives the logger with its null default
// already applied.
ThemeSettingsService::ThemeSettingsService(Interfaces::IAppDataService& appData,
                                           std::shared_ptr<Logging::ILogger> logger)
    : m_logger(logger ? std::move(logger) : Logging::NullLogger::Instance()),
      m_store(appData.GetThemeSettingsFilePath(), ThemeTypeInfo(), m_logger, MaxSmallJsonFileBytes) {}

std::string ThemeSettingsService::LoadTheme() {
    std::optional<std::string> stored = m_store.Load();
    // The match is exact and case-sensitive: a stored "light" gives "Dark".
    if (stored && (*stored == "Light" || *stored == "Dark")) return *stored;
    return "Dark";
}

QCoro::Task<void> ThemeSettingsService::SaveThemeAsync(std::string theme) {
    try {
        auto save = m_store.SaveAsync(std::move(theme));
        co_await save;
    } catch (...) {
        m_logger->LogWarning(std::current_exception(), "Theme setting could not be saved");
    }
}

} // namespace Lumo::Infrastructure
