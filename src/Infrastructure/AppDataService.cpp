/*
 * Works out the product and shared data folders once, in the constructor, and creates each on disk
 * only when it is first asked for. The public getters go through Hand, which pairs a folder with
 * its own created flag under one mutex.
 */
#include "Infrastructure/AppDataService.h"

#include "Common/Exceptions.h"
#include "Infrastructure/FileErrors.h"

#include <QStandardPaths>

namespace Lumo::Infrastructure {

namespace {
std::filesystem::path LocalDataFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty()) throw IOException("The user's local data folder could not be determined.");
    return std::filesystem::path(folder.toStdString());
}
} // namespace

AppDataService::AppDataService(std::string productName, std::optional<std::string> sharedFolderName,
                               std::optional<std::filesystem::path> baseFolder) {
    if (productName.empty()) throw ArgumentNullException("Value cannot be null. (Parameter 'productName')", "productName");
    std::filesystem::path base = baseFolder ? *baseFolder : LocalDataFolder();
    m_productDataFolder = base / productName;
    // An empty shared name counts as none. Both paths are then equal but keep separate flags; the
    // second creation is harmless, as create_directories accepts an existing folder.
    m_sharedDataFolder = base / (sharedFolderName && !sharedFolderName->empty() ? *sharedFolderName : productName);
}

std::filesystem::path AppDataService::Hand(const std::filesystem::path& folder, bool& created) {
    std::lock_guard lock(m_mutex);
    if (!created) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) ThrowFileError(error.value(), folder);
        // Set only after creation succeeded, so a failed attempt is repeated on the next call.
        created = true;
    }
    return folder;
}

std::filesystem::path AppDataService::GetProductDataFolder() { return Hand(m_productDataFolder, m_productFolderCreated); }

std::filesystem::path AppDataService::GetSharedDataFolder() { return Hand(m_sharedDataFolder, m_sharedFolderCreated); }

// Going through the getter ensures the folder exists before a caller writes the file; the file
// itself is not created.
std::filesystem::path AppDataService::GetThemeSettingsFilePath() { return GetProductDataFolder() / "ThemeSettings.json"; }

} // namespace Lumo::Infrastructure
