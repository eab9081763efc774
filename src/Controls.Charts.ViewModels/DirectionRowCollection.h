#pragma once
// The rows of a directions list, observable. Besides insertions, removals and a reset it reports a
// row moving within the list, and a re-ordering of many rows at once as one permutation, so a view
// keeps its selection and scroll position without removing and re-inserting the rows that moved.
// Rows inserted or removed together are reported as one change per run of neighbouring rows, so a
// burst of hundreds of rows costs a view a handful of notifications rather than one per row.
// Notifications are raised after the change, on the list's (UI) thread.
#include "Common/Event.h"
#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/DirectionRow.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

using DirectionRowPtr = std::shared_ptr<DirectionRow>;

enum class DirectionRowsChangeAction { Add = 0, Remove = 1, Move = 2, Reorder = 3, Reset = 4 };

struct DirectionRowsChange {
    DirectionRowsChangeAction Action = DirectionRowsChangeAction::Reset;
    // Add: where the first added row now is; Remove: where the first removed row was (counted in
    // the list as it stood right before this change); Move: where the row now is.
    std::size_t Index = 0;
    // Move: where the row was.
    std::size_t OldIndex = 0;
    // Add and Remove: the first row of the run; Move: the row.
    DirectionRowPtr Row;
    // Add and Remove: the run of neighbouring rows, in list order (Row is its first).
    std::vector<DirectionRowPtr> Rows;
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
        RaiseRun(DirectionRowsChangeAction::Add, index, {std::move(row)});
    }

    // Inserts many rows in one pass: rows[k] goes right before the row that stands at positions[k]
    // now (Count() for the end); rows given the same position keep their given order. Positions
    // must not decrease. One Add per run of rows that end up next to each other, first run first,
    // each with its index in the final list.
    void InsertBefore(const std::vector<std::size_t>& positions, const std::vector<DirectionRowPtr>& rows) {
        if (positions.size() != rows.size())
            throw ArgumentException("Every row needs exactly one position.", "positions");
        for (std::size_t k = 0; k < positions.size(); ++k)
            if (positions[k] > m_rows.size() || (k > 0 && positions[k] < positions[k - 1]))
                throw ArgumentOutOfRangeException("Positions must lie within the list and must not decrease.",
                                                  "positions");
        if (rows.empty()) return;
        std::vector<DirectionRowPtr> merged;
        merged.reserve(m_rows.size() + rows.size());
        struct Run {
            std::size_t index;
            std::size_t first;
            std::size_t count;
        };
        std::vector<Run> runs;
        std::size_t k = 0;
        for (std::size_t i = 0; i <= m_rows.size(); ++i) {
            if (k < rows.size() && positions[k] == i) {
                runs.push_back(Run{merged.size(), k, 0});
                for (; k < rows.size() && positions[k] == i; ++k, ++runs.back().count) merged.push_back(rows[k]);
            }
            if (i < m_rows.size()) merged.push_back(std::move(m_rows[i]));
        }
        m_rows = std::move(merged);
        for (const Run& run : runs)
            RaiseRun(DirectionRowsChangeAction::Add, run.index,
                     std::vector<DirectionRowPtr>(rows.begin() + static_cast<std::ptrdiff_t>(run.first),
                                                  rows.begin() + static_cast<std::ptrdiff_t>(run.first + run.count)));
    }

    void RemoveAt(std::size_t index) {
        DirectionRowPtr row = At(index);
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
        RaiseRun(DirectionRowsChangeAction::Remove, index, {std::move(row)});
    }

    // Removes the rows at the given positions (ascending, each once) in one pass. One Remove per run
    // of neighbouring positions, last run first, so each change's index is where its run stood.
    void RemoveAll(const std::vector<std::size_t>& positions) {
        for (std::size_t k = 0; k < positions.size(); ++k)
            if (positions[k] >= m_rows.size() || (k > 0 && positions[k] <= positions[k - 1]))
                throw ArgumentOutOfRangeException("Positions must lie within the list, ascending and distinct.",
                                                  "positions");
        if (positions.empty()) return;
        std::vector<std::pair<std::size_t, std::vector<DirectionRowPtr>>> runs;
        std::vector<DirectionRowPtr> kept;
        kept.reserve(m_rows.size() - positions.size());
        std::size_t k = 0;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (k < positions.size() && positions[k] == i) {
                if (k == 0 || positions[k - 1] + 1 != i) runs.emplace_back(i, std::vector<DirectionRowPtr>{});
                runs.back().second.push_back(std::move(m_rows[i]));
                ++k;
            } else {
                kept.push_back(std::move(m_rows[i]));
            }
        }
        m_rows = std::move(kept);
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
            RaiseRun(DirectionRowsChangeAction::Remove, run->first, std::move(run->second));
    }

    // Moves the row at `from` so that it stands at `to` afterwards.
    void Move(std::size_t from, std::size_t to) {
        DirectionRowPtr row = At(from);
        if (to >= m_rows.size()) throw ArgumentOutOfRangeException("Index must be within the bounds of the List.", "to");
        if (from == to) return;
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(from));
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(to), row);
        CollectionChanged.Raise(DirectionRowsChange{DirectionRowsChangeAction::Move, to, from, std::move(row), {}, {}});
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
            DirectionRowsChange{DirectionRowsChangeAction::Reorder, 0, 0, nullptr, {}, std::move(newIndexOfOld)});
    }

    void Clear() {
        m_rows.clear();
        CollectionChanged.Raise(DirectionRowsChange{DirectionRowsChangeAction::Reset, 0, 0, nullptr, {}, {}});
    }

private:
    void RaiseRun(DirectionRowsChangeAction action, std::size_t index, std::vector<DirectionRowPtr> rows) {
        DirectionRowPtr first = rows.front();
        CollectionChanged.Raise(DirectionRowsChange{action, index, 0, std::move(first), std::move(rows), {}});
    }

    std::vector<DirectionRowPtr> m_rows;
};

} // namespace Lumo::Controls::Charts::ViewModels
