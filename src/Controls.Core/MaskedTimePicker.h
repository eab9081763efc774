#pragma once
// The control through which chart and natal times of day are entered: a masked "00:00:00" box, a
// drop-down button and a time presenter pop-up. SelectedTime is the value; typed text becomes the
// value only when committed, and committing the unchanged text of a value with fractions of a second
// keeps the exact value.
#include "Controls.Core/MaskedPickerBase.h"
#include "Controls.Core/MaskedTimeTextBox.h"
#include "Controls.Core/TimePickerPresenter.h"
#include "Controls.Core/ValueBinding.h"

#include <QTime>

#include <optional>

namespace Lumo::Controls::Core {

class MaskedTimePicker : public MaskedPickerBase {
    Q_OBJECT
public:
    static inline const QString PresenterName = QStringLiteral("PART_Presenter");

    explicit MaskedTimePicker(QWidget* parent = nullptr);

    std::optional<QTime> SelectedTime() const { return m_value; }
    void SetSelectedTime(std::optional<QTime> value);
    QString ClockIdentifier() const { return m_clockIdentifier; }
    void SetClockIdentifier(const QString& clock);
    void SetSelectedTimeBinding(std::shared_ptr<ValueBinding<std::optional<QTime>>> binding);

    MaskedTimeTextBox* TimeTextPart() const { return m_timeText; }
    // The pop-up's time presenter, made with the pop-up on first use.
    TimePickerPresenter* PresenterPart();

    void CommitText() override;
    void OpenPopup() override;

signals:
    void SelectedTimeChanged(std::optional<QTime> value);

private:
    void SetSelectedTimeCore(std::optional<QTime> value, bool writeToSource);
    void UpdateTextFromSelectedTime();
    void TakeTheSourcesValue();
    TimePickerPresenter* CreatePresenter();

    std::optional<QTime> m_value;
    QString m_clockIdentifier = TimePickerPresenter::TwentyFourHourClock;
    std::shared_ptr<ValueBinding<std::optional<QTime>>> m_binding;
    MaskedTimeTextBox* m_timeText = nullptr;
    TimePickerPresenter* m_presenter = nullptr;
};

} // namespace Lumo::Controls::Core
