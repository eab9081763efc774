#pragma once
// What the masked date and time pickers share: a 24-high rounded frame holding the masked text part
// and a 32-wide drop-down button whose chevron turns upside down while the pop-up is open; commit of
// the typed text on focus loss and Enter; select-all on the first click or on tabbing in; Alt+Down,
// Escape and the button for the pop-up; IsLocked and EnterCommand.
// The frame and its colours per state are the framed picker's; a picker disabled with the focus
// still inside keeps the focus width.
#include "Common/Command.h"
#include "Controls.Core/FramedPicker.h"
#include "Controls.Core/MaskedSegmentTextBox.h"
#include "Controls.Core/Popup.h"

#include <QAbstractButton>
#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>

namespace Lumo::Controls::Core {

// The picker's drop-down button: no frame and no content, only the chevron.
class PickerDropDownButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor GlyphColor READ GlyphColor WRITE SetGlyphColor)
public:
    static constexpr double GlyphOpacity = 0.85;
    static constexpr double DisabledOpacity = 0.7;

    explicit PickerDropDownButton(QWidget* parent);
    QColor GlyphColor() const { return m_glyphColor; }
    void SetGlyphColor(const QColor& color);
    // Turns the chevron to 180 degrees (open) or back to 0 over 150 ms.
    void SetOpen(bool open);
    double GlyphAngle() const { return m_angle; }
    QSize sizeHint() const override { return QSize(32, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_glyphColor;
    double m_angle = 0;
    // A child of the button, so that it is found among the widget's animations (tests end it at once).
    QVariantAnimation m_turn{this};
};

class MaskedPickerBase : public FramedPicker {
    Q_OBJECT
public:
    static inline const QString TextPartName = QStringLiteral("PART_MaskedTextBox");
    static inline const QString DropDownButtonName = QStringLiteral("PART_DropDownButton");
    static inline const QString PopupName = QStringLiteral("PART_Popup");
    static inline const QString FrameName = QStringLiteral("Background");
    // The dynamic property that mirrors the open pop-up (the ":dropdownopen" state).
    static constexpr const char* DropDownOpenProperty = "dropdownopen";

    ~MaskedPickerBase() override;

    bool IsLocked() const { return m_isLocked; }
    // Locking disables the whole picker; unlocking enables it again.
    void SetIsLocked(bool locked);
    std::shared_ptr<ICommand<>> EnterCommand() const { return m_enterCommand; }
    void SetEnterCommand(std::shared_ptr<ICommand<>> command) { m_enterCommand = std::move(command); }

    MaskedSegmentTextBox* TextPart() const { return m_textPart; }
    PickerDropDownButton* DropDownButton() const { return m_button; }
    // The pop-up window with its content, made on first use: a panel holds many pickers and opens few.
    Popup* PopupPart();
    bool IsDropDownOpen() const { return m_popup && m_popup->IsOpen(); }

    // Turns the typed text into the value, as focus loss and Enter do.
    virtual void CommitText() = 0;
    virtual void OpenPopup() = 0;
    void ClosePopup();

    bool IsFocusWithin() const override;


protected:
    explicit MaskedPickerBase(QWidget* parent);
    // Builds the picker's parts around the given text part; the pop-up's content is made by the
    // function when the pop-up is first needed.
    void BuildParts(MaskedSegmentTextBox* textPart, std::function<QWidget*()> createPopupContent);
    virtual void OnPopupOpened() {}
    virtual void OnPopupClosed() {}
    // Selects the whole text of the text part once pending input is handled, if it still has focus.
    void SelectAllDeferred();
    bool m_updating = false;

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnDropDownButtonClick();
    // The frame follows the focus through the focus events of the picker and every part of it (the
    // pop-up's content included), each heard through this object's event filter.
    void WatchFocusOf(QWidget* widget);

    MaskedSegmentTextBox* m_textPart = nullptr;
    PickerDropDownButton* m_button = nullptr;
    Popup* m_popup = nullptr;
    std::function<QWidget*()> m_createPopupContent;
    bool m_isLocked = false;
    std::shared_ptr<ICommand<>> m_enterCommand;
    bool m_pointerDown = false;
    bool m_selectOnRelease = false;
};

} // namespace Lumo::Controls::Core
