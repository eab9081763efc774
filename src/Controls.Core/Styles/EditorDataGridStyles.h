#pragma once
// The looks of the library's editable grids, two style files:
// - Styles/EditorDataGridStyles: "editorDataGrid": rows 24 high, fixed columns, flat column headers
//   27 high that take no pointer input, lines between columns and rows, selected rows tinted with the
//   light accent at 60 %, and the look of the text boxes that edit the cells.
// - Styles/NumericDataGridStyles: "numericDataGrid": a grid of numbers with hit-testable headers 27
//   high, a subtle fill under the pointer and the same selection tint.
// Row heights and the headers' alignment are no style-sheet properties in Qt; the grids set them.
#include "PresentationServices/Styling/StyleCollection.h"

namespace Lumo::Controls::Core {

class EditorDataGridStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/EditorDataGridStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

class NumericDataGridStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/NumericDataGridStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

} // namespace Lumo::Controls::Core
