#pragma once
#include "Common/Logging.h"
#include "Infrastructure/Interfaces/IAppDataService.h"
#include "Infrastructure/Interfaces/IThemeSettingsService.h"
#include "Infrastructure/JsonFileStore.h"

#include <memory>

namespace Lumo::Infrastructure {

// The theme file "ThemeSettings.json" in the product data folder: one JSON string, "Light" or "Dark".
class ThemeSettingsService final : public Interfaces::IThemeSettingsService {
public:
    // The file format: a JSON string, written compactly.
    static JsonTypeInfo<std::string> ThemeTypeInfo();

    explicit ThemeSettingsService(Interfaces::IAppDataService& appData, std::shared_ptr<Logging::ILogger> logger = nullptr);

    std::string LoadTheme() override;
    QCoro::Task<void> SaveThemeAsync(std::string theme) override;

private:
    std::shared_ptr<Logging::ILogger> m_logger;
    JsonFileStore<std::string> m_store;
};

} // namespace Lumo::Infrastructure
