#pragma once
// Draws and edits the cells of the editor grids: plain text 12 high with the cells' margins, the
// time column's warning signs ("⚠" in the caution colour, each with its tool tip), and, per column,
// a text box, a masked date box or a masked time box as the editor, named after the column's
// editing element. A cell whose last edit did not convert is framed in the error colour.
#include "Dialogs.SwissEph/EditorRowsModel.h"

#include <QStyledItemDelegate>
#include <QVector>

namespace Lumo::Dialogs::SwissEph {

class EditorCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct ColumnLook {
        CellEditorKind Editor = CellEditorKind::Text;
        QString EditorName;
        // Left margin of the display text (11 for plain text, 10 for dates and times).
        int TextLeft = 11;
    };

    static inline const QString AmbiguousTimeToolTip =
        QStringLiteral("This time occurred twice (clocks were set back). Saving will ask which occurrence is meant.");
    static inline const QString NonexistentTimeToolTip =
        QStringLiteral("This time never occurred (clocks skipped over it). Saving will confirm the adjusted time.");
    static constexpr int CellFontPixelSize = 12;

    explicit EditorCellDelegate(QVector<ColumnLook> columns, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where the cell's warning signs are drawn (empty rectangles for signs not shown): the
    // ambiguous sign first, then the nonexistent one, right after the text.
    std::pair<QRect, QRect> IndicatorRects(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    ColumnLook LookOf(int column) const;
    static QFont CellFont(const QFont& base);

    QVector<ColumnLook> m_columns;
};

} // namespace Lumo::Dialogs::SwissEph
