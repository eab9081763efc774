/*
 * Extends Qt's calendar with year and decade views, its own header button and its own cell
 * painting. The mode decides what the header says, how far the arrows step and which of the two
 * stacked views is visible. The page shown by QCalendarWidget is the shared position: steps and
 * picks move it, and its change signal refreshes the header and the year view. The chosen date is
 * kept apart in m_selected, because Qt's calendar cannot hold an empty selection. Qt's inner
 * widgets are found by object name, and their events arrive through eventFilter.
 */
#include "Controls.Core/Calendar.h"

#include "Controls.Core/ChevronIcon.h"
#include "PresentationServices/PathGeometry.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QStyleOptionToolButton>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>

#include <utility>

namespace Lumo::Controls::Core {

namespace {
// QToolButton's own option set-up is protected; naming it through a class that makes it public gives
// a pointer to QToolButton's member, which any tool button can be asked through.
struct ToolButtonAccess : QToolButton {
    using QToolButton::initStyleOption;
};

// The navigation chevrons: up for the previous month, down for the next, 18 wide and 9 high.
const QPainterPath& PreviousMonthChevron() {
    static const QPainterPath path = PresentationServices::ParsePathGeometry("M 0,9 L 9,0 L 18,9");
    return path;
}
const QPainterPath& NextMonthChevron() {
    static const QPainterPath path = PresentationServices::ParsePathGeometry("M 0,0 L 9,9 L 18,0");
    return path;
}
// One cell of any view: the separator colour in its 1-wide margin, the fill, the 2-wide outline
// inside the margin when it has one, and the text centred.
void PaintCalendarCell(QPainter& painter, const QRect& rect, const QColor& separator, const QColor& fill,
                       const QColor& outline, const QColor& foreground, const QString& text) {
    // The caller may paint many cells with one painter, so the pen and brush set here must not
    // leak into the next cell.
    painter.save();
    painter.fillRect(rect, separator);
    // For a 28 by 28 rectangle the cell is the inner 26 by 26, from 1 to 27. The outline path runs
    // another 1 further in, from 2 to 26, and its pen of 2 covers 1 to 3, so the stroke stays off
    // the separator margin.
    const QRect cell = rect.adjusted(1, 1, -1, -1);
    painter.fillRect(cell, fill);
    // Callers pass a transparent colour to mean no outline.
    if (outline.alpha() > 0) {
        QPen pen(outline, 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(cell).adjusted(1, 1, -1, -1));
    }
    painter.setPen(foreground);
    painter.drawText(cell, Qt::AlignCenter, text);
    painter.restore();
}
} // namespace

Calendar::Calendar(QWidget* parent) : QCalendarWidget(parent) {
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setGridVisible(false);
    setSelectionMode(QCalendarWidget::SingleSelection);
    // At least 210 wide, and a month view at least 200 high below the 32-high header, so a day
    // cell is about 28 by 28 however few weeks the month needs.
    setMinimumSize(210, 232);
    // These defaults must be read before Restyle runs, since Restyle writes the item background
    // and cell foreground back into the same palette.
    const QPalette p = palette();
    m_cellBackground = p.color(QPalette::Base);
    m_inactiveCellBackground = p.color(QPalette::AlternateBase);
    m_cellForeground = p.color(QPalette::Text);
    m_pointerOverBorder = p.color(QPalette::Mid);
    m_selectedBorder = p.color(QPalette::Highlight);
    m_separator = p.color(QPalette::Mid);
    m_itemBackground = p.color(QPalette::Base);
    // Mouse and paint events of a table's cells go to its viewport, so the filter sits there.
    // Without mouse tracking, moves would arrive only while a button is held and hovering would go
    // unnoticed.
    if (auto* view = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
        m_table = view;
        m_view = view->viewport();
        m_view->setMouseTracking(true);
        m_view->installEventFilter(this);
    }
    // The year and decade views take the month view's place below the header while they show.
    m_yearView = new QWidget(this);
    m_yearView->setObjectName(YearViewName);
    m_yearView->setMouseTracking(true);
    m_yearView->setFocusPolicy(Qt::ClickFocus);
    m_yearView->installEventFilter(this);
    m_yearView->hide();
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) box->addWidget(m_yearView, 1);
    ArrangeHeader();
    // Three signals lead to OnPicked because none covers all cases. After the selection is
    // emptied, Qt still holds its old date, so clicking that date changes nothing for Qt and only
    // the click reports it; keyboard moves come through selectionChanged.
    connect(this, &QCalendarWidget::clicked, this, &Calendar::OnPicked);
    connect(this, &QCalendarWidget::activated, this, &Calendar::OnPicked);
    connect(this, &QCalendarWidget::selectionChanged, this, [this] {
        if (!m_syncing) OnPicked(selectedDate());
    });
    connect(this, &QCalendarWidget::currentPageChanged, this, [this] {
        UpdateHeader();
        // The cells now stand for other months or years: none is under the pointer until it moves.
        m_hoveredCell.reset();
        m_pressedCell.reset();
        if (m_yearView->isVisible()) m_yearView->update();
    });
    Restyle();
}

