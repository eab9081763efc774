#pragma once
// Equality and text helpers shared by the chart calculation records.
#include "SwissEphemeris/BodyRecordText.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lumo::ChartEngine {

// The lists held by the chart calculation records are shared and immutable, and compare by identity
// of the list object: a record built with the same list object equals its copy, one built with an
// equal but distinct list does not.
template <class T>
using SharedList = std::shared_ptr<const std::vector<T>>;

template <class T>
SharedList<T> MakeList(std::vector<T> items) {
    return std::make_shared<const std::vector<T>>(std::move(items));
}

namespace Detail {

// Both absent, or both present and equal with NaN equal to NaN.
inline bool OptionalNumbersEqual(const std::optional<double>& a, const std::optional<double>& b) noexcept {
    if (a.has_value() != b.has_value()) return false;
    return !a || SwissEphemeris::Detail::RecordNumbersEqual(*a, *b);
}

// An absent value is empty text.
inline std::string OptionalNumberText(const std::optional<double>& value) {
    return value ? SwissEphemeris::Detail::RecordNumberText(*value) : std::string();
}

// A list is written by its type name, as record text forms do.
template <class T>
std::string ListText(const SharedList<T>& list, const char* itemName) {
    return list ? std::string("List<") + itemName + ">" : std::string();
}

} // namespace Detail
} // namespace Lumo::ChartEngine
