/*
 * Supplies the data and callbacks with which the generic preset storages handle aspect presets.
 * Categories() is the single source of the category order, and CategoryNumbers() turns it into the
 * plain integers that both descriptions take. CreateBaselinePresets() combines the fixed rows with
 * three of those categories and serves both descriptions as a callback. The tables and
 * descriptions are function-local statics, built on first use and then shared, while presets are
 * created anew on each call.
 */
#include "AppServices.SwissEph/ChartAspectPresetCategories.h"

#include <string>
#include <utility>

namespace Lumo::AppServices::SwissEph::ChartAspectPresetCategories {

namespace {

struct BaselineRow {
    const char* Name;
    std::vector<double> Items;
};

// Rows 1 to 7 in order, then "8th Harmonic". The Keplerian list holds these nine angles, not their
// mirror angles 288, 315 and 330.
const std::vector<BaselineRow>& Rows() {
    static const std::vector<BaselineRow> rows{
        {"101 Conjunctions", {0}},
        {"102 Ptolemaic (Major Aspects)", {0, 60, 90, 120, 180, 240, 270, 300}},
        {"103 Keplerian (Minor Aspects)", {30, 45, 72, 135, 144, 150, 210, 216, 225}},
        {"2nd Harmonic", {0, 180}},
        {"3rd & 4th Harmonic", {0, 90, 120, 180, 240, 270}},
        {"3rd Harmonic", {0, 120, 240}},
        {"4th Harmonic", {0, 90, 180, 270}},
        {"8th Harmonic", {0, 45, 90, 135, 180, 225, 270, 315}},
    };
    return rows;
}

// Gives 6, 7, 8, 12, 13, 14, following the order of Categories().
std::vector<std::int32_t> CategoryNumbers() {
    std::vector<std::int32_t> numbers;
    for (auto category : Categories()) numbers.push_back(static_cast<std::int32_t>(category));
    return numbers;
}

} // namespace

const std::vector<AspectListCategory>& Categories() {
    static const std::vector<AspectListCategory> categories{
        AspectListCategory::ChartMundane,           AspectListCategory::ChartNatal,
        AspectListCategory::ChartTransit,           AspectListCategory::ChartPrimaryDirections,
        AspectListCategory::ChartSolarArcDirections, AspectListCategory::ChartSecondaryProgressions};
    return categories;
}

// The number is cast without a range check, so the caller must pass a valid category.
std::shared_ptr<ChartAspectsPreset> WithCategory(const ChartAspectsPreset& preset, std::int32_t categoryId) {
    auto copy = std::make_shared<ChartAspectsPreset>(preset.Name(), preset.Items(),
                                                     static_cast<AspectListCategory>(categoryId));
    // The flag is not among the constructor arguments used above, so without this line the
    // source's flag would not be carried over.
    copy->SetIsDefault(preset.IsDefault());
    return copy;
}

std::vector<std::shared_ptr<ChartAspectsPreset>> CreateBaselinePresets() {
    // Each name must equal a row name exactly, or its category ends up without a default. Mundane,
    // natal and transit charts get no presets here.
    static const std::pair<AspectListCategory, const char*> defaults[] = {
        {AspectListCategory::ChartPrimaryDirections, "102 Ptolemaic (Major Aspects)"},
        {AspectListCategory::ChartSolarArcDirections, "8th Harmonic"},
        {AspectListCategory::ChartSecondaryProgressions, "102 Ptolemaic (Major Aspects)"},
    };
    std::vector<std::shared_ptr<ChartAspectsPreset>> presets;
    for (const auto& [category, defaultName] : defaults) {
        for (const auto& row : Rows()) {
            auto preset = std::make_shared<ChartAspectsPreset>(row.Name, row.Items, category);
            // The conversion to std::string makes this compare text; two const char pointers would
            // be compared by address.
            preset->SetIsDefault(std::string(row.Name) == defaultName);
            presets.push_back(std::move(preset));
        }
    }
    return presets;
}

// Passes functions rather than finished presets, so whoever calls them gets new objects and cannot
// alter a shared set.
const std::shared_ptr<const AppServices::Core::PresetCategoryFanOut<ChartAspectsPreset>>& CategoryFanOut() {
    static const std::shared_ptr<const AppServices::Core::PresetCategoryFanOut<ChartAspectsPreset>> fanOut =
        std::make_shared<const AppServices::Core::PresetCategoryFanOut<ChartAspectsPreset>>(
            CategoryNumbers(), &WithCategory, &CreateBaselinePresets);
    return fanOut;
}

const std::shared_ptr<const AppServices::Core::PresetCategoryBaselines<ChartAspectsPreset>>& CategoryBaselines() {
    static const std::shared_ptr<const AppServices::Core::PresetCategoryBaselines<ChartAspectsPreset>> baselines =
        std::make_shared<const AppServices::Core::PresetCategoryBaselines<ChartAspectsPreset>>(CategoryNumbers(),
                                                                                               &CreateBaselinePresets);
    return baselines;
}

} // namespace Lumo::AppServices::SwissEph::ChartAspectPresetCategories