void Calendar::ArrangeHeader() {
    // One header button over five sevenths of the width with the month and year at its left, then
    // the previous and next buttons side by side at the right. Qt's own month menu and year editor
    // give way to the header button, which climbs to the year and decade views instead.
    auto* bar = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    auto* layout = bar ? qobject_cast<QHBoxLayout*>(bar->layout()) : nullptr;
    auto* previous = findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"));
    auto* next = findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
    // Leaves before anything is taken out, so Qt's own header stays whole if one of its parts is
    // not found.
    if (!layout || !previous || !next) return;
    // Counting down keeps the indexes of the items still to visit valid after each takeAt. The
    // taken item belongs to the caller and is deleted, but its widget stays a child of the bar, so
    // the arrows can be added again below.
    for (int i = layout->count() - 1; i >= 0; --i) {
        QLayoutItem* item = layout->takeAt(i);
        if (QWidget* w = item->widget(); w && w != previous && w != next) w->hide();
        delete item;
    }
    m_header = new QPushButton(bar);
    m_header->setObjectName(HeaderButtonName);
    m_header->setFlat(true);
    m_header->setFocusPolicy(Qt::NoFocus);
    // The ignored width hint keeps a long month name from widening the calendar; the button takes
    // whatever space the arrows leave.
    m_header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    connect(m_header, &QPushButton::clicked, this, &Calendar::ClimbUp);
    layout->addWidget(m_header, 5);
    layout->addWidget(previous);
    layout->addWidget(next);
    for (QToolButton* b : {previous, next}) {
        // At the minimum width of 210, two arrows of 30 leave 150, which is the five sevenths
        // meant for the header button.
        b->setFixedWidth(30);
        b->installEventFilter(this);
        // In the year and decade views they step by a year or a decade, not by a month.
        disconnect(b, nullptr, this, nullptr);
    }
    // These connections have to follow the disconnect above, which removes each link from the
    // button to this object and would take them away as well.
    connect(previous, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(next, &QToolButton::clicked, this, [this] { Step(1); });
    UpdateHeader();
}

// The year and decade steps keep the month and move the page only: in the decade view a step
// forward from June 2024 shows June 2034. The page change signal then refreshes the header and the
// cells.
void Calendar::Step(int direction) {
    switch (m_mode) {
    case DisplayMode::Month:
        if (direction < 0) showPreviousMonth();
        else showNextMonth();
        break;
    case DisplayMode::Year:
        setCurrentPage(yearShown() + direction, monthShown());
        break;
    case DisplayMode::Decade:
        setCurrentPage(yearShown() + 10 * direction, monthShown());
        break;
    }
}

// The decade view is the top level, so a click there does nothing. PickYearViewCell is the way
// back down.
void Calendar::ClimbUp() {
    if (m_mode == DisplayMode::Month) SetMode(DisplayMode::Year);
    else if (m_mode == DisplayMode::Year) SetMode(DisplayMode::Decade);
}

void Calendar::SetMode(DisplayMode mode) {
    if (mode == m_mode) return;
    m_mode = mode;
    // A cell index means something else in each mode: index 0 is January in the year view but the
    // year before the decade in the decade view. A kept index would mark or pick the wrong cell.
    m_hoveredCell.reset();
    m_pressedCell.reset();
    const bool days = mode == DisplayMode::Month;
    // Must be read before the visibility changes, because hiding a focused widget takes its focus
    // away. The focus then goes to the view that replaces it, so the keyboard stays in the
    // calendar.
    const bool hadFocus = (m_table && m_table->hasFocus()) || m_yearView->hasFocus();
    if (m_table) m_table->setVisible(days);
    m_yearView->setVisible(!days);
    if (hadFocus) {
        if (days && m_table) m_table->setFocus(Qt::OtherFocusReason);
        else if (!days) m_yearView->setFocus(Qt::OtherFocusReason);
    }
    m_yearView->update();
    UpdateHeader();
}

// For June 2024 in an English locale the three modes give "June 2024", "2024" and "2020-2029".
QString Calendar::HeaderText() const {
    switch (m_mode) {
    case DisplayMode::Month:
        return locale().standaloneMonthName(monthShown(), QLocale::LongFormat) + QLatin1Char(' ') +
               QString::number(yearShown());
    case DisplayMode::Year:
        return QString::number(yearShown());
    case DisplayMode::Decade:
        return QStringLiteral("%1-%2").arg(DecadeStart()).arg(DecadeStart() + 9);
    }
    return {};
}

void Calendar::UpdateHeader() {
    if (m_header) m_header->setText(HeaderText());
}

int Calendar::DecadeStart() const {
    // Floor division, so years before 1 (which Qt allows) still fall into decades of ten.
    const int year = yearShown();
    // Integer division rounds toward zero, so negative years are shifted by 9 first: -5 becomes
    // -14 / 10 = -1 and starts at -10, where plain division would give 0. The year 2024 gives 202
    // and starts at 2020.
    return (year >= 0 ? year / 10 : (year - 9) / 10) * 10;
}

// Gives the month number or the year that a cell stands for. No value means a blank cell, and
// painting, selection and picking all rely on that one answer.
std::optional<int> Calendar::CellValue(int index) const {
    if (index < 0 || index >= YearViewCells) return std::nullopt;
    if (m_mode == DisplayMode::Year) {
        const int month = index + 1;
        const QDate first(yearShown(), month, 1);
        // A month is offered if at least one of its days is in range. With a minimum of 15 June
        // 2024, June stays because it ends on the 30th, while May ends before the minimum and is
        // blank.
        if (!first.isValid() || first.addMonths(1).addDays(-1) < minimumDate() || first > maximumDate()) {
            return std::nullopt;
        }
        return month;
    }
    if (m_mode == DisplayMode::Decade) {
        // The decade's ten years, with the last year of the one before and the first of the one after.
        const int year = DecadeStart() - 1 + index;
        // QDate has no year 0. With year 5 shown the decade starts at 0, so index 0 is year -1,
        // index 1 is blank and index 2 is year 1.
        if (year == 0 || year < minimumDate().year() || year > maximumDate().year()) return std::nullopt;
        return year;
    }
    return std::nullopt;
}

// In the year view the shown year must match too: with 10 June 2024 selected, June is marked on
// the 2024 page but not on the 2025 page.
bool Calendar::IsCellSelected(int index) const {
    const std::optional<int> value = CellValue(index);
    if (!value || !m_selected) return false;
    if (m_mode == DisplayMode::Year) return m_selected->year() == yearShown() && m_selected->month() == *value;
    return m_selected->year() == *value;
}

// The result is in the calendar's coordinates, not those of the year view, and is empty in the
// month view.
QRect Calendar::YearViewCellRect(int index) const {
    if (m_mode == DisplayMode::Month || index < 0 || index >= YearViewCells) return {};
    const QRect area = m_yearView->rect();
    const int row = index / YearViewColumns;
    const int column = index % YearViewColumns;
    // Multiplying before dividing spreads the rounding and lets neighbours share an edge. Over a
    // width of 210, four columns would have edges at 0, 52, 105, 157 and 210, with no gap or
    // leftover strip.
    const int left = area.width() * column / YearViewColumns;
    const int top = area.height() * row / YearViewRows;
    const int right = area.width() * (column + 1) / YearViewColumns;
    const int bottom = area.height() * (row + 1) / YearViewRows;
    return QRect(m_yearView->mapTo(this, QPoint(left, top)), QSize(right - left, bottom - top));
}

// Takes a point in the year view's own coordinates, as its mouse events give it, and maps it to
// match YearViewCellRect.
std::optional<int> Calendar::YearViewCellAt(const QPoint& viewPos) const {
    const QPoint pos = m_yearView->mapTo(this, viewPos);
    for (int i = 0; i < YearViewCells; ++i) {
        if (YearViewCellRect(i).contains(pos)) return i;
    }
    return std::nullopt;
}

void Calendar::PaintYearView() {
    QPainter painter(m_yearView);
    painter.fillRect(m_yearView->rect(), m_separator);
    painter.setFont(font());
    for (int i = 0; i < YearViewCells; ++i) {
        const std::optional<int> value = CellValue(i);
        QString text;
        if (value) {
            text = m_mode == DisplayMode::Year ? locale().standaloneMonthName(*value, QLocale::ShortFormat)
                                               : QString::number(*value);
        }
        QColor outline = Qt::transparent;
        // Selection wins over hover, and a blank cell shows no hover outline because it cannot be
        // picked.
        if (IsCellSelected(i)) outline = m_selectedBorder;
        else if (value && m_hoveredCell == i) outline = m_pointerOverBorder;
        // The rectangle is mapped back because the painter works in the year view's coordinates.
        const QRect rect(m_yearView->mapFrom(this, YearViewCellRect(i).topLeft()), YearViewCellRect(i).size());
        PaintCalendarCell(painter, rect, m_separator, m_cellBackground, outline, m_cellForeground, text);
    }
}

// Goes down one level: a year opens its months, a month opens its days. The selected date stays as
// it was. SetMode refreshes the header even if the picked month is already the page shown and no
// page change is signalled.
void Calendar::PickYearViewCell(int index) {
    const std::optional<int> value = CellValue(index);
    if (!value) return;
    if (m_mode == DisplayMode::Year) {
        setCurrentPage(yearShown(), *value);
        SetMode(DisplayMode::Month);
    } else if (m_mode == DisplayMode::Decade) {
        setCurrentPage(*value, monthShown());
        SetMode(DisplayMode::Year);
    }
}

void Calendar::SetSelectedDate(std::optional<QDate> date) {
    // Holds back the selectionChanged handler, so a date set from code does not raise
    // SelectedDatesChanged as a user's pick does.
    m_syncing = true;
    // A missing or invalid date empties the selection. Qt keeps its former date then, but no
    // outline is drawn, since painting looks at m_selected alone.
    m_selected = date && date->isValid() ? date : std::nullopt;
    if (m_selected) setSelectedDate(*m_selected);
    m_syncing = false;
    if (m_view) m_view->update();
}

// Returns to the month view even when the date is invalid; only the page is left alone in that
// case.
void Calendar::SetDisplayDate(const QDate& date) {
    SetMode(DisplayMode::Month);
    if (date.isValid()) setCurrentPage(date.year(), date.month());
}

// Empty for a date that paintCell has not recorded, such as before the first paint.
QRect Calendar::CellRect(const QDate& date) const {
    const auto it = m_cells.constFind(date);
    if (it == m_cells.constEnd() || !m_view) return {};
    return QRect(m_view->mapTo(this, it->topLeft()), it->size());
}

void Calendar::OnPicked(QDate date) {
    // One click can arrive through more than one signal. The first stores the date and the later
    // ones find it unchanged, so SelectedDatesChanged is raised once.
    if (!date.isValid() || m_selected == date) return;
    m_selected = date;
    if (m_view) m_view->update();
    emit SelectedDatesChanged();
}

void Calendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    // Painting is where the cell geometry comes from; CellRect and UpdateHover read what is stored
    // here.
    m_cells.insert(date, rect);
    // True for days of the neighbouring months that fill up the grid, such as 1 July on the June
    // page. They differ in background only.
    const bool inactive = date.month() != monthShown() || date.year() != yearShown();
    QColor outline = Qt::transparent;
    if (m_selected == date) outline = m_selectedBorder;
    else if (m_hovered == date) outline = m_pointerOverBorder;
    PaintCalendarCell(*painter, rect, m_separator, inactive ? m_inactiveCellBackground : m_cellBackground, outline,
                      m_cellForeground, QString::number(date.day()));
}

