/*
 * Supplies the observable objects that the binding tests watch, together with the descriptors that
 * make up a binding path. A path starts at a Root, follows SettingsProperty to its current
 * Settings and ends at one of that object's properties. The setters announce changes under the
 * same names the descriptors carry, and a binding can match the two only while those strings
 * agree.
 */
#pragma once
// Small view models for the binding tests: a root whose Settings object can be replaced at run
// time, and settings with a coercing setter, a required number, an optional number, a read-only
// text and a getter that fails.
#include "Common/Exceptions.h"
#include "Common/ObservableQObject.h"
#include "Common/PropertyDescriptor.h"

#include <QString>

#include <algorithm>
#include <optional>

namespace BindingTestModels {

class Settings : public Lumo::ObservableQObject {
public:
    double Rate() const { return m_rate; }
    // Coerces into [0.5, 10], like a technique editor's clamped value.
    void SetRate(double value) { SetProperty(m_rate, std::clamp(value, 0.5, 10.0), "Rate"); }
    int MaxYears() const { return m_maxYears; }
    void SetMaxYears(int value) { SetProperty(m_maxYears, value, "MaxYears"); }
    std::optional<double> Orb() const { return m_orb; }
    // An empty optional is a valid value here, whereas MaxYears takes a plain int and has no way
    // to hold "nothing".
    void SetOrb(std::optional<double> value) { SetProperty(m_orb, value, "Orb"); }
    const QString& Title() const { return m_title; }
    void ChangeTitle(QString value) { SetProperty(m_title, std::move(value), "Title"); }
    QString Broken() const { throw Lumo::InvalidOperationException("the getter failed"); }
    // Raises the notification without changing a value, so a test can count the reads that the
    // name alone causes.
    void Announce(const std::string& name) { RaisePropertyChanged(name); }

private:
    double m_rate = 1.0;
    int m_maxYears = 100;
    std::optional<double> m_orb = 2.5;
    QString m_title = "Primary Directions";
};

class Root : public Lumo::ObservableQObject {
public:
    Settings* CurrentSettings() const { return m_settings; }
    // The pointer is not owned and may be null. The change is announced as "Settings", not under
    // the accessor's name.
    void SetCurrentSettings(Settings* value) { SetProperty(m_settings, value, "Settings"); }
    void Announce(const std::string& name) { RaisePropertyChanged(name); }

private:
    Settings* m_settings = nullptr;
};

// The descriptor is built on the first call and then shared by all callers, as are the ones below.
inline const Lumo::PropertyDescriptorPtr& SettingsProperty() {
    static const auto d = Lumo::MakeProperty<Root>("Settings", &Root::CurrentSettings);
    return d;
}
inline const Lumo::PropertyDescriptorPtr& RateProperty() {
    static const auto d = Lumo::MakeProperty<Settings>("Rate", &Settings::Rate, &Settings::SetRate);
    return d;
}
inline const Lumo::PropertyDescriptorPtr& MaxYearsProperty() {
    static const auto d = Lumo::MakeProperty<Settings>("MaxYears", &Settings::MaxYears, &Settings::SetMaxYears);
    return d;
}
inline const Lumo::PropertyDescriptorPtr& OrbProperty() {
    static const auto d = Lumo::MakeProperty<Settings>("Orb", &Settings::Orb, &Settings::SetOrb);
    return d;
}
// Built without a setter although ChangeTitle exists, so writing through this descriptor is
// refused while the title can still change and notify.
inline const Lumo::PropertyDescriptorPtr& TitleProperty() {
    static const auto d = Lumo::MakeProperty<Settings>("Title", &Settings::Title);
    return d;
}
inline const Lumo::PropertyDescriptorPtr& BrokenProperty() {
    static const auto d = Lumo::MakeProperty<Settings>("Broken", &Settings::Broken);
    return d;
}

} // namespace BindingTestModels
