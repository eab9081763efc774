#pragma once
// Failure messages show the chart library's records by their text form.
#include <concepts>
#include <ostream>
#include <string>

namespace Lumo::Controls::Charts {

template <class T>
requires requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string>;
}
void PrintTo(const T& value, std::ostream* os) {
    *os << value.ToString();
}

} // namespace Lumo::Controls::Charts
