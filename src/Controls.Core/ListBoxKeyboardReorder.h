#pragma once
// Reordering a list box's items with Alt+Up and Alt+Down on the selected item. The owner's move
// callback moves the item; afterwards the moved item is made current and keeps the keyboard focus,
// so repeated Alt+Down walks it down the list. Items as for ListBoxDragReorder.
#include "Common/LastResortHooks.h"
#include "Common/UiThread.h"
#include "Controls.Core/DataGridItems.h"

#include <QKeyEvent>
#include <QListView>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>

namespace Lumo::Controls::Core {

template <class TItem>
class ListBoxKeyboardReorder final : public QObject {
public:
    using MoveCallback = std::function<void(int from, int to)>;

    ListBoxKeyboardReorder(QListView& listBox, MoveCallback move)
        : QObject(&listBox), m_listBox(&listBox), m_move(std::move(move)) {
        listBox.installEventFilter(this);
    }

    // The selected item with its index and the index it would move to; none when there is no move.
    std::optional<std::tuple<TItem, int, int>> TryResolveMove(int direction) const {
        if (direction == 0 || !m_listBox || !m_listBox->model() || !m_listBox->selectionModel()) return std::nullopt;
        const auto selected = m_listBox->selectionModel()->selectedIndexes();
        if (selected.isEmpty()) return std::nullopt;
        const QVariant value = DataGridItems::ItemAt(m_listBox->model(), selected.first().row());
        if (value.metaType() != QMetaType::fromType<TItem>()) return std::nullopt;
        const int from = DataGridItems::IndexOf(m_listBox->model(), value);
        const int to = from + direction;
        if (from < 0 || to < 0 || to >= m_listBox->model()->rowCount()) return std::nullopt;
        return std::make_tuple(value.value<TItem>(), from, to);
    }

    // True when a move was made.
    bool MoveSelectedItem(int direction) {
        auto move = TryResolveMove(direction);
        if (!move) return false;
        auto& [item, from, to] = *move;
        m_move(from, to);
        RestoreFocus(item);
        return true;
    }

    // After layout: the item is scrolled into view, made current and focused.
    void RestoreFocus(const TItem& item) {
        UiThread::Post(
            [list = m_listBox, value = QVariant::fromValue(item)] {
                if (!list || !list->model()) return;
                const int row = DataGridItems::IndexOf(list->model(), value);
                if (row < 0) return;
                const QModelIndex index = list->model()->index(row, 0);
                list->scrollTo(index);
                if (!list->isVisible()) return;
                list->setCurrentIndex(index);
                list->setFocus(Qt::OtherFocusReason);
            },
            DispatcherPriority::Loaded);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return false;
        int direction = 0;
        if (key.key() == Qt::Key_Up) direction = -1;
        else if (key.key() == Qt::Key_Down) direction = 1;
        else return false;
        try {
            MoveSelectedItem(direction);
        } catch (...) {
            LastResortHooks::ReportUnhandledException(std::current_exception());
        }
        return true;
    }

private:
    QPointer<QListView> m_listBox;
    MoveCallback m_move;
};

} // namespace Lumo::Controls::Core
