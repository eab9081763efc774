/*
 * Drives one layout pass and holds the caches and small geometry helpers for it. Layout first
 * brings the caches in line with the appearance and starts a new text generation, then builds one
 * LayoutFrame with orientation, centre and rings. It widens the stale set where one section
 * depends on another, lays out the marked sections and takes the rest from the previous scene.
 * Bodies come before chords, which need the dot centres, and before chart information, which must
 * avoid the position labels.
 */
#include "Controls.Charts/Layout/ChartLayoutEngine.h"

#include "SwissEphemeris/FrameEnums.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace Lumo::Controls::Charts::Layout {

using ChartContracts::ChartOrientation;
using ChartEngine::ChartData;
using ChartEngine::ChartPoint;

namespace {

std::int64_t BodyKey(const ChartPoint& point) {
    // Group in the upper half, number in the lower. The unsigned cast keeps a negative number from
    // spreading its sign bits over the group.
    return (static_cast<std::int64_t>(point.Group) << 32) ^ static_cast<std::uint32_t>(point.Body.Nbr);
}

} // namespace

void DotCenterMap::Add(const ChartPoint& point, QPointF center) {
    m_byBody[BodyKey(point)].emplace_back(point, center);
    ++m_count;
}

// The pointer leads into the stored vector, so a later Add for the same body may invalidate it. Of
// equal points the first one added is found.
const QPointF* DotCenterMap::Find(const ChartPoint& point) const {
    const auto it = m_byBody.find(BodyKey(point));
    if (it == m_byBody.end()) return nullptr;
    for (const auto& [dotted, center] : it->second)
        if (dotted == point) return &center;
    return nullptr;
}

// Covers the three fields that operator== compares. Keys equal there must hash alike, so the two
// have to change together.
std::size_t ChartLayoutEngine::TextCacheKeyHash::operator()(const TextCacheKey& key) const noexcept {
    return qHash(key.Text) ^ (std::hash<double>{}(key.FontSize) * 31u) ^ (BrushValueHash{}(key.Brush) << 1);
}

ChartLayoutEngine::ChartLayoutEngine() = default;

WheelRings ChartLayoutEngine::ComputeRings(const ChartAppearance& a, const ChartDisplayOptions& options, double r) {
    const double o = a.OuterBandInnerRadius;
    const double i = a.InnerBandInnerRadius;
    double b = o;
    double innerBand = i;
    if (options.ShowBodyLatitude) {
        // Open a latitude band between the body band and the outer band.
        const double d = (1.0 - o) * 0.875;
        // Both inner rings move inwards by d. With o = 0.8 and i = 0.5, d is 0.175, innerBand
        // 0.325 and b 0.625, so at r = 200 the latitude band runs from 125 to 160. The two floors
        // keep the inner ring open and the body band at least 0.01 wide.
        innerBand = std::max(0.05, i - d);
        b = std::max(o - d, innerBand + 0.01);
    }
    const double n = std::max({a.Notch1Length, a.Notch5Length, a.Notch10Length, a.Notch30Length});
    WheelRings rings;
    rings.OuterEdge = r;
    rings.OuterBandInner = r * o;
    rings.BodyBandOuter = r * b;
    rings.InnerBandInner = r * innerBand;
    // Midway between the tips of the longest notches and the body band's outer edge.
    rings.BodyGlyphCenter = r * (innerBand + n + b) / 2.0;
    // Fixed pixels are mixed with fractions of r from here on. A dot's outer edge stays 1.5 inside
    // the ring at any size: a ring at 65 and a dot radius of 2 give 61.5.
    rings.DotCenter = r * innerBand - a.DotRadius - 1.5;
    rings.PositionLabelOuter = rings.DotCenter - a.DotRadius - 8.0;
    rings.LatitudeLabelPin = r * b + 4.0;
    rings.ChartInfoLimit = r * innerBand - 4.0;
    rings.HasLatitudeBand = options.ShowBodyLatitude;
    return rings;
}

void ChartLayoutEngine::RefreshAppearanceMemos(const AppearancePtr& appearance) {
    // Compares identity, not content. The text cache must be emptied with the appearance because
    // its key leaves out the typeface.
    if (appearance == m_appearance) return;
    m_appearance = appearance;
    m_typeface = appearance ? appearance->FontFamily : QStringList();
    m_chordPens.clear();
    m_mutedBrushes.clear();
    m_natalDotPens.clear();
    m_textCache.clear();
}

