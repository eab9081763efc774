/*
 * Ties a text box, a drop-down button and a pop-up calendar to one optional date, and paints the
 * button's glyph. Typed text arrives through CommitText and a picked day through OnDayPicked; both
 * end in SetSelectedDate, which rewrites the text and signals only a real change. The pop-up is
 * built on first use and loaded with the current date on each opening. One event filter on the
 * picker and its parts follows mouse presses and palette changes, since those events reach the
 * parts rather than the picker.
 */
#include "Controls.Core/CalendarDatePicker.h"

#include "Controls.Core/DateTimeText.h"
#include "Controls.Core/Popup.h"
#include "Library/Localization.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <cmath>
#include <exception>

namespace Lumo::Controls::Core {

using PresentationServices::ThemeManager;

namespace {
// The standard look's picker is as high as the toolkit's other text fields.
constexpr int StandardHeight = 32;
} // namespace

CalendarDatePickerButton::CalendarDatePickerButton(QWidget* parent) : PickerDropDownButton(parent) {
    setObjectName(CalendarDatePicker::ButtonName);
}

void CalendarDatePickerButton::SetShowsChevron(bool chevron) {
    m_showsChevron = chevron;
    update();
}

// Falls back to 12 when there is no theme manager, the key is not found, the resource does not
// convert to a number, or the number is not positive.
double CalendarDatePickerButton::CurrentDayFontSize() const {
    if (const ThemeManager* theme = ThemeManager::Current()) {
        if (auto size = theme->TryFindResource(this, CurrentDayFontSizeKey)) {
            bool ok = false;
            const double value = size->toDouble(&ok);
            if (ok && value > 0) return value;
        }
    }
    return 12.0;
}

void CalendarDatePickerButton::paintEvent(QPaintEvent* event) {
    if (m_showsChevron) {
        PickerDropDownButton::paintEvent(event);
        return;
    }
    // The standard glyph: a small calendar sheet, its top band filled, showing today's day number.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(DisabledOpacity);
    // Centres a 20 by 18 sheet in the button: in a 40 by 32 button it spans x 10 to 30 and y 7 to
    // 25.
    const QRectF sheet(width() / 2.0 - 10, height() / 2.0 - 9, 20, 18);
    painter.setPen(QPen(GlyphColor(), 1));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path, so the inset of half its width keeps the outline inside the
    // sheet.
    painter.drawRoundedRect(sheet.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter.fillRect(QRectF(sheet.left(), sheet.top(), sheet.width(), 4), GlyphColor());
    QFont font = this->font();
    font.setPixelSize(static_cast<int>(std::lround(CurrentDayFontSize())));
    painter.setFont(font);
    // Shifting the top by 4 centres the number in the 14-high area below the filled band.
    painter.drawText(sheet.adjusted(0, 4, 0, 0), Qt::AlignCenter, QString::number(QDate::currentDate().day()));
}

CalendarDatePicker::CalendarDatePicker(QWidget* parent)
    : FramedPicker(parent, false), m_dateFormat(QString::fromStdString(Library::Localization::DatePattern())) {
    // The standard focus look keeps the base fill and the resting width.
    const QPalette p = palette();
    SetFocusBackground(p.color(QPalette::Base));
    SetFocusBorderThickness(1.0);
    m_disabledPlaceholder = p.color(QPalette::Disabled, QPalette::PlaceholderText);
    // The standard error colour; the library's look sets its own.
    m_errorBorder = p.color(QPalette::Link);
    // A resource that cannot be read as a colour must not stop the picker from being constructed;
    // the palette colour set above then stays.
    try {
        const QString errorKey = QStringLiteral("SystemControlErrorTextForegroundBrush");
        if (const ThemeManager* theme = ThemeManager::Current()) {
            if (auto error = theme->TryFindResource(this, errorKey)) m_errorBorder = theme->ColorOf(*error, errorKey);
        }
    } catch (const std::exception& e) {
        qWarning("The standard error colour is not a colour: %s", e.what());
    }

    auto* layout = new QHBoxLayout(this);
    // The parts would cover the frame that the picker paints on itself, so a one-wide ring is left
    // free around them.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_textBox = new QLineEdit(this);
    m_textBox->setObjectName(TextBoxName);
    m_textBox->setFrame(false);
    m_textBox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textBox->setMinimumHeight(0);
    m_textBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_textBox, 1);
    m_button = new CalendarDatePickerButton(this);
    layout->addWidget(m_button);
    // Enter and a later focus loss can both lead here. The second commit finds an equal date and
    // raises no signal. Exceptions are caught because they must not travel through Qt's event
    // handling.
    connect(m_textBox, &QLineEdit::editingFinished, this, [this] {
        try {
            CommitText();
        } catch (const std::exception& e) {
            qWarning("A calendar date picker could not take its text: %s", e.what());
        }
    });
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        try {
            if (IsDropDownOpen()) CloseDropDown();
            else OpenDropDown();
        } catch (const std::exception& e) {
            qWarning("A calendar date picker's pop-up could not be opened: %s", e.what());
        }
    });
    // Comes last so that the text box and button already exist and are found; children added later
    // are picked up through ChildAdded.
    Watch(this);
}

