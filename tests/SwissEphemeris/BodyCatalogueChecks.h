#pragma once
// Checks that hold for the table of every body catalogue.
#include "SwissEphemeris/EphemerisBodies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace BodyCatalogueChecks {

// The table's rows and the catalogue's bodies both in `expected` order.
template <class Catalogue>
void ExpectRowsInCatalogueOrder(const std::vector<int>& expected) {
    std::vector<int> numbers;
    for (const Lumo::SwissEphemeris::BodyStatistics& row : Catalogue::Table().Rows())
        numbers.push_back(row.Nbr);
    EXPECT_EQ(numbers, expected);

    const Catalogue catalogue;
    ASSERT_EQ(catalogue.Bodies().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(catalogue.Bodies()[i].Nbr, expected[i]);
}

// The aspect ranks are 1 to `count`, each once.
template <class Catalogue>
void ExpectAspectRanksOneTo(int count) {
    std::vector<int> ranks;
    for (const Lumo::SwissEphemeris::BodyStatistics& row : Catalogue::Table().Rows())
        ranks.push_back(row.AspectRank);
    std::sort(ranks.begin(), ranks.end());
    std::vector<int> expected(static_cast<std::size_t>(count));
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(ranks, expected);
}

} // namespace BodyCatalogueChecks
