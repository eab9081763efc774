#pragma once
// The members every transit search request starts with: the frame, the place and the moment the
// search starts from. Nothing is checked here; the search service and the finders check.
#include "ChartEngine/ChartFrame.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace Lumo::Controls::Charts {

struct SearchRequestBase {
    // Zodiac, origin and plane; the search service builds its ephemeris from them.
    ChartEngine::ChartFrame Frame;
    // The chart's place (compared by identity). Its zone reads AnchorLocalDateTime and gives the
    // wall-clock time of a found moment.
    std::shared_ptr<SwissEphemeris::Location> Location;
    // The moment the search starts from on the clock in the place's zone; read only when
    // AnchorInstant is absent.
    SwissEphemeris::WallClockDateTime AnchorLocalDateTime;
    // When present the search starts from this instant (clamped into DateBounds).
    std::optional<SwissEphemeris::DateTimeUTC> AnchorInstant;

protected:
    bool BaseEquals(const SearchRequestBase& other) const noexcept;
    // "Frame = ChartFrame { ... }, Location = <name>, AnchorLocalDateTime = ..., AnchorInstant = ..."
    std::string BaseText() const;
    std::size_t BaseHash() const noexcept;
};

} // namespace Lumo::Controls::Charts
