#pragma once
// Typed accessors of one property of one class, for bindings: a getter, an optional setter, the
// property's exact name and its declared type. Values cross the accessor boxed in a QVariant; the
// accessor itself is typed, so nothing is looked up by name at run time.
//
// Boxing (getter results and setter arguments):
//   pointer / shared_ptr   a null pointer is "nothing" (an invalid QVariant)
//   std::optional<U>       empty is nothing, else the U itself
//   QVariant               passed as it is (a property that takes any value)
//   anything else          QVariant::fromValue(value)
// A setter takes only what the property's type allows: nothing or an object of the class for a
// pointer; nothing or exactly a U for an optional; exactly the type for a plain value (nothing is a
// NullReferenceException, another type an InvalidCastException); nothing for a text means empty.
// A descriptor without setter refuses every write with NotSupportedException ("Property Name
// doesn't have a setter"). A refused write leaves the property untouched: the setter is not called.
//
// Sources are boxed the same way: a T*, a shared_ptr<T>, or for QObject classes a pointer to any
// subclass; anything else is an InvalidCastException.
//
// Usage: one descriptor per property, built once, shared by every binding and never replaced:
//   const Lumo::PropertyDescriptorPtr& OrbProperty() {
//       static const auto descriptor =
//           Lumo::MakeProperty<AspectSettingItemViewModel>("Orb", &AspectSettingItemViewModel::Orb,
//                                                          &AspectSettingItemViewModel::SetOrb);
//       return descriptor;
//   }
//   MakeProperty<T>("IsLocked", [](const T&) { return false; });       // read-only, getter as a lambda
#include "Common/Exceptions.h"
#include "Common/ObservableObject.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace Lumo {

class PropertyDescriptor {
public:
    using Getter = std::function<QVariant(const QVariant& source)>;
    using Setter = std::function<void(const QVariant& source, const QVariant& value)>;
    using NotifierOf = std::function<INotifyPropertyChanged*(const QVariant& source)>;

    PropertyDescriptor(QString name, QMetaType propertyType, Getter getter, Setter setter, NotifierOf notifier)
        : m_name(std::move(name)), m_propertyType(propertyType), m_getter(std::move(getter)),
          m_setter(std::move(setter)), m_notifier(std::move(notifier)) {}

    // The property's name as declared ("SelectedItem"), matched against change notifications.
    const QString& Name() const noexcept { return m_name; }
    // The property's declared type, generic arguments closed.
    QMetaType PropertyType() const noexcept { return m_propertyType; }
    bool CanGet() const noexcept { return static_cast<bool>(m_getter); }
    bool CanSet() const noexcept { return static_cast<bool>(m_setter); }

    QVariant GetValue(const QVariant& source) const {
        if (!m_getter) throw NotSupportedException("Property " + m_name.toStdString() + " doesn't have a getter");
        return m_getter(source);
    }
    void SetValue(const QVariant& source, const QVariant& value) const {
        if (!m_setter) throw NotSupportedException("Property " + m_name.toStdString() + " doesn't have a setter");
        m_setter(source, value);
    }
    // The source's change notifications, when its class raises them; else null.
    INotifyPropertyChanged* NotifierOfSource(const QVariant& source) const {
        return m_notifier ? m_notifier(source) : nullptr;
    }

private:
    QString m_name;
    QMetaType m_propertyType;
    Getter m_getter;
    Setter m_setter;
    NotifierOf m_notifier;
};

using PropertyDescriptorPtr = std::shared_ptr<const PropertyDescriptor>;

namespace Boxing {

template <class T> struct IsOptional : std::false_type {};
template <class U> struct IsOptional<std::optional<U>> : std::true_type { using Inner = U; };
template <class T> struct IsSharedPtr : std::false_type {};
template <class U> struct IsSharedPtr<std::shared_ptr<U>> : std::true_type { using Inner = U; };

// Nothing: an invalid QVariant, or one holding a null pointer.
inline bool IsNothing(const QVariant& value) {
    if (!value.isValid()) return true;
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<std::nullptr_t>()) return true;
    if (type.flags() & (QMetaType::IsPointer | QMetaType::PointerToQObject)) return value.isNull();
    return false;
}

// The object a boxed source or value points to, when it is a T; null otherwise.
template <class T>
T* ObjectOf(const QVariant& value) {
    if (IsNothing(value)) return nullptr;
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<T*>()) return value.value<T*>();
    if (type == QMetaType::fromType<const T*>()) return const_cast<T*>(value.value<const T*>());
    if (type == QMetaType::fromType<std::shared_ptr<T>>()) return value.value<std::shared_ptr<T>>().get();
    if constexpr (std::is_base_of_v<QObject, T>) {
        if (type.flags() & QMetaType::PointerToQObject) return dynamic_cast<T*>(value.value<QObject*>());
    }
    if constexpr (std::is_polymorphic_v<T>) {
        if (type == QMetaType::fromType<ObservableObject*>()) return dynamic_cast<T*>(value.value<ObservableObject*>());
        if (type == QMetaType::fromType<INotifyPropertyChanged*>())
            return dynamic_cast<T*>(value.value<INotifyPropertyChanged*>());
    }
    return nullptr;
}

