#pragma once
// The handle between two columns of the chart window: a transparent strip that the pointer drags
// sideways. It takes no keyboard focus; the window decides what a drag does to its columns.
#include <QWidget>

namespace Lumo::Controls::Charts {

class ColumnSplitter final : public QWidget {
    Q_OBJECT
public:
    explicit ColumnSplitter(QWidget* parent = nullptr);
    bool IsDragging() const { return m_dragging; }

signals:
    void DragStarted();
    // The pointer's horizontal distance from where the drag began, in pixels.
    void Dragged(int offset);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
    int m_startX = 0;
};

} // namespace Lumo::Controls::Charts
