/*
 * Plays opacity fades from a single event filter on the application object. A popup window fades
 * at each Show event; for other widgets, a Show event or a change of the style-class property
 * leads to a comparison between the entrance class now present and the one recorded on the widget,
 * and a fade starts when they differ. The record is a dynamic property of the widget and the
 * running animation is its child, found by object name, so this object holds no state per widget.
 * The filter consumes no event.
 */
#include "PresentationServices/Styling/EntranceAnimations.h"

#include "PresentationServices/Styling/StyleClasses.h"

#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QMetaObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace Lumo::PresentationServices {

namespace {
constexpr const char* kFadeName = "entranceFade";
constexpr const char* kEffectName = "entranceFadeEffect";
// The entrance class whose fade has played on a widget, cleared when the class goes away.
constexpr const char* kPlayedProperty = "lumoEntrancePlayed";

QString EntranceClassOf(const QWidget* w) {
    const QStringList classes = StyleClasses::Get(w);
    // Where both are present the later rule (dialogEntrance) wins.
    if (classes.contains(EntranceAnimations::DialogEntranceClass)) return EntranceAnimations::DialogEntranceClass;
    if (classes.contains(EntranceAnimations::AppEntranceClass)) return EntranceAnimations::AppEntranceClass;
    return {};
}

int DurationOf(const QString& entranceClass) {
    return entranceClass == EntranceAnimations::DialogEntranceClass ? EntranceAnimations::DialogEntranceMilliseconds
                                                                    : EntranceAnimations::AppEntranceMilliseconds;
}
} // namespace

EntranceAnimations::EntranceAnimations(QObject* parent) : QObject(parent) {
    if (qApp) qApp->installEventFilter(this);
}

EntranceAnimations::~EntranceAnimations() {
    if (qApp) qApp->removeEventFilter(this);
}

bool EntranceAnimations::IsPopupPresenter(const QWidget* widget) {
    if (!widget || !widget->isWindow()) return false;
    // Walking up the class chain makes a subclass of QMenu count as well. The namespace is cut off
    // first: "A::FlyoutPresenter" becomes "FlyoutPresenter", and a name without a colon stays
    // whole, since -1 + 1 is 0.
    for (const QMetaObject* mo = widget->metaObject(); mo; mo = mo->superClass()) {
        QString name = QString::fromLatin1(mo->className());
        name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
        if (name == QLatin1String("QMenu") || name == QLatin1String("FlyoutPresenter") ||
            name == QLatin1String("MenuFlyoutPresenter")) {
            return true;
        }
    }
    return false;
}

QPropertyAnimation* EntranceAnimations::RunningFade(const QWidget* widget) {
    if (!widget) return nullptr;
    // Direct children only, or a fade running on a nested widget would be taken for this widget's
    // own.
    return widget->findChild<QPropertyAnimation*>(QString::fromLatin1(kFadeName), Qt::FindDirectChildrenOnly);
}

bool EntranceAnimations::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // An application filter sees the events of all widgets, so the cheap type test comes before
    // any cast or property read.
    if (type != QEvent::Show && type != QEvent::DynamicPropertyChange) return false;
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (type == QEvent::Show) {
        if (IsPopupPresenter(widget)) {
            Fade(widget, PopupFadeMilliseconds);
            return false;
        }
        OnEntranceClassMaybeChanged(widget, true);
    } else if (static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == StyleClasses::PropertyName) {
        // A hidden widget passes false here, so its fade waits for the Show event.
        OnEntranceClassMaybeChanged(widget, widget->isVisible());
    }
    return false;
}

// Adding "appEntrance" to a shown widget finds an empty record, so it fades; hiding and showing it
// again finds an equal record, so it does not. Removing the class clears the record, and adding it
// once more fades again.
void EntranceAnimations::OnEntranceClassMaybeChanged(QWidget* widget, bool shown) {
    const QString entrance = EntranceClassOf(widget);
    const QString played = widget->property(kPlayedProperty).toString();
    if (entrance.isEmpty()) {
        if (!played.isEmpty()) widget->setProperty(kPlayedProperty, QVariant());
        return;
    }
    if (!shown || entrance == played) return;
    // This raises another property-change event, but under a different property name, which
    // eventFilter ignores, so the call does not recurse.
    widget->setProperty(kPlayedProperty, entrance);
    Fade(widget, DurationOf(entrance));
}

void EntranceAnimations::Fade(QWidget* widget, int milliseconds) {
    if (QPropertyAnimation* running = RunningFade(widget)) {
        // Stopping midway emits no finished signal, so the opacity effect stays on the widget and
        // is reused below. Deleting at once leaves the new animation as the only one RunningFade
        // can find.
        running->stop();
        delete running;
    }
    QObject* target = widget;
    QByteArray property = "windowOpacity";
    if (!widget->isWindow()) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
        if (widget->graphicsEffect() && (!effect || effect->objectName() != QLatin1String(kEffectName))) {
            return; // keep the widget's own effect; it appears without a fade
        }
        if (!effect) {
            effect = new QGraphicsOpacityEffect(widget);
            effect->setObjectName(QString::fromLatin1(kEffectName));
            widget->setGraphicsEffect(effect);
        }
        effect->setOpacity(0.0);
        target = effect;
        property = "opacity";
    } else {
        widget->setWindowOpacity(0.0);
    }
    // The widget is the parent even when the effect is the target: RunningFade searches the
    // widget's direct children, and the animation goes when the widget does.
    auto* animation = new QPropertyAnimation(target, property, widget);
    animation->setObjectName(QString::fromLatin1(kFadeName));
    animation->setDuration(milliseconds);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<QWidget> guard(widget);
    connect(animation, &QPropertyAnimation::finished, widget, [guard, animation] {
        if (!guard) return;
        if (!guard->isWindow()) {
            // At full opacity the effect changes nothing; dropping it spares every later paint.
            if (auto* effect = guard->graphicsEffect(); effect && effect->objectName() == QLatin1String(kEffectName)) {
                guard->setGraphicsEffect(nullptr);
            }
        }
        // deleteLater waits for the event loop. Without its name, the finished animation is no
        // longer reported by RunningFade in the meantime.
        animation->setObjectName(QString());
        animation->deleteLater();
    });
    animation->start();
}

} // namespace Lumo::PresentationServices
