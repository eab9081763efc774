#pragma once
// The only answers a direction solver gives for one direction tuple: a closed family of four cases.
#include "Controls.Charts/DirectionSolving/DirectionSolution.h"
#include "SwissEphemeris/DirectionOmissionReason.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace Lumo::Controls::Charts {

namespace DirectionSolveOutcomes {

// The direction perfects and its moment is known.
struct Solved {
    DirectionSolution Solution;
    friend bool operator==(const Solved&, const Solved&) = default;
    std::string ToString() const { return "Solved { Solution = " + Solution.ToString() + " }"; }
};

// The answer needs the ephemeris: complete it with IDirectionSolver::CompleteAsync. An arc solver
// carries the arc it formed as Known; the progression solver carries nothing.
struct Pending {
    std::optional<DirectionSolutionDetail> Known;
    friend bool operator==(const Pending&, const Pending&) = default;
    std::string ToString() const {
        return "Pending { Known = " + (Known ? ::Lumo::Controls::Charts::ToString(*Known) : std::string()) + " }";
    }
};

// The direction does not exist or cannot be timed.
struct Omitted {
    SwissEphemeris::DirectionOmissionReason Reason = SwissEphemeris::DirectionOmissionReason::KeyUndefined;
    friend bool operator==(const Omitted&, const Omitted&) = default;
    std::string ToString() const;
};

// The solver does not know the tuple's bodies (or aspect).
struct Unavailable {
    friend bool operator==(const Unavailable&, const Unavailable&) = default;
    std::string ToString() const { return "Unavailable { }"; }
};

} // namespace DirectionSolveOutcomes

// Outcomes compare equal only when of the same case with equal members.
using DirectionSolveOutcome =
    std::variant<DirectionSolveOutcomes::Solved, DirectionSolveOutcomes::Pending, DirectionSolveOutcomes::Omitted,
                 DirectionSolveOutcomes::Unavailable>;

std::string ToString(const DirectionSolveOutcome& outcome);
std::size_t Hash(const DirectionSolveOutcome& outcome) noexcept;

} // namespace Lumo::Controls::Charts
