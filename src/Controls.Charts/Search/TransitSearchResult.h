#pragma once
// The moment a transit, aspect, return or turn-specific station search found.
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Lumo::Controls::Charts {

struct TransitSearchResult {
    // The found moment on the clock in the zone of the request's location.
    SwissEphemeris::WallClockDateTime LocalDateTime;
    // The found moment.
    SwissEphemeris::DateTimeUTC Instant;

    // LocalDateTime by ticks, Instant by Julian day.
    friend bool operator==(const TransitSearchResult& a, const TransitSearchResult& b) noexcept {
        return a.LocalDateTime == b.LocalDateTime && a.Instant == b.Instant;
    }
    // "TransitSearchResult { LocalDateTime = 2024-03-20 04:06:21, Instant = 2024-03-20T03:06:21.512 }"
    std::string ToString() const;
    std::size_t Hash() const noexcept;
};

} // namespace Lumo::Controls::Charts

template <> struct std::hash<Lumo::Controls::Charts::TransitSearchResult> {
    std::size_t operator()(const Lumo::Controls::Charts::TransitSearchResult& value) const noexcept {
        return value.Hash();
    }
};
