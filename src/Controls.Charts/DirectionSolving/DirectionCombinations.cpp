/*
 * Builds the cross product of bodies, aspects and modes as a flat list, and decides which aspects
 * count as conjunctions. Enumerate sizes the list first, then fills it in nested loops, asking
 * IsConjunctionAngle only when self conjunctions are to be skipped and a body meets itself.
 * Neither method keeps state between calls.
 */
#include "Controls.Charts/DirectionSolving/DirectionCombinations.h"

#include "SwissEphemeris/ZodiacMath.h"

#include <limits>

namespace Lumo::Controls::Charts {

using ChartContracts::DirectionTuple;

std::vector<DirectionTuple> DirectionCombinations::Enumerate(const std::vector<SwissEphemeris::Body>& promissors,
                                                             const std::vector<SwissEphemeris::Body>& significators,
                                                             const std::vector<double>& aspectAngles,
                                                             const std::vector<SwissEphemeris::DirectionMode>& modes,
                                                             bool skipSelfConjunction) {
    std::vector<DirectionTuple> tuples;
    // Past this return every count is at least 1, which the division below relies on.
    if (promissors.empty() || significators.empty() || aspectAngles.empty() || modes.empty()) return tuples;
    // Room for the product of the counts, unless that does not even fit in a size.
    std::size_t product = 1;
    bool fits = true;
    for (std::size_t count : {promissors.size(), significators.size(), aspectAngles.size(), modes.size()}) {
        // Dividing tests for overflow without causing it. With 2 promissors, 3 significators, 2
        // aspects and 1 mode the product reaches 12.
        if (product > std::numeric_limits<std::size_t>::max() / count) fits = false;
        else product *= count;
    }
    if (fits && product <= tuples.max_size()) tuples.reserve(product);
    const std::int32_t occurrence = DirectionTuple::RequireOccurrence(1);
    for (const auto& significator : significators) {
        for (const auto& promissor : promissors) {
            const bool self = promissor.Nbr == significator.Nbr;
            for (double aspect : aspectAngles) {
                if (skipSelfConjunction && self && IsConjunctionAngle(aspect)) continue;
                for (auto mode : modes) tuples.emplace_back(promissor, significator, aspect, mode, occurrence);
            }
        }
    }
    return tuples;
}

bool DirectionCombinations::IsConjunctionAngle(double angle) {
    const double r = SwissEphemeris::ZodiacMath::Norm360(angle);
    // Both ends are tested because a tiny negative angle wraps upward: -1e-10 becomes about
    // 359.9999999999 and still counts.
    return r < 1e-9 || r > 359.999999999;
}

} // namespace Lumo::Controls::Charts
