#pragma once
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lumo::AppServices::Core::Interfaces {

// How a preset manager reads and writes its presets. A sequence may hold null entries (presets
// that could not be read); readers skip them.
template <class T>
class IPresetStorage {
public:
    using PresetList = std::vector<std::shared_ptr<T>>;

    virtual ~IPresetStorage() = default;
    // Writes the presets; completes when written.
    virtual QCoro::Task<void> SaveAsync(PresetList presets) = 0;
    // The stored presets (never absent), with any one-time upgrade of the file applied.
    virtual QCoro::Task<PresetList> LoadAsync() = 0;
    // The file's present content, or none when there is nothing readable.
    virtual QCoro::Task<std::optional<PresetList>> ReadCurrentAsync() = 0;
    // The serialized form of one preset without its default flag: two presets with equal content
    // texts hold the same values.
    virtual std::string ContentOf(const T& preset) const = 0;
};

} // namespace Lumo::AppServices::Core::Interfaces
