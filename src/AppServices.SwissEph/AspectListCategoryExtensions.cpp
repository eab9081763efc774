/*
 * Translates a chart kind into its aspect-list category through an explicit switch, so the result
 * does not depend on how the two enums are numbered.
 */
#include "AppServices.SwissEph/AspectListCategoryExtensions.h"

#include "Common/Exceptions.h"

namespace Lumo::AppServices::SwissEph::AspectListCategoryExtensions {

AspectListCategory ToAspectListCategory(ChartType chartType) {
    switch (chartType) {
    case ChartType::Mundane: return AspectListCategory::ChartMundane;
    case ChartType::Natal: return AspectListCategory::ChartNatal;
    case ChartType::Transit: return AspectListCategory::ChartTransit;
    case ChartType::PrimaryDirections: return AspectListCategory::ChartPrimaryDirections;
    case ChartType::SolarArcDirections: return AspectListCategory::ChartSolarArcDirections;
    case ChartType::SecondaryProgressions: return AspectListCategory::ChartSecondaryProgressions;
    }
    // Reached when no case matches, such as an undeclared number cast to ChartType. Without a
    // default label, compilers can warn about an unhandled member.
    throw ArgumentOutOfRangeException("The chart type has no aspect list category.", "chartType");
}

} // namespace Lumo::AppServices::SwissEph::AspectListCategoryExtensions
