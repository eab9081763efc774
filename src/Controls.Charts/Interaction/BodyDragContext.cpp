/*
 * Turns a pointer drag on a chart body into a ghost picture on every move and into a request on
 * release. TryArm copies what the ghost needs out of the scene and lists the snap targets; after
 * that each Advance feeds the pointer's angle to the accumulator, and BuildVisualState snaps the
 * resulting degree, picks caption and chords and lets GhostSource compose the picture. The request
 * builders read the same accumulator and targets, so a release matches the ghost last shown.
 * During an aspect drag TryFollow swaps in a newly calculated scene while the accumulated rotation
 * carries on. BuildPinnedState draws a ghost for a given direction without any drag.
 */
#include "Controls.Charts/Interaction/BodyDragContext.h"

#include "ChartEngine/AspectMatcher.h"
#include "Controls.Charts/Interaction/DragTolerance.h"
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "Controls.Charts/Layout/ChartWheelMath.h"
#include "Controls.Charts/Layout/CoordinateFormatter.h"
#include "Controls.Charts/Layout/DirectionText.h"
#include "Controls.Charts/Layout/ShapedText.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <cmath>
#include <map>

namespace Lumo::Controls::Charts::Interaction {

using ChartEngine::ChartData;
using ChartEngine::ChartPoint;
using ChartEngine::ChartPointGroup;
using Layout::ChartWheelMath;
using Rendering::BodyDragVisualState;
using SwissEphemeris::ZodiacMath;

namespace {

double Length(QPointF v) { return std::hypot(v.x(), v.y()); }

// Compares by value, so the entity must hold the same point data as the scene, not merely name the
// same body. A null entity or one of another kind never matches.
bool SameBody(const Layout::EntityPtr& entity, const BodyEntity& body) {
    if (!entity) return false;
    const auto* candidate = std::get_if<BodyEntity>(entity.get());
    return candidate != nullptr && *candidate == body;
}

} // namespace

// What a ghost needs of one scene: where the wheel is, how the body is drawn there, and where every
// dot stands so that chords end on them. Shaped caption texts and chord pens are kept, since a drag
// rebuilds the ghost on every pointer move and the same few captions and colours come back.
class BodyDragContext::GhostSource {
public:
    // A ghost's aspect chord without its start: the partner's dot it ends on and the pen of its
    // aspect. The start follows the ghost (or stays pinned) and is set when the ghost is composed.
    struct PartnerChordEnd {
        QPointF End;
        Layout::PenPtr Pen;
        friend bool operator==(const PartnerChordEnd&, const PartnerChordEnd&) = default;
    };

