/*
 * Supplies the non-template half of dragging list items: the see-through ghost widget, the
 * blocking platform drag and the theme lookup for the ghost's colour. A lookup that finds no
 * colour gives an empty background, with which the ghost paints nothing behind its content.
 */
#include "Controls.Core/ListBoxReorderSupport.h"

#include "PresentationServices/Theming/ThemeManager.h"

#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace Lumo::Controls::Core::ListBoxReorder {

GhostFrame::GhostFrame(QWidget* overlay, QWidget* content, int width, std::optional<QColor> background)
    : QWidget(overlay), m_background(std::move(background)) {
    setObjectName(QStringLiteral("ListBoxDragGhost"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The layout makes the content a child of the ghost, so deleting the ghost deletes the content
    // too.
    layout->addWidget(content);
    setFixedWidth(width);
    auto* opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(0.55);
    setGraphicsEffect(opacity);
}

void GhostFrame::paintEvent(QPaintEvent*) {
    if (!m_background) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(shape, *m_background);
}

Qt::DropAction StartPlatformDrag(QListView& listBox, std::unique_ptr<QMimeData> data, Qt::DropActions allowed) {
    auto* drag = new QDrag(&listBox);
    // The drag takes ownership of the data, hence release(). Qt disposes of the drag object itself
    // after exec, so it is not deleted here.
    drag->setMimeData(data.release());
    return drag->exec(allowed);
}

std::optional<QColor> LookUpGhostBackground(const PresentationServices::ThemeManager* theme, const QWidget& listBox) {
    if (!theme) return std::nullopt;
    const auto value = theme->TryFindResource(&listBox, QStringLiteral("DragGhostBackgroundColor"));
    // The exact type is required because value<QColor>() would also convert, for instance, a
    // string.
    if (!value || value->metaType() != QMetaType::fromType<QColor>()) return std::nullopt;
    return value->value<QColor>();
}

} // namespace Lumo::Controls::Core::ListBoxReorder
