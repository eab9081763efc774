/*
 * Defines which body-list categories belong to charts and which built-in presets they have.
 * CategoryBaselines joins the two: it turns the categories into plain numbers and pairs them with
 * the function that creates the presets. The category list and the joined object are built once
 * and shared, whereas the presets are made anew on each call.
 */
#include "AppServices.SwissEph/ChartBodyPresetCategories.h"

namespace Lumo::AppServices::SwissEph::ChartBodyPresetCategories {

// The list is built on the first call, which C++ guarantees to happen once even with several
// threads, and the returned reference stays valid until program exit.
const std::vector<BodyListCategory>& Categories() {
    static const std::vector<BodyListCategory> categories{
        BodyListCategory::ChartTransiting,       BodyListCategory::ChartNatal,
        BodyListCategory::ChartPromissors,       BodyListCategory::ChartSignificators,
        BodyListCategory::ChartSolarArcDirected, BodyListCategory::ChartSolarArcNatal,
        BodyListCategory::ChartProgressed,       BodyListCategory::ChartProgressedNatal};
    return categories;
}

std::vector<std::shared_ptr<SelectableBodiesPreset>> CreateBaselinePresets() {
    // Body numbers: 0 Sun, 1 Moon, 2 Mercury, 3 Venus, 4 Mars, 5 Jupiter, 6 Saturn, 7 Uranus,
    // 8 Neptune, 9 Pluto, 1000 Ascendant, 1001 Midheaven.
    const std::vector<std::int32_t> SunToSaturn{0, 1, 2, 3, 4, 5, 6};
    const std::vector<std::int32_t> LuminariesAndAngles{0, 1, 1000, 1001};
    const std::vector<std::int32_t> SunToPlutoAndAngles{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1000, 1001};
    const std::vector<std::int32_t> SunToMarsAndAngles{0, 1, 2, 3, 4, 1000, 1001};
    // Rows refer to the body lists above instead of copying them, so three rows can share
    // SunToPlutoAndAngles. The table must not outlive this function.
    struct Row {
        BodyListCategory Category;
        const char* Name;
        const std::vector<std::int32_t>& Bodies;
    };
    // ChartTransiting and ChartNatal have no row, so those two of the eight categories get no
    // built-in preset.
    const Row rows[] = {
        {BodyListCategory::ChartPromissors, "Moon -> Saturn", SunToSaturn},
        {BodyListCategory::ChartSignificators, "Luminaries & Angles", LuminariesAndAngles},
        {BodyListCategory::ChartSolarArcDirected, "Moon -> Pluto & Angles", SunToPlutoAndAngles},
        {BodyListCategory::ChartSolarArcNatal, "Moon -> Pluto & Angles", SunToPlutoAndAngles},
        {BodyListCategory::ChartProgressed, "Moon -> Mars & Angles", SunToMarsAndAngles},
        {BodyListCategory::ChartProgressedNatal, "Moon -> Pluto & Angles", SunToPlutoAndAngles},
    };
    std::vector<std::shared_ptr<SelectableBodiesPreset>> presets;
    for (const auto& row : rows) {
        auto preset = std::make_shared<SelectableBodiesPreset>(row.Name, row.Bodies, row.Category);
        preset->SetIsDefault(true);
        presets.push_back(std::move(preset));
    }
    return presets;
}

// The lambda runs once, to initialise the static. It passes on the address of
// CreateBaselinePresets rather than finished presets, so new ones can be made when needed.
const std::shared_ptr<const AppServices::Core::PresetCategoryBaselines<SelectableBodiesPreset>>& CategoryBaselines() {
    static const std::shared_ptr<const AppServices::Core::PresetCategoryBaselines<SelectableBodiesPreset>> baselines = [] {
        std::vector<std::int32_t> numbers;
        for (auto category : Categories()) numbers.push_back(static_cast<std::int32_t>(category));
        return std::make_shared<const AppServices::Core::PresetCategoryBaselines<SelectableBodiesPreset>>(
            std::move(numbers), &CreateBaselinePresets);
    }();
    return baselines;
}

} // namespace Lumo::AppServices::SwissEph::ChartBodyPresetCategories
