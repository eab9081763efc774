#include "Controls.Core/Utilities/DataGridCellEscape.h"

#include "Common/LastResortHooks.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <exception>

namespace Lumo::Controls::Core::Utilities {

namespace {

// One filter object for every grid. On the viewport it watches editors appear; a cell editor is
// polished when it is shown, after the view has installed its delegate's filter, so a filter
// installed then runs before the delegate's (which closes the editor on Escape).
class EscapeFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        try {
            if (event->type() == QEvent::ChildPolished) {
                auto* child = static_cast<QChildEvent*>(event)->child();
                if (child && child->isWidgetType()) {
                    child->installEventFilter(this);
                    for (QObject* inner : child->findChildren<QWidget*>()) inner->installEventFilter(this);
                }
            } else if (event->type() == QEvent::KeyPress) {
                DataGridCellEscape::OnPreviewKeyDown(watched, *static_cast<QKeyEvent*>(event));
            }
        } catch (...) {
            LastResortHooks::ReportUnhandledException(std::current_exception());
        }
        return false;
    }
};

EscapeFilter& SharedFilter() {
    static EscapeFilter* filter = new EscapeFilter; // lives as long as the process, like the grids' class handler
    return *filter;
}

} // namespace

void DataGridCellEscape::DiscardTypedTextOnEscape(QAbstractItemView& grid) {
    grid.viewport()->installEventFilter(&SharedFilter());
}

void DataGridCellEscape::OnPreviewKeyDown(QObject* source, QKeyEvent& event) {
    if (event.key() != Qt::Key_Escape) return;
    auto* box = qobject_cast<QLineEdit*>(source);
    if (!box) return;
    // The editor is the viewport's child that holds the text box; its grid is the viewport's parent.
    QWidget* editor = box;
    while (editor->parentWidget() && !qobject_cast<QAbstractItemView*>(editor->parentWidget()->parentWidget()))
        editor = editor->parentWidget();
    QWidget* viewport = editor->parentWidget();
    if (!viewport) return;
    auto* grid = qobject_cast<QAbstractItemView*>(viewport->parentWidget());
    if (!grid || grid->viewport() != viewport) return;
    const QModelIndex cell = grid->currentIndex();
    // Bound: the grid opened this editor for its current cell.
    if (!cell.isValid() || grid->indexWidget(cell) != editor) return;
    if (auto* delegate = grid->itemDelegateForIndex(cell)) delegate->setEditorData(editor, cell);
}

} // namespace Lumo::Controls::Core::Utilities
