#pragma once
// The rows of a reference-data editor: a list that tells its subscribers about every change with the
// notifications of the shared observable lists (Common/ObservableList.h), and that appends a range
// and removes a set of rows with one notification per range, so that a grid of 10,000 rows follows
// an import or a deletion in one step instead of one per row.
#include "Common/Event.h"
#include "Common/Exceptions.h"
#include "Common/ObservableList.h"

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace Lumo::Dialogs::SwissEph::ViewModels {

template <class T>
class EditorRowList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    EditorRowList() = default;
    EditorRowList(const EditorRowList&) = delete;
    EditorRowList& operator=(const EditorRowList&) = delete;

    // Raised on the changing thread after each change.
    Event<ListChange<T>> CollectionChanged;

    std::size_t Count() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }
    const T& operator[](std::size_t index) const {
        if (index >= m_items.size())
            throw ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the collection.", "index");
        return m_items[index];
    }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    std::vector<T> ToVector() const { return m_items; }

    std::size_t IndexOf(const T& item) const {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i] == item) return i;
        return npos;
    }

    void Add(T item) { AddRange({std::move(item)}); }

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

private:
    std::vector<T> m_items;
};

} // namespace Lumo::Dialogs::SwissEph::ViewModels
