/*
 * Gives the laid-out parts of a chart a readable text and a comparison. A ToString hands its
 * members to a Writer in a fixed order, turned into strings by the Of overloads; an operator==
 * joins its member checks with &&, so it stops at the first difference. Where a type has both
 * here, they cover the same members, so a new member belongs in both. ChartScene ties them
 * together: its text nests the texts of its shared records, and its comparison looks into those
 * records but stops at the pointer for its lists.
 */
#include "Controls.Charts/Layout/SceneElements.h"

#include "Controls.Charts/Layout/ChartScene.h"

namespace Lumo::Controls::Charts::Layout {

using SceneText::Of;
using SceneText::Writer;

namespace {

// Null counts as a value of its own here: two nulls are equal, and a null never equals a record.
template <class T>
bool SharedRecordsEqual(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
    // Settles two scenes that share one record without looking at its members, and also two nulls.
    // After this at most one pointer is null, which the next line catches before either is
    // dereferenced.
    if (a == b) return true;
    return a && b && *a == *b;
}

} // namespace

// A missing stroke or fill keeps its field and leaves the value empty, as in "Stroke = , Fill = ".
std::string CircleElement::ToString() const {
    return Writer("CircleElement")
        .Field("Center", Of(Center))
        .Field("Radius", Of(Radius))
        .Field("Stroke", Of(Stroke))
        .Field("Fill", Of(Fill))
        .Done();
}
// The centre goes through SceneEq::Points because QPointF's own == is approximate; this way centre
// and radius follow the same number rule.
bool operator==(const CircleElement& a, const CircleElement& b) noexcept {
    return SceneEq::Points(a.Center, b.Center) && SceneEq::Numbers(a.Radius, b.Radius) && SamePen(a.Stroke, b.Stroke) &&
           SameBrush(a.Fill, b.Fill);
}

std::string LineElement::ToString() const {
    return Writer("LineElement")
        .Field("Start", Of(Start))
        .Field("End", Of(End))
        .Field("Pen", Of(Pen))
        .Field("Entity", Of(Entity))
        .Done();
}
// Two lines at the same place with the same pen still differ when only one carries an entity, or
// when their entities differ in value.
bool operator==(const LineElement& a, const LineElement& b) noexcept {
    return SceneEq::Points(a.Start, b.Start) && SceneEq::Points(a.End, b.End) && SamePen(a.Pen, b.Pen) &&
           SceneEq::Entities(a.Entity, b.Entity);
}

// The geometry shows only as the word "Geometry", so bands with different ticks but the same pen
// and transform print alike.
std::string NotchBandElement::ToString() const {
    return Writer("NotchBandElement")
        .Field("Geometry", Of(Geometry))
        .Field("Pen", Of(Pen))
        .Field("Transform", Of(Transform))
        .Done();
}
// A missing transform and an identity transform are unequal although both leave the ticks in
// place, because Optionals wants both present or both absent.
bool operator==(const NotchBandElement& a, const NotchBandElement& b) noexcept {
    return a.Geometry == b.Geometry && SamePen(a.Pen, b.Pen) && SceneEq::Optionals(a.Transform, b.Transform);
}

// The transform and the backing rectangle are written as bare number lists without brackets, so
// commas inside a value look like the commas between fields.
std::string GlyphElement::ToString() const {
    return Writer("GlyphElement")
        .Field("Geometry", Of(Geometry))
        .Field("Transform", Of(Transform))
        .Field("Fill", Of(Fill))
        .Field("Entity", Of(Entity))
        .Field("BackingRect", Of(BackingRect))
        .Field("BackingFill", Of(BackingFill))
        .Done();
}
bool operator==(const GlyphElement& a, const GlyphElement& b) noexcept {
    // The presence check must stay ahead of the rectangle check: if only a has a rectangle, it
    // ends the chain before *b.BackingRect would read an empty optional. If neither has one,
    // !a.BackingRect skips the dereference. SceneEq::Optionals would not do here, as it would use
    // QRectF's approximate ==.
    return a.Geometry == b.Geometry && a.Transform == b.Transform && SameBrush(a.Fill, b.Fill) &&
           SceneEq::Entities(a.Entity, b.Entity) && a.BackingRect.has_value() == b.BackingRect.has_value() &&
           (!a.BackingRect || SceneEq::Rects(*a.BackingRect, *b.BackingRect)) && SameBrush(a.BackingFill, b.BackingFill);
}

std::string TextElement::ToString() const {
    return Writer("TextElement")
        .Field("Text", Of(Text))
        .Field("Foreground", Of(Foreground))
        .Field("PlainText", PlainText)
        .Field("Origin", Of(Origin))
        .Field("Transform", Of(Transform))
        .Field("Entity", Of(Entity))
        .Field("BackingRect", Of(BackingRect))
        .Field("BackingFill", Of(BackingFill))
        .Done();
}
// The same words shaped twice make two unequal elements, even when their ToString texts match. An
// unchanged element compares equal only if its shaped text object is reused.
bool operator==(const TextElement& a, const TextElement& b) noexcept {
    return a.Text == b.Text && SameBrush(a.Foreground, b.Foreground) && a.PlainText == b.PlainText &&
           SceneEq::Points(a.Origin, b.Origin) && SceneEq::Optionals(a.Transform, b.Transform) &&
           SceneEq::Entities(a.Entity, b.Entity) && a.BackingRect.has_value() == b.BackingRect.has_value() &&
           (!a.BackingRect || SceneEq::Rects(*a.BackingRect, *b.BackingRect)) && SameBrush(a.BackingFill, b.BackingFill);
}

std::string ChordElement::ToString() const {
    return Writer("ChordElement")
        .Field("Start", Of(Start))
        .Field("End", Of(End))
        .Field("Pen", Of(Pen))
        .Field("Entity", Of(Entity))
        .Done();
}
// The ends are compared in order, so a chord with its two points swapped is a different chord.
bool operator==(const ChordElement& a, const ChordElement& b) noexcept {
    return SceneEq::Points(a.Start, b.Start) && SceneEq::Points(a.End, b.End) && SamePen(a.Pen, b.Pen) &&
           SceneEq::Entities(a.Entity, b.Entity);
}

std::string DotElement::ToString() const {
    return Writer("DotElement")
        .Field("Center", Of(Center))
        .Field("Radius", Of(Radius))
        .Field("Fill", Of(Fill))
        .Field("Stroke", Of(Stroke))
        .Field("Entity", Of(Entity))
        .Done();
}
// Dots that look the same but stand for different entities are unequal, so equality covers more
// than appearance.
bool operator==(const DotElement& a, const DotElement& b) noexcept {
    return SceneEq::Points(a.Center, b.Center) && SceneEq::Numbers(a.Radius, b.Radius) && SameBrush(a.Fill, b.Fill) &&
           SamePen(a.Stroke, b.Stroke) && SceneEq::Entities(a.Entity, b.Entity);
}

std::string BandSegmentElement::ToString() const {
    return Writer("BandSegmentElement")
        .Field("StartCanvasAngle", Of(StartCanvasAngle))
        .Field("SweepDegrees", Of(SweepDegrees))
        .Field("InnerRadius", Of(InnerRadius))
        .Field("OuterRadius", Of(OuterRadius))
        .Field("Entity", Of(Entity))
        .Done();
}
// The angles are compared as plain numbers with no wrap-around, so this relies on the start being
// kept in [0, 360): a start of 360 is not brought back to 0 here.
bool operator==(const BandSegmentElement& a, const BandSegmentElement& b) noexcept {
    return SceneEq::Numbers(a.StartCanvasAngle, b.StartCanvasAngle) && SceneEq::Numbers(a.SweepDegrees, b.SweepDegrees) &&
           SceneEq::Numbers(a.InnerRadius, b.InnerRadius) && SceneEq::Numbers(a.OuterRadius, b.OuterRadius) &&
           SceneEq::Entities(a.Entity, b.Entity);
}

std::string ChartInfoLine::ToString() const {
    return Writer("ChartInfoLine").Field("Text", Of(Text)).Field("Origin", Of(Origin)).Done();
}
// ChartInfoElement does not reach this comparison, since it compares its Lines by list pointer.
bool operator==(const ChartInfoLine& a, const ChartInfoLine& b) noexcept {
    return a.Text == b.Text && SceneEq::Points(a.Origin, b.Origin);
}

// Lines and Rules shrink to their item type, such as "List<ChartInfoLine>"; the wording of the box
// shows through PlainText.
std::string ChartInfoElement::ToString() const {
    return Writer("ChartInfoElement")
        .Field("Lines", Of(Lines, "ChartInfoLine"))
        .Field("Rules", Of(Rules, "LineElement"))
        .Field("PlainText", PlainText)
        .Field("FontSize", Of(FontSize))
        .Field("BackingRect", Of(BackingRect))
        .Field("CornerRadius", Of(CornerRadius))
        .Field("TextBrush", Of(TextBrush))
        .Field("BackingFill", Of(BackingFill))
        .Field("BorderStroke", Of(BorderStroke))
        .Done();
}
// Two boxes built separately from the same text are unequal unless they share the list objects.
// The list pointers come first, ahead of the costlier string and brush checks.
bool operator==(const ChartInfoElement& a, const ChartInfoElement& b) noexcept {
    return a.Lines == b.Lines && a.Rules == b.Rules && a.PlainText == b.PlainText &&
           SceneEq::Numbers(a.FontSize, b.FontSize) && SceneEq::Rects(a.BackingRect, b.BackingRect) &&
           SceneEq::Numbers(a.CornerRadius, b.CornerRadius) && SameBrush(a.TextBrush, b.TextBrush) &&
           SameBrush(a.BackingFill, b.BackingFill) && SamePen(a.BorderStroke, b.BorderStroke);
}

// Neither items nor counts show: a wheel with twelve separator lines and one with an empty list
// both give "SeparatorLines = List<LineElement>". Only a null list leaves the value empty.
std::string WheelSceneContent::ToString() const {
    return Writer("WheelSceneContent")
        .Field("Circles", Of(Circles, "CircleElement"))
        .Field("SeparatorLines", Of(SeparatorLines, "LineElement"))
        .Field("AxisLines", Of(AxisLines, "LineElement"))
        .Field("CuspCrossLines", Of(CuspCrossLines, "LineElement"))
        .Field("NotchBands", Of(NotchBands, "NotchBandElement"))
        .Field("SignGlyphs", Of(SignGlyphs, "GlyphElement"))
        .Field("Texts", Of(Texts, "TextElement"))
        .Field("BandSegments", Of(BandSegments, "BandSegmentElement"))
        .Done();
}

// The item names are plain strings that nothing checks against the list types, so they must be
// changed by hand along with a type.
std::string BodySceneContent::ToString() const {
    return Writer("BodySceneContent")
        .Field("Dots", Of(Dots, "DotElement"))
        .Field("Connectors", Of(Connectors, "LineElement"))
        .Field("Glyphs", Of(Glyphs, "GlyphElement"))
        .Field("TextGlyphs", Of(TextGlyphs, "TextElement"))
        .Done();
}

// Stores its arguments as given, without checking or deriving anything. Shared records and lists
// are moved in, so only pointers change hands and several scenes can hold the same one.
ChartScene::ChartScene(QSizeF size, QPointF center, double radius, double renderScaling, WheelRings rings,
                       double rotation, BrushPtr background, std::shared_ptr<const WheelSceneContent> wheel,
                       SceneList<ChordElement> chords, SceneList<LabelElement> labels,
                       SceneList<LabelElement> latitudeLabels, std::shared_ptr<const BodySceneContent> bodies,
                       std::shared_ptr<const ChartInfoElement> chartInfo)
    : m_size(size), m_center(center), m_radius(radius), m_renderScaling(renderScaling), m_rings(rings),
      m_rotation(rotation), m_background(std::move(background)), m_wheel(std::move(wheel)),
      m_chords(std::move(chords)), m_labels(std::move(labels)), m_latitudeLabels(std::move(latitudeLabels)),
      m_bodies(std::move(bodies)), m_chartInfo(std::move(chartInfo)) {}

// A null wheel, bodies or chart info gives an empty value; a present one nests its whole text, as
// in "Wheel = WheelSceneContent { ... }".
std::string ChartScene::ToString() const {
    return Writer("ChartScene")
        .Field("Size", Of(m_size))
        .Field("Center", Of(m_center))
        .Field("Radius", Of(m_radius))
        .Field("RenderScaling", Of(m_renderScaling))
        .Field("Rings", m_rings.ToString())
        .Field("Rotation", Of(m_rotation))
        .Field("Background", Of(m_background))
        .Field("Wheel", m_wheel ? m_wheel->ToString() : std::string())
        .Field("Chords", Of(m_chords, "ChordElement"))
        .Field("Labels", Of(m_labels, "LabelElement"))
        .Field("LatitudeLabels", Of(m_latitudeLabels, "LabelElement"))
        .Field("Bodies", m_bodies ? m_bodies->ToString() : std::string())
        .Field("ChartInfo", m_chartInfo ? m_chartInfo->ToString() : std::string())
        .Done();
}

// False does not prove that two scenes look different: labels with equal contents in separate
// lists already make them unequal. Carrying unchanged lists over from one scene to the next is
// what lets the scenes compare equal.
bool operator==(const ChartScene& a, const ChartScene& b) noexcept {
    return SceneEq::Numbers(a.m_size.width(), b.m_size.width()) &&
           SceneEq::Numbers(a.m_size.height(), b.m_size.height()) && SceneEq::Points(a.m_center, b.m_center) &&
           SceneEq::Numbers(a.m_radius, b.m_radius) && SceneEq::Numbers(a.m_renderScaling, b.m_renderScaling) &&
           a.m_rings == b.m_rings && SceneEq::Numbers(a.m_rotation, b.m_rotation) &&
           SameBrush(a.m_background, b.m_background) && SharedRecordsEqual(a.m_wheel, b.m_wheel) &&
           a.m_chords == b.m_chords && a.m_labels == b.m_labels && a.m_latitudeLabels == b.m_latitudeLabels &&
           SharedRecordsEqual(a.m_bodies, b.m_bodies) && SharedRecordsEqual(a.m_chartInfo, b.m_chartInfo);
}

} // namespace Lumo::Controls::Charts::Layout
