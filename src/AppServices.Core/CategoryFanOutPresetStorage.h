/*
 * Turns a flat preset list into one list per category, joined end to end. ChangeFirstLoad and
 * Reapply both ask PredatesCategories about the file before calling FanOut, and change nothing
 * when the answer is no. Within FanOut the order matters: old presets are copied first, built-ins
 * merge into those copies by name, default flags are settled, and only then is the category
 * sorted.
 */
#pragma once
// Upgrades, once per run, a preset file written before presets had categories: every old preset is
// copied into every category and the built-in presets are merged in. The upgrade is written back
// unless the file could not be read; until a save succeeds it is re-applied to what the file holds.
#include "AppServices.Core/PresetCategoryFanOut.h"
#include "AppServices.Core/PresetFileFormat.h"
#include "AppServices.Core/PresetNames.h"
#include "AppServices.Core/ReappliedUntilSavedPresetStorage.h"

#include <algorithm>

namespace Lumo::AppServices::Core {

template <class T>
    requires std::derived_from<T, Controls::Contracts::Interfaces::ICategorizedPreset>
class CategoryFanOutPresetStorage final : public ReappliedUntilSavedPresetStorage<T> {
    using Base = ReappliedUntilSavedPresetStorage<T>;

public:
    using typename Base::PresetPtr;
    using typename Base::PresetList;

    CategoryFanOutPresetStorage(std::shared_ptr<Interfaces::IPresetStorage<T>> inner,
                                std::shared_ptr<const PresetCategoryFanOut<T>> fanOut,
                                std::shared_ptr<Logging::ILogger> logger = nullptr)
        : Base(std::move(inner), std::move(logger)), m_fanOut(std::move(fanOut)) {
        if (!m_fanOut) throw ArgumentNullException("Value cannot be null.", "fanOut");
    }

    // The old presets copied into every category with the built-in presets merged in, category by
    // category in the description's order.
    PresetList FanOut(const PresetList& oldPresets) const {
        // Created once for all categories. The pointers go into the result uncopied; as a preset
        // matches only its own category and the categories are distinct, none lands in two lists.
        PresetList builtIns = m_fanOut->BuiltInPresets()();
        PresetList result;
        for (auto category : m_fanOut->CategoryIds()) {
            PresetList list;
            // Each category gets its own copy, so a flag changed below affects that category only.
            // The copy function must not return null, because the later steps dereference the
            // entries.
            for (const auto& old : oldPresets)
                if (old) list.push_back(m_fanOut->WithCategory()(*old, category));

            PresetPtr builtInDefault;
            for (const auto& builtIn : builtIns) {
                if (!builtIn || builtIn->CategoryId() != category) continue;
                auto same = std::find_if(list.begin(), list.end(), [&](const PresetPtr& p) {
                    return PresetNames::EqualsOrdinalIgnoreCase(p->Name(), builtIn->Name());
                });
                // On a name clash the entry already in the list keeps its values and takes over
                // only the built-in's default flag; no second preset of that name is added.
                if (same != list.end()) {
                    if (builtIn->IsDefault()) {
                        (*same)->SetIsDefault(true);
                        builtInDefault = *same;
                    }
                } else {
                    list.push_back(builtIn);
                    if (builtIn->IsDefault()) builtInDefault = builtIn;
                }
            }
            // A built-in default wins over defaults carried over from the old file.
            if (builtInDefault)
                for (const auto& p : list)
                    if (p != builtInDefault) p->SetIsDefault(false);
            bool seenDefault = false;
            // Matters when no built-in is a default: of several old defaults, the first in list
            // order, before sorting, keeps the flag.
            for (const auto& p : list) {
                if (!p->IsDefault()) continue;
                if (seenDefault) p->SetIsDefault(false);
                seenDefault = true;
            }
            PresetNames::SortByNameOrdinalIgnoreCase(list);
            result.insert(result.end(), list.begin(), list.end());
        }
        return result;
    }

private:
    bool PredatesCategories() const { return PresetFileFormat::PredatesCategories(this->FilePath(), this->Logger()); }

    // An old file without presets still yields the built-ins, as the choice rests on the file's
    // format and not on the list being empty.
    std::optional<PresetList> ChangeFirstLoad(const PresetList& loaded) const override {
        if (!PredatesCategories()) return std::nullopt;
        return FanOut(loaded);
    }

    // The format is asked again because fanning out a list that is already categorized would copy
    // its presets into each category once more.
    PresetList Reapply(PresetList current) const override {
        return PredatesCategories() ? FanOut(current) : current;
    }

    void LogHeldUnread(const PresetList&, const PresetList& fannedOut) const override {
        this->Logger().LogWarning("{File} predates categorized presets but could not be read, so it is left as it is: "
                                  "{Count} baseline preset(s) are held in memory until the first save.",
                                  this->FilePath(), fannedOut.size());
    }

    void LogWriteFailed(std::exception_ptr error, const PresetList&, const PresetList& fannedOut) const override {
        this->Logger().LogError(error,
                                "Could not write the upgrade of {File} to categorized presets: {Count} preset(s) are "
                                "held in memory until the first save.",
                                this->FilePath(), fannedOut.size());
    }

    void LogWritten(const PresetList& loaded, const PresetList& fannedOut) const override {
        // With 4 loaded presets, 3 categories and 2 built-ins of new names, the list written holds
        // 4 * 3 + 2 = 14.
        this->Logger().LogInformation("Upgraded {File} to categorized presets: {Before} preset(s) fanned out across "
                                      "{Categories} categories, {After} preset(s) written.",
                                      this->FilePath(), Base::CountPresent(loaded), m_fanOut->CategoryIds().size(),
                                      fannedOut.size());
    }

    std::shared_ptr<const PresetCategoryFanOut<T>> m_fanOut;
};

} // namespace Lumo::AppServices::Core
