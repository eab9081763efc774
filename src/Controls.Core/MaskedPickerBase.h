#pragma once
// What the masked date and time pickers share: a 24-high rounded frame holding the masked text part
// and a 32-wide drop-down button whose chevron turns upside down while the pop-up is open; commit of
// the typed text on focus loss and Enter; select-all on the first click or on tabbing in; Alt+Down,
// Escape and the button for the pop-up; IsLocked and EnterCommand.
//
// The frame is painted here, since a style sheet cannot draw a 1.5-wide border. Its colours per
// state are properties that the application style sheet sets ("qproperty-..."), so a theme switch
// recolours it; the frame fades between states over 100 ms.
#include "Common/Command.h"
#include "Controls.Core/FadingLook.h"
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

class MaskedPickerBase : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor Background READ Background WRITE SetBackground)
    Q_PROPERTY(QColor BorderBrush READ BorderBrush WRITE SetBorderBrush)
    Q_PROPERTY(QColor PointerOverBackground READ PointerOverBackground WRITE SetPointerOverBackground)
    Q_PROPERTY(QColor PointerOverBorderBrush READ PointerOverBorderBrush WRITE SetPointerOverBorderBrush)
    Q_PROPERTY(QColor FocusBackground READ FocusBackground WRITE SetFocusBackground)
    Q_PROPERTY(QColor FocusBorderBrush READ FocusBorderBrush WRITE SetFocusBorderBrush)
    Q_PROPERTY(QColor DisabledBackground READ DisabledBackground WRITE SetDisabledBackground)
    Q_PROPERTY(QColor DisabledBorderBrush READ DisabledBorderBrush WRITE SetDisabledBorderBrush)
    Q_PROPERTY(double BorderThickness READ BorderThickness WRITE SetBorderThickness)
    Q_PROPERTY(double FocusBorderThickness READ FocusBorderThickness WRITE SetFocusBorderThickness)
    Q_PROPERTY(double CornerRadius READ CornerRadius WRITE SetCornerRadius)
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

    // The frame's colours and width in the picker's present state.
    QColor CurrentFrameBackground() const;
    QColor CurrentFrameBorder() const;
    double CurrentFrameThickness() const;
    bool IsFocusWithin() const;

    QColor Background() const { return m_background; }
    void SetBackground(const QColor& c) { m_background = c; RefreshFrame(); }
    QColor BorderBrush() const { return m_borderBrush; }
    void SetBorderBrush(const QColor& c) { m_borderBrush = c; RefreshFrame(); }
    QColor PointerOverBackground() const { return m_pointerOverBackground; }
    void SetPointerOverBackground(const QColor& c) { m_pointerOverBackground = c; RefreshFrame(); }
    QColor PointerOverBorderBrush() const { return m_pointerOverBorder; }
    void SetPointerOverBorderBrush(const QColor& c) { m_pointerOverBorder = c; RefreshFrame(); }
    QColor FocusBackground() const { return m_focusBackground; }
    void SetFocusBackground(const QColor& c) { m_focusBackground = c; RefreshFrame(); }
    QColor FocusBorderBrush() const { return m_focusBorder; }
    void SetFocusBorderBrush(const QColor& c) { m_focusBorder = c; RefreshFrame(); }
    QColor DisabledBackground() const { return m_disabledBackground; }
    void SetDisabledBackground(const QColor& c) { m_disabledBackground = c; RefreshFrame(); }
    QColor DisabledBorderBrush() const { return m_disabledBorder; }
    void SetDisabledBorderBrush(const QColor& c) { m_disabledBorder = c; RefreshFrame(); }
    double BorderThickness() const { return m_borderThickness; }
    void SetBorderThickness(double t) { m_borderThickness = t; RefreshFrame(); }
    double FocusBorderThickness() const { return m_focusBorderThickness; }
    void SetFocusBorderThickness(double t) { m_focusBorderThickness = t; RefreshFrame(); }
    double CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(double r) { m_cornerRadius = r; RefreshFrame(); }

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

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void OnDropDownButtonClick();
    void RefreshFrame();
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

    QColor m_background;
    QColor m_borderBrush;
    QColor m_pointerOverBackground;
    QColor m_pointerOverBorder;
    QColor m_focusBackground;
    QColor m_focusBorder;
    QColor m_disabledBackground;
    QColor m_disabledBorder;
    double m_borderThickness = 1;
    double m_focusBorderThickness = 1.5;
    double m_cornerRadius = 3;

    // The frame as drawn (background, border; thickness), fading towards the state's look.
    std::unique_ptr<FadingLook> m_frame;
};

} // namespace Lumo::Controls::Core
