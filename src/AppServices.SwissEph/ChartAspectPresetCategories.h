#pragma once
// The category arrangement of aspect-list presets: the six chart categories, how an old preset is
// copied into a category, and the built-in presets of the directed chart kinds.
#include "AppServices.Core/PresetCategoryBaselines.h"
#include "AppServices.Core/PresetCategoryFanOut.h"
#include "AppServices.SwissEph/AspectListCategory.h"
#include "AppServices.SwissEph/ChartAspectsPreset.h"

#include <memory>
#include <vector>

namespace Lumo::AppServices::SwissEph::ChartAspectPresetCategories {

// ChartMundane, ChartNatal, ChartTransit, ChartPrimaryDirections, ChartSolarArcDirections,
// ChartSecondaryProgressions, in this order.
const std::vector<AspectListCategory>& Categories();

// A new preset with the same name, its own copy of the items, the given category and the source's
// default flag.
std::shared_ptr<ChartAspectsPreset> WithCategory(const ChartAspectsPreset& preset, std::int32_t categoryId);

// 24 new presets: the same eight for each of ChartPrimaryDirections, ChartSolarArcDirections and
// ChartSecondaryProgressions, one default per category.
std::vector<std::shared_ptr<ChartAspectsPreset>> CreateBaselinePresets();

const std::shared_ptr<const AppServices::Core::PresetCategoryFanOut<ChartAspectsPreset>>& CategoryFanOut();
const std::shared_ptr<const AppServices::Core::PresetCategoryBaselines<ChartAspectsPreset>>& CategoryBaselines();

} // namespace Lumo::AppServices::SwissEph::ChartAspectPresetCategories
