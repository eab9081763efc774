#pragma once
// The chart glyph dictionary: 46 glyph geometries (signs, chart angles, bodies) in a 100 x 100 box
// centred on (50, 50). It is not part of the application resources; only ChartGlyphs opens it.
#include "PresentationServices/Theming/ResourceDictionary.h"

#include <memory>

namespace Lumo::Controls::Charts {

// Builds the dictionary with all 46 geometries parsed.
std::unique_ptr<const PresentationServices::ResourceDictionary> CreateChartGlyphResources();

} // namespace Lumo::Controls::Charts
