#pragma once
// Which pairs of a single chart's bodies are looked at for aspects, and in which orientation.
#include "RecordGenerators/BodyPair.h"
#include "SwissEphemeris/EphemerisBodies.h"

#include <span>
#include <vector>

namespace Lumo::RecordGenerators {

class BodyPairsFactory {
public:
    BodyPairsFactory() = delete;

    // Pairs (a, b) with a from `first` and b from `second`, first-list-major, second-list-minor,
    // where a and b differ in number and a's aspect rank in the catalogue is below b's. A body the
    // catalogue does not know has rank 0: it pairs, as the first, with every catalogue body; two
    // unknown bodies, or two of equal rank, never pair.
    static std::vector<BodyPair> GetValidBodyPairs(const SwissEphemeris::EphemerisBodies& catalogue,
                                                   std::span<const SwissEphemeris::Body> first,
                                                   std::span<const SwissEphemeris::Body> second);
};

} // namespace Lumo::RecordGenerators
