#pragma once
// The lists a chart window state holds, and how states compare, hash and write them.
//
// Unlike the chart calculation records, a window state compares its lists element by element: two
// captures of the same chart are equal even when each capture built its own lists. An absent list
// equals only an absent list.
#include "ChartContracts/DirectionTuple.h"
#include "ChartContracts/RecordSupport.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/BodyRecordText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts {

// A body selection in display order; bodies compare by number.
using ChartBodyList = std::optional<std::vector<SwissEphemeris::Body>>;
// Aspect angles in degrees; NaN equals NaN.
using ChartAngleList = std::optional<std::vector<double>>;
// The entries of a directions list.
using ChartDirectionList = std::optional<std::vector<ChartContracts::DirectionTuple>>;

namespace Detail {

inline bool AngleListsEqual(const ChartAngleList& a, const ChartAngleList& b) noexcept {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return std::equal(a->begin(), a->end(), b->begin(), b->end(),
                      [](double x, double y) { return SwissEphemeris::Detail::RecordNumbersEqual(x, y); });
}

// The number of elements, -1 for an absent list.
template <class T> std::int64_t ListCount(const std::optional<std::vector<T>>& list) noexcept {
    return list ? static_cast<std::int64_t>(list->size()) : -1;
}

template <class T> void CombineListCount(std::size_t& seed, const std::optional<std::vector<T>>& list) noexcept {
    ChartContracts::Detail::HashCombine(seed, static_cast<std::size_t>(ListCount(list)));
}

// A list is written by its type name, as record text forms do; an absent list as empty text.
template <class T> std::string ListText(const std::optional<std::vector<T>>& list, const char* itemName) {
    return list ? std::string("List<") + itemName + ">" : std::string();
}

} // namespace Detail
} // namespace Lumo::Controls::Charts