void ChartLayoutEngine::SweepTextCache() {
    ++m_generation;
    m_keysToRemove.clear();
    // A text last used in generation 5 survives 6 and 7 and goes in 8, where 5 < 6. Keys are
    // collected first because erasing inside this loop would invalidate its iterator.
    for (const auto& [key, cached] : m_textCache)
        if (cached.LastUsed < m_generation - 2) m_keysToRemove.push_back(key);
    for (const auto& key : m_keysToRemove) m_textCache.erase(key);
    m_keysToRemove.clear();
}

TextPtr ChartLayoutEngine::GetText(const QString& text, double fontSize, const BrushPtr& brush) {
    TextCacheKey key{text, fontSize, brush};
    auto it = m_textCache.find(key);
    if (it != m_textCache.end()) {
        it->second.LastUsed = m_generation;
        return it->second.Text;
    }
    auto shaped = std::make_shared<const ShapedText>(text, m_typeface, fontSize, brush);
    ++m_shapedCount;
    m_textCache.emplace(std::move(key), CachedText{shaped, m_generation});
    return shaped;
}

double ChartLayoutEngine::Snap(double v, double thickness, double s) {
    // Line thickness in whole device pixels, at least 1. An odd one is centred on the middle of a
    // pixel, an even one on an edge: at scaling 1, 10.3 becomes 10.5 for thickness 1 and 10 for
    // thickness 2.
    const double p = std::max(1.0, std::nearbyint(thickness * s));
    if (std::fmod(p, 2.0) >= 1.0) return (std::floor(v * s) + 0.5) / s;
    return std::nearbyint(v * s) / s;
}

QTransform ChartLayoutEngine::GlyphTransform(const QPainterPath& geometry, QPointF center, double size) {
    const QRectF bounds = geometry.boundingRect();
    const double longer = std::max(bounds.width(), bounds.height());
    const double k = longer > 0 ? size / longer : 1.0;
    // Qt applies the leftmost transform first: bounds centre to the origin, scale, then move to
    // the target. Bounds of 20 by 10 at size 30 give k = 1.5 and a glyph of 30 by 15.
    return QTransform::fromTranslate(-(bounds.x() + bounds.width() / 2), -(bounds.y() + bounds.height() / 2)) *
           QTransform::fromScale(k, k) * QTransform::fromTranslate(center.x(), center.y());
}

BrushPtr ChartLayoutEngine::Muted(const BrushPtr& brush) {
    if (!brush || !brush->IsSolid()) return brush;
    auto it = m_mutedBrushes.find(brush.get());
    if (it != m_mutedBrushes.end()) return it->second.second;
    auto muted = std::make_shared<const ChartBrush>(brush->Argb(), 0.5);
    // The source brush is stored beside the result to keep it alive; otherwise its address could
    // be reused by another brush, which would then find the wrong entry.
    m_mutedBrushes.emplace(brush.get(), std::make_pair(brush, muted));
    return muted;
}

QRgb ChartLayoutEngine::BrushColor(const BrushPtr& brush) {
    if (brush && brush->IsSolid()) return brush->Argb();
    return 0xFF505050;
}

PenPtr ChartLayoutEngine::NatalDotPen(const BrushPtr& brush) {
    auto it = m_natalDotPens.find(brush.get());
    if (it != m_natalDotPens.end()) return it->second.second;
    const QRgb color = BrushColor(brush);
    auto pen = MakePen(qRgba(qRed(color), qGreen(color), qBlue(color), 255), 1.2);
    m_natalDotPens.emplace(brush.get(), std::make_pair(brush, pen));
    return pen;
}

PenPtr ChartLayoutEngine::ChordPen(bool dashed, QRgb color, double thickness) {
    const auto key = std::make_pair(dashed, color);
    auto it = m_chordPens.find(key);
    if (it != m_chordPens.end()) return it->second;
    auto pen = std::make_shared<ChartPen>();
    pen->Brush = MakeBrush(color);
    pen->Thickness = thickness;
    if (dashed) pen->Dashes = {4, 3};
    m_chordPens.emplace(key, pen);
    return pen;
}

double ChartLayoutEngine::ShrinkToFit(double s, const std::function<double(double)>& fit) {
    double r = fit(s);
    while (r > 1 && s > 8) {
        // The s - 1 term guarantees progress when the ratio is barely above 1. From 12, a ratio of
        // 1.25 gives 9. At 8 the loop ends even if the ratio is still above 1, so callers must
        // allow for a result that does not fit.
        s = std::max(8.0, std::min(std::floor(s / r), s - 1));
        r = fit(s);
    }
    return s;
}

