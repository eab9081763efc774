/*
 * Keeps an optional time in step with three places: the masked text, the pop-up presenter and a
 * bound source. Changes from the presenter, the text and the binding all pass through
 * SetSelectedTimeCore, which stores the value, rewrites the text, writes to the source if asked
 * and then emits the signal. Typed text becomes a value only when CommitText is called.
 */
#include "Controls.Core/MaskedTimePicker.h"

#include "Controls.Core/Automation/PickerAutomationPeers.h"
#include "Controls.Core/DateTimeText.h"

#include <QScopedValueRollback>

#include <exception>

namespace Lumo::Controls::Core {

MaskedTimePicker::MaskedTimePicker(QWidget* parent) : MaskedPickerBase(parent) {
    m_timeText = new MaskedTimeTextBox(this);
    BuildParts(m_timeText, [this] { return CreatePresenter(); });
    Automation::InstallPickerAutomationPeers();
    UpdateTextFromSelectedTime();
}

TimePickerPresenter* MaskedTimePicker::CreatePresenter() {
    m_presenter = new TimePickerPresenter();
    m_presenter->setObjectName(PresenterName);
    m_presenter->SetClockIdentifier(m_clockIdentifier);
    connect(m_presenter, &TimePickerPresenter::Confirmed, this, [this] {
        try {
            SetSelectedTime(m_presenter->Time());
        } catch (const std::exception& e) {
            // The bound source refused the time; the pop-up still closes.
            qWarning("The chosen time could not be taken: %s", e.what());
        }
        ClosePopup();
        if (TextPart()) TextPart()->setFocus(Qt::OtherFocusReason);
    });
    connect(m_presenter, &TimePickerPresenter::Dismissed, this, [this] { ClosePopup(); });
    return m_presenter;
}

TimePickerPresenter* MaskedTimePicker::PresenterPart() {
    // Called for its effect: CreatePresenter, handed to BuildParts as a callback, is what sets
    // m_presenter, so the pointer is read afterwards.
    PopupPart();
    return m_presenter;
}

void MaskedTimePicker::SetSelectedTime(std::optional<QTime> value) { SetSelectedTimeCore(value, true); }

void MaskedTimePicker::SetSelectedTimeCore(std::optional<QTime> value, bool writeToSource) {
    if (value && !value->isValid()) value.reset();
    // Ends the round trip when a source or handler sends back the value just set. An invalid QTime
    // was turned into no value above, so clearing twice also stops here.
    if (value == m_value) return;
    m_value = value;
    UpdateTextFromSelectedTime();
    if (writeToSource && m_binding) m_binding->WriteToSource(m_value);
    emit SelectedTimeChanged(m_value);
}

void MaskedTimePicker::SetClockIdentifier(const QString& clock) {
    m_clockIdentifier = clock;
    if (m_presenter) m_presenter->SetClockIdentifier(clock);
}

void MaskedTimePicker::SetSelectedTimeBinding(std::shared_ptr<ValueBinding<std::optional<QTime>>> binding) {
    m_binding = std::move(binding);
    // The value comes from the source, so it is not written back to it.
    if (m_binding) SetSelectedTimeCore(m_binding->ReadFromSource(), false);
}

void MaskedTimePicker::UpdateTextFromSelectedTime() {
    if (m_updating || !m_timeText) return;
    // While the flag is set, a CommitText triggered by the text change returns at once; the flag
    // is restored on every way out.
    const QScopedValueRollback updating(m_updating, true);
    m_timeText->SetText(m_value ? DateTimeText::FormatTime(*m_value) : QString());
}

void MaskedTimePicker::TakeTheSourcesValue() {
    if (!m_binding) return;
    m_binding->WriteToSource(m_value);
    SetSelectedTimeCore(m_binding->ReadFromSource(), false);
    // SetSelectedTimeCore returns early when the value read back is the one already held, so the
    // text is refreshed here in any case.
    UpdateTextFromSelectedTime();
}

void MaskedTimePicker::CommitText() {
    if (m_updating || !m_timeText) return;
    m_timeText->ApplyPendingEdit();
    const QString text = m_timeText->Text();
    if (!text.isEmpty() && DateTimeText::HasDigit(text)) {
        if (auto time = DateTimeText::TryParseExactTime(text)) {
            // The value as the box shows it: a value with fractions of a second whose text was not
            // changed is kept exactly.
            const std::optional<QTime> shown =
                m_value ? DateTimeText::TryParseExactTime(DateTimeText::FormatTime(*m_value)) : std::nullopt;
            if (*time != m_value && *time != shown) {
                SetSelectedTime(*time);
                return;
            }
        }
        // Reached when the digits form no valid time or the value is unchanged; either way the box
        // returns to showing the current value.
        UpdateTextFromSelectedTime();
        return;
    }
    // A text without digits means no time. If the value was already empty this is skipped, yet the
    // source is still written and read again below.
    if (m_value) SetSelectedTime(std::nullopt);
    TakeTheSourcesValue();
}

void MaskedTimePicker::OpenPopup() {
    if (!PopupPart() || !m_presenter) return;
    m_presenter->SetClockIdentifier(m_clockIdentifier);
    // Without a value the presenter starts at the current time, which becomes the selected time
    // only once it is confirmed.
    m_presenter->SetTime(m_value ? *m_value : QTime::currentTime());
    PopupPart()->Open();
    m_presenter->setFocus(Qt::PopupFocusReason);
}

} // namespace Lumo::Controls::Core
