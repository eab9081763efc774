#pragma once
// Escape in a grid's cell editor first throws away what was typed: the editor shows the cell's value
// from the model again, and then the grid's own Escape handling cancels the edit. The model is never
// written. Attach once per grid.
class QAbstractItemView;
class QKeyEvent;
class QObject;

namespace Lumo::Controls::Core::Utilities {

class DataGridCellEscape {
public:
    DataGridCellEscape() = delete;

    static void DiscardTypedTextOnEscape(QAbstractItemView& grid);

    // The shared key handler: acts only on Escape sent to a QLineEdit that edits one of the grid's
    // cells (a text box the grid did not open for a cell is left alone). Never marks the key handled.
    static void OnPreviewKeyDown(QObject* source, QKeyEvent& event);
};

} // namespace Lumo::Controls::Core::Utilities
