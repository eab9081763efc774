#pragma once
// Pairs of bodies that never part far (Mercury and Venus about the Sun, the two nodes, the two
// apogees), so that aspects wider than their greatest separation can never be reached by dragging.
#include "SwissEphemeris/FrameEnums.h"

#include <cstdint>
#include <optional>

namespace Lumo::Controls::Charts::Interaction {

class AspectReachability {
public:
    AspectReachability() = delete;

    // The pair's greatest separation in degrees plus one degree of margin, in the given plane; none
    // for a heliocentric chart and for a pair that may part without limit. Pair order does not matter.
    static std::optional<double> MaxSeparation(std::int32_t a, std::int32_t b, SwissEphemeris::CoordinateOrigin origin,
                                               SwissEphemeris::ReferencePlane plane);
    // Whether the aspect angle, folded into [0, 180], is within the pair's reach.
    static bool IsReachable(std::int32_t a, std::int32_t b, double aspectAngle, SwissEphemeris::CoordinateOrigin origin,
                            SwissEphemeris::ReferencePlane plane);
};

} // namespace Lumo::Controls::Charts::Interaction
