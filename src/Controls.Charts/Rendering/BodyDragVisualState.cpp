/*
 * Builds the text form of a drag ghost by handing each field's own text to a writer, in the order
 * the fields are declared.
 */
#include "Controls.Charts/Rendering/BodyDragVisualState.h"

namespace Lumo::Controls::Charts::Rendering {

std::string BodyDragVisualState::ToString() const {
    using Layout::SceneText::Writer;
    // An absent part gives an empty string, so its field is still handed to the writer.
    auto optional = [](const auto& value) { return value ? value->ToString() : std::string(); };
    return Writer("BodyDragVisualState")
        .Field("Connector", optional(Connector))
        .Field("Dot", Dot.ToString())
        .Field("Glyph", optional(Glyph))
        .Field("TextGlyph", optional(TextGlyph))
        .Field("Label", optional(Label))
        .Field("Chords", Layout::SceneText::Of(Chords, "LineElement"))
        .Field("OpaqueLabel", Layout::SceneText::Of(OpaqueLabel))
        .Done();
}

} // namespace Lumo::Controls::Charts::Rendering
