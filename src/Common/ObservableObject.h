#pragma once
// Property-change notifications for objects that are not QObjects (presets, list rows): subscribers
// hear the property's name before and after a change.
#include "Common/Event.h"

#include <string>
#include <utility>

namespace Lumo {

class INotifyPropertyChanged {
public:
    virtual ~INotifyPropertyChanged() = default;
    // Raised after a property changed, with the property's name.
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

    // Stores `value` and notifies, only when it differs from what is stored. True when it changed.
    template <class F, class V>
    bool SetProperty(F& field, V&& value, const std::string& name) {
        if (field == value) return false;
        m_propertyChanging.Raise(name);
        field = std::forward<V>(value);
        m_propertyChanged.Raise(name);
        return true;
    }

private:
    Event<std::string> m_propertyChanging;
    Event<std::string> m_propertyChanged;
};

} // namespace Lumo
