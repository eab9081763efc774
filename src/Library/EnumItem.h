#pragma once
// An enumeration value with its display text, as drop-downs list it.
#include "Library/EnumExtensions.h"

#include <string>

namespace Lumo::Library::Enums {

template <TabledEnum T> class EnumItem {
public:
    // The display text is computed here, once.
    explicit EnumItem(T value) : m_name(EnumExtensions::GetDescription(value)), m_value(value) {}

    const std::string& Name() const noexcept { return m_name; }
    T Value() const noexcept { return m_value; }

    friend bool operator==(const EnumItem&, const EnumItem&) = default;

private:
    std::string m_name;
    T m_value;
};

} // namespace Lumo::Library::Enums
