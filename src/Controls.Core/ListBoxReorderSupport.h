#pragma once
// What the two list-reordering helpers share and need not be templates: the drag's ghost, the
// default drag starter, the failure the platform's drag service reports, and the item lookups.
#include "Common/Exceptions.h"

#include <QColor>
#include <QMimeData>
#include <QWidget>

#include <memory>
#include <optional>

class QListView;
class QMouseEvent;

namespace Lumo::PresentationServices {
class ThemeManager;
}

namespace Lumo::Controls::Core {

// Thrown by a drag starter when the platform's drag-and-drop service gave up on the drag.
class DragDropServiceException : public Exception {
public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "DragDropServiceException"; }
};

namespace ListBoxReorder {

// The text a reorder drag carries, so a drop can tell it from any other drag.
inline const QString DragText = QStringLiteral("listBoxDragReorder");

// The ghost: a rounded frame (radius 4, padding 4) drawn at 0.55 opacity around the content.
class GhostFrame final : public QWidget {
public:
    GhostFrame(QWidget* overlay, QWidget* content, int width, std::optional<QColor> background);
    const std::optional<QColor>& Background() const { return m_background; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_background;
};

// Runs a platform drag from the list box and waits for it to end.
Qt::DropAction StartPlatformDrag(QListView& listBox, std::unique_ptr<QMimeData> data, Qt::DropActions allowed);

// The resource "DragGhostBackgroundColor" as seen from the list box in the theme's current variant,
// when it is a colour; none without a theme.
std::optional<QColor> LookUpGhostBackground(const PresentationServices::ThemeManager* theme, const QWidget& listBox);

} // namespace ListBoxReorder
} // namespace Lumo::Controls::Core
