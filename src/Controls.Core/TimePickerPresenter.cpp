/*
 * Builds the time chooser from wrapping columns and turns their chosen rows into a time and back.
 * Rebuild creates the columns for the present clock, then calls SetTime to place the selection and
 * ApplyLook to hand out sizes and colours. Once columns exist, their indices hold the time and
 * m_time is no longer read by Time(). Both conversions find the columns by position: hour, minute,
 * second, then the AM/PM column, whose presence marks the 12-hour clock. The property setters
 * store a value and run ApplyLook again.
 */
#include "Controls.Core/TimePickerPresenter.h"

#include "Controls.Core/ChevronIcon.h"
#include "PresentationServices/PathGeometry.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

namespace Lumo::Controls::Core {

namespace {

// The glyph functions parse their path on the first call and keep it in a static, so the returned
// reference stays valid and later calls cost nothing.
const QPainterPath& UpGlyph() {
    static const QPainterPath path = PresentationServices::ParsePathGeometry("M 0,5 L 5,0 L 10,5");
    return path;
}
const QPainterPath& DownGlyph() {
    static const QPainterPath path = PresentationServices::ParsePathGeometry("M 0,0 L 5,5 L 10,0");
    return path;
}
const QPainterPath& AcceptGlyph() {
    static const QPainterPath path = PresentationServices::ParsePathGeometry("M 0,6 L 4,10 L 13,1");
    return path;
}
const QPainterPath& DismissGlyph() {
    static const QPainterPath path = PresentationServices::ParsePathGeometry("M 0,0 L 10,10 M 10,0 L 0,10");
    return path;
}

// Pads with a zero to at least two digits: 5 gives "05", 42 gives "42".
QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

} // namespace

TimePickerColumn::TimePickerColumn(int count, std::function<QString(int)> label, QWidget* parent)
    : QWidget(parent), m_count(count), m_label(std::move(label)) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Takes any index and wraps it into 0 to count - 1, so callers can step past either end. The
// signal is sent after the new index is stored, and not at all when the index stays the same.
void TimePickerColumn::SetSelected(int index) {
    if (m_count <= 0) return;
    // C++ keeps the sign of the left operand in a remainder, hence the added count: with 60 items,
    // -1 becomes (-1 + 60) % 60 = 59.
    index = ((index % m_count) + m_count) % m_count;
    if (index == m_selected) return;
    m_selected = index;
    update();
    emit SelectedChanged();
}

void TimePickerColumn::Step(int delta) { SetSelected(m_selected + delta); }

QSize TimePickerColumn::sizeHint() const { return QSize(40, ItemHeight * VisibleRows); }

// Seven rows halve to 3, so three rows lie above the band; at an item height of 23 it starts at y
// = 69. The row offsets in paintEvent and mousePressEvent use the same middle.
QRect TimePickerColumn::SelectedRowRect() const {
    return QRect(0, (VisibleRows / 2) * ItemHeight, width(), ItemHeight);
}

void TimePickerColumn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect band = SelectedRowRect();
    QColor highlight = HighlightColor;
    // The opacity scales the colour's own alpha, so a half-transparent colour at 0.6 is drawn at
    // 0.3.
    highlight.setAlphaF(highlight.alphaF() * static_cast<float>(HighlightOpacity));
    painter.fillRect(band, highlight);
    for (int row = 0; row < VisibleRows; ++row) {
        const int offset = row - VisibleRows / 2;
        const QRect r(0, row * ItemHeight, width(), ItemHeight);
        // Offsets run from -3 to 3 and wrap: with hour 0 of 24 chosen, the top row shows 21. A
        // column with fewer items than rows repeats them, so AM and PM alternate.
        const int index = ((m_selected + offset) % m_count + m_count) % m_count;
        // Saving and restoring keeps the middle row's opacity from reaching the rows painted after
        // it.
        painter.save();
        if (offset == 0) {
            // The chosen item: its own accent background and its text, all at the item's opacity.
            painter.setOpacity(SelectedOpacity);
            painter.fillRect(r, SelectedBackground);
        }
        painter.setPen(Foreground);
        painter.drawText(r, Qt::AlignCenter, m_label(index));
        painter.restore();
    }
}

// Moves by the clicked row's distance from the middle. At a height of 23, y = 120 is row 5, so the
// selection moves on by 2; a click on the middle row changes nothing. The lower bound of 1 avoids
// a division by zero.
void TimePickerColumn::mousePressEvent(QMouseEvent* event) {
    const int row = static_cast<int>(event->position().y()) / std::max(ItemHeight, 1);
    Step(row - VisibleRows / 2);
    event->accept();
}

void TimePickerColumn::wheelEvent(QWheelEvent* event) {
    // One ordinary wheel notch is 120 units, positive when turned away from the user. The sign is
    // flipped below so that this goes to earlier values, as the Up key does.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) Step(-steps);
    event->accept();
}

