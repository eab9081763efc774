/*
 * Checks that PoolWork::RunAll returns only once its pieces are done, takes an empty list, and
 * passes on a piece's exception after the remaining pieces have run.
 */
#include "Controls.Charts/Rendering/PoolWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace Lumo::Controls::Charts::Rendering;

TEST(PoolWork, EveryPieceRunsBeforeRunAllReturns) {
    std::vector<int> results(6, 0);
    std::vector<std::function<void()>> pieces;
    // Each piece writes only its own element, so the pieces need no lock among themselves.
    for (std::size_t i = 0; i < results.size(); ++i) pieces.push_back([&results, i] { results[i] = static_cast<int>(i) + 1; });
    PoolWork::RunAll(pieces);
    EXPECT_EQ(results, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    PoolWork::RunAll({});
}

TEST(PoolWork, APieceThatThrowsIsReportedAfterTheOthersHaveFinished) {
    std::atomic<int> finished = 0;
    const std::vector<std::function<void()>> pieces{
        [&] { ++finished; }, [] { throw std::runtime_error("drawing failed"); }, [&] { ++finished; }};
    EXPECT_THROW(PoolWork::RunAll(pieces), std::runtime_error);
    EXPECT_EQ(finished.load(), 2);
}
