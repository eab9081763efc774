#pragma once
// The direction tuples a directions list is populated with.
#include "ChartContracts/DirectionTuple.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/DirectionMode.h"

#include <vector>

namespace Lumo::Controls::Charts {

class DirectionCombinations {
public:
    DirectionCombinations() = delete;

    // Every (promissor, significator, aspect, mode) with occurrence 1, significators outermost, then
    // promissors, aspects and modes. Empty when any list is empty. With skipSelfConjunction a body
    // directed to its own conjunction is left out (for every mode).
    static std::vector<ChartContracts::DirectionTuple>
    Enumerate(const std::vector<SwissEphemeris::Body>& promissors, const std::vector<SwissEphemeris::Body>& significators,
              const std::vector<double>& aspectAngles, const std::vector<SwissEphemeris::DirectionMode>& modes,
              bool skipSelfConjunction);

    // The angle reduced into [0, 360) lies within 1e-9 of 0 or of 360.
    static bool IsConjunctionAngle(double angle);
};

} // namespace Lumo::Controls::Charts
