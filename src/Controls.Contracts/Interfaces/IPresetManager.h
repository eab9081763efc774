#pragma once
#include "Common/ObservableList.h"
#include "Controls.Contracts/Interfaces/ICategorizedPreset.h"
#include "Controls.Contracts/Interfaces/IPreset.h"

#include <qcoro/qcorotask.h>

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>

namespace Lumo::Controls::Contracts::Interfaces {

// The presets of one kind: the live list, the changes the preset menus make, load and save.
// Every changing operation completes when its save has completed; a failed save is reported to the
// user and never fails the operation.
template <class T>
    requires std::derived_from<T, IPreset>
class IPresetManager {
public:
    using PresetPtr = std::shared_ptr<T>;

    virtual ~IPresetManager() = default;

    // The live list; views follow its change notifications.
    virtual ObservableList<PresetPtr>& Presets() = 0;
    // Adds a preset; a preset of the same identity is replaced after the user confirms.
    virtual QCoro::Task<void> AddPresetAsync(PresetPtr preset) = 0;
    // Makes the preset the only default of its category (or of the uncategorized presets).
    virtual QCoro::Task<void> SetDefaultPreset(PresetPtr preset) = 0;
    // Clears the default flag of every preset.
    virtual QCoro::Task<void> ClearDefaultPreset() = 0;

    // Clears the default flag of every categorized preset of the category.
    virtual QCoro::Task<void> ClearDefaultPreset(std::int32_t categoryId) {
        for (const auto& preset : Presets()) {
            auto* categorized = dynamic_cast<ICategorizedPreset*>(preset.get());
            if (categorized && categorized->CategoryId() == categoryId) preset->SetIsDefault(false);
        }
        co_await SaveAsync();
    }

    // The first default preset of the category, in list order; uncategorized presets never match.
    virtual PresetPtr GetDefaultPreset(std::int32_t categoryId) {
        for (const auto& preset : Presets()) {
            auto* categorized = dynamic_cast<ICategorizedPreset*>(preset.get());
            if (preset->IsDefault() && categorized && categorized->CategoryId() == categoryId) return preset;
        }
        return nullptr;
    }

    // Deletes the preset after the user confirms.
    virtual QCoro::Task<void> DeletePresetAsync(PresetPtr preset) = 0;
    // Renames the preset; a same-named preset of the same scope is replaced after the user confirms.
    virtual QCoro::Task<void> RenamePreset(std::string newName, PresetPtr preset) = 0;
    // Puts the replacement in the place of the preset of the same identity, after the user confirms.
    virtual QCoro::Task<void> ReplacePreset(PresetPtr replacement) = 0;
    // Merges the list with the stored presets and writes it. Failures propagate.
    virtual QCoro::Task<void> SaveAsync() = 0;
    // Loads the stored presets once; every caller shares the one load.
    virtual QCoro::Task<void> LoadAsync() = 0;
};

} // namespace Lumo::Controls::Contracts::Interfaces
