#pragma once
// An on/off switch: a rounded track with a round knob at its left (off) or right (on), and the off
// or on text beside it. A click anywhere on it, or Space while it has the focus, toggles it.
//
// The switch paints itself, since a style sheet cannot draw it. Its colours per state are properties
// that the application style sheet sets ("qproperty-..."), so a theme switch recolours it. The track
// takes, from weakest to strongest, the resting, pointer-over, keyboard-focus and disabled looks, the
// same whether the switch is on or off; the knob has an off and an on colour, each with a pointer-over
// colour, and one disabled colour. Track and knob colours fade over 150 ms; the frame width changes
// at once. Without a style class the switch keeps the standard colours taken from the palette; the
// class "toggleSwitch" gives it the library's.
#include "Controls.Core/FadingLook.h"

#include <QAbstractButton>
#include <QColor>

#include <memory>

namespace Lumo::Controls::Core {

class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor TrackBackground READ TrackBackground WRITE SetTrackBackground)
    Q_PROPERTY(QColor TrackBorderBrush READ TrackBorderBrush WRITE SetTrackBorderBrush)
    Q_PROPERTY(double TrackBorderThickness READ TrackBorderThickness WRITE SetTrackBorderThickness)
    Q_PROPERTY(QColor PointerOverTrackBackground READ PointerOverTrackBackground WRITE SetPointerOverTrackBackground)
    Q_PROPERTY(QColor PointerOverTrackBorderBrush READ PointerOverTrackBorderBrush WRITE SetPointerOverTrackBorderBrush)
    Q_PROPERTY(QColor FocusTrackBackground READ FocusTrackBackground WRITE SetFocusTrackBackground)
    Q_PROPERTY(QColor FocusTrackBorderBrush READ FocusTrackBorderBrush WRITE SetFocusTrackBorderBrush)
    Q_PROPERTY(double FocusTrackBorderThickness READ FocusTrackBorderThickness WRITE SetFocusTrackBorderThickness)
    Q_PROPERTY(QColor DisabledTrackBackground READ DisabledTrackBackground WRITE SetDisabledTrackBackground)
    Q_PROPERTY(QColor DisabledTrackBorderBrush READ DisabledTrackBorderBrush WRITE SetDisabledTrackBorderBrush)
    Q_PROPERTY(double DisabledTrackBorderThickness READ DisabledTrackBorderThickness WRITE
                   SetDisabledTrackBorderThickness)
    Q_PROPERTY(QColor KnobOffFill READ KnobOffFill WRITE SetKnobOffFill)
    Q_PROPERTY(QColor KnobOnFill READ KnobOnFill WRITE SetKnobOnFill)
    Q_PROPERTY(QColor PointerOverKnobOffFill READ PointerOverKnobOffFill WRITE SetPointerOverKnobOffFill)
    Q_PROPERTY(QColor PointerOverKnobOnFill READ PointerOverKnobOnFill WRITE SetPointerOverKnobOnFill)
    Q_PROPERTY(QColor DisabledKnobFill READ DisabledKnobFill WRITE SetDisabledKnobFill)
