#pragma once
#include "AppServices.SwissEph/AspectListCategory.h"
#include "AppServices.SwissEph/ChartType.h"

namespace Lumo::AppServices::SwissEph::AspectListCategoryExtensions {

// The aspect-list category of a chart kind: Mundane 6, Natal 7, Transit 8, PrimaryDirections 12,
// SolarArcDirections 13, SecondaryProgressions 14. Any other value is an
// ArgumentOutOfRangeException naming "chartType".
AspectListCategory ToAspectListCategory(ChartType chartType);

} // namespace Lumo::AppServices::SwissEph::AspectListCategoryExtensions
