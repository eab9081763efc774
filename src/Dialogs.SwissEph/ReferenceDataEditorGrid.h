#pragma once
// The editor grid of the reference-data windows: the list editors' grid, whose column widths follow
// star shares of the room the fixed columns leave (never below a column's minimum), and which tells
// its window when a cell editor is about to open.
#include "Controls.Core/ItemsEditorDataGrid.h"

#include <QVector>

namespace Lumo::Dialogs::SwissEph {

struct ColumnWidth {
    double Star = 0;    // share of the room left; 0 for a fixed column
    int FixedWidth = 0; // a fixed column's width
    int MinWidth = 0;
};

class ReferenceDataEditorGrid final : public Controls::Core::ItemsEditorDataGrid {
    Q_OBJECT
public:
    explicit ReferenceDataEditorGrid(QWidget* parent = nullptr);

    void SetColumnWidths(QVector<ColumnWidth> widths);
    // The widths for a viewport `available` wide.
    static QVector<int> ComputeWidths(const QVector<ColumnWidth>& widths, int available);

signals:
    // A cell editor of `column` has been made and is about to be shown.
    void PreparingCellForEdit(QWidget* editor, int column);

protected:
    void OnPreparingCellForEdit(QWidget* editor) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyWidths();

    QVector<ColumnWidth> m_widths;
};

} // namespace Lumo::Dialogs::SwissEph
