#pragma once
// The serializer options of both preset files ("ChartAspectPresets.json",
// "SelectableChartBodiesPresets.json"): indented by two spaces, member names exactly as declared
// and matched case-sensitively, enumerations as numbers, unknown members skipped.
//
// Aspect-list preset: "Items", "Category", "Name", "IsDefault". Body-list preset: "BodyNumbers",
// "Category", "Name", "IsDefault". A missing "Category" reads as ChartMundane / Single (files from
// before categories); a missing name reads as empty text and a missing list as an empty list.
#include "AppServices.Core/PresetSerializerOptions.h"

namespace Lumo::AppServices::SwissEph::SharedPresetSerialization {

const AppServices::Core::PresetSerializerOptions& Options();

} // namespace Lumo::AppServices::SwissEph::SharedPresetSerialization
