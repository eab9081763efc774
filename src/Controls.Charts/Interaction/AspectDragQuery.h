#pragma once
// The search an aspect drag's course wants answered next, and the answer handed back to it.
#include "Controls.Charts/Interaction/TransitSearchDirection.h"
#include "Library/EnumTable.h"

#include <cstdint>
#include <string>

namespace Lumo::Controls::Charts::Interaction {

enum class AspectDragQueryKind : std::int32_t {
    // The body's next station (either turn) ends an open new-ground leg.
    Station = 0,
    // The body's return to its longitude at the leg's start ends an open hold.
    Return = 1,
};

LUMO_ENUM_TABLE(AspectDragQueryKind,
    {AspectDragQueryKind::Station, "Station", ""},
    {AspectDragQueryKind::Return, "Return", ""})

struct AspectDragQuery {
    AspectDragQueryKind Kind = AspectDragQueryKind::Station;
    // The side of the course, which is also the search's direction in time.
    TransitSearchDirection Direction = TransitSearchDirection::Next;
    // The open leg's start: the moment the search starts from.
    double FromJulianDay = 0.0;
    std::int32_t LegIndex = 0;

    std::string ToString() const;
    friend bool operator==(const AspectDragQuery&, const AspectDragQuery&) = default;
};

// A found event: its Julian day and, for a station, the body's signed longitude travel from the
// search's start to the station (ignored for a return). Nothing found is no answer at all.
struct AspectDragAnswer {
    double JulianDay = 0.0;
    double Travel = 0.0;

    friend bool operator==(const AspectDragAnswer&, const AspectDragAnswer&) = default;
};

} // namespace Lumo::Controls::Charts::Interaction