public:
    static inline const QString StyleClass = QStringLiteral("toggleSwitch");
    static constexpr int TrackWidth = 40;
    static constexpr int TrackHeight = 20;
    static constexpr int KnobDiameter = 12;
    // From the track's edge to the knob's.
    static constexpr int KnobInset = 4;
    // From the track to the on or off text.
    static constexpr int ContentSpacing = 8;

    explicit ToggleSwitch(QWidget* parent = nullptr);

    // The texts shown beside the track while on and while off ("On" and "Off" unless set).
    QString OnContent() const { return m_onContent; }
    void SetOnContent(const QString& text);
    QString OffContent() const { return m_offContent; }
    void SetOffContent(const QString& text);

    // Where the track and the knob are drawn.
    QRectF TrackRect() const;
    QRectF KnobRect() const;
    // The looks of the present state, as they stand once the fades have ended.
    QColor CurrentTrackBackground() const;
    QColor CurrentTrackBorder() const;
    double CurrentTrackThickness() const;
    QColor CurrentKnobFill() const;

    QColor TrackBackground() const { return m_trackBackground; }
    void SetTrackBackground(const QColor& c) { m_trackBackground = c; Refresh(); }
    QColor TrackBorderBrush() const { return m_trackBorder; }
    void SetTrackBorderBrush(const QColor& c) { m_trackBorder = c; Refresh(); }
    double TrackBorderThickness() const { return m_trackThickness; }
    void SetTrackBorderThickness(double t) { m_trackThickness = t; Refresh(); }
    QColor PointerOverTrackBackground() const { return m_pointerOverTrackBackground; }
    void SetPointerOverTrackBackground(const QColor& c) { m_pointerOverTrackBackground = c; Refresh(); }
    QColor PointerOverTrackBorderBrush() const { return m_pointerOverTrackBorder; }
    void SetPointerOverTrackBorderBrush(const QColor& c) { m_pointerOverTrackBorder = c; Refresh(); }
    QColor FocusTrackBackground() const { return m_focusTrackBackground; }
    void SetFocusTrackBackground(const QColor& c) { m_focusTrackBackground = c; Refresh(); }
    QColor FocusTrackBorderBrush() const { return m_focusTrackBorder; }
    void SetFocusTrackBorderBrush(const QColor& c) { m_focusTrackBorder = c; Refresh(); }
    double FocusTrackBorderThickness() const { return m_focusTrackThickness; }
    void SetFocusTrackBorderThickness(double t) { m_focusTrackThickness = t; Refresh(); }
    QColor DisabledTrackBackground() const { return m_disabledTrackBackground; }
    void SetDisabledTrackBackground(const QColor& c) { m_disabledTrackBackground = c; Refresh(); }
    QColor DisabledTrackBorderBrush() const { return m_disabledTrackBorder; }
    void SetDisabledTrackBorderBrush(const QColor& c) { m_disabledTrackBorder = c; Refresh(); }
    double DisabledTrackBorderThickness() const { return m_disabledTrackThickness; }
    void SetDisabledTrackBorderThickness(double t) { m_disabledTrackThickness = t; Refresh(); }
    QColor KnobOffFill() const { return m_knobOff; }
    void SetKnobOffFill(const QColor& c) { m_knobOff = c; Refresh(); }
    QColor KnobOnFill() const { return m_knobOn; }
    void SetKnobOnFill(const QColor& c) { m_knobOn = c; Refresh(); }
    QColor PointerOverKnobOffFill() const { return m_pointerOverKnobOff; }
    void SetPointerOverKnobOffFill(const QColor& c) { m_pointerOverKnobOff = c; Refresh(); }
    QColor PointerOverKnobOnFill() const { return m_pointerOverKnobOn; }
    void SetPointerOverKnobOnFill(const QColor& c) { m_pointerOverKnobOn = c; Refresh(); }
    QColor DisabledKnobFill() const { return m_disabledKnob; }
    void SetDisabledKnobFill(const QColor& c) { m_disabledKnob = c; Refresh(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void Refresh();
    QString Content() const { return isChecked() ? m_onContent : m_offContent; }

    QString m_onContent;
    QString m_offContent;
    bool m_hovered = false;

    QColor m_trackBackground;
    QColor m_trackBorder;
    double m_trackThickness = 1;
    QColor m_pointerOverTrackBackground;
    QColor m_pointerOverTrackBorder;
    QColor m_focusTrackBackground;
    QColor m_focusTrackBorder;
    double m_focusTrackThickness = 1;
    QColor m_disabledTrackBackground;
    QColor m_disabledTrackBorder;
    double m_disabledTrackThickness = 1;
    QColor m_knobOff;
    QColor m_knobOn;
    QColor m_pointerOverKnobOff;
    QColor m_pointerOverKnobOn;
    QColor m_disabledKnob;
    // Track fill, track border and knob fill as drawn, fading towards the state's look.
    std::unique_ptr<FadingLook> m_look;
};

} // namespace Lumo::Controls::Core