CalendarDatePicker::~CalendarDatePicker() {
    // The parts go in ~QWidget, after this destructor: stop hearing them first.
    removeEventFilter(this);
    for (QWidget* part : findChildren<QWidget*>()) part->removeEventFilter(this);
    // Drops the connections whose receiver is this picker, such as the Closed handler, which would
    // otherwise refresh the frame of a partly destroyed object.
    if (m_popup) m_popup->disconnect(this);
    m_textBox->disconnect(this);
    m_button->disconnect(this);
    if (m_calendar) m_calendar->disconnect(this);
}

QSize CalendarDatePicker::sizeHint() const {
    return QSize(m_textBox->sizeHint().width() + m_button->sizeHint().width(), StandardHeight);
}

// Keeps the button whole plus 16 for the text; the zero height lets a layout make the picker lower
// than its standard height.
QSize CalendarDatePicker::minimumSizeHint() const {
    return QSize(m_button->sizeHint().width() + 16, 0);
}

void CalendarDatePicker::SetDisabledPlaceholderForeground(const QColor& c) {
    m_disabledPlaceholder = c;
    ApplyPlaceholderColour();
}

void CalendarDatePicker::ApplyPlaceholderColour() {
    // The style sheet rebuilds the text box's palette whenever it polishes it; the colour is put back
    // after each time (see eventFilter).
    if (!m_textBox || m_applyingPlaceholder) return;
    QPalette p = m_textBox->palette();
    // Setting the palette raises another PaletteChange, which comes back here through eventFilter.
    // This comparison ends that cycle, and the flag below stops the nested call made while
    // setPalette is still running.
    if (p.color(QPalette::Disabled, QPalette::PlaceholderText) == m_disabledPlaceholder) return;
    const QScopedValueRollback applying(m_applyingPlaceholder, true);
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, m_disabledPlaceholder);
    m_textBox->setPalette(p);
}

// An invalid date counts as none. An equal date still rewrites the text, which puts back the
// proper form after a rejected or differently typed entry, but emits nothing. On a change, the
// date and text are both updated before the signal, so listeners see the new state.
void CalendarDatePicker::SetSelectedDate(std::optional<QDate> date) {
    if (date && !date->isValid()) date.reset();
    if (date == m_date) {
        ShowDateText();
        return;
    }
    m_date = date;
    ShowDateText();
    emit SelectedDateChanged(m_date);
}

void CalendarDatePicker::SetDateFormat(const QString& pattern) {
    m_dateFormat = pattern;
    ShowDateText();
}

void CalendarDatePicker::SetHasErrors(bool errors) {
    m_hasErrors = errors;
    RefreshFrame();
}

void CalendarDatePicker::ShowDateText() {
    m_textBox->setText(m_date ? DateTimeText::FormatDate(*m_date, m_dateFormat) : QString());
}

// With 5 March in force, unreadable text falls back to 5 March, which is equal, so only the text
// is restored. With no date in force the fallback is an invalid QDate, which SetSelectedDate turns
// into none, and the box is emptied.
void CalendarDatePicker::CommitText() {
    const QString text = m_textBox->text().trimmed();
    if (text.isEmpty()) {
        SetSelectedDate(std::nullopt);
        return;
    }
    // Text that is not a date in the pattern gives way to the date in force.
    SetSelectedDate(DateTimeText::TryParseExactDate(text, m_dateFormat).value_or(m_date.value_or(QDate())));
}

