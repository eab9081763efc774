#pragma once
// Turns one chart's data, its look and its display options, for a control size and render scaling,
// into an immutable ChartScene. The chart control owns one engine, keeps the previous scene and says
// which sections are stale; the engine lays out only those and takes the others over from the previous
// scene by reference. Shaping text is the expensive step, so shaped texts are cached per (text, size,
// brush) and age out after two layouts in which nobody asked for them. UI thread only.
#include "ChartEngine/AspectHit.h"
#include "ChartEngine/ChartData.h"
#include "Controls.Charts/Layout/ChartAppearance.h"
#include "Controls.Charts/Layout/ChartDisplayOptions.h"
#include "Controls.Charts/Layout/ChartScene.h"
#include "Controls.Charts/Layout/ChartSceneSections.h"

#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Lumo::Controls::Charts::Layout {

// Dot centres of a body section by chart point. Aspect hits carry copies of their points, so a chord
// finds its dot by the point's group and body number and then by the point's full value: a hit whose
// point differs in any field from the dotted point (one of another calculation) finds no dot.
class DotCenterMap {
public:
    void Add(const ChartEngine::ChartPoint& point, QPointF center);
    const QPointF* Find(const ChartEngine::ChartPoint& point) const;
    std::size_t Count() const noexcept { return m_count; }

private:
    std::unordered_map<std::int64_t, std::vector<std::pair<ChartEngine::ChartPoint, QPointF>>> m_byBody;
    std::size_t m_count = 0;
};

class ChartLayoutEngine {
public:
    // The chart-information text starts at this size and shrinks to fit, down to 8.
    static constexpr double MaximumChartInfoFontSize = 12;

    // Everything a section layout needs, built once per Layout call.
    struct LayoutFrame {
        const ChartEngine::ChartData* Data = nullptr;
        AppearancePtr Appearance;
        const ChartDisplayOptions* Options = nullptr;
        QStringList Typeface;
        QPointF Center;
        double Radius = 0;
        double Rotation = 0;  // degrees: the longitude on the wheel's left
        bool Zodiac = true;
        bool HousesOn = false;
        bool Equatorial = false;
        double RenderScaling = 1;
        WheelRings Rings;
    };

    struct BodyLayoutResult {
        std::shared_ptr<const BodySceneContent> Bodies;
        SceneList<LabelElement> Labels;
        DotCenterMap DotCenters;
    };

    ChartLayoutEngine();

    // width and height above 0, data present. renderScaling: device pixels per pixel (1 without a
    // render root). A first layout, or one whose size, scaling or rings differ from the previous
    // scene's, lays out every section whatever the caller marks.
    ScenePtr Layout(const ChartEngine::ChartData& data, const AppearancePtr& appearance,
                    const ChartDisplayOptions& options, double width, double height, double renderScaling,
                    const ScenePtr& previous, ChartSceneSections stale);

    static WheelRings ComputeRings(const ChartAppearance& appearance, const ChartDisplayOptions& options,
                                   double radius);

    // Does nothing for the same appearance object; a different one empties the pen, brush and text
    // caches (the notch memo depends only on numbers and is kept).
    void RefreshAppearanceMemos(const AppearancePtr& appearance);
    // Starts a new generation and drops texts not asked for in the last two.
    void SweepTextCache();
    TextPtr GetText(const QString& text, double fontSize, const BrushPtr& brush);

    // Puts a coordinate where a line of the thickness renders crisply at the scaling.
    static double Snap(double coordinate, double thickness, double renderScaling);
    // Centres the geometry's bounds on the point and scales its longer side to the size.
    static QTransform GlyphTransform(const QPainterPath& geometry, QPointF center, double size);
    // A solid brush at opacity 0.5, once per source brush; other brushes unchanged.
    BrushPtr Muted(const BrushPtr& brush);
    // A 1.2 px opaque pen of the brush's colour, once per brush.
    PenPtr NatalDotPen(const BrushPtr& brush);
    // The colour of a solid brush, else opaque dark grey.
    static QRgb BrushColor(const BrushPtr& brush);

    // Shrink-to-fit: from the start size, while fit(size) > 1 and the size is above 8, the size drops
    // to max(8, min(floor(size / ratio), size - 1)). Returns the last size tried.
    static double ShrinkToFit(double startSize, const std::function<double(double)>& fit);

    // Wheel section.
    WheelSceneContent LayoutWheel(const LayoutFrame& frame);
    struct CuspLabelTexts {
        std::vector<TextPtr> Texts;
        std::vector<std::string> Strings;
    };
    CuspLabelTexts FitCuspLabelTexts(const std::vector<double>& cusps, const ChartDisplayOptions& options,
                                     const BrushPtr& brush, double radius, double bandWidth);
    SceneList<NotchBandElement> BuildNotchBands(const ChartAppearance& appearance, QPointF center, double radius,
                                                double innerRadius, double rotation);
    static std::array<Geometry, 4> BuildCanonicalNotchGeometries(QPointF center, double innerRadius,
                                                                 const std::array<double, 4>& lengths);
    static bool NearAxis(double longitude, double axis1, double axis2);

