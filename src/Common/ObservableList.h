#pragma once
// A list that tells its subscribers about every change: insertions, removals, replacements and
// resets (a clear). Views follow it to keep their rows in step without re-reading the whole list.
// The list itself takes no lock; an owner that shares it between threads guards it.
#include "Common/Event.h"
#include "Common/Exceptions.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Lumo {

enum class ListChangeAction { Add = 0, Remove = 1, Replace = 2, Reset = 3 };

// One change. `Index` is where it happened (unused for a reset); `OldItems` are the removed or
// replaced items, `NewItems` the added or replacing ones.
template <class T>
struct ListChange {
    ListChangeAction Action = ListChangeAction::Reset;
    std::size_t Index = 0;
    std::vector<T> OldItems;
    std::vector<T> NewItems;
};

template <class T>
class ObservableList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    ObservableList() = default;
    ObservableList(const ObservableList&) = delete;
    ObservableList& operator=(const ObservableList&) = delete;

    // Raised synchronously on the thread that makes the change, after the change.
    Event<ListChange<T>> CollectionChanged;

    std::size_t Count() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }
    const T& operator[](std::size_t index) const { return At(index); }
    const T& At(std::size_t index) const {
        if (index >= m_items.size())
            throw ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the collection.", "index");
        return m_items[index];
    }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    // A copy of the current items.
    std::vector<T> ToVector() const { return m_items; }

    void Add(T item) { Insert(m_items.size(), std::move(item)); }

    void Insert(std::size_t index, T item) {
        if (index > m_items.size())
            throw ArgumentOutOfRangeException("Index must be within the bounds of the List.", "index");
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), item);
        CollectionChanged.Raise(ListChange<T>{ListChangeAction::Add, index, {}, {std::move(item)}});
    }

    void RemoveAt(std::size_t index) {
        if (index >= m_items.size())
            throw ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the collection.", "index");
        T old = std::move(m_items[index]);
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
        CollectionChanged.Raise(ListChange<T>{ListChangeAction::Remove, index, {std::move(old)}, {}});
    }

    // Removes the first item equal to `item`; false when there is none.
    bool Remove(const T& item) {
        auto index = IndexOf(item);
        if (index == npos) return false;
        RemoveAt(index);
        return true;
    }

    void Replace(std::size_t index, T item) {
        if (index >= m_items.size())
            throw ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the collection.", "index");
        T old = std::exchange(m_items[index], item);
        CollectionChanged.Raise(ListChange<T>{ListChangeAction::Replace, index, {std::move(old)}, {std::move(item)}});
    }

    void Clear() {
        m_items.clear();
        CollectionChanged.Raise(ListChange<T>{ListChangeAction::Reset, 0, {}, {}});
    }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t IndexOf(const T& item) const {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i] == item) return i;
        return npos;
    }

private:
    std::vector<T> m_items;
};

} // namespace Lumo
