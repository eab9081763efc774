#pragma once
// Defines `Class::NameProperty()`: the one descriptor of property `Name` of `Class`, built on its first
// call and kept for the life of the process. The remaining arguments go to MakeProperty (the getter,
// and the setter where the property may be written).
#include "Common/PropertyDescriptor.h"

#include <QString>

#include <string>

namespace Lumo::Controls::Charts::ViewModels {
// A view model's text as the views read it.
inline QString TextOf(const std::string& text) { return QString::fromStdString(text); }
} // namespace Lumo::Controls::Charts::ViewModels

#define ORRIVEL_DEFINE_DESCRIPTOR(Class, Name, ...)                                                                   \
    const ::Lumo::PropertyDescriptorPtr& Class::Name##Property() {                                                  \
        static const auto descriptor = ::Lumo::MakeProperty<Class>(#Name, __VA_ARGS__);                               \
        return descriptor;                                                                                            \
    }
