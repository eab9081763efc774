#pragma once
// The complete, immutable result of one layout of the chart wheel. The render layers only walk its
// lists, the hit tester and body dragging only read it. A new layout makes a new scene; sections that
// were not stale are the previous scene's section objects themselves, so they are held by shared
// pointer and consecutive scenes share them.
#include "Controls.Charts/Layout/SceneElements.h"
#include "Controls.Charts/Layout/WheelRings.h"

#include <memory>
#include <optional>
#include <string>

namespace Lumo::Controls::Charts::Layout {

struct WheelSceneContent {
    SceneList<CircleElement> Circles;
    SceneList<LineElement> SeparatorLines;
    SceneList<LineElement> AxisLines;
    SceneList<LineElement> CuspCrossLines;
    SceneList<NotchBandElement> NotchBands;
    SceneList<GlyphElement> SignGlyphs;
    SceneList<TextElement> Texts;
    SceneList<BandSegmentElement> BandSegments;

    std::string ToString() const;
    friend bool operator==(const WheelSceneContent&, const WheelSceneContent&) = default;
};

struct BodySceneContent {
    SceneList<DotElement> Dots;
    SceneList<LineElement> Connectors;
    SceneList<GlyphElement> Glyphs;
    SceneList<TextElement> TextGlyphs;

    std::string ToString() const;
    friend bool operator==(const BodySceneContent&, const BodySceneContent&) = default;
};

class ChartScene {
public:
    ChartScene(QSizeF size, QPointF center, double radius, double renderScaling, WheelRings rings, double rotation,
               BrushPtr background, std::shared_ptr<const WheelSceneContent> wheel, SceneList<ChordElement> chords,
               SceneList<LabelElement> labels, SceneList<LabelElement> latitudeLabels,
               std::shared_ptr<const BodySceneContent> bodies, std::shared_ptr<const ChartInfoElement> chartInfo);

    const QSizeF& Size() const noexcept { return m_size; }
    // Snapped to the device pixel grid.
    const QPointF& Center() const noexcept { return m_center; }
    double Radius() const noexcept { return m_radius; }
    double RenderScaling() const noexcept { return m_renderScaling; }
    const WheelRings& Rings() const noexcept { return m_rings; }
    // The longitude drawn on the wheel's left: 0 for a zodiac-oriented wheel, else the Ascendant.
    double Rotation() const noexcept { return m_rotation; }
    const BrushPtr& Background() const noexcept { return m_background; }
    const std::shared_ptr<const WheelSceneContent>& Wheel() const noexcept { return m_wheel; }
    const SceneList<ChordElement>& Chords() const noexcept { return m_chords; }
    const SceneList<LabelElement>& Labels() const noexcept { return m_labels; }
    // Empty (never none) when the latitude band is off.
    const SceneList<LabelElement>& LatitudeLabels() const noexcept { return m_latitudeLabels; }
    const std::shared_ptr<const BodySceneContent>& Bodies() const noexcept { return m_bodies; }
    // None when there is no chart-information text.
    const std::shared_ptr<const ChartInfoElement>& ChartInfo() const noexcept { return m_chartInfo; }

    std::string ToString() const;
    friend bool operator==(const ChartScene& a, const ChartScene& b) noexcept;

private:
    QSizeF m_size;
    QPointF m_center;
    double m_radius;
    double m_renderScaling;
    WheelRings m_rings;
    double m_rotation;
    BrushPtr m_background;
    std::shared_ptr<const WheelSceneContent> m_wheel;
    SceneList<ChordElement> m_chords;
    SceneList<LabelElement> m_labels;
    SceneList<LabelElement> m_latitudeLabels;
    std::shared_ptr<const BodySceneContent> m_bodies;
    std::shared_ptr<const ChartInfoElement> m_chartInfo;
};

using ScenePtr = std::shared_ptr<const ChartScene>;

} // namespace Lumo::Controls::Charts::Layout
