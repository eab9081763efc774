/*
 * Fills gaps in a preset list: PresetsToPlant compares the categories found in the list with those
 * the baselines name and returns built-in presets for the absent ones. ChangeFirstLoad and Reapply
 * both add that result to the non-null presets they were given, so the rule for what is missing
 * stands in one place. The log overrides work out their numbers by comparing the loaded list with
 * the topped-up one.
 */
#pragma once
// Plants the built-in presets of every category that holds no preset at all, once per run, on the
// first load. The top-up is written back unless the file could not be read; until a save succeeds
// it is re-applied to what the file holds.
#include "AppServices.Core/PresetCategoryBaselines.h"
#include "AppServices.Core/PresetNames.h"
#include "AppServices.Core/ReappliedUntilSavedPresetStorage.h"

#include <set>

namespace Lumo::AppServices::Core {

template <class T>
    requires std::derived_from<T, Controls::Contracts::Interfaces::ICategorizedPreset>
class CategoryBaselinePresetStorage final : public ReappliedUntilSavedPresetStorage<T> {
    using Base = ReappliedUntilSavedPresetStorage<T>;

public:
    using typename Base::PresetList;

    CategoryBaselinePresetStorage(std::shared_ptr<Interfaces::IPresetStorage<T>> inner,
                                  std::shared_ptr<const PresetCategoryBaselines<T>> baselines,
                                  std::shared_ptr<Logging::ILogger> logger = nullptr)
        : Base(std::move(inner), std::move(logger)), m_baselines(std::move(baselines)) {
        // Tests the member because the parameter has already been moved from.
        if (!m_baselines) throw ArgumentNullException("Value cannot be null.", "baselines");
    }

    // The built-in presets of the categories that no preset of `presets` belongs to, at most one
    // default per category.
    PresetList PresetsToPlant(const PresetList& presets) const {
        // Null entries are passed over, so a category whose only entries could not be read counts
        // as empty.
        std::set<std::int32_t> present = Categories(presets);
        std::set<std::int32_t> empty;
        for (auto id : m_baselines->CategoryIds())
            if (!present.contains(id)) empty.insert(id);
        if (empty.empty()) return {};

        PresetList planted;
        // The second pair of parentheses calls the stored function. Its presets must be fresh
        // ones, because the default pass below changes them in place.
        for (auto& p : m_baselines->CreateBaselinePresets()())
            if (p && empty.contains(p->CategoryId())) planted.push_back(std::move(p));
        std::set<std::int32_t> withDefault;
        // The insert fails when the category already has its default, so with two defaults in
        // category 4 the first keeps its flag and the second loses it.
        for (const auto& p : planted)
            if (p->IsDefault() && !withDefault.insert(p->CategoryId()).second) p->SetIsDefault(false);
        return planted;
    }

private:
    std::optional<PresetList> ChangeFirstLoad(const PresetList& loaded) const override {
        PresetList planted = PresetsToPlant(loaded);
        if (planted.empty()) return std::nullopt;
        // Null entries have to go before the sort, which orders by the presets' names.
        PresetList toppedUp = Present(loaded);
        toppedUp.insert(toppedUp.end(), planted.begin(), planted.end());
        PresetNames::StableSortByName(toppedUp);
        return toppedUp;
    }

    // Works out the gaps afresh from the list handed in, so a category that has gained a preset
    // since then gets nothing planted. Unlike on the first load, the planted presets stay at the
    // end, unsorted.
    PresetList Reapply(PresetList current) const override {
        PresetList present = Present(current);
        PresetList planted = PresetsToPlant(present);
        present.insert(present.end(), planted.begin(), planted.end());
        return present;
    }

    // The top-up holds the loaded presets and the planted ones, which all belong to categories
    // the loaded presets left empty.
    static std::size_t PlantedCount(const PresetList& loaded, const PresetList& toppedUp) {
        // The top-up has no null entries, so the loaded side is counted without them: 5 loaded
        // with 1 null and 7 topped up give 7 - 4 = 3.
        return toppedUp.size() - Base::CountPresent(loaded);
    }

    void LogHeldUnread(const PresetList& loaded, const PresetList& toppedUp) const override {
        this->Logger().LogWarning("{File} could not be read, so it is left as it is: {Count} baseline preset(s) are "
                                  "held in memory until the first save.",
                                  this->FilePath(), PlantedCount(loaded, toppedUp));
    }

    void LogWriteFailed(std::exception_ptr error, const PresetList& loaded, const PresetList& toppedUp) const override {
        this->Logger().LogError(error,
                                "Could not write the top-up of {File}: {Count} baseline preset(s) are held in memory "
                                "until the first save.",
                                this->FilePath(), PlantedCount(loaded, toppedUp));
    }

    void LogWritten(const PresetList& loaded, const PresetList& toppedUp) const override {
        const std::set<std::int32_t> before = Categories(loaded);
        // A set counts a category once however many presets it received: {1, 2} before and {1, 2,
        // 5} after give 1.
        std::set<std::int32_t> planted;
        for (auto id : Categories(toppedUp))
            if (!before.contains(id)) planted.insert(id);
        this->Logger().LogInformation("Topped up {File}: {Count} baseline preset(s) planted in {Categories} previously "
                                      "empty category(ies).",
                                      this->FilePath(), PlantedCount(loaded, toppedUp), planted.size());
    }

    static PresetList Present(const PresetList& presets) {
        PresetList present;
        for (const auto& p : presets)
            if (p) present.push_back(p);
        return present;
    }

    static std::set<std::int32_t> Categories(const PresetList& presets) {
        std::set<std::int32_t> categories;
        for (const auto& p : presets)
            if (p) categories.insert(p->CategoryId());
        return categories;
    }

    std::shared_ptr<const PresetCategoryBaselines<T>> m_baselines;
};

} // namespace Lumo::AppServices::Core
