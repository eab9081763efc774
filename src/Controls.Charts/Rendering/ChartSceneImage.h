#pragma once
// A wheel drawn without the chart control: the scene's background and the seven layers in their
// order, into an image at a pixel ratio. For review images and tests.
#include "Controls.Charts/Layout/ChartScene.h"
#include "Controls.Charts/Rendering/BodyDragVisualState.h"

#include <QImage>

#include <optional>

namespace Lumo::Controls::Charts::Rendering {

struct ChartLayerStates {
    Layout::EntityPtr EmphasizedAspect;
    Layout::EntityPtr HoveredBody;
    std::optional<BodyDragVisualState> DragState;
    std::optional<BodyDragVisualState> PinnedState;
    std::optional<Layout::ChordLabelElement> HoverLabel;
};

class ChartSceneImage {
public:
    ChartSceneImage() = delete;
    // An image of the scene's size times the ratio, carrying that ratio.
    static QImage Render(const Layout::ChartScene& scene, qreal devicePixelRatio, const ChartLayerStates& states = {});
};

} // namespace Lumo::Controls::Charts::Rendering
