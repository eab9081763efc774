#include "Controls.Core/Calendar.h"

#include "Controls.Core/ChevronIcon.h"
#include "PresentationServices/PathGeometry.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QStyleOptionToolButton>
#include <QPainter>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>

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
} // namespace

Calendar::Calendar(QWidget* parent) : QCalendarWidget(parent) {
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setGridVisible(false);
    setSelectionMode(QCalendarWidget::SingleSelection);
    // At least 210 wide, and a month view at least 200 high below the 32-high header, so a day
    // cell is about 28 by 28 however few weeks the month needs.
    setMinimumSize(210, 232);
    const QPalette p = palette();
    m_cellBackground = p.color(QPalette::Base);
    m_inactiveCellBackground = p.color(QPalette::AlternateBase);
    m_cellForeground = p.color(QPalette::Text);
    m_pointerOverBorder = p.color(QPalette::Mid);
    m_selectedBorder = p.color(QPalette::Highlight);
    m_separator = p.color(QPalette::Mid);
    m_itemBackground = p.color(QPalette::Base);
    if (auto* view = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
        m_view = view->viewport();
        m_view->setMouseTracking(true);
        m_view->installEventFilter(this);
    }
    ArrangeHeader();
    connect(this, &QCalendarWidget::clicked, this, &Calendar::OnPicked);
    connect(this, &QCalendarWidget::activated, this, &Calendar::OnPicked);
    connect(this, &QCalendarWidget::selectionChanged, this, [this] {
        if (!m_syncing) OnPicked(selectedDate());
    });
    Restyle();
}

void Calendar::ArrangeHeader() {
    // The month and year at the left, the previous and next buttons side by side at the right.
    auto* bar = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    auto* layout = bar ? qobject_cast<QHBoxLayout*>(bar->layout()) : nullptr;
    auto* previous = findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"));
    auto* next = findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
    if (!layout || !previous || !next) return;
    layout->removeWidget(previous);
    layout->removeWidget(next);
    // Qt puts a stretch before the month; the header text starts at the left instead.
    if (layout->count() > 0 && layout->itemAt(0)->spacerItem()) delete layout->takeAt(0);
    layout->addWidget(previous);
    layout->addWidget(next);
    for (QToolButton* b : {previous, next}) {
        b->setFixedWidth(30);
        b->installEventFilter(this);
    }
}

void Calendar::SetSelectedDate(std::optional<QDate> date) {
    m_syncing = true;
    m_selected = date && date->isValid() ? date : std::nullopt;
    if (m_selected) setSelectedDate(*m_selected);
    m_syncing = false;
    if (m_view) m_view->update();
}

void Calendar::SetDisplayDate(const QDate& date) {
    if (date.isValid()) setCurrentPage(date.year(), date.month());
}

QRect Calendar::CellRect(const QDate& date) const {
    const auto it = m_cells.constFind(date);
    if (it == m_cells.constEnd() || !m_view) return {};
    return QRect(m_view->mapTo(this, it->topLeft()), it->size());
}

void Calendar::OnPicked(QDate date) {
    if (!date.isValid() || m_selected == date) return;
    m_selected = date;
    if (m_view) m_view->update();
    emit SelectedDatesChanged();
}

void Calendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    m_cells.insert(date, rect);
    painter->save();
    // The separator colour shows in the 1-wide margin around every cell.
    painter->fillRect(rect, m_separator);
    const QRect cell = rect.adjusted(1, 1, -1, -1);
    const bool inactive = date.month() != monthShown() || date.year() != yearShown();
    painter->fillRect(cell, inactive ? m_inactiveCellBackground : m_cellBackground);
    QColor outline = Qt::transparent;
    if (m_selected == date) outline = m_selectedBorder;
    else if (m_hovered == date) outline = m_pointerOverBorder;
    if (outline.alpha() > 0) {
        QPen pen(outline, 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(cell).adjusted(1, 1, -1, -1));
    }
    painter->setPen(m_cellForeground);
    painter->drawText(cell, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}

bool Calendar::PaintNavigationButtonPressed(QToolButton* button) {
    // The button as the style sheet draws it, drawn shrunk about its centre.
    QStyleOptionToolButton option;
    (button->*(&ToolButtonAccess::initStyleOption))(&option);
    QPainter painter(button);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(button->rect()).center();
    painter.translate(centre);
    painter.scale(m_navigationPressedScale, m_navigationPressedScale);
    painter.translate(-centre);
    button->style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, button);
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
    if (watched == m_view) {
        if (event->type() == QEvent::MouseMove) {
            UpdateHover(static_cast<QMouseEvent*>(event)->position().toPoint());
        } else if (event->type() == QEvent::Leave) {
            UpdateHover(QPoint(-1, -1));
        }
    }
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
    if (hovered == m_hovered) return;
    m_hovered = hovered;
    if (m_view) m_view->update();
}

void Calendar::Restyle() {
    QTextCharFormat titles;
    titles.setForeground(m_cellForeground);
    titles.setBackground(m_itemBackground);
    setHeaderTextFormat(titles);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) setWeekdayTextFormat(static_cast<Qt::DayOfWeek>(day), titles);
    if (auto* bar = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette p = bar->palette();
        for (auto role : {QPalette::Window, QPalette::Button, QPalette::Highlight, QPalette::Base}) p.setColor(role, m_itemBackground);
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText, QPalette::Text}) {
            p.setColor(role, m_cellForeground);
        }
        bar->setPalette(p);
    }
    if (auto* previous = findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"))) {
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
