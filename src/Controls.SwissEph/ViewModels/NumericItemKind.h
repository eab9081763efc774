#pragma once
#include <cstdint>

namespace Lumo::Controls::SwissEph::ViewModels {

// What the numbers of an editable list are.
enum class NumericItemKind : std::int32_t {
    ZodiacDegrees = 0,  // degrees in [0, 360), normalised when written back
    Arc = 1,            // positive arcs, kept as entered
};

} // namespace Lumo::Controls::SwissEph::ViewModels
