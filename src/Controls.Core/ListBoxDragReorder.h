#pragma once
// Reordering a list box's items by dragging one with the mouse; a translucent ghost of the item
// follows the pointer over an overlay of the host window. Nothing is moved here: a drop computes a
// source and a target index in the list box's model and calls the owner's move callback, which moves
// the item in the owner's collection.
//
// Items: each row's object is the data of column 0 under DataGridItems::RowItemRole and must hold a
// TItem; items are found again by equality of those values. The host lets the list box's viewport
// accept drops.
//
// Failures of a drag are logged (a warning when the platform's drag service gave up, an error for
// anything else, only when a logger is set) and never passed on; the ghost is removed in every case.
#include "Common/LastResortHooks.h"
#include "Common/Logging.h"
#include "Controls.Core/DataGridItems.h"
#include "Controls.Core/ListBoxReorderSupport.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>

#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Lumo::Controls::Core {

template <class TItem>
class ListBoxDragReorder final : public QObject {
public:
    // Builds the ghost's content for the dragged item; null means no ghost.
    using GhostContentFactory = std::function<QWidget*(const TItem&)>;
    using MoveCallback = std::function<void(int from, int to)>;
    // Starts the platform drag with the press, the data and the allowed effects, and returns when it
    // has ended. By default a QDrag from the list box.
    using DragStarter = std::function<Qt::DropAction(const QMouseEvent& press, std::unique_ptr<QMimeData> data,
                                                     Qt::DropActions allowed)>;

    ListBoxDragReorder(QListView& listBox, QWidget& overlay, int ghostWidth, GhostContentFactory ghostContentFactory,
                       MoveCallback move, DragStarter dragStarter = {})
        : QObject(&listBox), m_listBox(&listBox), m_overlay(&overlay), m_ghostWidth(ghostWidth),
          m_ghostContentFactory(std::move(ghostContentFactory)), m_move(std::move(move)),
          m_dragStarter(std::move(dragStarter)) {
        if (!m_dragStarter) {
            m_dragStarter = [list = m_listBox](const QMouseEvent&, std::unique_ptr<QMimeData> data, Qt::DropActions allowed) {
                return list ? ListBoxReorder::StartPlatformDrag(*list, std::move(data), allowed) : Qt::IgnoreAction;
            };
        }
        listBox.viewport()->installEventFilter(this);
    }

    // Where drag failures are logged; none drops them.
    std::shared_ptr<Logging::ILogger> Logger;
    // The theme the ghost's background is looked up in; none gives a ghost without background.
    const PresentationServices::ThemeManager* Theme = nullptr;

    // The ghost on the overlay while a drag runs; null otherwise.
    QWidget* Ghost() const { return m_ghost.data(); }
    const std::optional<TItem>& DraggedItem() const { return m_draggedItem; }

    std::optional<QColor> GhostBackground() const {
        return m_listBox ? ListBoxReorder::LookUpGhostBackground(Theme, *m_listBox) : std::nullopt;
    }