ScenePtr ChartLayoutEngine::Layout(const ChartData& data, const AppearancePtr& appearancePtr,
                                   const ChartDisplayOptions& options, double width, double height,
                                   double renderScaling, const ScenePtr& previous, ChartSceneSections stale) {
    const AppearancePtr appearance = appearancePtr ? appearancePtr : ChartAppearance::Default();
    RefreshAppearanceMemos(appearance);
    SweepTextCache();

    LayoutFrame frame;
    frame.Data = &data;
    frame.Appearance = appearance;
    frame.Options = &options;
    frame.Typeface = m_typeface;
    // Missing angles force the zodiac orientation, which is why Rotation can read the ascendant
    // without a check of its own.
    frame.Zodiac = options.Orientation == ChartOrientation::Zodiac || !data.Angles.has_value();
    frame.Rotation = frame.Zodiac ? 0.0 : data.Angles->Ascendant;
    frame.HousesOn = !frame.Zodiac && options.ShowHouses && data.Cusps && data.Cusps->size() == 12;
    frame.Equatorial = data.Frame.ReferencePlane == SwissEphemeris::ReferencePlane::Equatorial;
    frame.RenderScaling = renderScaling;
    const double wheelThickness = appearance->WheelStroke ? appearance->WheelStroke->Thickness : 1.0;
    frame.Center = QPointF(Snap(width / 2, wheelThickness, renderScaling), Snap(height / 2, wheelThickness, renderScaling));
    frame.Radius = std::max(1.0, std::min(width, height) / 2 - appearance->OuterMargin);
    frame.Rings = ComputeRings(*appearance, options, frame.Radius);

    const QSizeF size(width, height);
    // Marking everything on a first layout also ensures that previous is not null wherever a
    // section is taken from it below.
    if (!previous || previous->Size() != size || previous->RenderScaling() != renderScaling ||
        !(previous->Rings() == frame.Rings))
        stale = ChartSceneSections::All;
    // Chords are laid out from the dot centres, so they cannot be kept when the bodies are
    // replaced.
    if (HasSection(stale, ChartSceneSections::Bodies))
        stale = stale | ChartSceneSections::Chords | ChartSceneSections::LatitudeLabels;

    std::shared_ptr<const WheelSceneContent> wheel = HasSection(stale, ChartSceneSections::Wheel)
                                                         ? std::make_shared<const WheelSceneContent>(LayoutWheel(frame))
                                                         : previous->Wheel();

    std::shared_ptr<const BodySceneContent> bodies;
    SceneList<LabelElement> labels;
    SceneList<ChordElement> chords;
    if (HasSection(stale, ChartSceneSections::Bodies)) {
        BodyLayoutResult result = LayoutBodies(frame);
        bodies = result.Bodies;
        labels = result.Labels;
        chords = LayoutChords(frame, result.DotCenters);
    } else {
        bodies = previous->Bodies();
        labels = previous->Labels();
        // With the bodies kept, the dot centres are recovered from their existing section.
        chords = HasSection(stale, ChartSceneSections::Chords) ? LayoutChords(frame, DotCentersOf(*bodies))
                                                               : previous->Chords();
    }
    SceneList<LabelElement> latitudeLabels = HasSection(stale, ChartSceneSections::LatitudeLabels)
                                                 ? LayoutLatitudeLabels(frame)
                                                 : previous->LatitudeLabels();
    // The box keeps clear of the position labels, so new labels may move it; a box that still fits
    // at full size comes out the same and is kept.
    std::shared_ptr<const ChartInfoElement> chartInfo;
    if (HasSection(stale, ChartSceneSections::ChartInfo)) {
        chartInfo = LayoutChartInfo(frame, ChartInfoRoom(frame.Rings, frame.Center, labels));
    } else {
        chartInfo = previous->ChartInfo();
        if (HasSection(stale, ChartSceneSections::Bodies)) {
            const ChartInfoRoom room(frame.Rings, frame.Center, labels);
            // A missing box is tried again too, since the new labels may leave room for one.
            if (!chartInfo || !ChartInfoStillFits(*chartInfo, room)) chartInfo = LayoutChartInfo(frame, room);
        }
    }

    // Rotation and background come from the current call even when no section was stale.
    return std::make_shared<const ChartScene>(size, frame.Center, frame.Radius, renderScaling, frame.Rings,
                                              frame.Rotation, appearance->ChartBackground, std::move(wheel),
                                              std::move(chords), std::move(labels), std::move(latitudeLabels),
                                              std::move(bodies), std::move(chartInfo));
}

} // namespace Lumo::Controls::Charts::Layout
