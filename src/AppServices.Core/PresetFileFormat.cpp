/*
 * Decides from the raw JSON of a preset file whether it dates from before categories, stopping at
 * the first array element that settles the question.
 */
#include "AppServices.Core/PresetFileFormat.h"

#include "Common/Exceptions.h"
#include "Common/Json.h"
#include "Infrastructure/BoundedFileRead.h"
#include "Infrastructure/JsonFileStoreCore.h"

#include <filesystem>

namespace Lumo::AppServices::Core::PresetFileFormat {

bool PredatesCategories(const std::string& filePath, Logging::ILogger& logger) {
    if (filePath.empty()) return false;
    try {
        std::error_code ec;
        // The error_code overload returns false instead of throwing when the check itself fails,
        // so that case ends here without a log entry.
        if (!std::filesystem::exists(std::filesystem::path(filePath), ec)) return false;
        // Read as the preset store reads the same file, under the same cap.
        const std::string bytes = Infrastructure::ReadRegularFile(filePath, Infrastructure::MaxJsonFileBytes);
        if (bytes.find_first_not_of(" \t\r\n\v\f") == std::string::npos) return false;
        auto document = Json::Parse(bytes);
        if (!document.is_array()) return false;
        for (const auto& element : document) {
            if (!element.is_object()) return false;
            // One object without the member is enough: [{"Category":1},{}] gives true at its
            // second element, while [5,{}] has already given false at the 5.
            if (!element.contains("Category")) return true;
        }
        // An empty array also ends here.
        return false;
    } catch (const std::exception&) {
        logger.LogWarning(std::current_exception(),
                          "Could not determine whether {File} predates categorized presets; leaving it untouched.", filePath);
        return false;
    }
}

} // namespace Lumo::AppServices::Core::PresetFileFormat
