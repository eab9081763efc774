#pragma once
// An item that drop-downs show by its name.
#include <concepts>
#include <string>
#include <type_traits>

namespace Lumo::Library::Interfaces {

class INamedItem {
public:
    virtual ~INamedItem() = default;
    // The text shown for the item; empty when the item has no name.
    virtual std::string Name() const = 0;

protected:
    INamedItem() = default;
    INamedItem(const INamedItem&) = default;
    INamedItem& operator=(const INamedItem&) = default;
};

// Anything a drop-down can name: an INamedItem, or a plain value record with a public `Name` text
// member (such as Body, which stays a simple aggregate value rather than carrying a vtable).
template <class T>
concept NamedItem = std::derived_from<T, INamedItem> || requires(const T& item) {
    { item.Name } -> std::convertible_to<std::string>;
};

template <NamedItem T> std::string ItemName(const T& item) {
    if constexpr (std::derived_from<T, INamedItem>)
        return item.Name();
    else
        return std::string(item.Name);
}

} // namespace Lumo::Library::Interfaces
