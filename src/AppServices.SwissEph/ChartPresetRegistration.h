#pragma once
// Registration of the two chart preset kinds: aspect lists in "ChartAspectPresets.json" (file
// storage, category fan-out, category baselines) and body lists in
// "SelectableChartBodiesPresets.json" (file storage, category baselines), both in the product
// data folder.
#include "AppServices.Core/PresetServiceCollectionExtensions.h"
#include "AppServices.SwissEph/ChartAspectsPreset.h"
#include "AppServices.SwissEph/SelectableBodiesPreset.h"

#include <memory>

namespace Lumo::AppServices::SwissEph::ChartPresetRegistration {

inline constexpr const char* AspectPresetsName = "ChartAspectPresets";
inline constexpr const char* BodyPresetsName = "SelectableChartBodiesPresets";

std::shared_ptr<AppServices::Core::PresetRegistration<ChartAspectsPreset>> AddChartAspectsPresetManager(
    std::shared_ptr<const AppServices::Core::PresetServiceCollection> services);

std::shared_ptr<AppServices::Core::PresetRegistration<SelectableBodiesPreset>> AddChartBodiesPresetManager(
    std::shared_ptr<const AppServices::Core::PresetServiceCollection> services);

} // namespace Lumo::AppServices::SwissEph::ChartPresetRegistration
