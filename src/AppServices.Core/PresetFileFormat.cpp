#include "AppServices.Core/PresetFileFormat.h"

#include "Common/Exceptions.h"
#include "Common/Json.h"

#include <QFile>
#include <QString>

#include <filesystem>

namespace Lumo::AppServices::Core::PresetFileFormat {

bool PredatesCategories(const std::string& filePath, Logging::ILogger& logger) {
    if (filePath.empty()) return false;
    try {
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::path(filePath), ec)) return false;
        QFile file(QString::fromStdString(filePath));
        if (!file.open(QIODevice::ReadOnly))
            throw IOException("Could not open '" + filePath + "': " + file.errorString().toStdString());
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw IOException("Could not read '" + filePath + "': " + file.errorString().toStdString());
        if (bytes.trimmed().isEmpty()) return false;
        auto document = Json::Parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (!document.is_array()) return false;
        for (const auto& element : document) {
            if (!element.is_object()) return false;
            if (!element.contains("Category")) return true;
        }
        return false;
    } catch (const std::exception&) {
        logger.LogWarning(std::current_exception(),
                          "Could not determine whether {File} predates categorized presets; leaving it untouched.", filePath);
        return false;
    }
}

} // namespace Lumo::AppServices::Core::PresetFileFormat
