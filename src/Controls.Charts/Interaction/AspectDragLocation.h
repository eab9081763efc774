#pragma once
// Where on its course an aspect drag's rotation lands: a known moment, a degree the body must reach
// (found by a transit search), or a part of the course not yet discovered.
#include "Controls.Charts/Interaction/TransitSearchDirection.h"

#include <cstdint>
#include <string>
#include <variant>

namespace Lumo::Controls::Charts::Interaction {

struct AtMoment {
    double JulianDay = 0.0;
    // Exactly the drag's starting moment, whose wall-clock time the chart keeps.
    bool IsStart = false;

    std::string ToString() const;
    friend bool operator==(const AtMoment&, const AtMoment&) = default;
};

// The Occurrence-th moment, searching in Direction from the anchor, at which the body reaches Degree.
struct OnNewGround {
    double AnchorJulianDay = 0.0;
    bool AnchorIsStart = false;
    double Degree = 0.0;
    TransitSearchDirection Direction = TransitSearchDirection::Next;
    std::int32_t Occurrence = 1;

    std::string ToString() const;
    friend bool operator==(const OnNewGround&, const OnNewGround&) = default;
};

struct Uncovered {
    std::string ToString() const { return "Uncovered { }"; }
    friend bool operator==(const Uncovered&, const Uncovered&) = default;
};

using AspectDragLocation = std::variant<AtMoment, OnNewGround, Uncovered>;

inline std::string ToString(const AspectDragLocation& location) {
    return std::visit([](const auto& kind) { return kind.ToString(); }, location);
}

} // namespace Lumo::Controls::Charts::Interaction
