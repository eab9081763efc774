#pragma once
// What the pickers with a painted frame share: the rounded frame, painted here since a style sheet
// cannot draw a 1.5-wide border, its colours and widths per state as properties that the application
// style sheet sets ("qproperty-..."), so a theme switch recolours it, and the choice among them for
// the present state; the frame fades between states over 100 ms. The parts inside keep a margin of
// the frame's resting width, so a thicker focus frame does not move them.
#include "Controls.Core/FadingLook.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>

namespace Lumo::Controls::Core {

class FramedPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor Background READ Background WRITE SetBackground)
    Q_PROPERTY(QColor BorderBrush READ BorderBrush WRITE SetBorderBrush)
    Q_PROPERTY(double BorderThickness READ BorderThickness WRITE SetBorderThickness)
    Q_PROPERTY(double CornerRadius READ CornerRadius WRITE SetCornerRadius)
    Q_PROPERTY(QColor PointerOverBackground READ PointerOverBackground WRITE SetPointerOverBackground)
    Q_PROPERTY(QColor PointerOverBorderBrush READ PointerOverBorderBrush WRITE SetPointerOverBorderBrush)
    Q_PROPERTY(QColor PressedBackground READ PressedBackground WRITE SetPressedBackground)
    Q_PROPERTY(QColor PressedBorderBrush READ PressedBorderBrush WRITE SetPressedBorderBrush)
    Q_PROPERTY(QColor FocusBackground READ FocusBackground WRITE SetFocusBackground)
    Q_PROPERTY(QColor FocusBorderBrush READ FocusBorderBrush WRITE SetFocusBorderBrush)
    Q_PROPERTY(double FocusBorderThickness READ FocusBorderThickness WRITE SetFocusBorderThickness)
    Q_PROPERTY(QColor DisabledBackground READ DisabledBackground WRITE SetDisabledBackground)
    Q_PROPERTY(QColor DisabledBorderBrush READ DisabledBorderBrush WRITE SetDisabledBorderBrush)
public:
    // Whether the focus is inside the picker: decides the focus look.
    virtual bool IsFocusWithin() const = 0;
    // The frame's colours and width in the present state: disabled over focus within over pressed
    // over pointer over over resting; an error colour, where the picker has one, over every border.
    QColor CurrentFrameBackground() const;
    QColor CurrentFrameBorder() const;
    double CurrentFrameThickness() const;

    QColor Background() const { return m_background; }
    void SetBackground(const QColor& c) { m_background = c; RefreshFrame(); }
    QColor BorderBrush() const { return m_borderBrush; }
    void SetBorderBrush(const QColor& c) { m_borderBrush = c; RefreshFrame(); }
    double BorderThickness() const { return m_borderThickness; }
    void SetBorderThickness(double t);
    double CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(double r) { m_cornerRadius = r; update(); }
    QColor PointerOverBackground() const { return m_pointerOverBackground; }
    void SetPointerOverBackground(const QColor& c) { m_pointerOverBackground = c; RefreshFrame(); }
    QColor PointerOverBorderBrush() const { return m_pointerOverBorder; }
    void SetPointerOverBorderBrush(const QColor& c) { m_pointerOverBorder = c; RefreshFrame(); }
    QColor PressedBackground() const { return m_pressedBackground; }
    void SetPressedBackground(const QColor& c) { m_pressedBackground = c; RefreshFrame(); }
    QColor PressedBorderBrush() const { return m_pressedBorder; }
    void SetPressedBorderBrush(const QColor& c) { m_pressedBorder = c; RefreshFrame(); }
    QColor FocusBackground() const { return m_focusBackground; }
    void SetFocusBackground(const QColor& c) { m_focusBackground = c; RefreshFrame(); }
    QColor FocusBorderBrush() const { return m_focusBorder; }
    void SetFocusBorderBrush(const QColor& c) { m_focusBorder = c; RefreshFrame(); }
    double FocusBorderThickness() const { return m_focusBorderThickness; }
    void SetFocusBorderThickness(double t) { m_focusBorderThickness = t; RefreshFrame(); }
    QColor DisabledBackground() const { return m_disabledBackground; }
    void SetDisabledBackground(const QColor& c) { m_disabledBackground = c; RefreshFrame(); }
    QColor DisabledBorderBrush() const { return m_disabledBorder; }
    void SetDisabledBorderBrush(const QColor& c) { m_disabledBorder = c; RefreshFrame(); }

protected:
    // `disabledKeepsFocusWidth`: whether a picker disabled with the focus inside keeps the focus
    // width (its disabled look sets no width) or goes back to the resting width.
    FramedPicker(QWidget* parent, bool disabledKeepsFocusWidth);
    ~FramedPicker() override;
    // Pickers that answer a press on their face show the pressed look while this holds.
    virtual bool IsFramePressed() const { return false; }
    // A border colour that wins over every state's, such as that of a data-validation error.
    virtual std::optional<QColor> OverridingFrameBorder() const { return std::nullopt; }
    // Moves the frame towards the present state's look (called on every change of state).
    void RefreshFrame();
    void paintEvent(QPaintEvent* event) override;
    // The picker hears the focus events of its parts through this filter (Qt has already moved the
    // focus when either is heard, so the frame reads the new state); derived filters end here.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Entering, leaving and enabling or disabling change the state.
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_disabledKeepsFocusWidth;
    QColor m_background;
    QColor m_borderBrush;
    double m_borderThickness = 1;
    double m_cornerRadius = 3;
    QColor m_pointerOverBackground;
    QColor m_pointerOverBorder;
    QColor m_pressedBackground;
    QColor m_pressedBorder;
    QColor m_focusBackground;
    QColor m_focusBorder;
    double m_focusBorderThickness = 1.5;
    QColor m_disabledBackground;
    QColor m_disabledBorder;
    // The frame as drawn (background, border; thickness), fading towards the state's look.
    std::unique_ptr<FadingLook> m_frame;
};

} // namespace Lumo::Controls::Core
