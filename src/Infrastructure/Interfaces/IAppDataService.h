#pragma once
#include <filesystem>

namespace Lumo::Infrastructure::Interfaces {

// The two per-user data folders: the product's own and the one shared with the maker's other products.
class IAppDataService {
public:
    virtual ~IAppDataService() = default;
    // The product data folder; the first call in the process creates it when it does not exist.
    virtual std::filesystem::path GetProductDataFolder() = 0;
    // The shared data folder; the first call in the process creates it when it does not exist.
    virtual std::filesystem::path GetSharedDataFolder() = 0;
    // The product data folder joined with "ThemeSettings.json".
    virtual std::filesystem::path GetThemeSettingsFilePath() = 0;
};

} // namespace Lumo::Infrastructure::Interfaces
