#pragma once
// The direction of an event search or jump through time, shared by the wheel's drags, the chart
// view models and the transit search service.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::Controls::Charts::Interaction {

enum class TransitSearchDirection : std::int32_t {
    // Forward in time from the anchor.
    Next = 0,
    // Backward in time from the anchor. The search service reads every value other than Next so.
    Previous = 1,
};

LUMO_ENUM_TABLE(TransitSearchDirection,
    {TransitSearchDirection::Next, "Next", ""},
    {TransitSearchDirection::Previous, "Previous", ""})
LUMO_ENUM_JSON_AS_NUMBER(TransitSearchDirection)

} // namespace Lumo::Controls::Charts::Interaction