    // A drop on `target` (none: on empty space, which means the end of the list).
    void CompleteDrop(const std::optional<TItem>& target) {
        if (!m_draggedItem || !m_listBox || !m_listBox->model()) return;
        const auto* model = m_listBox->model();
        const int from = DataGridItems::IndexOf(model, QVariant::fromValue(*m_draggedItem));
        const int to = target ? DataGridItems::IndexOf(model, QVariant::fromValue(*target)) : model->rowCount() - 1;
        if (from >= 0 && to >= 0 && from != to) m_move(from, to);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        try {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
                OnPressed(static_cast<QMouseEvent&>(*event));
                break;
            case QEvent::MouseButtonRelease:
                m_pendingItem.reset();
                break;
            case QEvent::MouseMove:
                OnMoved(static_cast<QMouseEvent&>(*event));
                break;
            case QEvent::DragEnter:
            case QEvent::DragMove:
                OnDragOver(static_cast<QDragMoveEvent&>(*event));
                return true;
            case QEvent::Drop:
                OnDrop(static_cast<QDropEvent&>(*event));
                return true;
            default:
                break;
            }
        } catch (...) {
            LogFailure(std::current_exception());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::optional<TItem> ItemAt(QPoint viewportPos) const {
        const QModelIndex index = m_listBox->indexAt(viewportPos);
        if (!index.isValid()) return std::nullopt;
        const QVariant value = m_listBox->model()->index(index.row(), 0).data(DataGridItems::RowItemRole);
        if (value.metaType() != QMetaType::fromType<TItem>()) return std::nullopt;
        return value.value<TItem>();
    }

    void OnPressed(const QMouseEvent& event) {
        m_pendingItem.reset();
        m_press.reset();
        QWidget* top = m_listBox ? m_listBox->window() : nullptr;
        if (!top) return;
        const QPointF point = top->mapFromGlobal(event.globalPosition());
        if (!event.buttons().testFlag(Qt::LeftButton)) return;
        const QPoint pos = event.position().toPoint();
        auto item = ItemAt(pos);
        if (!item) return;
        m_pendingItem = std::move(item);
        m_press.reset(event.clone());
        m_pressPoint = point;
        const QRect container = m_listBox->visualRect(m_listBox->indexAt(pos));
        m_grabOffset = point.x() - m_listBox->viewport()->mapTo(top, container.topLeft()).x();
    }

    void OnMoved(const QMouseEvent& event) {
        if (!m_pendingItem || !m_listBox) return;
        QWidget* top = m_listBox->window();
        if (!top) return;
        const QPointF point = top->mapFromGlobal(event.globalPosition());
        if (std::abs(point.x() - m_pressPoint.x()) <= 4 && std::abs(point.y() - m_pressPoint.y()) <= 4) return;
        m_firstDragOverSeen = false;
        TItem item = *std::exchange(m_pendingItem, std::nullopt);
        const auto press = std::move(m_press);
        RunDrag(item, event, *press);
    }

    void RunDrag(const TItem& item, const QMouseEvent& move, const QMouseEvent& press) {
        QPointer<ListBoxDragReorder> self(this);
        try {
            if (QWidget* content = m_ghostContentFactory ? m_ghostContentFactory(item) : nullptr) {
                auto* ghost = new ListBoxReorder::GhostFrame(m_overlay, content, m_ghostWidth, GhostBackground());
                ghost->adjustSize();
                const QPointF at = m_overlay->mapFromGlobal(move.globalPosition());
                ghost->move(QPoint(static_cast<int>(std::lround(at.x() - m_grabOffset)),
                                   static_cast<int>(std::lround(at.y() - ghost->height() / 2.0))));
                ghost->show();
                ghost->raise();
                m_ghost = ghost;
            }
            m_draggedItem = item;
            auto data = std::make_unique<QMimeData>();
            data->setText(ListBoxReorder::DragText);
            m_dragStarter(press, std::move(data), Qt::MoveAction);
        } catch (const DragDropServiceException&) {
            if (self && Logger) Logger->LogWarning(std::current_exception(), "List reorder drag was aborted by the drag-drop subsystem");
        } catch (...) {
            if (self) LogFailure(std::current_exception());
        }
        if (!self) return;
        delete m_ghost.data();
        m_ghost.clear();
        m_draggedItem.reset();
    }

    void OnDragOver(QDragMoveEvent& event) {
        if (m_draggedItem) {
            event.setDropAction(Qt::MoveAction);
            event.accept();
        } else {
            event.setDropAction(Qt::IgnoreAction);
            event.ignore();
        }
        if (!m_ghost) return;
        if (!m_firstDragOverSeen) {
            m_firstDragOverSeen = true;
            return;
        }
        const QPointF at = m_overlay->mapFromGlobal(m_listBox->viewport()->mapToGlobal(event.position()));
        m_ghost->move(QPoint(static_cast<int>(std::lround(at.x() - m_grabOffset)),
                             static_cast<int>(std::lround(at.y() - m_ghost->height() / 2.0))));
    }

    void OnDrop(QDropEvent& event) {
        if (!m_draggedItem) {
            event.ignore();
            return;
        }
        event.setDropAction(Qt::MoveAction);
        event.accept();
        CompleteDrop(ItemAt(event.position().toPoint()));
    }

    void LogFailure(std::exception_ptr error) {
        if (Logger) Logger->LogError(std::move(error), "List reorder drag-and-drop failed");
    }

    QPointer<QListView> m_listBox;
    QPointer<QWidget> m_overlay;
    int m_ghostWidth;
    GhostContentFactory m_ghostContentFactory;
    MoveCallback m_move;
    DragStarter m_dragStarter;

    std::optional<TItem> m_pendingItem;
    std::unique_ptr<QMouseEvent> m_press;
    QPointF m_pressPoint;
    double m_grabOffset = 0;
    std::optional<TItem> m_draggedItem;
    QPointer<QWidget> m_ghost;
    bool m_firstDragOverSeen = false;
};

} // namespace Lumo::Controls::Core
