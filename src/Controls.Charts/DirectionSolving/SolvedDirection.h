#pragma once
// One entry of a solved batch: a direction tuple with its solution.
#include "ChartContracts/DirectionTuple.h"
#include "Controls.Charts/DirectionSolving/DirectionSolution.h"

#include <cstddef>
#include <string>

namespace Lumo::Controls::Charts {

struct SolvedDirection {
    ChartContracts::DirectionTuple Tuple;
    DirectionSolution Solution;

    friend bool operator==(const SolvedDirection&, const SolvedDirection&) = default;
    std::string ToString() const {
        return "SolvedDirection { Tuple = " + Tuple.ToString() + ", Solution = " + Solution.ToString() + " }";
    }
    std::size_t Hash() const noexcept;
};

} // namespace Lumo::Controls::Charts