void TimePickerColumn::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) {
        Step(-1);
    } else if (event->key() == Qt::Key_Down) {
        Step(1);
    } else {
        // The base class leaves the event ignored, so Qt passes it on to the parent. That is how
        // Enter and Escape pressed in a column reach the presenter, and why this branch returns
        // before accept().
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// The palette supplies the starting colours. They and both bottom buttons must exist before
// Rebuild runs, because its ApplyLook call uses them.
TimePickerPresenter::TimePickerPresenter(QWidget* parent) : QFrame(parent) {
    const QPalette p = palette();
    m_foreground = p.color(QPalette::Text);
    m_highlight = p.color(QPalette::Highlight);
    m_selectedBackground = p.color(QPalette::Highlight);
    m_spacerColor = p.color(QPalette::Mid);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(0);
    m_accept = new QToolButton(this);
    m_accept->setObjectName(QStringLiteral("PART_AcceptButton"));
    m_dismiss = new QToolButton(this);
    m_dismiss->setObjectName(QStringLiteral("PART_DismissButton"));
    for (QToolButton* b : {m_accept, m_dismiss}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Neither Tab nor a click puts the focus on these buttons, so Enter and Escape keep going
        // to the presenter or a column.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(m_accept, &QToolButton::clicked, this, &TimePickerPresenter::Confirm);
    connect(m_dismiss, &QToolButton::clicked, this, &TimePickerPresenter::Dismiss);
    Rebuild();
}

// Replaces all columns while keeping the time. The old time is read before the lists are cleared,
// and Time() goes by the number of columns rather than by m_clock, so it still decodes the old
// columns correctly after the clock has changed. The first call has no columns and starts from
// m_time.
void TimePickerPresenter::Rebuild() {
    // Remember the time across a change of clock.
    const QTime time = m_columns.empty() ? m_time : Time();
    // The lists hold plain pointers to widgets that the host owns as their Qt parent; they are
    // emptied before deleting the host destroys those widgets.
    m_columns.clear();
    m_stepButtons.clear();
    auto* outer = static_cast<QVBoxLayout*>(layout());
    if (m_columnsHost) {
        outer->removeWidget(m_columnsHost);
        delete m_columnsHost;
    }
    m_columnsHost = new QWidget(this);
    // Position 0 keeps the columns above the accept and dismiss row, also after a later rebuild.
    outer->insertWidget(0, m_columnsHost);
    auto* row = new QHBoxLayout(m_columnsHost);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Any identifier other than the 12-hour one gives the 24-hour columns.
    const bool twelve = m_clock == TwelveHourClock;
    struct ColumnKind {
        const char* name;
        int count;
        std::function<QString(int)> label;
    };
    // This order becomes the order of m_columns. On the 12-hour clock, hour index 0 is labelled
    // "1" and index 11 is labelled "12", which the conversions have to allow for.
    std::vector<ColumnKind> kinds{
        {"Hour", twelve ? 12 : 24, twelve ? std::function<QString(int)>([](int i) { return QString::number(i + 1); })
                                          : std::function<QString(int)>(TwoDigits)},
        {"Minute", 60, TwoDigits},
        {"Second", 60, TwoDigits},
    };
    if (twelve) kinds.push_back({"Period", 2, [](int i) { return i == 0 ? QStringLiteral("AM") : QStringLiteral("PM"); }});
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (i > 0) {
            auto* spacer = new QWidget(m_columnsHost);
            spacer->setObjectName(QStringLiteral("PART_Spacer"));
            // Makes the spacer paint its palette's Window colour, which ApplyLook sets.
            spacer->setAutoFillBackground(true);
            row->addWidget(spacer);
        }
        auto* column = new QVBoxLayout();
        column->setSpacing(0);
        auto* up = new QToolButton(m_columnsHost);
        auto* selector = new TimePickerColumn(kinds[i].count, kinds[i].label, m_columnsHost);
        auto* down = new QToolButton(m_columnsHost);
        const QString name = QString::fromLatin1(kinds[i].name);
        up->setObjectName(QStringLiteral("PART_%1UpButton").arg(name));
        down->setObjectName(QStringLiteral("PART_%1DownButton").arg(name));
        selector->setObjectName(QStringLiteral("PART_%1Selector").arg(name));
        for (QToolButton* b : {up, down}) {
            // A held button keeps sending clicks, so the column runs on until it is released.
            b->setAutoRepeat(true);
            b->setFocusPolicy(Qt::NoFocus);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // Up goes in before down for each column; ApplyLook picks the arrow from that even and
            // odd order.
            m_stepButtons.push_back(b);
        }
        connect(up, &QToolButton::clicked, selector, [selector] { selector->Step(-1); });
        connect(down, &QToolButton::clicked, selector, [selector] { selector->Step(1); });
        column->addWidget(up);
        column->addWidget(selector);
        column->addWidget(down);
        row->addLayout(column, 1);
        m_columns.push_back(selector);
    }
    // The new columns start at index 0 with default looks, so both calls are needed after each
    // rebuild.
    SetTime(time);
    ApplyLook();
}

void TimePickerPresenter::SetClockIdentifier(const QString& clock) {
    if (clock == m_clock) return;
    m_clock = clock;
    Rebuild();
}

// Hour index i on the 12-hour clock stands for i + 1, and the remainder turns 12 into 0. Index 11
// gives 0 with AM and 12 with PM; index 2 with PM gives 3 + 12 = 15.
QTime TimePickerPresenter::Time() const {
    if (m_columns.size() < 3) return m_time;
    int hour = m_columns[0]->Selected();
    if (m_columns.size() == 4) hour = (hour + 1) % 12 + (m_columns[3]->Selected() == 1 ? 12 : 0);
    return QTime(hour, m_columns[1]->Selected(), m_columns[2]->Selected());
}

// An invalid time becomes midnight and milliseconds are dropped. On the 12-hour clock this
// reverses Time(): 15:00 gives hour index 2 and PM, 00:00 gives index 11 and AM.
void TimePickerPresenter::SetTime(const QTime& time) {
    m_time = time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime(0, 0, 0);
    if (m_columns.size() < 3) return;
    if (m_columns.size() == 4) {
        const int h12 = m_time.hour() % 12;
        m_columns[0]->SetSelected(h12 == 0 ? 11 : h12 - 1);
        m_columns[3]->SetSelected(m_time.hour() >= 12 ? 1 : 0);
    } else {
        m_columns[0]->SetSelected(m_time.hour());
    }
    m_columns[1]->SetSelected(m_time.minute());
    m_columns[2]->SetSelected(m_time.second());
}

// Copies the stored look to every column, button and spacer. The columns' look fields are plain
// members that trigger nothing when written, so each column is given its height and repainted
// here; 23 per item makes 161.
void TimePickerPresenter::ApplyLook() {
    for (TimePickerColumn* c : m_columns) {
        c->ItemHeight = m_itemHeight;
        c->Foreground = m_foreground;
        c->HighlightColor = m_highlight;
        c->HighlightOpacity = m_highlightOpacity;
        c->SelectedBackground = m_selectedBackground;
        c->SelectedOpacity = m_selectedOpacity;
        c->setFixedHeight(m_itemHeight * TimePickerColumn::VisibleRows);
        c->update();
    }
    for (size_t i = 0; i < m_stepButtons.size(); ++i) {
        m_stepButtons[i]->setIcon(ChevronIcon::Stroked(i % 2 == 0 ? UpGlyph() : DownGlyph(), m_foreground, 1.5));
        m_stepButtons[i]->setIconSize(QSize(10, 5));
        m_stepButtons[i]->setFixedHeight(14);
    }
    // Spacers are kept in no list; the object name given in Rebuild is what finds them.
    for (auto* spacer : m_columnsHost->findChildren<QWidget*>(QStringLiteral("PART_Spacer"))) {
        spacer->setFixedWidth(m_spacerWidth);
        QPalette p = spacer->palette();
        p.setColor(QPalette::Window, m_spacerColor);
        spacer->setPalette(p);
    }
    m_accept->setIcon(ChevronIcon::Stroked(AcceptGlyph(), m_foreground, 1.5));
    m_dismiss->setIcon(ChevronIcon::Stroked(DismissGlyph(), m_foreground, 1.5));
    for (QToolButton* b : {m_accept, m_dismiss}) {
        b->setIconSize(QSize(14, 11));
        b->setFixedHeight(m_acceptDismissHeight);
    }
    updateGeometry();
    update();
}

// Heights are held to at least 1 so that rows keep a size, while a spacer may shrink to 0.
void TimePickerPresenter::SetItemHeight(int height) { m_itemHeight = std::max(height, 1); ApplyLook(); }
void TimePickerPresenter::SetItemForeground(const QColor& c) { m_foreground = c; ApplyLook(); }
void TimePickerPresenter::SetHighlightColor(const QColor& c) { m_highlight = c; ApplyLook(); }
void TimePickerPresenter::SetHighlightOpacity(double o) { m_highlightOpacity = o; ApplyLook(); }
void TimePickerPresenter::SetSelectedItemBackground(const QColor& c) { m_selectedBackground = c; ApplyLook(); }
void TimePickerPresenter::SetSelectedItemOpacity(double o) { m_selectedOpacity = o; ApplyLook(); }
void TimePickerPresenter::SetAcceptDismissHeight(int h) { m_acceptDismissHeight = std::max(h, 1); ApplyLook(); }
void TimePickerPresenter::SetSpacerWidth(int w) { m_spacerWidth = std::max(w, 0); ApplyLook(); }
void TimePickerPresenter::SetSpacerColor(const QColor& c) { m_spacerColor = c; ApplyLook(); }

// Both just send their signal; the chosen time is left as it is, and what follows is up to the
// connected code.
void TimePickerPresenter::Confirm() { emit Confirmed(); }
void TimePickerPresenter::Dismiss() { emit Dismissed(); }

void TimePickerPresenter::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Confirm();
        break;
    case Qt::Key_Escape:
        Dismiss();
        break;
    // Other keys go to the base class and must not be accepted here, so this returns early.
    default:
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace Lumo::Controls::Core
