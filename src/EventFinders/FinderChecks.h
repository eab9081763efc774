#pragma once
// Argument checks shared by the finders.
#include "SwissEphemeris/BodyRecordText.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace Lumo::EventFinders::Detail {

// The chart angles Ascendant, Medium Coeli, Descendant, Imum Coeli and Vertex.
inline bool IsCardinalPoint(std::int32_t nbr) noexcept {
    return nbr >= 1000 && nbr <= 1004;
}

// A degree the finders can search for: finite and in [0, 360).
inline bool IsCircleDegree(double value) noexcept {
    return std::isfinite(value) && value >= 0.0 && value < 360.0;
}

inline std::string ValueText(double value) {
    return SwissEphemeris::Detail::RecordNumberText(value);
}

} // namespace Lumo::EventFinders::Detail
