#pragma once
// The drawable ghost of one body drag: everything the drag layer draws, in the chart control's
// pixels. What goes into it is decided by the drag; how it is drawn by the drag layer.
#include "Controls.Charts/Layout/SceneElements.h"

#include <optional>
#include <string>

namespace Lumo::Controls::Charts::Rendering {

struct BodyDragVisualState {
    std::optional<Layout::LineElement> Connector;
    Layout::DotElement Dot;  // always present in a state handed to the layer
    std::optional<Layout::GlyphElement> Glyph;
    std::optional<Layout::TextElement> TextGlyph;
    std::optional<Layout::LabelElement> Label;
    // Provisional aspect lines from the ghost to its targets; none draws as empty.
    Layout::SceneList<Layout::LineElement> Chords;
    // The label is drawn fully opaque instead of at the ghost's opacity.
    bool OpaqueLabel = false;

    std::string ToString() const;
    friend bool operator==(const BodyDragVisualState&, const BodyDragVisualState&) = default;
};

} // namespace Lumo::Controls::Charts::Rendering
