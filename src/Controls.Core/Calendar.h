#pragma once
// A month calendar whose selected date may be none (Qt's calendar always selects some date) and whose
// cells are drawn in the application's calendar look: a subtle fill, a different fill for the days
// of the neighbouring months, a 2-wide outline under the pointer and, in the accent colour, on the
// selected day, with the separator colour showing between the cells. The colours are properties, so
// the application style sheet sets them ("qproperty-...") and they follow every theme switch.
#include <QCalendarWidget>
#include <QColor>
#include <QDate>
#include <QMap>
#include <QRect>

class QToolButton;

#include <optional>

namespace Lumo::Controls::Core {

class Calendar : public QCalendarWidget {
    Q_OBJECT
    Q_PROPERTY(QColor CellBackground READ CellBackground WRITE SetCellBackground)
    Q_PROPERTY(QColor InactiveCellBackground READ InactiveCellBackground WRITE SetInactiveCellBackground)
    Q_PROPERTY(QColor CellForeground READ CellForeground WRITE SetCellForeground)
    Q_PROPERTY(QColor PointerOverCellBorder READ PointerOverCellBorder WRITE SetPointerOverCellBorder)
    Q_PROPERTY(QColor SelectedCellBorder READ SelectedCellBorder WRITE SetSelectedCellBorder)
    Q_PROPERTY(QColor CellSeparator READ CellSeparator WRITE SetCellSeparator)
    Q_PROPERTY(QColor ItemBackground READ ItemBackground WRITE SetItemBackground)
    Q_PROPERTY(double NavigationPressedScale READ NavigationPressedScale WRITE SetNavigationPressedScale)
public:
    static constexpr int MinimumCellSize = 28;

    explicit Calendar(QWidget* parent = nullptr);

    std::optional<QDate> SelectedDate() const { return m_selected; }
    // Selects a date (none clears the selection) without raising SelectedDatesChanged.
    void SetSelectedDate(std::optional<QDate> date);
    // Shows the month of the date.
    void SetDisplayDate(const QDate& date);
    std::optional<QDate> HoveredDate() const { return m_hovered; }
    // Where a date's cell was last drawn, in the coordinates of the calendar; empty when not shown.
    QRect CellRect(const QDate& date) const;

    QColor CellBackground() const { return m_cellBackground; }
    void SetCellBackground(const QColor& c) { m_cellBackground = c; Restyle(); }
    QColor InactiveCellBackground() const { return m_inactiveCellBackground; }
    void SetInactiveCellBackground(const QColor& c) { m_inactiveCellBackground = c; Restyle(); }
    QColor CellForeground() const { return m_cellForeground; }
    void SetCellForeground(const QColor& c) { m_cellForeground = c; Restyle(); }
    QColor PointerOverCellBorder() const { return m_pointerOverBorder; }
    void SetPointerOverCellBorder(const QColor& c) { m_pointerOverBorder = c; Restyle(); }
    QColor SelectedCellBorder() const { return m_selectedBorder; }
    void SetSelectedCellBorder(const QColor& c) { m_selectedBorder = c; Restyle(); }
    QColor CellSeparator() const { return m_separator; }
    void SetCellSeparator(const QColor& c) { m_separator = c; Restyle(); }
    QColor ItemBackground() const { return m_itemBackground; }
    void SetItemBackground(const QColor& c) { m_itemBackground = c; Restyle(); }
    // The size the previous and next buttons shrink to while pressed, about their centres (1: none).
    double NavigationPressedScale() const { return m_navigationPressedScale; }
    void SetNavigationPressedScale(double scale) { m_navigationPressedScale = scale; }

signals:
    // The user picked a date (pointer or keyboard).
    void SelectedDatesChanged();

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ArrangeHeader();
    void OnPicked(QDate date);
    void Restyle();
    void UpdateHover(const QPoint& viewportPos);
    bool PaintNavigationButtonPressed(QToolButton* button);

    std::optional<QDate> m_selected;
    std::optional<QDate> m_hovered;
    bool m_syncing = false;
    QWidget* m_view = nullptr;
    mutable QMap<QDate, QRect> m_cells;
    QColor m_cellBackground;
    QColor m_inactiveCellBackground;
    QColor m_cellForeground;
    QColor m_pointerOverBorder;
    QColor m_selectedBorder;
    QColor m_separator;
    QColor m_itemBackground;
    double m_navigationPressedScale = 1.0;
};

} // namespace Lumo::Controls::Core
