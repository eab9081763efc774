#pragma once
// Read-only collections that compare by content, so that two appearances whose lists and maps hold
// equal entries compare equal. Element equality is the element type's own (for shared brushes, the
// brushes' values).
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace Lumo::Controls::Charts::Layout {

namespace Detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Equality of one element: shared pointers by their pointees' values, everything else by ==.
template <class T>
bool ElementsEqual(const T& a, const T& b) {
    if constexpr (IsSharedPtr<T>::value) {
        if (a == b) return true;
        return a && b && *a == *b;
    } else {
        return a == b;
    }
}

inline std::size_t CombineHash(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace Detail

// Order matters; the hash combines the element hashes in order.
template <class T, class Hash = std::hash<T>>
class EquatableList {
public:
    EquatableList() : m_items(std::make_shared<const std::vector<T>>()) {}
    explicit EquatableList(std::vector<T> items) : m_items(std::make_shared<const std::vector<T>>(std::move(items))) {}

    std::size_t Count() const noexcept { return m_items->size(); }
    const T& operator[](std::size_t index) const { return m_items->at(index); }
    auto begin() const noexcept { return m_items->begin(); }
    auto end() const noexcept { return m_items->end(); }
    const std::vector<T>& Items() const noexcept { return *m_items; }

    // Equal to any list of the same count whose elements are equal pairwise in order.
    bool Equals(const std::vector<T>& other) const {
        if (m_items->size() != other.size()) return false;
        for (std::size_t i = 0; i < other.size(); ++i)
            if (!Detail::ElementsEqual((*m_items)[i], other[i])) return false;
        return true;
    }
    friend bool operator==(const EquatableList& a, const EquatableList& b) {
        return a.m_items == b.m_items || a.Equals(*b.m_items);
    }

    std::size_t HashCode() const {
        std::size_t hash = 17;
        for (const T& item : *m_items) hash = Detail::CombineHash(hash, Hash{}(item));
        return hash;
    }

private:
    std::shared_ptr<const std::vector<T>> m_items;
};

// Order does not matter; the hash is the exclusive-or over the entries of each entry's combined hash.
template <class K, class V, class VHash = std::hash<V>>
class EquatableDictionary {
public:
    EquatableDictionary() : m_items(std::make_shared<const std::map<K, V>>()) {}
    explicit EquatableDictionary(std::map<K, V> items)
        : m_items(std::make_shared<const std::map<K, V>>(std::move(items))) {}
    // Wraps a map that is shared, not copied.
    explicit EquatableDictionary(std::shared_ptr<const std::map<K, V>> items)
        : m_items(items ? std::move(items) : std::make_shared<const std::map<K, V>>()) {}

    std::size_t Count() const noexcept { return m_items->size(); }
    bool TryGetValue(const K& key, V& value) const {
        auto it = m_items->find(key);
        if (it == m_items->end()) return false;
        value = it->second;
        return true;
    }
    auto begin() const noexcept { return m_items->begin(); }
    auto end() const noexcept { return m_items->end(); }

    bool Equals(const std::map<K, V>& other) const {
        if (m_items->size() != other.size()) return false;
        for (const auto& [key, value] : *m_items) {
            auto it = other.find(key);
            if (it == other.end() || !Detail::ElementsEqual(value, it->second)) return false;
        }
        return true;
    }
    friend bool operator==(const EquatableDictionary& a, const EquatableDictionary& b) {
        return a.m_items == b.m_items || a.Equals(*b.m_items);
    }

    std::size_t HashCode() const {
        std::size_t hash = 0;
        for (const auto& [key, value] : *m_items)
            hash ^= Detail::CombineHash(std::hash<K>{}(key), VHash{}(value));
        return hash;
    }

private:
    std::shared_ptr<const std::map<K, V>> m_items;
};

} // namespace Lumo::Controls::Charts::Layout