    // Gives null unless the scene shows both a dot and a usable glyph or text for the body, so a
    // ghost that exists can be composed without further checks. The appearance is dereferenced
    // here, which is why callers test it for null first.
    static std::unique_ptr<GhostSource> TryCapture(const Layout::ChartScene& scene,
                                                   const Layout::AppearancePtr& appearance,
                                                   const Layout::ChartDisplayOptions& options, const BodyEntity& entity) {
        if (!scene.Bodies() || !scene.Bodies()->Dots) return nullptr;
        const auto& bodies = *scene.Bodies();
        auto ghost = std::unique_ptr<GhostSource>(new GhostSource());
        ghost->m_anchors = Layout::ChartLayoutEngine::DotCentersOf(bodies);
        for (const auto& dot : *bodies.Dots) {
            if (SameBody(dot.Entity, entity)) {
                ghost->m_dot = dot;
                break;
            }
        }
        if (!ghost->m_dot) return nullptr;
        if (bodies.Glyphs) {
            for (const auto& glyph : *bodies.Glyphs) {
                // A glyph without geometry has no box to measure, so the search passes over it and
                // may still end at the text form below.
                if (!SameBody(glyph.Entity, entity) || !glyph.Geometry) continue;
                ghost->m_glyph = glyph;
                // The box is measured after the transform, so centre and half size are in canvas
                // units. Half the longer side stands for the glyph's reach: a box of 20 by 12
                // gives 10.
                const QRectF box = glyph.Transform.mapRect(glyph.Geometry->boundingRect());
                ghost->m_glyphCenter = box.center();
                ghost->m_glyphHalfSize = std::max(box.width(), box.height()) / 2.0;
                break;
            }
        }
        // Text is looked at only when no outline glyph was found, so one of the two forms is set
        // and never both.
        if (!ghost->m_glyph && bodies.TextGlyphs) {
            for (const auto& text : *bodies.TextGlyphs) {
                if (!SameBody(text.Entity, entity) || !text.Text) continue;
                ghost->m_textGlyph = text;
                const double w = text.Text->Width(), h = text.Text->Height();
                // A text's origin is its top left corner, so half the size is added to reach the
                // centre; Compose takes the same half size off again.
                ghost->m_glyphCenter = text.Origin + QPointF(w / 2.0, h / 2.0);
                ghost->m_glyphHalfSize = std::max(w, h) / 2.0;
                break;
            }
        }
        if (!ghost->m_glyph && !ghost->m_textGlyph) return nullptr;

        const Layout::ChartAppearance& a = *appearance;
        ghost->m_center = scene.Center();
        ghost->m_radius = scene.Radius();
        ghost->m_rings = scene.Rings();
        ghost->m_rotation = scene.Rotation();
        ghost->m_entity = std::make_shared<const ChartEntity>(entity);
        ghost->m_connectorStroke = a.ConnectorStroke;
        ghost->m_background = a.ChartBackground;
        ghost->m_aspectLabelBrush = a.CuspLabelTextBrush;
        ghost->m_aspectColors = a.AspectColors;
        ghost->m_defaultAspectColor = a.DefaultAspectColor;
        ghost->m_aspectThickness = a.AspectLineThickness;
        // Colour of the cue and direction captions: the dot's fill, else the outline glyph's fill,
        // else the default body brush. A text glyph's own foreground is not consulted.
        ghost->m_brush = ghost->m_dot->Fill                                ? ghost->m_dot->Fill
                         : ghost->m_glyph && ghost->m_glyph->Fill ? ghost->m_glyph->Fill
                                                                           : a.DefaultBodyBrush;
        ghost->m_families = a.FontFamily;
        // Follows the wheel's size but never drops below 12, so captions on a small wheel stay
        // readable.
        ghost->m_fontSize = std::max(12.0, ChartWheelMath::CuspLabelFontSize(scene.Radius()));
        ghost->m_format = options.CoordinateFormat;
        // The alpha byte is zero: a background that lets the wheel show through, used for cue
        // captions.
        ghost->m_clear = Layout::ChartAppearance::Brush(0x00FFFFFF);
        return ghost;
    }

    const Layout::DotElement& Dot() const { return *m_dot; }
    QPointF Center() const { return m_center; }
    double Radius() const { return m_radius; }
    double Rotation() const { return m_rotation; }
    ChartContracts::CoordinateDisplayFormat Format() const { return m_format; }

    // None when the scene has no dot for the point, since the chord would have nowhere to end. The
    // lookup needs the point as this scene holds it.
    std::optional<PartnerChordEnd> ChordTo(const ChartPoint& point, double angle) {
        const QPointF* anchor = m_anchors.Find(point);
        if (anchor == nullptr) return std::nullopt;
        QRgb color = m_defaultAspectColor;
        m_aspectColors.TryGetValue(angle, color);
        // Chords are drawn fully opaque, so 0x80FF0000 becomes 0xFFFF0000. This comes before the
        // pen lookup, so colours that differ only in alpha share one pen.
        color = qRgba(qRed(color), qGreen(color), qBlue(color), 255);
        // Indexing adds an empty entry for a new colour, filled just below. Colour alone is enough
        // as a key because the thickness is fixed for the life of this source.
        auto& pen = m_pens[color];
        if (!pen) {
            auto made = std::make_shared<Layout::ChartPen>();
            made->Brush = Layout::ChartAppearance::Brush(color);
            made->Thickness = m_aspectThickness;
            pen = std::move(made);
        }
        return PartnerChordEnd{*anchor, pen};
    }

