#pragma once
// Styles/PathIconStyles: path icons. The class "listPathIcon" sizes a small icon for a list row (14 by
// 14, 8 from the left, centred, in the primary text colour); the glyph classes "glyphType1" to
// "glyphType12" give an icon one of the twelve glyph colours and the common disabled glyph colour,
// on its own and as the content of a toolbar button or a drop-down toolbar button.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class PathIconStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/PathIconStyles");
    static inline const QString ListPathIconClass = QStringLiteral("listPathIcon");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