bool Calendar::PaintNavigationButtonPressed(QToolButton* button) {
    // The button as the style sheet draws it, drawn shrunk about its centre.
    QStyleOptionToolButton option;
    (button->*(&ToolButtonAccess::initStyleOption))(&option);
    QPainter painter(button);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(button->rect()).center();
    // Moving the centre to the origin and back keeps it fixed while scaling. With a scale of 0.9,
    // a button 30 wide is drawn from 1.5 to 28.5.
    painter.translate(centre);
    painter.scale(m_navigationPressedScale, m_navigationPressedScale);
    painter.translate(-centre);
    button->style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, button);
    // The filter passes this on to stop the button's own paint, which would otherwise draw it
    // again at full size.
    return true;
}

bool Calendar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && m_navigationPressedScale != 1.0) {
        auto* button = qobject_cast<QToolButton*>(watched);
        if (button && button->isDown() &&
            (button->objectName() == QLatin1String("qt_calendar_prevmonth") ||
             button->objectName() == QLatin1String("qt_calendar_nextmonth"))) {
            return PaintNavigationButtonPressed(button);
        }
    }
    if (watched == m_yearView) {
        switch (event->type()) {
        case QEvent::Paint:
            PaintYearView();
            // The view is fully painted by now, so the event goes no further.
            return true;
        case QEvent::MouseMove: {
            const std::optional<int> cell = YearViewCellAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (cell != m_hoveredCell) {
                m_hoveredCell = cell;
                m_yearView->update();
            }
            break;
        }
        case QEvent::Leave:
            if (m_hoveredCell) {
                m_hoveredCell.reset();
                m_yearView->update();
            }
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                m_pressedCell = YearViewCellAt(static_cast<QMouseEvent*>(event)->position().toPoint());
                return true;
            }
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            // A cell is picked when the button goes up over the cell it went down on.
            const std::optional<int> pressed = std::exchange(m_pressedCell, std::nullopt);
            // The first test is needed because two empty values compare equal: a press and a
            // release both outside the cells would otherwise match.
            if (pressed && pressed == YearViewCellAt(mouse->position().toPoint())) PickYearViewCell(*pressed);
            return true;
        }
        default:
            break;
        }
    }
    if (watched == m_view) {
        if (event->type() == QEvent::MouseMove) {
            UpdateHover(static_cast<QMouseEvent*>(event)->position().toPoint());
        } else if (event->type() == QEvent::Leave) {
            // A point outside the viewport ends the hover.
            UpdateHover(QPoint(-1, -1));
        }
    }
    // Month view events are only observed above, so Qt still handles them and its own selection
    // and navigation keep working.
    return QCalendarWidget::eventFilter(watched, event);
}

