#pragma once
// What one calculation of a directions list combines, as its owner supplies it.
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/DirectionMode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

struct DirectionPopulationInputs {
    // Lists compare by identity.
    std::shared_ptr<const std::vector<SwissEphemeris::Body>> Promissors;
    std::shared_ptr<const std::vector<SwissEphemeris::Body>> Significators;
    // Degrees.
    std::shared_ptr<const std::vector<double>> Angles;
    std::shared_ptr<const std::vector<SwissEphemeris::DirectionMode>> Modes;
    // The span of years from birth to search.
    std::int32_t MaxYears = 0;
    // Leave out a promissor directed to its own conjunction.
    bool ExcludesSelfConjunctions = false;

    // "DirectionPopulationInputs { Promissors = List<Body>, Significators = List<Body>, Angles = List<Double>,
    // Modes = List<DirectionMode>, MaxYears = 100, ExcludesSelfConjunctions = False }"
    std::string ToString() const;
    friend bool operator==(const DirectionPopulationInputs&, const DirectionPopulationInputs&) = default;
};

} // namespace Lumo::Controls::Charts::ViewModels