    // Collects the chords of the ghost at a degree by running the aspect matcher over a moved copy
    // of the dragged point and the partners. The primary chord, if given, goes first because Place
    // lays the aspect label on the front chord. The excluded point is the snap target's partner,
    // which would otherwise get a second chord. Without definitions only the primary is returned.
    std::vector<PartnerChordEnd> ChordsTo(const std::vector<ChartPoint>& partners,
                                          const ChartEngine::SharedList<ChartEngine::AspectDefinition>& definitions,
                                          bool aspectDrag, const ChartEngine::ChartFrame& frame, double degree,
                                          const ChartPoint& dragged, const std::optional<ChartPoint>& excluded,
                                          const std::optional<PartnerChordEnd>& primary) {
        std::vector<PartnerChordEnd> chords;
        if (primary) chords.push_back(*primary);
        if (!definitions || definitions->empty()) return chords;
        ChartPoint ghost = dragged;
        ghost.Longitude = ZodiacMath::Norm360(degree);
        ghost.Group = ChartPointGroup::Primary;
        ghost.Distance.reset();
        std::vector<ChartPoint> points;
        points.reserve(partners.size() + 1);
        points.push_back(ghost);
        points.insert(points.end(), partners.begin(), partners.end());
        const auto hits = ChartEngine::AspectMatcher::Match(points, !aspectDrag, *definitions, {}, frame);
        for (const auto& hit : hits) {
            // Only the copy's longitude was moved to the ghost's place, so a hit of another kind
            // would be judged on values that belong to the old place.
            if (hit.Kind != ChartEngine::ChartAspectKind::Longitude || !hit.AspectAngle) continue;
            // The ghost may come back on either side of a hit. Pairs of two partners hold it on
            // neither side and are dropped.
            const ChartPoint* partner = hit.A == ghost ? &hit.B : hit.B == ghost ? &hit.A : nullptr;
            if (partner == nullptr) continue;
            // The matcher hands back copies of the points, so the excluded point is found by value.
            if (excluded && *partner == *excluded) continue;
            if (auto chord = ChordTo(*partner, *hit.AspectAngle)) chords.push_back(*chord);
        }
        return chords;
    }

    // Builds the whole picture from one canvas angle. Dot, glyph and connector follow the degree,
    // while the chords start at pinnedStart when it is given. Caption comes last because an aspect
    // label needs the finished chords.
    BodyDragVisualState Compose(double degree, const std::vector<PartnerChordEnd>& chords,
                                const std::optional<GhostCaption>& caption, std::optional<QPointF> pinnedStart) {
        // Turns a zodiac degree into a canvas angle. With the wheel rotated by 30, degree 75 lands
        // at 225; with a rotation of 200, degree 10 gives -10, which wraps to 350.
        const double a = ZodiacMath::Norm360(degree + 180.0 - m_rotation);
        BodyDragVisualState state;
        state.Dot = Layout::DotElement{ChartWheelMath::PointOnCircle(m_center, m_rings.DotCenter, a), m_dot->Radius,
                                       m_dot->Fill, m_dot->Stroke, m_entity};
        const QPointF g = ChartWheelMath::PointOnCircle(m_center, m_rings.BodyGlyphCenter, a);
        if (m_glyph) {
            const QPointF shift = g - m_glyphCenter;
            // Qt applies the left factor first, so the glyph is scaled and placed as in the scene
            // and then moved in canvas units. In the other order the shift itself would be scaled.
            state.Glyph = Layout::GlyphElement{m_glyph->Geometry,
                                               m_glyph->Transform * QTransform::fromTranslate(shift.x(), shift.y()),
                                               m_glyph->Fill, m_entity, std::nullopt, nullptr};
        } else {
            const double w = m_textGlyph->Text->Width(), h = m_textGlyph->Text->Height();
            state.TextGlyph = Layout::TextElement{m_textGlyph->Text,      m_textGlyph->Foreground, m_textGlyph->PlainText,
                                                  g - QPointF(w / 2, h / 2), std::nullopt,         m_entity,
                                                  std::nullopt,           nullptr};
        }
        const QPointF d = state.Dot.Center;
        const double h = Length(d - g);
        // Distances from the glyph's centre and the dot's centre at which the connector starts and
        // ends, leaving a gap of 1.5 at both.
        const double hg = 1.5 + m_glyphHalfSize, hd = 1.5 + m_dot->Radius;
        // Draws the connector only if more than one unit of it would be left. With a glyph half
        // size of 10 and a dot radius of 3 the gaps take 11.5 and 4.5, so h must exceed 17; at 20
        // the line is 4 long. The test also keeps the division below away from zero.
        if (h > hg + hd + 1.0) {
            const QPointF u = (d - g) / h;
            state.Connector = Layout::LineElement{g + u * hg, d - u * hd, m_connectorStroke, nullptr};
        }
        std::vector<Layout::LineElement> lines;
        lines.reserve(chords.size());
        for (const auto& chord : chords) lines.push_back({pinnedStart.value_or(d), chord.End, chord.Pen, m_entity});
        state.Chords = Layout::MakeSceneList(std::move(lines));
        if (caption) {
            auto placed = Place(*caption, a, *state.Chords);
            if (placed) {
                state.Label = std::move(placed->first);
                state.OpaqueLabel = placed->second;
            }
        }
        return state;
    }

