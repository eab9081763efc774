/*
 * Draws and edits grid cells from two sources: the column looks given to the constructor, picked
 * by column index, and the roles the model answers for the cell. Painting lets the style draw the
 * cell without its text, then adds the text, the warning signs and the error frame on top.
 * IndicatorRects places the signs for painting and tool tips alike, so the two agree. For an edit
 * the view calls createEditor, setEditorData and, on commit, setModelData, which passes changed
 * text to the model.
 */
#include "Dialogs.SwissEph/EditorCellDelegate.h"

#include "Controls.Core/DataGridDateBox.h"
#include "Controls.Core/DataGridTimeBox.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>

namespace Lumo::Dialogs::SwissEph {

using PresentationServices::ThemeManager;

namespace {

const QString WarningSign = QString(QChar(0x26A0));

// The fallback serves when there is no current theme manager or the lookup throws, so painting
// gets a colour either way.
QColor ThemeColor(const QWidget* scope, const QString& key, const QColor& fallback) {
    if (const ThemeManager* theme = ThemeManager::Current()) {
        try {
            return theme->Color(scope, key);
        } catch (...) {
            // A missing key keeps the fallback: painting goes on.
        }
    }
    return fallback;
}

// Dates and times sit 4 further in than plain text (their cell's margin), then their padding.
int TextInset(const EditorCellDelegate::ColumnLook& look) {
    // Added to the column's TextLeft: a date with TextLeft 10 starts 14 in, plain text with 11
    // starts at 11.
    return look.Editor == CellEditorKind::Text ? 0 : 4;
}

} // namespace

EditorCellDelegate::EditorCellDelegate(QVector<ColumnLook> columns, QObject* parent)
    : QStyledItemDelegate(parent), m_columns(std::move(columns)) {}

// A column outside the list gets the default look: plain text, an unnamed editor and a left margin
// of 11.
EditorCellDelegate::ColumnLook EditorCellDelegate::LookOf(int column) const {
    return column >= 0 && column < m_columns.size() ? m_columns[column] : ColumnLook{};
}

// Painting, measuring and editing share this font; another size in one of them would shift the
// signs away from the end of the text.
QFont EditorCellDelegate::CellFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(CellFontPixelSize);
    return font;
}

QWidget* EditorCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    const ColumnLook look = LookOf(index.column());
    QLineEdit* editor = nullptr;
    switch (look.Editor) {
    case CellEditorKind::Date:
        editor = new Controls::Core::DataGridDateBox(parent);
        editor->setTextMargins(10, 0, 10, 0);
        break;
    case CellEditorKind::Time:
        editor = new Controls::Core::DataGridTimeBox(parent);
        editor->setTextMargins(10, 0, 10, 0);
        break;
    case CellEditorKind::Text:
        editor = new QLineEdit(parent);
        editor->setTextMargins(11, 0, 10, 0);
        break;
    }
    editor->setObjectName(look.EditorName);
    editor->setAccessibleName(look.EditorName);
    editor->setFont(CellFont(option.font));
    editor->setFrame(false);
    return editor;
}

void EditorCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    // A masked box is a QLineEdit too, so this test has to come first; in the other order its own
    // SetText would never be reached.
    if (auto* masked = qobject_cast<Controls::Core::MaskedTextBox*>(editor)) {
        masked->SetText(text);
    } else if (auto* box = qobject_cast<QLineEdit*>(editor)) {
        box->setText(text);
    }
}

void EditorCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* box = qobject_cast<QLineEdit*>(editor);
    if (!box || !model) return;
    // An unchanged text writes nothing: opening and leaving a cell is no edit.
    if (box->text() == index.data(Qt::EditRole).toString()) return;
    // The model keeps the error of a text that does not convert, so the result is not needed here.
    // A time of 06:30:15.250 is edited in whole seconds, and the check above preserves its .250
    // when the text is left as it was.
    model->setData(index, box->text(), Qt::EditRole);
}

void EditorCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

std::pair<QRect, QRect> EditorCellDelegate::IndicatorRects(const QStyleOptionViewItem& option,
                                                           const QModelIndex& index) const {
    const int bits = index.data(EditorRoles::IndicatorsRole).toInt();
    if (bits == 0) return {};
    const QFont font = CellFont(option.font);
    const QFontMetrics metrics(font);
    const ColumnLook look = LookOf(index.column());
    const int textLeft = option.rect.left() + TextInset(look) + look.TextLeft;
    // With the cell's left edge at 200, an inset of 4, TextLeft 10 and a text 50 wide, the first
    // sign starts at 264. If signs are 12 wide and both bits are set, the second starts at 276; a
    // lone nonexistent sign takes 264.
    int x = textLeft + metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    const int signWidth = metrics.horizontalAdvance(WarningSign);
    QRect ambiguous;
    QRect nonexistent;
    if (bits & EditorRoles::AmbiguousIndicator) {
        ambiguous = QRect(x, option.rect.top(), signWidth, option.rect.height());
        x += signWidth;
    }
    if (bits & EditorRoles::NonexistentIndicator) nonexistent = QRect(x, option.rect.top(), signWidth, option.rect.height());
    return {ambiguous, nonexistent};
}

void EditorCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The style would otherwise draw the text as well, in its own place and font, under the one
    // drawn below.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    const QFont font = CellFont(option.font);
    painter->setFont(font);
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    painter->setPen(opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
    const ColumnLook look = LookOf(index.column());
    const QRect textRect = option.rect.adjusted(TextInset(look) + look.TextLeft, 0, -10, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);

    const auto [ambiguous, nonexistent] = IndicatorRects(option, index);
    if (!ambiguous.isNull() || !nonexistent.isNull()) {
        painter->setPen(ThemeColor(widget, QStringLiteral("SystemFillColorCaution"), QColor(0x9D, 0x5D, 0x00)));
        if (!ambiguous.isNull()) painter->drawText(ambiguous, Qt::AlignLeft | Qt::AlignVCenter, WarningSign);
        if (!nonexistent.isNull()) painter->drawText(nonexistent, Qt::AlignLeft | Qt::AlignVCenter, WarningSign);
    }
    if (!index.data(EditorRoles::ValidationErrorRole).toString().isEmpty()) {
        painter->setPen(QPen(ThemeColor(widget, QStringLiteral("SystemFillColorCritical"), QColor(0xC4, 0x2B, 0x1C)), 1));
        painter->setBrush(Qt::NoBrush);
        // A 1-wide outline covers one pixel more than the rectangle's size, so a cell 90 wide is
        // framed with a width of 89 to stay inside it.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

bool EditorCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (event && event->type() == QEvent::ToolTip) {
        const auto [ambiguous, nonexistent] = IndicatorRects(option, index);
        if (ambiguous.contains(event->pos())) {
            QToolTip::showText(event->globalPos(), AmbiguousTimeToolTip, view);
            return true;
        }
        if (nonexistent.contains(event->pos())) {
            QToolTip::showText(event->globalPos(), NonexistentTimeToolTip, view);
            return true;
        }
    }
    // Away from the signs the base class shows the ToolTipRole text, which in EditorRowsModel is
    // the cell's validation error.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace Lumo::Dialogs::SwissEph
