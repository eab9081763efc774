#pragma once
// Binding a widget property to a view-model property path (one-way, two-way, or to the source).
//
// Usage:
//   using namespace Lumo::PresentationServices;
//   // one-way: the label shows vm->Title() and follows its "Title" notifications
//   Binding::Bind(BindingTarget::Property(label, "text"), QVariant::fromValue(vm), {TitleProperty()});
//   // two-way through a path; the box writes on editingFinished, not on every keystroke
//   Binding::Bind(BindingTarget::Property(rateBox, "value", SIGNAL(editingFinished())),
//                 QVariant::fromValue(vm), {DirectionSettingsProperty(), UserKeyRateProperty()},
//                 {.Mode = BindingMode::TwoWay});
//   // a widget property Qt does not expose as one (a drop-down's selected item)
//   Binding::Bind(BindingTarget::Custom(combo, write, read, watch), source, path, {.Mode = BindingMode::TwoWay});
//
// Behaviour (see Common/PropertyPathObserver.h for the path itself):
// - The widget gets the path's value when the binding is made and after every notification that
//   carries the name of a property on the path (or an empty name). With no value (a null step,
//   a getter that threw) it gets `Fallback`, or the property type's default when none is given.
// - A two-way or to-source binding writes the widget's value when its change signal fires, then
//   reads the source back and puts the stored value into the widget: a coercing setter shows its
//   coerced value, and a refused write (no setter, nothing for a required value, a wrong type, a
//   converter or setter that throws) leaves the source unchanged and the widget showing it. Refusals
//   are logged at Warning through `Logger`; nothing is thrown into the event loop.
// - The binding is a child of the target and ends with it; the view model may outlive the view.
// - Order: a binding writes its widget when it is made, and notifications reach bindings in the
//   order they were made, so making the bindings in the order the view states ("IsEnabled", then
//   the items, then the selection, then the text) is how that order is expressed.
// UI thread only.
#include "Common/Logging.h"
#include "Common/PropertyDescriptor.h"
#include "Common/PropertyPathObserver.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace Lumo::PresentationServices {

enum class BindingMode {
    OneWay,          // source -> widget
    TwoWay,          // source -> widget, and the widget's changes -> source
    OneWayToSource,  // the widget's value -> source (when made and on every change)
};

// How a binding reads, writes and watches one property of one target object.
struct BindingTarget {
    QPointer<QObject> Object;
    std::function<void(const QVariant& value)> Write;
    // Two-way and to-source only.
    std::function<QVariant()> Read;
    // Connects `changed` to the target's change signal (two-way and to-source only).
    std::function<QMetaObject::Connection(QObject* context, std::function<void()> changed)> Watch;

    // A Qt property of the object ("text", "checked", "value", "enabled", "currentIndex", "toolTip").
    // Its changes are watched through `changeSignal` (a SIGNAL(...) text) when given, else through
    // the property's NOTIFY signal. An unknown property is an ArgumentException.
    static BindingTarget Property(QObject* object, const char* property, const char* changeSignal = nullptr);
    static BindingTarget Custom(QObject* object, std::function<void(const QVariant&)> write,
                                std::function<QVariant()> read = nullptr,
                                std::function<QMetaObject::Connection(QObject*, std::function<void()>)> watch = nullptr);
};

struct BindingOptions {
    BindingMode Mode = BindingMode::OneWay;
    // Source value -> widget value, and back (may throw to refuse). None: the value as it is.
    std::function<QVariant(const QVariant&)> ToTarget;
    std::function<QVariant(const QVariant&)> ToSource;
    // What the widget shows while the path has no value; invalid: the property type's default.
    QVariant Fallback;
    std::shared_ptr<Logging::ILogger> Logger;
};

class Binding : public QObject {
    Q_OBJECT
public:
    // Makes the binding and applies it at once. Returns it (owned by the target); the result may be
    // ignored. A target without Read/Watch given a two-way mode is an ArgumentException.
    static Binding* Bind(BindingTarget target, QVariant source, std::vector<PropertyDescriptorPtr> path,
                         BindingOptions options = {});

    // Writes the widget's current value to the source now and reads it back (a cleared box that
    // commits "no value").
    void UpdateSource();
    // Re-reads the whole path.
    void UpdateTarget();
    const PropertyPathObserver& Path() const { return *m_path; }

private slots:
    void OnTargetChanged();

private:
    Binding(BindingTarget target, QVariant source, std::vector<PropertyDescriptorPtr> path, BindingOptions options);
    void PushToTarget(const QVariant& value);

    BindingTarget m_target;
    BindingOptions m_options;
    std::shared_ptr<Logging::ILogger> m_logger;
    std::unique_ptr<PropertyPathObserver> m_path;
    bool m_pushing = false;  // writing the widget: its change signal is ours, not the user's
};

} // namespace Lumo::PresentationServices