    // Finds the caption's place and tells whether its background is opaque. An aspect label lies
    // along the first chord at its midpoint and is left out when there is no chord; the other
    // kinds sit radially at the ghost's angle, opaque for a direction and transparent for a cue.
    std::optional<std::pair<Layout::LabelElement, bool>> Place(const GhostCaption& caption, double canvasAngle,
                                                               const std::vector<Layout::LineElement>& chords) {
        if (caption.Kind == GhostCaptionKind::AspectLabel) {
            if (chords.empty()) return std::nullopt;
            const auto& first = chords.front();
            const auto text = Text(caption.Text, m_aspectLabelBrush);
            return std::make_pair(Layout::ChartLayoutEngine::LabelAlong(text, m_aspectLabelBrush, caption.Text,
                                                                        (first.Start + first.End) / 2.0,
                                                                        first.End - first.Start, m_background, m_entity),
                                  true);
        }
        const bool direction = caption.Kind == GhostCaptionKind::DirectionLabel;
        const auto text = Text(caption.Text, m_brush);
        return std::make_pair(Layout::ChartLayoutEngine::RadialLabel(text, m_brush, caption.Text, m_center,
                                                                     m_rings.PositionLabelOuter, false, canvasAngle,
                                                                     canvasAngle, direction ? m_background : m_clear,
                                                                     m_entity),
                              direction);
    }

private:
    GhostSource() = default;

    // Shapes a caption once per text and brush. The brush's address can serve as key because
    // callers pass brushes this source itself holds, so no address is reused while the cache
    // lives. Texts are shared, so emptying the cache does not disturb a picture that still uses
    // one.
    Layout::TextPtr Text(const std::string& text, const Layout::BrushPtr& brush) {
        auto key = std::make_pair(text, brush.get());
        auto it = m_texts.find(key);
        if (it != m_texts.end()) return it->second;
        // A drag passes few distinct captions; keep the cache from growing over a long drag.
        if (m_texts.size() > 256) m_texts.clear();
        auto shaped = std::make_shared<const Layout::ShapedText>(QString::fromStdString(text), m_families, m_fontSize, brush);
        m_texts.emplace(std::move(key), shaped);
        return shaped;
    }

