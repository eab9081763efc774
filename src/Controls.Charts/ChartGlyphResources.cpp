#include "Controls.Charts/ChartGlyphResources.h"

#include "Controls.Charts/ChartGlyphPathData.h"

namespace Lumo::Controls::Charts {

std::unique_ptr<const PresentationServices::GeometryDictionary> CreateChartGlyphResources() {
    auto dictionary = std::make_unique<PresentationServices::GeometryDictionary>();
    for (const GlyphPathEntry& entry : ChartGlyphPathData()) dictionary->Add(entry.key, entry.markup);
    // The glyphs are wanted together by the first wheel that is laid out, so they are built at once.
    for (const GlyphPathEntry& entry : ChartGlyphPathData()) dictionary->Get(entry.key);
    return dictionary;
}

} // namespace Lumo::Controls::Charts
