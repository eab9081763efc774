#pragma once
#include "AppServices.Core/PresetCategoryChecks.h"
#include "Common/Exceptions.h"
#include "Controls.Contracts/Interfaces/ICategorizedPreset.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Lumo::AppServices::Core {

// The categories that must never be empty, and the built-in presets planted into an empty one.
template <class T>
    requires std::derived_from<T, Controls::Contracts::Interfaces::ICategorizedPreset>
class PresetCategoryBaselines {
public:
    using PresetPtr = std::shared_ptr<T>;
    using CreateFunction = std::function<std::vector<PresetPtr>()>;

    // `categoryIds`: at least one, all distinct. `createBaselinePresets`: a fresh set of built-in
    // presets on every call, each with its own category (required).
    PresetCategoryBaselines(std::vector<std::int32_t> categoryIds, CreateFunction createBaselinePresets)
        : m_categoryIds(std::move(categoryIds)), m_createBaselinePresets(std::move(createBaselinePresets)) {
        if (!m_createBaselinePresets) throw ArgumentNullException("Value cannot be null.", "createBaselinePresets");
        PresetCategoryChecks::Validate(m_categoryIds);
    }

    const std::vector<std::int32_t>& CategoryIds() const { return m_categoryIds; }
    const CreateFunction& CreateBaselinePresets() const { return m_createBaselinePresets; }

private:
    std::vector<std::int32_t> m_categoryIds;
    CreateFunction m_createBaselinePresets;
};

} // namespace Lumo::AppServices::Core
