#pragma once
// The category arrangement of body-list presets: the eight chart body lists and the built-in
// presets of the directed chart kinds. Body-list presets have no fan-out.
#include "AppServices.Core/PresetCategoryBaselines.h"
#include "AppServices.SwissEph/BodyListCategory.h"
#include "AppServices.SwissEph/SelectableBodiesPreset.h"

#include <memory>
#include <vector>

namespace Lumo::AppServices::SwissEph::ChartBodyPresetCategories {

// ChartTransiting, ChartNatal, ChartPromissors, ChartSignificators, ChartSolarArcDirected,
// ChartSolarArcNatal, ChartProgressed, ChartProgressedNatal, in this order.
const std::vector<BodyListCategory>& Categories();

// Six new presets, all default, one for each of the categories 23 to 28.
std::vector<std::shared_ptr<SelectableBodiesPreset>> CreateBaselinePresets();

const std::shared_ptr<const AppServices::Core::PresetCategoryBaselines<SelectableBodiesPreset>>& CategoryBaselines();

} // namespace Lumo::AppServices::SwissEph::ChartBodyPresetCategories
