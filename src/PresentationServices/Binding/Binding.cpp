/*
 * Keeps a property of a target object and a view-model property path in step. A change on the path
 * runs through PushToTarget into the target's Write function; a change signal of the target runs
 * through OnTargetChanged and UpdateSource into the path. The m_pushing flag separates the two
 * directions, so a signal caused by the binding's own write is not taken for user input.
 * Conversion and write failures on the target side are logged, not thrown to the caller.
 */
#include "PresentationServices/Binding/Binding.h"

#include "PresentationServices/Binding/DescriptorUse.h"

#include "Common/Exceptions.h"
#include "Common/LastResortHooks.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace Lumo::PresentationServices {

BindingTarget BindingTarget::Property(QObject* object, const char* property, const char* changeSignal) {
    if (!object) throw ArgumentNullException("Value cannot be null. (Parameter 'object')", "object");
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(property);
    if (index < 0)
        throw ArgumentException(std::string("The object has no property '") + property + "'", "property");
    const QMetaProperty metaProperty = meta->property(index);
    QMetaMethod signal = metaProperty.notifySignal();
    if (changeSignal) {
        // SIGNAL(x) texts carry a leading code digit.
        const char* name = (*changeSignal >= '0' && *changeSignal <= '9') ? changeSignal + 1 : changeSignal;
        // The lookup compares normalised text, so "valueChanged( int )" has to become
        // "valueChanged(int)" first.
        const int signalIndex = meta->indexOfSignal(QMetaObject::normalizedSignature(name).constData());
        if (signalIndex < 0)
            throw ArgumentException(std::string("The object has no signal '") + name + "'", "changeSignal");
        signal = meta->method(signalIndex);
    }
    BindingTarget target;
    target.Object = object;
    // The functions below capture this guarded pointer, so a call after the object's destruction
    // does nothing.
    QPointer<QObject> guarded = object;
    target.Write = [guarded, metaProperty](const QVariant& value) {
        if (!guarded) return;
        QVariant toWrite = value;
        // An invalid variant means no value; it becomes the property type's default, such as an
        // empty string for QString or 0 for int.
        if (!toWrite.isValid()) toWrite = QVariant(metaProperty.metaType());
        // write() returns false when the value cannot be converted. PushToTarget catches and logs
        // the exception.
        if (!metaProperty.write(guarded.data(), toWrite))
            throw InvalidCastException(std::string("The value does not fit the widget property ") + metaProperty.name());
    };
    target.Read = [guarded, metaProperty]() -> QVariant {
        return guarded ? metaProperty.read(guarded.data()) : QVariant();
    };
    // Without a usable signal Watch stays empty, and Bind then refuses the target for any mode but
    // OneWay.
    if (signal.isValid()) {
        // The context is the binding; its slot OnTargetChanged() takes the signal whatever its arguments.
        target.Watch = [guarded, signal](QObject* context, std::function<void()>) -> QMetaObject::Connection {
            if (!guarded || !context) return {};
            const QMetaObject* contextMeta = context->metaObject();
            const QMetaMethod slot = contextMeta->method(contextMeta->indexOfSlot("OnTargetChanged()"));
            // This connect overload takes two meta-methods and no functor, so the callback
            // argument goes unused and the context must have a slot named OnTargetChanged().
            return QObject::connect(guarded.data(), signal, context, slot);
        };
    }
    return target;
}

// Read and watch may be empty here; Bind checks them once the mode is known.
BindingTarget BindingTarget::Custom(QObject* object, std::function<void(const QVariant&)> write,
                                    std::function<QVariant()> read,
                                    std::function<QMetaObject::Connection(QObject*, std::function<void()>)> watch) {
    if (!object) throw ArgumentNullException("Value cannot be null. (Parameter 'object')", "object");
    if (!write) throw ArgumentNullException("Value cannot be null. (Parameter 'write')", "write");
    BindingTarget target;
    target.Object = object;
    target.Write = std::move(write);
    target.Read = std::move(read);
    target.Watch = std::move(watch);
    return target;
}

Binding* Binding::Bind(BindingTarget target, QVariant source, std::vector<PropertyDescriptorPtr> path,
                       BindingOptions options) {
    if (!target.Object) throw ArgumentNullException("Value cannot be null. (Parameter 'target')", "target");
    if (options.Mode != BindingMode::OneWay && (!target.Read || !target.Watch))
        throw ArgumentException("A two-way or to-source binding needs a target it can read and watch.", "target");
    // Recorded before the next statement moves the path away.
    DescriptorUse::Record(path);
    auto* binding = new Binding(std::move(target), std::move(source), std::move(path), std::move(options));
    return binding;
}

// The order of initialisation matters: the base takes the parent from target before m_target moves
// it, and m_logger must be ready before m_path receives it.
Binding::Binding(BindingTarget target, QVariant source, std::vector<PropertyDescriptorPtr> path, BindingOptions options)
    : QObject(target.Object.data()), m_target(std::move(target)), m_options(std::move(options)),
      m_logger(m_options.Logger ? m_options.Logger : Logging::NullLogger::Instance()),
      m_path(std::make_unique<PropertyPathObserver>(std::move(source), std::move(path), m_logger)) {
    // Set before Start(), so the first value already reaches the target. A OneWayToSource binding
    // gets no callback, so nothing on the path is pushed to its target.
    if (m_options.Mode != BindingMode::OneWayToSource)
        m_path->SetOnChanged([this](const QVariant& value) { PushToTarget(value); });
    if (m_target.Watch && m_options.Mode != BindingMode::OneWay) m_target.Watch(this, [this] { OnTargetChanged(); });
    m_path->Start();
    if (m_options.Mode == BindingMode::OneWayToSource) UpdateSource();
}

void Binding::PushToTarget(const QVariant& value) {
    if (!m_target.Object) return;
    // The old flag is restored rather than cleared because pushes can nest: an inner push ending
    // with false would make the outer one's remaining signals look like user input.
    const bool wasPushing = m_pushing;
    m_pushing = true;
    try {
        // The fallback is shown as it is; ToTarget converts only real source values.
        QVariant shown = m_path->HasValue() ? value : m_options.Fallback;
        if (m_path->HasValue() && m_options.ToTarget) shown = m_options.ToTarget(value);
        m_target.Write(shown);
    } catch (...) {
        m_logger->LogWarning(std::current_exception(), "Binding {Path} could not update its target",
                             m_path->PathText());
    }
    m_pushing = wasPushing;
}

// Called from a signal, where an exception must not escape into Qt, so whatever UpdateSource lets
// through goes to the last-resort hook.
void Binding::OnTargetChanged() {
    if (m_pushing) return;
    try {
        UpdateSource();
    } catch (...) {
        LastResortHooks::ReportUnhandledException(std::current_exception());
    }
}

// Does nothing for a OneWay binding, even when called directly. A ToSource that throws refuses the
// value, and the source is left unwritten.
void Binding::UpdateSource() {
    if (!m_target.Read || m_options.Mode == BindingMode::OneWay) return;
    QVariant value;
    try {
        value = m_target.Read();
        if (m_options.ToSource) value = m_options.ToSource(value);
    } catch (...) {
        m_logger->LogWarning(std::current_exception(), "Binding {Path} could not convert the value of its target",
                             m_path->PathText());
        m_path->Refresh();  // put the stored value back
        return;
    }
    m_path->Write(value);  // reads back and pushes the stored value
}

void Binding::UpdateTarget() { m_path->Refresh(); }

} // namespace Lumo::PresentationServices
