/*
 * Keeps one nullable date in step with the masked text, the calendar and an optional bound source.
 * Typed text arrives through CommitText and a picked day through OnCalendarSelectedDatesChanged; a
 * changed value then passes through SetDateTimeCore, which stores it, rewrites the text, writes to
 * the source and signals, in that order. m_updating and m_calendarSync mark the picker's own
 * writes to the text and the calendar, so that they are not taken for user input.
 */
#include "Controls.Core/MaskedDatePicker.h"

#include "Controls.Core/Automation/PickerAutomationPeers.h"
#include "Controls.Core/DateTimeText.h"
#include "Library/Localization.h"

#include <exception>
#include "PresentationServices/Styling/StyleClasses.h"

#include <QScopedValueRollback>

namespace Lumo::Controls::Core {

MaskedDatePicker::MaskedDatePicker(QWidget* parent)
    : MaskedPickerBase(parent),
      m_shortDateFormat(QString::fromStdString(Library::Localization::DatePattern())) {
    m_dateText = new MaskedDateTextBox(this);
    BuildParts(m_dateText, [this] { return CreateCalendar(); });
    Automation::InstallPickerAutomationPeers();
    UpdateTextFromDateTime();
}

Calendar* MaskedDatePicker::CreateCalendar() {
    m_calendar = new Calendar();
    m_calendar->setObjectName(CalendarName);
    PresentationServices::StyleClasses::Add(m_calendar, CalendarClass);
    connect(m_calendar, &Calendar::SelectedDatesChanged, this, &MaskedDatePicker::OnCalendarSelectedDatesChanged);
    // The signal is already connected, so without the flag this first selection would come back as
    // a user's pick and close the pop-up.
    const QScopedValueRollback syncing(m_calendarSync, true);
    m_calendar->SetSelectedDate(m_value ? std::optional<QDate>(m_value->date()) : std::nullopt);
    if (m_value) m_calendar->SetDisplayDate(m_value->date());
    return m_calendar;
}

Calendar* MaskedDatePicker::CalendarPart() {
    // Called for its side effect: the first call runs CreateCalendar, which sets m_calendar.
    PopupPart();
    return m_calendar;
}

QDateTime MaskedDatePicker::AtMidnight(const QDate& date) { return QDateTime(date, QTime(0, 0), Qt::UTC); }

bool MaskedDatePicker::SameValue(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    // Two empty values are equal; an empty one never equals a date.
    if (!a || !b) return a.has_value() == b.has_value();
    return a->date() == b->date() && a->time() == b->time();
}

QString MaskedDatePicker::Pattern() const {
    return m_shortDateFormat.isEmpty() ? QString::fromStdString(Library::Localization::DatePattern())
                                       : m_shortDateFormat;
}

void MaskedDatePicker::SetDateTime(std::optional<QDateTime> value) { SetDateTimeCore(std::move(value), true); }

void MaskedDatePicker::SetDateTimeCore(std::optional<QDateTime> value, bool writeToSource) {
    if (value && !value->isValid()) value.reset();
    // Stopping at an equal value ends the round trip between picker and source, and keeps
    // DateTimeChanged to real changes.
    if (SameValue(value, m_value)) return;
    m_value = value;
    UpdateTextFromDateTime();
    if (writeToSource && m_binding) m_binding->WriteToSource(m_value);
    emit DateTimeChanged(m_value);
}

void MaskedDatePicker::SetShortDateFormat(const QString& pattern) {
    m_shortDateFormat = pattern;
    UpdateTextFromDateTime();
}

void MaskedDatePicker::SetDateTimeBinding(std::shared_ptr<ValueBinding<std::optional<QDateTime>>> binding) {
    m_binding = std::move(binding);
    // On binding, the source's value replaces the picker's and is not written back. A null binding
    // only unbinds and keeps the current value.
    if (m_binding) SetDateTimeCore(m_binding->ReadFromSource(), false);
}

void MaskedDatePicker::UpdateTextFromDateTime() {
    if (m_updating || !m_dateText) return;
    // While this flag is up CommitText returns at once, so text being rewritten cannot be
    // committed half way.
    const QScopedValueRollback updating(m_updating, true);
    m_dateText->SetText(m_value ? DateTimeText::FormatDate(m_value->date(), Pattern()) : QString());
    // While the pop-up is open the calendar is left alone.
    if (m_calendar && !IsDropDownOpen()) {
        const QScopedValueRollback syncing(m_calendarSync, true);
        m_calendar->SetSelectedDate(m_value ? std::optional<QDate>(m_value->date()) : std::nullopt);
        if (m_value) m_calendar->SetDisplayDate(m_value->date());
    }
}

// Writes the value and reads it back, so the source has the last word. If the user clears the box
// but the source keeps 3 May, the read returns 3 May and the picker shows it again.
void MaskedDatePicker::TakeTheSourcesValue() {
    if (!m_binding) return;
    m_binding->WriteToSource(m_value);
    SetDateTimeCore(m_binding->ReadFromSource(), false);
    // A source that kept its value leaves the picker's value as it was; show it again.
    UpdateTextFromDateTime();
}

void MaskedDatePicker::CommitText() {
    if (m_updating || !m_dateText) return;
    // Must come before Text() is read, or an edit still in progress would be missing from the
    // commit.
    m_dateText->ApplyPendingEdit();
    const QString text = m_dateText->Text();
    if (!text.isEmpty() && DateTimeText::HasDigit(text)) {
        // Only a complete date that differs from the value is stored. An unreadable text, or the
        // date already held, falls through to rewriting the text from the value.
        if (auto date = DateTimeText::TryParseExactDate(text, Pattern())) {
            const QDateTime parsed = AtMidnight(*date);
            if (!SameValue(parsed, m_value)) {
                SetDateTime(parsed);
                return;
            }
        }
        UpdateTextFromDateTime();
        return;
    }
    // Text without a single digit counts as cleared, so the value becomes empty before the source
    // is asked.
    if (m_value) SetDateTime(std::nullopt);
    TakeTheSourcesValue();
}

void MaskedDatePicker::OpenPopup() {
    if (!PopupPart() || !m_calendar) return;
    {
        const QScopedValueRollback syncing(m_calendarSync, true);
        m_calendar->SetSelectedDate(m_value ? std::optional<QDate>(m_value->date()) : std::nullopt);
        // With no value the calendar opens on today's month with no day selected. The flag drops
        // at the end of this block, before the pop-up opens, so the user's picks are heard.
        m_calendar->SetDisplayDate(m_value ? m_value->date() : QDate::currentDate());
    }
    PopupPart()->Open();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void MaskedDatePicker::OnCalendarSelectedDatesChanged() {
    // A selection that was merely cleared is no pick: the value stays and the pop-up remains open.
    if (m_calendarSync || !m_calendar || !m_calendar->SelectedDate()) return;
    try {
        SetDateTime(AtMidnight(*m_calendar->SelectedDate()));
    } catch (const std::exception& e) {
        // The bound source refused the date; the pop-up still closes.
        qWarning("The picked date could not be taken: %s", e.what());
    }
    ClosePopup();
    if (TextPart()) TextPart()->setFocus(Qt::OtherFocusReason);
}

} // namespace Lumo::Controls::Core
