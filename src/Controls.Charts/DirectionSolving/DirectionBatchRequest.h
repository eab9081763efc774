#pragma once
// The combinations a directions list is populated with, and the span of life it covers.
#include "ChartContracts/DirectionTuple.h"
#include "Controls.Charts/DirectionSolving/DirectionSolution.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts {

struct DirectionBatchRequest {
    // Compared by identity of the list object.
    std::shared_ptr<const std::vector<ChartContracts::DirectionTuple>> Combinations;
    std::int32_t MaxYears = 0;

    // 0 <= Years <= MaxYears, both ends included; a NaN is never admitted.
    bool Admits(const DirectionSolution& solution) const noexcept {
        return solution.Years >= 0.0 && solution.Years <= static_cast<double>(MaxYears);
    }

    // The number of combinations (0 for an absent list).
    std::size_t Count() const noexcept { return Combinations ? Combinations->size() : 0; }

    friend bool operator==(const DirectionBatchRequest& a, const DirectionBatchRequest& b) noexcept {
        return a.Combinations == b.Combinations && a.MaxYears == b.MaxYears;
    }
    // "DirectionBatchRequest { Combinations = List<DirectionTuple>, MaxYears = 100 }"
    std::string ToString() const;
    std::size_t Hash() const noexcept;
};

} // namespace Lumo::Controls::Charts