    QPointF m_center;
    double m_radius = 0;
    Layout::WheelRings m_rings;
    double m_rotation = 0;
    Layout::EntityPtr m_entity;
    // Set in every source that TryCapture hands out, which lets Dot and Compose read it unchecked.
    std::optional<Layout::DotElement> m_dot;
    std::optional<Layout::GlyphElement> m_glyph;
    std::optional<Layout::TextElement> m_textGlyph;
    // Where the scene draws the glyph; Compose moves the outline by the difference between this
    // and the ghost's glyph place.
    QPointF m_glyphCenter;
    double m_glyphHalfSize = 0;
    Layout::PenPtr m_connectorStroke;
    Layout::BrushPtr m_background;
    Layout::BrushPtr m_aspectLabelBrush;
    Layout::AspectColorMap m_aspectColors;
    QRgb m_defaultAspectColor = 0;
    double m_aspectThickness = 1;
    Layout::BrushPtr m_brush;
    Layout::BrushPtr m_clear;
    QStringList m_families;
    double m_fontSize = 12;
    ChartContracts::CoordinateDisplayFormat m_format = ChartContracts::CoordinateDisplayFormat::SignCoordinates;
    // Dot centres of the captured scene, by point. They go stale when the scene is replaced, so
    // TryFollow captures a whole new source instead of patching this one.
    Layout::DotCenterMap m_anchors;
    std::map<QRgb, Layout::PenPtr> m_pens;
    std::map<std::pair<std::string, const Layout::ChartBrush*>, Layout::TextPtr> m_texts;
};

// Defined here because GhostSource is a complete type only in this file, and destroying the held
// ghost needs that.
BodyDragContext::~BodyDragContext() = default;

// Prepares a drag from a press on a body, or gives null when the mode lacks its host or the body
// cannot be drawn as a ghost. Arming shows nothing yet; CrossesThreshold tells when the pointer
// has moved far enough.
std::unique_ptr<BodyDragContext> BodyDragContext::TryArm(ChartBodyDragMode mode, const Layout::ScenePtr& scene,
                                                         const ChartData& data, const Layout::AppearancePtr& appearance,
                                                         const Layout::ChartDisplayOptions& options,
                                                         const BodyEntity& hit, QPointF pressPoint,
                                                         std::shared_ptr<IDirectionDragHost> directionHost) {
    // The direction case below calls the host without testing it, so a missing one must be refused
    // here.
    if (mode == ChartBodyDragMode::DirectionJump && !directionHost) return nullptr;
    if (!scene || !appearance) return nullptr;
    auto ghost = GhostSource::TryCapture(*scene, appearance, options, hit);
    if (!ghost) return nullptr;

    auto context = std::unique_ptr<BodyDragContext>(new BodyDragContext());
    const ChartPoint& point = hit.Point;
    switch (mode) {
    case ChartBodyDragMode::AspectJump:
        context->m_currentTargets = DragSnapResolver::BuildAspectTargets(data, point);
        context->m_chordPartners = DragSnapResolver::AspectPartners(data, point);
        break;
    case ChartBodyDragMode::DirectionJump: {
        const auto roles = directionHost->DirectionDragRoles();
        const auto angles = directionHost->DirectionAspectAngles();
        context->m_currentTargets = DragSnapResolver::BuildDirectionTargets(
            data, point, roles, angles, directionHost->OffersAspectPoints(), directionHost->AspectSense(),
            directionHost->OffersOwnPlace());
        // Extra chords are drawn only if the host asks for them, and then only to points of the
        // group the direction is aimed at.
        if (directionHost->ShowsDragAspects() && data.Points) {
            for (const auto& candidate : *data.Points)
                if (candidate.Group == roles.TargetGroup) context->m_chordPartners.push_back(candidate);
        }
        break;
    }
    // Any mode not named above is treated as a transit jump; only natal points get chords.
    case ChartBodyDragMode::TransitJump:
    default:
        context->m_currentTargets = DragSnapResolver::BuildTargets(data, point);
        if (data.Points) {
            for (const auto& candidate : *data.Points)
                if (candidate.Group == ChartPointGroup::Natal) context->m_chordPartners.push_back(candidate);
        }
        break;
    }
    // Kept apart because TryFollow replaces the current targets during the drag, while
    // ReleasesToNoJump must still judge against those of the starting chart.
    context->m_initialTargets = context->m_currentTargets;
    context->m_mode = mode;
    context->m_dragged = hit;
    context->m_aspectDefinitions = data.AspectDefinitions;
    context->m_frame = data.Frame;
    // The pointer is moved from here, so the switch above must come first and the next line has to
    // read m_host.
    context->m_host = std::move(directionHost);
    // Read once, so the meaning of a turn stays the same through the whole drag; false when there
    // is no host.
    context->m_hostForwardRotation = context->m_host && context->m_host->ForwardRotation();
    // A tenth of the radius: on a wheel of radius 300 the pointer must be at least 30 from the
    // centre to turn the ghost.
    context->m_deadZone = 0.1 * scene->Radius();
    context->m_pressPoint = pressPoint;
    context->m_accumulator.StartDegree = point.Longitude;
    context->m_accumulator.Reversed = !DragDirectionAccumulator::ForwardRotationOf(point.Body);
    // Taken at the press point and not at the body's exact place, so a press slightly off the dot
    // does not count as a turn.
    context->m_accumulator.LastAngle = ChartWheelMath::CanvasAngleFromPoint(scene->Center(), pressPoint);
    context->m_ghost = std::move(ghost);
    return context;
}

// Measures the straight distance from the press, not the path travelled, so a pointer that wanders
// and comes back does not count as dragging. The exact threshold distance does.
bool BodyDragContext::CrossesThreshold(QPointF position) const {
    return Length(position - m_pressPoint) >= StartThreshold;
}

// Near the centre a tiny movement swings the angle widely, so positions inside the dead zone leave
// the accumulator as it was. The picture is still rebuilt, since the course or judgement may have
// changed meanwhile.
BodyDragVisualState BodyDragContext::Advance(QPointF position) {
    if (Length(position - m_ghost->Center()) >= m_deadZone) {
        m_accumulator.TurnTo(ChartWheelMath::CanvasAngleFromPoint(m_ghost->Center(), position));
    }
    return BuildVisualState();
}

// With a course the ghost can lag behind the pointer, as during a hold; without one it follows the
// raw rotation.
double BodyDragContext::AspectGhostDegree() const {
    if (AspectCourse) return AspectCourse->GhostDegree(m_accumulator.ForwardRotation());
    return m_accumulator.RawDegree();
}

bool BodyDragContext::IsHeld() const {
    return m_mode == ChartBodyDragMode::AspectJump && AspectCourse &&
           AspectCourse->IsHeld(m_accumulator.ForwardRotation());
}

// Finds the current target with the same body number and cycle angle, because a judgement's
// targets belong to another moment than the scene being shown. Gives the target back unchanged
// when there is no match. The target must have a Point, and the result points into one of the two
// lists, so it must not outlive a change of them.
const SnapTarget* BodyDragContext::OnScreen(const SnapTarget* target) const {
    for (const auto& candidate : m_currentTargets) {
        if (candidate.Point && candidate.Point->Body.Nbr == target->Point->Body.Nbr &&
            candidate.CycleAngle == target->CycleAngle) {
            return &candidate;
        }
    }
    return target;
}

// Snaps an aspect drag. Once a judgement exists it decides whether there is a snap, while the
// chart on screen decides where the ghost is put. During a hold the body's own longitude is tested
// instead of the ghost's.
SnapResolution BodyDragContext::ResolveAspectSnap() const {
    const double g = AspectGhostDegree();
    if (IsHeld()) {
        // The ghost waits where the hold began; what is snapped is where the body stands at the moment shown.
        const double bodyDegree = AspectJudgement ? AspectJudgement->BodyDegree : m_dragged.Point.Longitude;
        const std::vector<SnapTarget>& targets = AspectJudgement ? AspectJudgement->Targets : m_currentTargets;
        const auto resolved = DragSnapResolver::Resolve(bodyDegree, targets);
        const SnapTarget* target = resolved.Target;
        if (target != nullptr && target->Point) target = OnScreen(target);
        // The ghost's degree is returned even on a snap, so a held ghost does not jump to the
        // target.
        return {target, g};
    }
    if (!AspectJudgement) return DragSnapResolver::Resolve(g, m_currentTargets);
    const auto resolved = DragSnapResolver::Resolve(g, AspectJudgement->Targets);
    if (resolved.Target != nullptr && resolved.Target->Point) {
        const SnapTarget* shown = OnScreen(resolved.Target);
        // A different pointer means a drawn counterpart was found. If the judgement's target
        // stands at 100 and the drawn one at 98, a ghost near 100 snaps and is shown at 98, in
        // line with the chord on screen.
        if (shown != resolved.Target) return {shown, DragSnapResolver::Normalize(shown->Degree)};
    }
    return resolved;
}

// Arrow for the direction in time of the transit search a release would ask for; empty when the
// degree needs no step.
std::string BodyDragContext::CueFor(double degree) const {
    const auto step = m_accumulator.ResolveTransitStep(degree);
    if (!step) return {};
    return step->Direction == TransitSearchDirection::Next ? "→ " : "← ";
}

// Runs on every pointer move, so the last text is kept while target and wind stay the same. Wind
// belongs to the key because the request handed to the host carries it. The target must have a
// Point.
std::string BodyDragContext::DescribeDirection(const SnapTarget& target) {
    const DirectionDragWind wind = Wind();
    if (m_directionText.Valid && m_directionText.Target == &target && m_directionText.Wind == wind) {
        return m_directionText.Text;
    }
    std::optional<std::string> text;
    if (m_host) {
        if (const auto request = BuildDirectionDropRequest(&target)) text = m_host->Describe(*request);
    }
    // Used without a host, or when the host has no description for this request.
    if (!text) text = Layout::DirectionText::FormatPair(m_dragged.Point.Body, target.Point->Body, target.Aspect);
    m_directionText = {true, &target, wind, *text};
    return *text;
}

// Must be called whenever the target list is replaced: a new target can lie at an old one's
// address and would then be shown with the old text.
void BodyDragContext::ForgetDirectionText() { m_directionText = {}; }

// Resolves the snap once and derives caption, primary chord and remaining chords from it, so they
// all speak of the same target.
BodyDragVisualState BodyDragContext::BuildVisualState() {
    const SnapResolution snap = m_mode == ChartBodyDragMode::AspectJump
                                    ? ResolveAspectSnap()
                                    : DragSnapResolver::Resolve(m_accumulator.RawDegree(), m_currentTargets);
    const double d = snap.Degree;
    const SnapTarget* t = snap.Target;
    std::optional<GhostCaption> caption;
    std::optional<GhostSource::PartnerChordEnd> primary;
    // An aspect of 0 or 360 folds to 0 and counts as a conjunction, which gets no primary chord.
    const bool aspected = t != nullptr && t->Point && ZodiacMath::Norm360(t->Aspect) != 0.0;
    switch (m_mode) {
    case ChartBodyDragMode::AspectJump:
        if (aspected) {
            primary = m_ghost->ChordTo(*t->Point, t->Aspect);
            // Captioned only if the primary chord exists. Otherwise the label would be laid on the
            // first of the other chords and name the wrong aspect.
            if (primary) caption = GhostCaption{Layout::DirectionText::FormatAngle(t->Aspect), GhostCaptionKind::AspectLabel};
        }
        break;
    case ChartBodyDragMode::DirectionJump:
        if (t == nullptr || !t->Point) {
            caption = GhostCaption{Layout::CoordinateFormatter::Format(d, m_ghost->Format(), false),
                                   GhostCaptionKind::DirectionLabel};
        } else {
            caption = GhostCaption{DescribeDirection(*t), GhostCaptionKind::DirectionLabel};
            if (aspected) primary = m_ghost->ChordTo(*t->Point, t->Aspect);
        }
        break;
    case ChartBodyDragMode::TransitJump:
    default:
        caption = GhostCaption{CueFor(d) + Layout::CoordinateFormatter::Format(d, m_ghost->Format(), false),
                               GhostCaptionKind::CueLabel};
        // A snap to a point outside the natal group still moves the ghost but draws no primary
        // chord.
        if (aspected && t->Point->Group == ChartPointGroup::Natal) primary = m_ghost->ChordTo(*t->Point, t->Aspect);
        break;
    }
    const bool held = IsHeld();
    std::vector<GhostSource::PartnerChordEnd> chords;
    if (!m_chordPartners.empty()) {
        // Passed even when no primary chord was made, so a partner in conjunction gets no chord
        // from the matcher either.
        const std::optional<ChartPoint> excluded = t != nullptr ? t->Point : std::nullopt;
        chords = m_ghost->ChordsTo(m_chordPartners, m_aspectDefinitions, m_mode == ChartBodyDragMode::AspectJump,
                                   m_frame, held ? m_dragged.Point.Longitude : d, m_dragged.Point, excluded, primary);
    } else if (primary) {
        chords.push_back(*primary);
    }
    std::optional<QPointF> pinnedStart;
    if (held) pinnedStart.emplace(m_ghost->Dot().Center);
    return m_ghost->Compose(d, chords, caption, pinnedStart);
}

// Carries an aspect drag over to a newly calculated chart. Every check comes before the first
// assignment, so a false result leaves the drag exactly as it was. The accumulator, press point
// and initial targets are kept on purpose, as they belong to the start of the drag.
bool BodyDragContext::TryFollow(const Layout::ScenePtr& scene, const ChartData& data,
                                const Layout::AppearancePtr& appearance, const Layout::ChartDisplayOptions& options) {
    if (m_mode != ChartBodyDragMode::AspectJump || !scene || !appearance) return false;
    // The accumulated angle and the dead zone were measured on this wheel, so a moved, resized or
    // turned one cannot be followed.
    if (scene->Center() != m_ghost->Center() || scene->Radius() != m_ghost->Radius() ||
        scene->Rotation() != m_ghost->Rotation()) {
        return false;
    }
    // Looked up by number because the body's longitude may differ in the new chart, and the old
    // point would then not match by value.
    const auto point = data.FindPoint(ChartPointGroup::Primary, m_dragged.Point.Body.Nbr);
    if (!point) return false;
    const BodyEntity entity{*point};
    auto ghost = GhostSource::TryCapture(*scene, appearance, options, entity);
    if (!ghost) return false;
    m_dragged = entity;
    m_ghost = std::move(ghost);
    m_currentTargets = DragSnapResolver::BuildAspectTargets(data, *point);
    m_chordPartners = DragSnapResolver::AspectPartners(data, *point);
    m_aspectDefinitions = data.AspectDefinitions;
    m_frame = data.Frame;
    // Targets of the old list may be cached by identity.
    ForgetDirectionText();
    return true;
}

// Tells whether a release here would leave the chart at its starting moment. If the course opens
// held, only a rotation within SamePlace counts; beyond the opening leg the answer is no, even if
// the ghost's degree equals the start again. Otherwise the raw degree, snapped to the starting
// chart's targets, must need no transit step.
bool BodyDragContext::ReleasesToNoJump() const {
    const double r = m_accumulator.ForwardRotation();
    if (m_mode == ChartBodyDragMode::AspectJump && AspectCourse) {
        if (AspectCourse->OpeningHeld()) return std::abs(r) <= SamePlace;
        if (!AspectCourse->IsOnOpeningLeg(r)) return false;
    }
    const auto snapped = DragSnapResolver::Resolve(m_accumulator.RawDegree(), m_initialTargets);
    return !m_accumulator.ResolveTransitStep(snapped.Degree).has_value();
}

// Sends the pointer's own rotation, not the snapped one, together with the snap if there is one.
// Without a snap the target stays empty and both angles are 0.
ChartBodyAspectDragRequest BodyDragContext::BuildAspectDragRequest() const {
    const SnapTarget* t = ResolveAspectSnap().Target;
    ChartBodyAspectDragRequest request{m_dragged.Point, m_accumulator.ForwardRotation(), std::nullopt, 0.0, 0.0};
    if (t != nullptr) {
        request.TargetPoint = t->Point;
        request.CycleAngle = t->CycleAngle;
        request.Aspect = t->Aspect;
    }
    return request;
}

// Snaps first and then derives the step, so direction and occurrence belong to the degree the
// ghost shows. None when that degree needs no step.
std::optional<ChartBodyDropRequest> BodyDragContext::BuildDropRequest() const {
    const double d = DragSnapResolver::Resolve(m_accumulator.RawDegree(), m_currentTargets).Degree;
    const auto step = m_accumulator.ResolveTransitStep(d);
    if (!step) return std::nullopt;
    return ChartBodyDropRequest{m_dragged.Point, d, step->Direction, step->Occurrence};
}

std::optional<ChartBodyDirectionDropRequest> BodyDragContext::BuildDirectionDropRequest() const {
    return BuildDirectionDropRequest(DragSnapResolver::Resolve(m_accumulator.RawDegree(), m_currentTargets).Target);
}

// A target without a Point can still snap the ghost, but there is no second body to direct to, so
// it makes no request.
std::optional<ChartBodyDirectionDropRequest> BodyDragContext::BuildDirectionDropRequest(const SnapTarget* target) const {
    if (target == nullptr || !target->Point) return std::nullopt;
    return ChartBodyDirectionDropRequest{m_dragged.Point, *target->Point, target->Aspect, Wind()};
}

// Compares the sign of the turn with the host's forward sense. A turn of +20 is Forward if the
// host counts positive rotation as forward and Backward if not; a turn of -20 is the reverse. No
// turn at all counts as Forward.
DirectionDragWind BodyDragContext::Wind() const {
    const double rotation = m_accumulator.AccumulatedRotation;
    if (rotation == 0.0) return DirectionDragWind::Forward;
    return (rotation > 0.0) != m_hostForwardRotation ? DirectionDragWind::Backward : DirectionDragWind::Forward;
}

// Draws the ghost at the place where the direction is exact, using no drag state. None if either
// body is missing from the chart, if an aspect is asked for where aspect points are not offered,
// or if the promissor is not drawn in the scene.
std::optional<BodyDragVisualState> BodyDragContext::BuildPinnedState(
    const Layout::ScenePtr& scene, const ChartData& data, const Layout::AppearancePtr& appearance,
    const Layout::ChartDisplayOptions& options, const ChartContracts::DirectionTuple& direction,
    const ChartDirectionDragRoles& roles, bool offersAspectPoints, int aspectSense) {
    if (!scene || !appearance) return std::nullopt;
    const auto promissor = data.FindPoint(ChartPointGroup::Primary, direction.Promissor().Nbr);
    const auto significator = data.FindPoint(roles.TargetGroup, direction.Significator().Nbr);
    if (!promissor || !significator) return std::nullopt;
    const bool aspected = ZodiacMath::Norm360(direction.Aspect()) != 0.0;
    if (aspected && !offersAspectPoints) return std::nullopt;
    auto ghost = GhostSource::TryCapture(*scene, appearance, options, BodyEntity{*promissor});
    if (!ghost) return std::nullopt;
    const double s = significator->Longitude;
    // The aspect is taken off for a nonzero sense and added for zero. With the significator at 10
    // and an aspect of 90 that gives -80, wrapped to 280, or else 100.
    const double degree = ZodiacMath::Norm360(aspectSense != 0 ? s - direction.Aspect() : s + direction.Aspect());
    std::vector<GhostSource::PartnerChordEnd> chords;
    if (aspected) {
        // If the significator has no dot in the scene, the ghost is still shown, only without its
        // chord.
        if (auto chord = ghost->ChordTo(*significator, direction.Aspect())) chords.push_back(*chord);
    }
    return ghost->Compose(degree, chords, std::nullopt, std::nullopt);
}

} // namespace Lumo::Controls::Charts::Interaction