// The source of an accessor of class T: fails with InvalidCastException for anything else.
template <class T>
T& SourceOf(const QVariant& source, const QString& property) {
    if (IsNothing(source))
        throw NullReferenceException("No object to read " + property.toStdString() + " from");
    if (T* object = ObjectOf<T>(source)) return *object;
    throw InvalidCastException(std::string("Unable to cast an object of type '") + source.metaType().name() +
                               "' to the declaring type of " + property.toStdString());
}

template <class V>
QVariant Box(const V& value) {
    if constexpr (std::is_same_v<V, QVariant>) {
        return value;
    } else if constexpr (std::is_pointer_v<V>) {
        return value ? QVariant::fromValue(value) : QVariant();
    } else if constexpr (IsSharedPtr<V>::value) {
        return value ? QVariant::fromValue(value) : QVariant();
    } else if constexpr (IsOptional<V>::value) {
        return value ? QVariant::fromValue(*value) : QVariant();
    } else {
        return QVariant::fromValue(value);
    }
}

template <class V>
V Unbox(const QVariant& value, const QString& property) {
    auto wrongType = [&] {
        return InvalidCastException(std::string("Unable to cast a value of type '") +
                                    (value.isValid() ? value.metaType().name() : "null") + "' to the type of " +
                                    property.toStdString());
    };
    if constexpr (std::is_same_v<V, QVariant>) {
        return value;
    } else if constexpr (std::is_pointer_v<V>) {
        using U = std::remove_cv_t<std::remove_pointer_t<V>>;
        if (IsNothing(value)) return nullptr;
        if (U* object = ObjectOf<U>(value)) return object;
        throw wrongType();
    } else if constexpr (IsSharedPtr<V>::value) {
        if (IsNothing(value)) return nullptr;
        if (value.metaType() == QMetaType::fromType<V>()) return value.value<V>();
        throw wrongType();
    } else if constexpr (IsOptional<V>::value) {
        using U = typename IsOptional<V>::Inner;
        if (IsNothing(value)) return std::nullopt;
        if (value.metaType() == QMetaType::fromType<U>()) return value.value<U>();
        throw wrongType();
    } else if constexpr (std::is_same_v<V, QString> || std::is_same_v<V, std::string>) {
        if (IsNothing(value)) return V();
        if (value.metaType() == QMetaType::fromType<V>()) return value.value<V>();
        throw wrongType();
    } else {
        if (IsNothing(value))
            throw NullReferenceException("No value was given for " + property.toStdString() + ", which requires one");
        if (value.metaType() == QMetaType::fromType<V>()) return value.value<V>();
        throw wrongType();
    }
}

} // namespace Boxing

// Builds a descriptor of property `name` of class T. `getter` is a member function or a callable
// taking a `const T&` (or `T&`); `setter`, when given, a member function or callable taking the
// object and the new value. The property's type is the getter's result type, decayed.
template <class T, class G, class S = std::nullptr_t>
PropertyDescriptorPtr MakeProperty(QString name, G getter, S setter = nullptr) {
    using V = std::decay_t<std::invoke_result_t<G&, T&>>;
    PropertyDescriptor::Getter get = [getter, name](const QVariant& source) -> QVariant {
        T& object = Boxing::SourceOf<T>(source, name);
        return Boxing::Box<V>(std::invoke(getter, object));
    };
    PropertyDescriptor::Setter set;
    if constexpr (!std::is_same_v<S, std::nullptr_t>) {
        set = [setter, name](const QVariant& source, const QVariant& value) {
            T& object = Boxing::SourceOf<T>(source, name);
            V converted = Boxing::Unbox<V>(value, name);  // before the write: a refusal changes nothing
            std::invoke(setter, object, std::move(converted));
        };
    }
    PropertyDescriptor::NotifierOf notifier;
    if constexpr (std::is_base_of_v<INotifyPropertyChanged, T>) {
        notifier = [](const QVariant& source) -> INotifyPropertyChanged* {
            T* object = Boxing::ObjectOf<T>(source);
            return object ? static_cast<INotifyPropertyChanged*>(object) : nullptr;
        };
    }
    return std::make_shared<const PropertyDescriptor>(std::move(name), QMetaType::fromType<V>(), std::move(get),
                                                      std::move(set), std::move(notifier));
}

} // namespace Lumo
