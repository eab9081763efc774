#pragma once
// The control through which chart and natal dates are entered: a masked date box, a drop-down button
// and a calendar pop-up. The nullable DateTime is the value; typed text becomes the value only when
// committed (focus leaves the box, or Enter), and text that is not a complete valid date is replaced,
// without a message, by the text of the current value.
//
// DateTime carries a date and a time of day with no time zone: two values are equal when date and
// time of day are. Values the picker makes are midnight of the chosen date, held as Qt::UTC so that no
// local time-zone rule can move them.
#include "Controls.Core/Calendar.h"
#include "Controls.Core/MaskedDateTextBox.h"
#include "Controls.Core/MaskedPickerBase.h"
#include "Controls.Core/ValueBinding.h"

#include <QDateTime>

#include <optional>

namespace Lumo::Controls::Core {

class MaskedDatePicker : public MaskedPickerBase {
    Q_OBJECT
public:
    static inline const QString CalendarName = QStringLiteral("PART_Calendar");
    static inline const QString CalendarClass = QStringLiteral("lumoMaskedDatePickerCalendar");

    explicit MaskedDatePicker(QWidget* parent = nullptr);

    std::optional<QDateTime> DateTime() const { return m_value; }
    void SetDateTime(std::optional<QDateTime> value);
    // The pattern the date is shown and read in; by default the culture's date pattern.
    QString ShortDateFormat() const { return m_shortDateFormat; }
    void SetShortDateFormat(const QString& pattern);
    // Binds DateTime two ways: every committed value goes to the source; the source's value is read now.
    void SetDateTimeBinding(std::shared_ptr<ValueBinding<std::optional<QDateTime>>> binding);

    MaskedDateTextBox* DateTextPart() const { return m_dateText; }
    // The pop-up's calendar, made with the pop-up on first use.
    Calendar* CalendarPart();

    void CommitText() override;
    void OpenPopup() override;

    // Midnight of a date, as the picker makes its values.
    static QDateTime AtMidnight(const QDate& date);
    static bool SameValue(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b);

signals:
    void DateTimeChanged(std::optional<QDateTime> value);

private:
    void SetDateTimeCore(std::optional<QDateTime> value, bool writeToSource);
    void UpdateTextFromDateTime();
    void TakeTheSourcesValue();
    void OnCalendarSelectedDatesChanged();
    Calendar* CreateCalendar();
    QString Pattern() const;

    std::optional<QDateTime> m_value;
    QString m_shortDateFormat;
    std::shared_ptr<ValueBinding<std::optional<QDateTime>>> m_binding;
    MaskedDateTextBox* m_dateText = nullptr;
    Calendar* m_calendar = nullptr;
    bool m_calendarSync = false;
};

} // namespace Lumo::Controls::Core
