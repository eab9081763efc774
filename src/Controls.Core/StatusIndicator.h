#pragma once
// A status mark of the control library: a plain container whose opacity can be set. With the style
// class "fadingStatusIndicator" every change of its opacity moves there over 300 ms, linearly, from
// the opacity shown at that moment (a change during a fade turns it around from where it is); without
// the class the opacity changes at once. The fade is the class's whole look, so the control plays it
// itself rather than through a style-sheet rule.
#include <QPointer>
#include <QVariantAnimation>
#include <QString>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace Lumo::Controls::Core {

class StatusIndicator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double Opacity READ Opacity WRITE SetOpacity)
public:
    static constexpr int FadeMilliseconds = 300;
    static inline const QString FadingClass = QStringLiteral("fadingStatusIndicator");

    explicit StatusIndicator(QWidget* parent = nullptr);

    // The opacity shown now (during a fade, the fade's current value).
    double Opacity() const { return m_shown; }
    // The opacity last asked for, 0 to 1.
    double TargetOpacity() const { return m_target; }
    void SetOpacity(double opacity);

    // The fade now running, or null.
    QVariantAnimation* RunningFade() const { return m_fade.data(); }

private:
    void Show(double opacity);

    QGraphicsOpacityEffect* m_effect;
    QPointer<QVariantAnimation> m_fade;
    double m_target = 1.0;
    double m_shown = 1.0;
};

} // namespace Lumo::Controls::Core
