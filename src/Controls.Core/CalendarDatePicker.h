#pragma once
// A date text box with a drop-down button that opens a month calendar in a pop-up. The selected date
// may be none. Typed text becomes the date when it is committed (Enter, or the focus leaving the
// box): a complete date in the pattern is taken, an empty box clears the date, anything else is
// replaced by the text of the date in force. Picking a day in the calendar takes it and closes the
// pop-up.
//
// The picker paints its own rounded frame, since a style sheet can neither draw a 1.5-wide frame nor
// follow the focus of the parts inside the picker. The frame's colours per state are properties that
// the application style sheet sets ("qproperty-..."), so a theme switch recolours it; the frame fades
// between the states over 100 ms. States, from weakest to strongest: resting, pointer over, pressed
// (a pointer button held on the picker), focus within (a part of the picker, not the picker itself,
// holds the keyboard focus), disabled; a data-validation error then colours the frame alone.
//
// Without a style class the picker shows the standard look: the button draws a small calendar that
// shows the current day's number. The class "regularCalendarDatePicker" gives it the library's look.
#include "Controls.Core/Calendar.h"
#include "Controls.Core/FramedPicker.h"
#include "Controls.Core/MaskedPickerBase.h"

#include <QColor>
#include <QDate>
#include <QWidget>

#include <memory>
#include <optional>

class QLineEdit;

namespace Lumo::Controls::Core {

class Popup;

// The drop-down button: the standard calendar glyph, or, where the style sheet asks for it
// (ShowsChevron), only the picker chevron that turns while the pop-up is open.
class CalendarDatePickerButton : public PickerDropDownButton {
    Q_OBJECT
    Q_PROPERTY(bool ShowsChevron READ ShowsChevron WRITE SetShowsChevron)
public:
    // The resource that sizes the current day's number in the calendar glyph.
    static inline const QString CurrentDayFontSizeKey = QStringLiteral("CalendarDatePickerCurrentDayFontSize");

    explicit CalendarDatePickerButton(QWidget* parent);
    bool ShowsChevron() const { return m_showsChevron; }
    void SetShowsChevron(bool chevron);
    // The font size of the current day's number: the resource's value, or 12 when there is none.
    double CurrentDayFontSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_showsChevron = false;
};

class CalendarDatePicker : public FramedPicker {
    Q_OBJECT
    Q_PROPERTY(QColor ErrorBorderBrush READ ErrorBorderBrush WRITE SetErrorBorderBrush)
    Q_PROPERTY(QColor DisabledPlaceholderForeground READ DisabledPlaceholderForeground WRITE
                   SetDisabledPlaceholderForeground)
public:
    static inline const QString StyleClass = QStringLiteral("regularCalendarDatePicker");
    static inline const QString TextBoxName = QStringLiteral("PART_TextBox");
    static inline const QString ButtonName = QStringLiteral("PART_Button");
    static inline const QString PopupName = QStringLiteral("PART_Popup");
    static inline const QString CalendarName = QStringLiteral("PART_Calendar");

    explicit CalendarDatePicker(QWidget* parent = nullptr);
    ~CalendarDatePicker() override;

    std::optional<QDate> SelectedDate() const { return m_date; }
    void SetSelectedDate(std::optional<QDate> date);
    // The pattern the date is shown and read in; by default the culture's date pattern.
    QString DateFormat() const { return m_dateFormat; }
    void SetDateFormat(const QString& pattern);
    // The data-validation state of the bound value, shown by the frame's colour.
    bool HasErrors() const { return m_hasErrors; }
    void SetHasErrors(bool errors);

    QLineEdit* TextBox() const { return m_textBox; }
    CalendarDatePickerButton* Button() const { return m_button; }
    // The pop-up and its calendar, made on first use.
    Popup* PopupPart();
    Calendar* CalendarPart();
    bool IsDropDownOpen() const;
    void OpenDropDown();
    void CloseDropDown();
    // Turns the typed text into the date, as Enter and focus loss do.
    void CommitText();

    bool IsPressed() const { return m_pressed; }
    bool IsFocusWithin() const override;

    QColor ErrorBorderBrush() const { return m_errorBorder; }
    void SetErrorBorderBrush(const QColor& c) { m_errorBorder = c; RefreshFrame(); }
    // The text box's placeholder colour while disabled (a style sheet has no property for it).
    QColor DisabledPlaceholderForeground() const { return m_disabledPlaceholder; }
    void SetDisabledPlaceholderForeground(const QColor& c);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void SelectedDateChanged(std::optional<QDate> date);

protected:
    bool IsFramePressed() const override { return m_pressed; }
    std::optional<QColor> OverridingFrameBorder() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowDateText();
    void OnDayPicked();
    void SetPressed(bool pressed);
    void Watch(QWidget* widget);
    void ApplyPlaceholderColour();

    std::optional<QDate> m_date;
    QString m_dateFormat;
    bool m_hasErrors = false;
    bool m_pressed = false;
    bool m_syncing = false;
    QLineEdit* m_textBox = nullptr;
    CalendarDatePickerButton* m_button = nullptr;
    Popup* m_popup = nullptr;
    Calendar* m_calendar = nullptr;

    QColor m_errorBorder;
    QColor m_disabledPlaceholder;
    bool m_applyingPlaceholder = false;
};

} // namespace Lumo::Controls::Core
