#pragma once
// Path markup of the 46 chart glyphs, drawn by tools/artgen; the generated ChartGlyphPathData.cpp
// holds the data, in the order the glyph dictionary declares its keys.
#include <array>

namespace Lumo::Controls::Charts {

struct GlyphPathEntry {
    const char* key;
    const char* markup;
};

const std::array<GlyphPathEntry, 46>& ChartGlyphPathData();

} // namespace Lumo::Controls::Charts
