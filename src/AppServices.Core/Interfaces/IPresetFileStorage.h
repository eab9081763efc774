#pragma once
#include <string>

namespace Lumo::AppServices::Core::Interfaces {

// A preset storage backed by a file, so that wrappers and logs can name it.
class IPresetFileStorage {
public:
    virtual ~IPresetFileStorage() = default;
    // The full path of the preset file.
    virtual std::string FilePath() const = 0;
    // True when the last read met a file that exists but is malformed, unreadable or inaccessible.
    virtual bool LastLoadDegraded() const = 0;
};

} // namespace Lumo::AppServices::Core::Interfaces
