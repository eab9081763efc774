#pragma once
#include "AppServices.Core/Interfaces/IPresetFileStorage.h"

#include <string>

namespace Lumo::AppServices::Core {

// The file facts of a wrapped storage: its path and degraded flag when it is file-backed, else the
// empty path and false.
template <class Storage>
std::string InnerFilePath(const Storage& inner) {
    auto* file = dynamic_cast<const Interfaces::IPresetFileStorage*>(&inner);
    return file ? file->FilePath() : std::string();
}

template <class Storage>
bool InnerLastLoadDegraded(const Storage& inner) {
    auto* file = dynamic_cast<const Interfaces::IPresetFileStorage*>(&inner);
    return file && file->LastLoadDegraded();
}

} // namespace Lumo::AppServices::Core
