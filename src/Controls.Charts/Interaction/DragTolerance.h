#pragma once
// The tolerance every drag step compares places with.

namespace Lumo::Controls::Charts::Interaction {

// Two degrees name the same place within this much arc.
inline constexpr double SamePlace = 1e-7;

} // namespace Lumo::Controls::Charts::Interaction
