#pragma once
// A month calendar whose selected date may be none (Qt's calendar always selects some date) and whose
// cells are drawn in the application's calendar look: a subtle fill, a different fill for the days
// of the neighbouring months, a 2-wide outline under the pointer and, in the accent colour, on the
// selected day, with the separator colour showing between the cells. The colours are properties, so
// the application style sheet sets them ("qproperty-...") and they follow every theme switch.
// The header button above the days climbs from the month view to a year view (the twelve months of
// the shown year) and on to a decade view (the years of the decade and one on either side); a month
// or year picked there goes back down one level. The month and year cells look like the day cells.
#include <QCalendarWidget>
#include <QColor>
#include <QDate>
#include <QMap>
#include <QRect>
#include <QString>

class QPushButton;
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
    static inline const QString HeaderButtonName = QStringLiteral("PART_HeaderButton");
    static inline const QString YearViewName = QStringLiteral("PART_YearView");
    // The year and decade views are grids of YearViewRows by YearViewColumns cells.
    static constexpr int YearViewRows = 3;
    static constexpr int YearViewColumns = 4;
    static constexpr int YearViewCells = YearViewRows * YearViewColumns;

    // What the calendar shows: the days of a month, the months of a year, or the years of a decade.
    enum class DisplayMode { Month, Year, Decade };

    explicit Calendar(QWidget* parent = nullptr);

    std::optional<QDate> SelectedDate() const { return m_selected; }
    // Selects a date (none clears the selection) without raising SelectedDatesChanged.
    void SetSelectedDate(std::optional<QDate> date);
    // Shows the month of the date, in the month view.
    void SetDisplayDate(const QDate& date);
    DisplayMode Mode() const { return m_mode; }
    void SetMode(DisplayMode mode);
    // The header's text: the month and year, the year, or the decade's first and last years.
    QString HeaderText() const;
    // Where cell `index` (0 to YearViewCells - 1, row by row) of the year or decade view lies, in the
    // coordinates of the calendar; empty while the month view shows.
    QRect YearViewCellRect(int index) const;
    // The cell of the year or decade view under the pointer, if any.
    std::optional<int> HoveredYearViewCell() const { return m_hoveredCell; }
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
    void Step(int direction);
    void ClimbUp();
    void UpdateHeader();
    int DecadeStart() const;
    // The month (year view) or year (decade view) that a cell stands for; none when it lies outside
    // the dates the calendar allows.
    std::optional<int> CellValue(int index) const;
    bool IsCellSelected(int index) const;
    std::optional<int> YearViewCellAt(const QPoint& viewPos) const;
    void PaintYearView();
    void PickYearViewCell(int index);

    std::optional<QDate> m_selected;
    std::optional<QDate> m_hovered;
    bool m_syncing = false;
    QWidget* m_view = nullptr;
    QWidget* m_table = nullptr;
    QWidget* m_yearView = nullptr;
    QPushButton* m_header = nullptr;
    DisplayMode m_mode = DisplayMode::Month;
    std::optional<int> m_hoveredCell;
    std::optional<int> m_pressedCell;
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
