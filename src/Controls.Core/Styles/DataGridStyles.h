#pragma once
// The looks every grid of the library shares, three style files:
// - Styles/DataGridCellStyles: no focus rectangle on any grid's current cell, and the cell classes
//   "cellAlignRight", "regularCell", "numericCell" and "dataEntryCell" (no padding, size 12; the
//   first aligned right). Qt's cells are not widgets: a grid whose cells all share a class carries
//   it on itself.
// - Styles/DataGridStyles: "roundedGridClip" for a RoundedClipFrame: outline colour, radius 7 on the
//   top corners and an outline on the left, top and right sides (values set in code win).
// - Styles/DisplayDataGridStyles: "displayDataGrid" for a grid that shows a list: content background,
//   a 1-wide outline, thin lines between columns and rows instead of grid lines, flat column headers
//   with a separator at the right edge, and selected rows tinted with the light accent at 60 %.
#include "PresentationServices/Styling/StyleCollection.h"

class QTableView;

namespace Lumo::Controls::Core {

class DataGridCellStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/DataGridCellStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

class DataGridStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/DataGridStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
};

class DisplayDataGridStyles {
public:
    static inline const QString Name = QStringLiteral("Styles/DisplayDataGridStyles");
    static void Populate(PresentationServices::StyleCollection& styles);
    // What a style sheet cannot say about a display grid's header: text at the bottom left that wraps
    // onto further lines when the column is too narrow, sections that do not sort.
    static void ApplyHeaderBehaviour(QTableView& grid);
};

} // namespace Lumo::Controls::Core
