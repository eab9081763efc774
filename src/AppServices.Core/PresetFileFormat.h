#pragma once
// Facts about a preset file that the storage wrappers need without reading its presets.
#include "Common/Logging.h"

#include <string>

namespace Lumo::AppServices::Core::PresetFileFormat {

// True when the file at `filePath` holds a JSON array with an object lacking the member "Category"
// before any element that is not an object: a file written before presets had categories. A missing,
// empty or white-space file, or another root, is not. A file that cannot be read or parsed is logged
// and counts as not predating categories.
bool PredatesCategories(const std::string& filePath, Logging::ILogger& logger);

} // namespace Lumo::AppServices::Core::PresetFileFormat
