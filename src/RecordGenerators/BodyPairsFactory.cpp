/*
 * Compares aspect ranks from the catalogue to choose which body pairs are considered and which
 * body comes first.
 */
#include "RecordGenerators/BodyPairsFactory.h"

namespace Lumo::RecordGenerators {

std::vector<BodyPair> BodyPairsFactory::GetValidBodyPairs(const SwissEphemeris::EphemerisBodies& catalogue,
                                                          std::span<const SwissEphemeris::Body> first,
                                                          std::span<const SwissEphemeris::Body> second) {
    std::vector<std::int32_t> secondRanks;
    secondRanks.reserve(second.size());
    // Ranks are looked up once per second body here instead of again for every first body;
    // secondRanks[k] belongs to second[k].
    for (const auto& b : second) secondRanks.push_back(catalogue.AspectRank(b.Nbr));

    std::vector<BodyPair> pairs;
    // Two views of one list give at most n(n-1)/2 pairs; reserve that much to avoid regrowing.
    pairs.reserve(first.size() * second.size() / 2 + first.size());
    for (const auto& a : first) {
        const std::int32_t rankA = catalogue.AspectRank(a.Nbr);
        for (std::size_t k = 0; k < second.size(); ++k) {
            const auto& b = second[k];
            if (b.Nbr == a.Nbr) continue;
            // The strict comparison keeps one orientation: for ranks 1 and 2 in both lists, only
            // (1, 2) is added.
            if (rankA < secondRanks[k]) pairs.push_back(BodyPair{a, b});
        }
    }
    return pairs;
}

} // namespace Lumo::RecordGenerators