    // Bodies and labels.
    BodyLayoutResult LayoutBodies(const LayoutFrame& frame);
    SceneList<LabelElement> LayoutLatitudeLabels(const LayoutFrame& frame);
    std::vector<TextPtr> FitLatitudeLabelTexts(const std::vector<std::string>& strings,
                                               const std::vector<ChartEngine::ChartPoint>& points,
                                               const ChartAppearance& appearance, double radius, double available,
                                               double& greatestHeight);
    static LabelElement RadialLabel(const TextPtr& text, const BrushPtr& brush, const std::string& plain,
                                    QPointF center, double radius, bool outward, double positionAngle,
                                    double orientationAngle, const BrushPtr& backing, const EntityPtr& entity);
    static LabelElement LabelAlong(const TextPtr& text, const BrushPtr& brush, const std::string& plain, QPointF point,
                                   QPointF direction, const BrushPtr& backing, const EntityPtr& entity);
    struct Placement {
        QTransform Transform;
        QRectF BackingRect;
        QPointF TextOrigin;
    };
    static Placement PlaceAlong(const ShapedText& text, QPointF middle, QPointF direction,
                                std::optional<double> inkMiddle);
    static double InkMiddle(const ShapedText& text);

    // Chords and chart information.
    static DotCenterMap DotCentersOf(const BodySceneContent& bodies);
    SceneList<ChordElement> LayoutChords(const LayoutFrame& frame, const DotCenterMap& dotCenters);
    // "=" for parallels, "≠" for contraparallels, else the aspect angle; InvalidOperationException for a
    // longitude hit without its angle.
    static std::string ChordLabelText(const ChartEngine::AspectHit& hit);
    // Built on demand for the chord the control emphasises; not cached.
    static ChordLabelElement ChordLabel(const ChordElement& chord, double radius, const ChartAppearance& appearance);
    // The room the chart-information box may take in the middle of the wheel: its corners within the
    // rings' ChartInfoLimit, and 4 pixels clear of every position label, since the labels point inwards
    // from the dot ring and would otherwise be hidden under the box.
    class ChartInfoRoom {
    public:
        ChartInfoRoom(const WheelRings& rings, QPointF center, const SceneList<LabelElement>& labels);
        // The greatest half-width of a box centred on the wheel with this half-height; 0 or less when
        // no box of that height fits.
        double HalfWidthFor(double halfHeight) const;
        // Whether the box lies within the room.
        bool Holds(const QRectF& box) const;

    private:
        QPointF m_center;
        double m_limit;
        std::vector<QPolygonF> m_labels;
    };
    // Lays the text out as large as the room takes it, from 12 down to 8. A text the room cannot take
    // whole even at 8 shows at 8 the first lines that show the most of it, those too wide for the
    // room ended with an ellipsis (CutToRoom). None when not even one character fits. `PlainText` is
    // always the whole text.
    std::shared_ptr<const ChartInfoElement> LayoutChartInfo(const LayoutFrame& frame, const ChartInfoRoom& room);
    static std::vector<QString> CutToRoom(const std::vector<QString>& lines, const ChartInfoRoom& room,
                                          double rowHeight, double size, const QStringList& typeface);
    // Whether a box laid out before at the largest font size (so whole) still lies within the room,
    // so that laying it out again would give the same box.
    static bool ChartInfoStillFits(const ChartInfoElement& info, const ChartInfoRoom& room);

    // Diagnostics for tests and benchmarks: texts shaped since construction, texts cached now.
    long long ShapedTextCount() const noexcept { return m_shapedCount; }
    std::size_t CachedTextCount() const noexcept { return m_textCache.size(); }

private:
    struct TextCacheKey {
        QString Text;
        double FontSize;
        BrushPtr Brush;
        friend bool operator==(const TextCacheKey& a, const TextCacheKey& b) noexcept {
            return a.FontSize == b.FontSize && a.Text == b.Text && SameBrush(a.Brush, b.Brush);
        }
    };
    struct TextCacheKeyHash {
        std::size_t operator()(const TextCacheKey& key) const noexcept;
    };
    struct CachedText {
        TextPtr Text;
        int LastUsed = 0;
    };
    struct NotchMemo {
        QPointF Center;
        double InnerRadius = 0;
        std::array<double, 4> Lengths{};
        std::array<Geometry, 4> Geometries;
    };

    PenPtr ChordPen(bool dashed, QRgb color, double thickness);

    AppearancePtr m_appearance;
    QStringList m_typeface;
    std::map<std::pair<bool, QRgb>, PenPtr> m_chordPens;
    std::unordered_map<const ChartBrush*, std::pair<BrushPtr, BrushPtr>> m_mutedBrushes;
    std::unordered_map<const ChartBrush*, std::pair<BrushPtr, PenPtr>> m_natalDotPens;
    std::unordered_map<TextCacheKey, CachedText, TextCacheKeyHash> m_textCache;
    std::vector<TextCacheKey> m_keysToRemove;
    int m_generation = 0;
    std::optional<NotchMemo> m_notchMemo;
    long long m_shapedCount = 0;
};

} // namespace Lumo::Controls::Charts::Layout
