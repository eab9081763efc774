#pragma once
#include "Infrastructure/Interfaces/IAppDataService.h"

#include <mutex>
#include <optional>
#include <string>

namespace Lumo::Infrastructure {

// The data folders under the user's local data folder (QStandardPaths::GenericDataLocation, on Linux
// $XDG_DATA_HOME or ~/.local/share). Each folder is tested and created at most once per process: one
// deleted later is not created again until the next start. Folder creation failures propagate.
class AppDataService final : public Interfaces::IAppDataService {
public:
    // `productName` ("Orrivel") must not be empty (ArgumentNullException naming "productName"); without
    // a shared folder name the shared folder is the product folder. `baseFolder` replaces the user's
    // local data folder.
    explicit AppDataService(std::string productName, std::optional<std::string> sharedFolderName = std::nullopt,
                            std::optional<std::filesystem::path> baseFolder = std::nullopt);

    std::filesystem::path GetProductDataFolder() override;
    std::filesystem::path GetSharedDataFolder() override;
    std::filesystem::path GetThemeSettingsFilePath() override;

private:
    std::filesystem::path Hand(const std::filesystem::path& folder, bool& created);

    std::filesystem::path m_productDataFolder;
    std::filesystem::path m_sharedDataFolder;
    std::mutex m_mutex;
    bool m_productFolderCreated = false;
    bool m_sharedFolderCreated = false;
};

} // namespace Lumo::Infrastructure
