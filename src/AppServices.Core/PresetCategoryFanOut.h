#pragma once
#include "AppServices.Core/PresetCategoryChecks.h"
#include "Common/Exceptions.h"
#include "Controls.Contracts/Interfaces/ICategorizedPreset.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Lumo::AppServices::Core {

// How a preset file written before presets had categories is upgraded: every old preset is copied
// into each category, and the built-in presets of each category are merged in.
template <class T>
    requires std::derived_from<T, Controls::Contracts::Interfaces::ICategorizedPreset>
class PresetCategoryFanOut {
public:
    using PresetPtr = std::shared_ptr<T>;
    using CopyIntoCategory = std::function<PresetPtr(const T& preset, std::int32_t categoryId)>;
    using BuiltInPresetsFunction = std::function<std::vector<PresetPtr>()>;

    // `categoryIds`: at least one, all distinct, in fan-out order. `withCategory`: a copy of a preset
    // assigned to a category (required). `builtInPresets`: presets to merge in, each with its own
    // category (none when not given).
    PresetCategoryFanOut(std::vector<std::int32_t> categoryIds, CopyIntoCategory withCategory,
                         BuiltInPresetsFunction builtInPresets = nullptr)
        : m_categoryIds(std::move(categoryIds)), m_withCategory(std::move(withCategory)),
          m_builtInPresets(builtInPresets ? std::move(builtInPresets)
                                          : BuiltInPresetsFunction([] { return std::vector<PresetPtr>{}; })) {
        if (!m_withCategory) throw ArgumentNullException("Value cannot be null.", "withCategory");
        PresetCategoryChecks::Validate(m_categoryIds);
    }

    const std::vector<std::int32_t>& CategoryIds() const { return m_categoryIds; }
    const CopyIntoCategory& WithCategory() const { return m_withCategory; }
    const BuiltInPresetsFunction& BuiltInPresets() const { return m_builtInPresets; }

private:
    std::vector<std::int32_t> m_categoryIds;
    CopyIntoCategory m_withCategory;
    BuiltInPresetsFunction m_builtInPresets;
};

} // namespace Lumo::AppServices::Core
