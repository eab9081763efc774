#pragma once
// The rows of a directions list, observable. Besides insertions, removals and a reset it reports a
// row moving within the list, and a re-ordering of many rows at once as one permutation, so a view
// keeps its selection and scroll position without removing and re-inserting the rows that moved.
// Notifications are raised after the change, on the list's (UI) thread.
#include "Common/Event.h"
#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/DirectionRow.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

using DirectionRowPtr = std::shared_ptr<DirectionRow>;

enum class DirectionRowsChangeAction { Add = 0, Remove = 1, Move = 2, Reorder = 3, Reset = 4 };

struct DirectionRowsChange {
    DirectionRowsChangeAction Action = DirectionRowsChangeAction::Reset;
    // Add: where the row now is; Remove: where it was; Move: where it now is.
    std::size_t Index = 0;
    // Move: where the row was.
    std::size_t OldIndex = 0;
    // Add, Remove and Move: the row.
    DirectionRowPtr Row;
    // Reorder: for each former position, the row's new position.
    std::vector<std::size_t> NewIndexOfOld;
};

class DirectionRowCollection {
public:
    using const_iterator = std::vector<DirectionRowPtr>::const_iterator;

    DirectionRowCollection() = default;
    DirectionRowCollection(const DirectionRowCollection&) = delete;
    DirectionRowCollection& operator=(const DirectionRowCollection&) = delete;

    // Subscribing does not change the rows, so a read-only view may subscribe.
    mutable Event<DirectionRowsChange> CollectionChanged;

    std::size_t Count() const noexcept { return m_rows.size(); }
    bool Empty() const noexcept { return m_rows.empty(); }
    const DirectionRowPtr& operator[](std::size_t index) const { return At(index); }
    const DirectionRowPtr& At(std::size_t index) const {
        if (index >= m_rows.size())
            throw ArgumentOutOfRangeException(
                "Index was out of range. Must be non-negative and less than the size of the collection.", "index");
        return m_rows[index];
    }
    const_iterator begin() const noexcept { return m_rows.begin(); }
    const_iterator end() const noexcept { return m_rows.end(); }
    std::vector<DirectionRowPtr> ToVector() const { return m_rows; }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t IndexOf(const DirectionRow* row) const noexcept {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].get() == row) return i;
        return npos;
    }
    bool Contains(const DirectionRow* row) const noexcept { return IndexOf(row) != npos; }

    void Insert(std::size_t index, DirectionRowPtr row) {
        if (index > m_rows.size()) throw ArgumentOutOfRangeException("Index must be within the bounds of the List.", "index");
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(index), row);
        CollectionChanged.Raise(DirectionRowsChange{DirectionRowsChangeAction::Add, index, 0, std::move(row), {}});
    }

    void RemoveAt(std::size_t index) {
        DirectionRowPtr row = At(index);
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
        CollectionChanged.Raise(DirectionRowsChange{DirectionRowsChangeAction::Remove, index, 0, std::move(row), {}});
    }

    // Moves the row at `from` so that it stands at `to` afterwards.
    void Move(std::size_t from, std::size_t to) {
        DirectionRowPtr row = At(from);
        if (to >= m_rows.size()) throw ArgumentOutOfRangeException("Index must be within the bounds of the List.", "to");
        if (from == to) return;
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(from));
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(to), row);
        CollectionChanged.Raise(DirectionRowsChange{DirectionRowsChangeAction::Move, to, from, std::move(row), {}});
    }

    // Puts the same rows in a new order in one step. `order` must hold exactly the current rows.
    void Reorder(std::vector<DirectionRowPtr> order) {
        if (order.size() != m_rows.size())
            throw ArgumentException("A new order must hold exactly the rows of the list.", "order");
        std::unordered_map<const DirectionRow*, std::size_t> newIndex;
        newIndex.reserve(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) newIndex.emplace(order[i].get(), i);
        std::vector<std::size_t> newIndexOfOld(m_rows.size());
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const auto found = newIndex.find(m_rows[i].get());
            if (found == newIndex.end())
                throw ArgumentException("A new order must hold exactly the rows of the list.", "order");
            newIndexOfOld[i] = found->second;
        }
        if (newIndex.size() != order.size())
            throw ArgumentException("A new order must hold exactly the rows of the list.", "order");
        m_rows = std::move(order);
        CollectionChanged.Raise(
            DirectionRowsChange{DirectionRowsChangeAction::Reorder, 0, 0, nullptr, std::move(newIndexOfOld)});
    }

    void Clear() {
        m_rows.clear();
        CollectionChanged.Raise(DirectionRowsChange{DirectionRowsChangeAction::Reset, 0, 0, nullptr, {}});
    }

private:
    std::vector<DirectionRowPtr> m_rows;
};

} // namespace Lumo::Controls::Charts::ViewModels
