#pragma once
// The one way to declare a property that notifies its changes, for view models (QObjects, see
// Common/ObservableQObject.h) and for plain objects (presets, list rows) alike.
//
// Usage:
//   class Row : public Lumo::ObservableObject {            // or: public Lumo::ObservableQObject
//   public:
//       const QString& Name() const { return m_name; }
//       void SetName(QString value) {
//           if (SetProperty(m_name, std::move(value), "Name")) RaisePropertyChanged("DisplayName");
//       }
//       QString DisplayName() const;                    // computed: notified by whoever changes its inputs
//   private:
//       QString m_name;
//   };
// Subscribers hear the exact property name before (PropertyChanging) and after (PropertyChanged)
// the change; an empty name means "every property may have changed" (RaiseAllChanged). The names
// are part of the contract: bindings re-read only the property whose name they hear. Subscribe
// with an EventSubscription (Common/Event.h), which may safely outlive the object.
#include "Common/Event.h"

#include <string>
#include <utility>

namespace Lumo {

class INotifyPropertyChanged {
public:
    virtual ~INotifyPropertyChanged() = default;
    // Raised after a property changed, with the property's name ("" for all of them).
    virtual Event<std::string>& PropertyChanged() = 0;
};

class ObservableObject : public virtual INotifyPropertyChanged {
public:
    Event<std::string>& PropertyChanged() override { return m_propertyChanged; }
    // Raised before a property changes, with the property's name.
    Event<std::string>& PropertyChanging() { return m_propertyChanging; }

protected:
    ObservableObject() = default;
    ObservableObject(const ObservableObject&) = delete;
    ObservableObject& operator=(const ObservableObject&) = delete;

    // Stores `value` and notifies (changing, store, changed), only when it differs from what is
    // stored. True when it changed.
    template <class F, class V>
    bool SetProperty(F& field, V&& value, const std::string& name) {
        if (field == value) return false;
        m_propertyChanging.Raise(name);
        field = std::forward<V>(value);
        m_propertyChanged.Raise(name);
        return true;
    }

    // For computed properties and for a setter that refuses a value: a refusal raises the changed
    // notification alone, so that a bound editor shows the stored value again.
    void RaisePropertyChanging(const std::string& name) { m_propertyChanging.Raise(name); }
    void RaisePropertyChanged(const std::string& name) { m_propertyChanged.Raise(name); }
    // Every property may have changed (a reload): bindings re-read everything.
    void RaiseAllChanged() { m_propertyChanged.Raise(std::string()); }

private:
    Event<std::string> m_propertyChanging;
    Event<std::string> m_propertyChanged;
};

} // namespace Lumo
