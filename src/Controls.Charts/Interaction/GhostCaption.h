#pragma once
// The text a drag ghost carries and how it is set.
#include "Library/EnumTable.h"

#include <cstdint>
#include <string>

namespace Lumo::Controls::Charts::Interaction {

enum class GhostCaptionKind : std::int32_t {
    // An arrow for the search direction and the position, radial on a clear backing.
    CueLabel = 0,
    // The direction's description (or the position), radial and opaque.
    DirectionLabel = 1,
    // The aspect angle, along the first chord, opaque.
    AspectLabel = 2,
};

LUMO_ENUM_TABLE(GhostCaptionKind,
    {GhostCaptionKind::CueLabel, "CueLabel", ""},
    {GhostCaptionKind::DirectionLabel, "DirectionLabel", ""},
    {GhostCaptionKind::AspectLabel, "AspectLabel", ""})

struct GhostCaption {
    std::string Text;
    GhostCaptionKind Kind = GhostCaptionKind::CueLabel;

    friend bool operator==(const GhostCaption&, const GhostCaption&) = default;
};

} // namespace Lumo::Controls::Charts::Interaction
