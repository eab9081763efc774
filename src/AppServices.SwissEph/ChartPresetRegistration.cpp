/*
 * Registers the managers for the two chart preset kinds with the shared preset machinery. Aspect
 * presets go through one helper that takes the fan-out and baselines together; body presets have
 * no fan-out, so their storage is put together here and handed over as a factory.
 */
#include "AppServices.SwissEph/ChartPresetRegistration.h"

#include "AppServices.SwissEph/ChartAspectPresetCategories.h"
#include "AppServices.SwissEph/ChartBodyPresetCategories.h"
#include "AppServices.SwissEph/SharedPresetSerialization.h"

namespace Lumo::AppServices::SwissEph::ChartPresetRegistration {

using namespace AppServices::Core;

std::shared_ptr<PresetRegistration<ChartAspectsPreset>> AddChartAspectsPresetManager(
    std::shared_ptr<const PresetServiceCollection> services) {
    return PresetServiceCollectionExtensions::AddPresetManager<ChartAspectsPreset>(
        std::move(services), AspectPresetsName, SharedPresetSerialization::Options(),
        ChartAspectPresetCategories::CategoryFanOut(), ChartAspectPresetCategories::CategoryBaselines(), false);
}

std::shared_ptr<PresetRegistration<SelectableBodiesPreset>> AddChartBodiesPresetManager(
    std::shared_ptr<const PresetServiceCollection> services) {
    // Checked up front because the lambda dereferences the collection only later, when the storage
    // is created.
    if (!services) throw ArgumentNullException("Value cannot be null.", "services");
    // Captures the shared pointer by copy, which keeps the collection alive for the factory and
    // leaves it valid after the parameter is moved away below.
    auto storage = [services]() -> std::shared_ptr<Core::Interfaces::IPresetStorage<SelectableBodiesPreset>> {
        std::shared_ptr<Core::Interfaces::IPresetStorage<SelectableBodiesPreset>> file =
            PresetServiceCollectionExtensions::CreateFileStorage<SelectableBodiesPreset>(
                *services, BodyPresetsName, SharedPresetSerialization::Options(), false);
        // The baselines go around the file storage, so the manager works with the wrapper and not
        // with the file directly.
        return PresetServiceCollectionExtensions::WrapWithBaselines<SelectableBodiesPreset>(
            *services, BodyPresetsName, std::move(file), ChartBodyPresetCategories::CategoryBaselines());
    };
    return PresetServiceCollectionExtensions::AddPresetManagerOverStorage<SelectableBodiesPreset>(
        std::move(services), BodyPresetsName, std::move(storage));
}

} // namespace Lumo::AppServices::SwissEph::ChartPresetRegistration
