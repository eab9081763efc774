#pragma once
// Fade-ins, watched application-wide:
// - pop-up menus (QMenu: menus, sub-menus, context menus) and flyout presenters (a window whose class
//   is named FlyoutPresenter or MenuFlyoutPresenter) fade from transparent to opaque over 100 ms each
//   time they are shown;
// - an element that carries the style class "appEntrance" (280 ms) or "dialogEntrance" (150 ms) fades
//   in when it is first shown, and again whenever the class newly starts to apply to a shown element.
// Every fade eases out cubically and ends at full opacity, where the element stays.
//
// A window fades through its window opacity; a child widget through a QGraphicsOpacityEffect that is
// removed when the fade ends. A child that already carries a graphics effect of its own is shown at
// once rather than losing that effect. Window opacity needs a compositing window system; without one a
// window simply appears.
#include <QObject>
#include <QString>

class QPropertyAnimation;
class QWidget;

namespace Lumo::PresentationServices {

class EntranceAnimations : public QObject {
    Q_OBJECT
public:
    static constexpr int PopupFadeMilliseconds = 100;
    static constexpr int AppEntranceMilliseconds = 280;
    static constexpr int DialogEntranceMilliseconds = 150;
    static inline const QString AppEntranceClass = QStringLiteral("appEntrance");
    static inline const QString DialogEntranceClass = QStringLiteral("dialogEntrance");

    // Installs itself as an event filter of the application.
    explicit EntranceAnimations(QObject* parent = nullptr);
    ~EntranceAnimations() override;

    // The fade now running on a widget, if any (its object name is "entranceFade").
    static QPropertyAnimation* RunningFade(const QWidget* widget);
    // Whether a shown window of this kind fades in each time it opens.
    static bool IsPopupPresenter(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fade(QWidget* widget, int milliseconds);
    void OnEntranceClassMaybeChanged(QWidget* widget, bool shown);
};

} // namespace Lumo::PresentationServices
