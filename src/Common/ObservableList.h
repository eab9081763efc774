#pragma once
// A list that tells its subscribers about every change: insertions, removals, replacements, moves
// and resets (a clear). Views follow it to keep their rows in step without re-reading the whole list.
// A range appended or a set of items removed comes as one notification per contiguous block, so a
// view of 10,000 rows follows an import or a deletion in one step instead of one per row.
// The list itself takes no lock; an owner that shares it between threads guards it.
#include "Common/Event.h"
#include "Common/Exceptions.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace Lumo {

enum class ListChangeAction { Add = 0, Remove = 1, Replace = 2, Reset = 3, Move = 4 };

// One change. `Index` is where it happened (unused for a reset; for a move, where the item now
// is); `OldItems` are the removed or replaced items, `NewItems` the added or replacing ones (a move
// carries the moved item in both); `OldIndex` is where a moved item was.
template <class T>
struct ListChange {
    ListChangeAction Action = ListChangeAction::Reset;
    std::size_t Index = 0;
    std::vector<T> OldItems;
    std::vector<T> NewItems;
    std::size_t OldIndex = 0;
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

    // Appends the items with one notification; nothing (and no notification) for none.
    void AddRange(std::vector<T> items) {
        if (items.empty()) return;
        const std::size_t index = m_items.size();
        m_items.insert(m_items.end(), items.begin(), items.end());
        CollectionChanged.Raise(ListChange<T>{ListChangeAction::Add, index, {}, std::move(items)});
    }

    // Removes every item for which `remove` answers true, with one notification per contiguous block,
    // the last block first (each notification's index stays valid for a subscriber that applies
    // them in order). Gives the number removed.
    template <class Predicate>
    std::size_t RemoveWhere(Predicate remove) {
        std::size_t removed = 0;
        std::size_t end = m_items.size();
        while (end > 0) {
            if (!remove(std::as_const(m_items[end - 1]))) {
                --end;
                continue;
            }
            std::size_t begin = end - 1;
            while (begin > 0 && remove(std::as_const(m_items[begin - 1]))) --begin;
            const auto first = m_items.begin() + static_cast<std::ptrdiff_t>(begin);
            const auto last = m_items.begin() + static_cast<std::ptrdiff_t>(end);
            std::vector<T> old(std::make_move_iterator(first), std::make_move_iterator(last));
            m_items.erase(first, last);
            removed += old.size();
            CollectionChanged.Raise(ListChange<T>{ListChangeAction::Remove, begin, std::move(old), {}});
            end = begin;
        }
        return removed;
    }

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

    // Moves the item at `from` so that it ends at `to`, with one notification (none when both are
    // equal). The items between shift by one place.
    void Move(std::size_t from, std::size_t to) {
        if (from >= m_items.size() || to >= m_items.size())
            throw ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the collection.",
                                              from >= m_items.size() ? "oldIndex" : "newIndex");
        if (from == to) return;
        const auto first = m_items.begin();
        if (from < to)
            std::rotate(first + static_cast<std::ptrdiff_t>(from), first + static_cast<std::ptrdiff_t>(from) + 1,
                        first + static_cast<std::ptrdiff_t>(to) + 1);
        else
            std::rotate(first + static_cast<std::ptrdiff_t>(to), first + static_cast<std::ptrdiff_t>(from),
                        first + static_cast<std::ptrdiff_t>(from) + 1);
        const T& moved = m_items[to];
        CollectionChanged.Raise(ListChange<T>{ListChangeAction::Move, to, {moved}, {moved}, from});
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