// The pop-up and calendar are made together, so a non-null m_popup means m_calendar is set too.
// The early return also keeps the connections from being made twice. Polishing here applies the
// style sheet before the pop-up is first opened.
Popup* CalendarDatePicker::PopupPart() {
    if (m_popup) return m_popup;
    m_calendar = new Calendar();
    m_calendar->setObjectName(CalendarName);
    m_popup = Popup::ForDropDown(this, PopupName, m_button, m_calendar);
    connect(m_calendar, &Calendar::SelectedDatesChanged, this, &CalendarDatePicker::OnDayPicked);
    connect(m_popup, &Popup::Opened, this, [this] { m_button->SetOpen(true); });
    connect(m_popup, &Popup::Closed, this, [this] {
        m_button->SetOpen(false);
        RefreshFrame();
    });
    Watch(m_popup);
    m_popup->ensurePolished();
    return m_popup;
}

Calendar* CalendarDatePicker::CalendarPart() {
    PopupPart();
    return m_calendar;
}

bool CalendarDatePicker::IsDropDownOpen() const { return m_popup && m_popup->IsOpen(); }

void CalendarDatePicker::OpenDropDown() {
    if (!isEnabled() || IsDropDownOpen()) return;
    PopupPart();
    {
        // While this flag is set OnDayPicked returns at once, so loading the calendar cannot be
        // mistaken for a pick. With no date selected, the calendar opens on the current month.
        const QScopedValueRollback syncing(m_syncing, true);
        m_calendar->SetSelectedDate(m_date);
        m_calendar->SetDisplayDate(m_date.value_or(QDate::currentDate()));
    }
    m_popup->Open();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void CalendarDatePicker::CloseDropDown() {
    if (m_popup) m_popup->Close();
}

// Picking the day already in force changes nothing but still closes the pop-up. The catch covers
// only the taking of the date, so the pop-up closes and the focus returns to the text box even
// when that fails.
void CalendarDatePicker::OnDayPicked() {
    if (m_syncing || !m_calendar->SelectedDate()) return;
    try {
        SetSelectedDate(m_calendar->SelectedDate());
    } catch (const std::exception& e) {
        qWarning("The picked date could not be taken: %s", e.what());
    }
    CloseDropDown();
    m_textBox->setFocus(Qt::OtherFocusReason);
}

// Climbs from the focused widget through its parents until it meets this picker. The climb crosses
// window borders, so a focused widget in a separate window counts too if its parent chain leads
// here.
bool CalendarDatePicker::IsFocusWithin() const {
    // The picker itself never holds the focus, so focus within is always a part's.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w == this) return w != QApplication::focusWidget();
    }
    return false;
}

std::optional<QColor> CalendarDatePicker::OverridingFrameBorder() const {
    // An error colours the frame in every state.
    if (m_hasErrors) return m_errorBorder;
    return std::nullopt;
}

void CalendarDatePicker::SetPressed(bool pressed) {
    if (m_pressed == pressed) return;
    m_pressed = pressed;
    RefreshFrame();
}

// Covers the whole subtree, because a filter sees only the events of the object it is installed
// on. Watching a widget twice is harmless: Qt moves an installed filter instead of adding it
// again.
void CalendarDatePicker::Watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* part : widget->findChildren<QWidget*>()) part->installEventFilter(this);
}

// Only observes: each event goes on to the base class, whose result decides whether it is
// consumed.
bool CalendarDatePicker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::Polish:
        if (watched == m_textBox) ApplyPlaceholderColour();
        break;
    case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) Watch(child);
        break;
    // Qt sends a double-click event in place of the second press, so both count. A press of
    // another button keeps the current state, so a right click during a left hold does not end it.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press on the picker's own parts; the pop-up is a window of its own and presses nothing.
        if (watched == this || (watched != m_popup && static_cast<QWidget*>(watched)->window() == window()))
            SetPressed(static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton || m_pressed);
        break;
    case QEvent::MouseButtonRelease:
        // In a release event, buttons() holds the buttons still down, so letting go of the right
        // button while the left is held keeps the pressed look.
        if (!(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) SetPressed(false);
        break;
    default:
        break;
    }
    return FramedPicker::eventFilter(watched, event);
}

void CalendarDatePicker::changeEvent(QEvent* event) {
    // A disabled widget gets no mouse events, so the release that would clear the pressed state
    // might never arrive.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_pressed = false;
        CloseDropDown();
    }
    FramedPicker::changeEvent(event);
}

} // namespace Lumo::Controls::Core
