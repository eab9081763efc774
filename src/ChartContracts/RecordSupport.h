#pragma once
// Equality, hashing and text helpers shared by the chart parameter records.
#include "SwissEphemeris/BodyRecordText.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Lumo::ChartContracts::Detail {

// Two optional UTC moments are equal when both are absent or both present with equal Julian days.
inline bool OptionalUtcEqual(const std::optional<SwissEphemeris::DateTimeUTC>& a,
                             const std::optional<SwissEphemeris::DateTimeUTC>& b) noexcept {
    if (a.has_value() != b.has_value()) return false;
    return !a || *a == *b;
}

// An absent moment is written as empty text.
inline std::string OptionalUtcText(const std::optional<SwissEphemeris::DateTimeUTC>& value) {
    return value ? value->ToString() : std::string();
}

// A shared named object (a location or natal record) is written by its name; absent as empty text.
template <class T>
std::string SharedNameText(const std::shared_ptr<T>& value) {
    return value ? value->Name() : std::string();
}

inline void HashCombine(std::size_t& seed, std::size_t value) noexcept {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

inline std::size_t HashWallClock(const SwissEphemeris::WallClockDateTime& value) noexcept {
    std::size_t seed = 0;
    for (int part : {value.Year(), value.Month(), value.Day(), value.Hour(), value.Minute(), value.Second(),
                     value.SubsecondTicks()})
        HashCombine(seed, std::hash<int>{}(part));
    return seed;
}

inline std::size_t HashOptionalUtc(const std::optional<SwissEphemeris::DateTimeUTC>& value) noexcept {
    return value ? value->Hash() : 0x51ed27u;
}

} // namespace Lumo::ChartContracts::Detail