void Calendar::UpdateHover(const QPoint& viewportPos) {
    std::optional<QDate> hovered;
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
        if (it.value().contains(viewportPos)) {
            hovered = it.key();
            break;
        }
    }
    // Mouse moves come often, so the month view is repainted only when the hovered date changes.
    if (hovered == m_hovered) return;
    m_hovered = hovered;
    if (m_view) m_view->update();
}

// Carries the colour members into the parts that Qt draws itself. It has to run again after a
// colour changes, since the formats, palettes and icons hold copies.
void Calendar::Restyle() {
    QTextCharFormat titles;
    titles.setForeground(m_cellForeground);
    titles.setBackground(m_itemBackground);
    setHeaderTextFormat(titles);
    // Qt shows Saturday and Sunday in red by default; a format for each weekday replaces that.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) setWeekdayTextFormat(static_cast<Qt::DayOfWeek>(day), titles);
    if (auto* bar = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette p = bar->palette();
        // Qt draws the navigation bar in the highlight colours by default, so those roles are set
        // along with the usual ones.
        for (auto role : {QPalette::Window, QPalette::Button, QPalette::Highlight, QPalette::Base}) p.setColor(role, m_itemBackground);
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText, QPalette::Text}) {
            p.setColor(role, m_cellForeground);
        }
        bar->setPalette(p);
    }
    if (auto* previous = findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"))) {
        // The stroke colour is drawn into the icon, so a new foreground needs a new icon.
        previous->setIcon(ChevronIcon::Stroked(PreviousMonthChevron(), m_cellForeground, 1.5));
    }
    if (auto* next = findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"))) {
        next->setIcon(ChevronIcon::Stroked(NextMonthChevron(), m_cellForeground, 1.5));
    }
    QPalette p = palette();
    p.setColor(QPalette::Base, m_itemBackground);
    p.setColor(QPalette::Window, m_itemBackground);
    p.setColor(QPalette::Text, m_cellForeground);
    setPalette(p);
    if (m_view) m_view->update();
}

} // namespace Lumo::Controls::Core
