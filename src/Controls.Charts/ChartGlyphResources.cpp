#include "Controls.Charts/ChartGlyphResources.h"

#include "Controls.Charts/ChartGlyphPathData.h"
#include "PresentationServices/Theming/GeometryResource.h"

namespace Lumo::Controls::Charts {

std::unique_ptr<const PresentationServices::ResourceDictionary> CreateChartGlyphResources() {
    auto dictionary = std::make_unique<PresentationServices::ResourceDictionary>();
    for (const GlyphPathEntry& entry : ChartGlyphPathData())
        PresentationServices::AddGeometry(*dictionary, QString::fromLatin1(entry.key), entry.markup);
    // The glyphs are wanted together by the first wheel that is laid out, so they are built at once.
    for (const GlyphPathEntry& entry : ChartGlyphPathData())
        PresentationServices::GetGeometry(*dictionary, QString::fromLatin1(entry.key));
    return dictionary;
}

} // namespace Lumo::Controls::Charts
