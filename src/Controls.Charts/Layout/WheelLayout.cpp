// The static part of the wheel: ring circles, the outer band (signs, numbered equatorial segments or
// houses with their cusp lines, labels and numbers), axis lines, cusp cross lines and degree notches.
#include "Controls.Charts/ChartGlyphs.h"
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "Controls.Charts/Layout/ChartWheelMath.h"
#include "Controls.Charts/Layout/CoordinateFormatter.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Lumo::Controls::Charts::Layout {

using SwissEphemeris::ZodiacMath;

namespace {

// Takes 1 to 12 and subtracts one for the index without a check, so 0 or 13 would read outside the
// array. The twelve strings are built on the first call and live until the program ends, so the
// returned reference stays valid.
const QString& Numeral(int n) {
    static const std::array<QString, 12> numerals = [] {
        std::array<QString, 12> texts;
        for (int i = 0; i < 12; ++i) texts[static_cast<std::size_t>(i)] = QString::number(i + 1);
        return texts;
    }();
    return numerals[static_cast<std::size_t>(n - 1)];
}

EntityPtr Entity(ChartEntity entity) { return std::make_shared<const ChartEntity>(std::move(entity)); }

// The text centred on a point, without a transform.
TextElement CentredText(const TextPtr& text, const BrushPtr& brush, const QString& plain, QPointF centre,
                        EntityPtr entity) {
    TextElement element;
    element.Text = text;
    element.Foreground = brush;
    element.PlainText = plain.toStdString();
    // An element's origin is the top-left corner of its layout box, hence half the size is taken
    // off: a text 20 by 10 centred on (100, 50) starts at (90, 45).
    element.Origin = centre - QPointF(text->Width() / 2, text->Height() / 2);
    element.Entity = std::move(entity);
    return element;
}

} // namespace

// Tests both ends of each axis, so with an axis at 0 a longitude of 180.005 counts as near.
// LayoutWheel uses it to leave out cross lines that would double an axis line.
bool ChartLayoutEngine::NearAxis(double x, double a1, double a2) {
    for (double axis : {a1, a1 + 180, a2, a2 + 180})
        if (ZodiacMath::AbsDegreeDifference(x, axis) < 0.01) return true;
    return false;
}

// Gathers the 360 one-degree notches into one path per weight class, so that each class can be
// stroked with a pen of its own. The notches start on the inner circle and run outwards by their
// class's length.
std::array<Geometry, 4> ChartLayoutEngine::BuildCanonicalNotchGeometries(QPointF c, double inner,
                                                                         const std::array<double, 4>& lengths) {
    std::array<QPainterPath, 4> paths;
    for (int j = 0; j < 360; ++j) {
        const int k = ChartWheelMath::NotchWeightClass(j);
        // The same angle as kappa in LayoutWheel gives at rotation 0; BuildNotchBands adds the
        // real rotation as a transform.
        const double a = ZodiacMath::Norm360(j + 180.0);
        paths[static_cast<std::size_t>(k)].moveTo(ChartWheelMath::PointOnCircle(c, inner, a));
        paths[static_cast<std::size_t>(k)].lineTo(
            ChartWheelMath::PointOnCircle(c, inner + lengths[static_cast<std::size_t>(k)], a));
    }
    std::array<Geometry, 4> geometries;
    for (std::size_t k = 0; k < 4; ++k) geometries[k] = std::make_shared<const QPainterPath>(std::move(paths[k]));
    return geometries;
}

SceneList<NotchBandElement> ChartLayoutEngine::BuildNotchBands(const ChartAppearance& a, QPointF c, double r,
                                                               double inner, double rotation) {
    const std::array<double, 4> lengths{r * a.Notch1Length, r * a.Notch5Length, r * a.Notch10Length,
                                        r * a.Notch30Length};
    // The paths are rebuilt only when the centre, inner radius or a length differs, compared
    // exactly. Rotation and pens are not part of the key, so turning the wheel or changing a
    // stroke reuses them. Anything else that comes to shape the paths must be added to the key.
    if (!m_notchMemo || m_notchMemo->Center != c || m_notchMemo->InnerRadius != inner || m_notchMemo->Lengths != lengths)
        m_notchMemo = NotchMemo{c, inner, lengths, BuildCanonicalNotchGeometries(c, inner, lengths)};
    std::optional<QTransform> transform;
    // Qt applies the leftmost factor first: the centre moves to the origin, the turn happens
    // there, and the centre moves back. With a rotation of 30, the notch of degree 10 goes from
    // angle 190 to 160, which is where kappa puts longitude 10.
    if (rotation != 0.0)
        transform = QTransform::fromTranslate(-c.x(), -c.y()) * QTransform().rotate(rotation) *
                    QTransform::fromTranslate(c.x(), c.y());
    // The order must match that of the lengths above and the class numbers from NotchWeightClass,
    // since one index picks all three.
    const PenPtr pens[4] = {a.Notch1Stroke, a.Notch5Stroke, a.Notch10Stroke, a.Notch30Stroke};
    std::vector<NotchBandElement> bands;
    for (std::size_t k = 0; k < 4; ++k) bands.push_back({m_notchMemo->Geometries[k], pens[k], transform});
    return MakeSceneList(std::move(bands));
}

// Finds one font size for all cusp labels, so the widest label decides it. Strings and texts keep
// the order of the cusps, and LayoutWheel picks both by house index.
ChartLayoutEngine::CuspLabelTexts ChartLayoutEngine::FitCuspLabelTexts(const std::vector<double>& cusps,
                                                                       const ChartDisplayOptions& options,
                                                                       const BrushPtr& brush, double radius,
                                                                       double bandWidth) {
    CuspLabelTexts result;
    std::vector<QString> strings;
    for (double cusp : cusps) {
        result.Strings.push_back(CoordinateFormatter::Format(cusp, options.CoordinateFormat, false));
        strings.push_back(QString::fromStdString(result.Strings.back()));
    }
    // Labels are centred in the band, so this leaves 2 pixels free at each end.
    const double available = bandWidth - 4;
    ShrinkToFit(ChartWheelMath::CuspLabelFontSize(radius), [&](double size) {
        // The callback may run for several sizes; without clearing, the texts of an earlier size
        // would stay in front and be picked by index.
        result.Texts.clear();
        double widest = 0;
        for (const QString& s : strings) {
            result.Texts.push_back(GetText(s, size, brush));
            widest = std::max(widest, result.Texts.back()->Width());
        }
        // A ratio above 1 means too wide: a 70 pixel label in 56 available pixels gives 1.25. A
        // band of 4 pixels or less counts as infinitely overfull, which avoids a zero or negative
        // divisor.
        return available > 0 ? widest / available : std::numeric_limits<double>::infinity();
    });
    return result;
}

WheelSceneContent ChartLayoutEngine::LayoutWheel(const LayoutFrame& f) {
    const ChartAppearance& a = *f.Appearance;
    const QPointF c = f.Center;
    const double s = f.RenderScaling;
    // Turns a longitude into a wheel angle. The longitude equal to the rotation lands at 180, the
    // left end; with rotation 100, longitude 130 lands at 210.
    auto kappa = [&](double longitude) { return ZodiacMath::Norm360(longitude + 180.0 - f.Rotation); };
    auto P = [&](double r, double angle) { return ChartWheelMath::PointOnCircle(c, r, angle); };
    // Rounds a radius to whole device pixels: at scaling 1.5, 100.4 becomes 151 / 1.5, about
    // 100.67.
    auto snapped = [s](double r) { return std::nearbyint(r * s) / s; };
    const double E = snapped(f.Rings.OuterEdge);
    const double B = snapped(f.Rings.OuterBandInner);
    const double D = snapped(f.Rings.BodyBandOuter);
    const double I = snapped(f.Rings.InnerBandInner);
    const double M = (E + B) / 2;

    std::vector<CircleElement> circles;
    // Discs are listed from the largest to the smallest, because each covers the middle of the one
    // before.
    circles.push_back({c, E, nullptr, a.OuterBandFill ? a.OuterBandFill : a.ChartBackground});
    circles.push_back({c, B, nullptr, a.ChartBackground});
    if (f.Rings.HasLatitudeBand) circles.push_back({c, D, nullptr, a.ChartBackground});
    circles.push_back({c, I, nullptr, a.ChartBackground});
    // The outlines follow all the fills, so that no disc covers the inner half of a ring's stroke.
    circles.push_back({c, E, a.WheelStroke, nullptr});
    circles.push_back({c, B, a.WheelStroke, nullptr});
    if (f.Rings.HasLatitudeBand) circles.push_back({c, D, a.WheelStroke, nullptr});
    circles.push_back({c, I, a.WheelStroke, nullptr});

    std::vector<LineElement> separators;
    std::vector<GlyphElement> signGlyphs;
    std::vector<TextElement> texts;
    std::vector<BandSegmentElement> segments;
    // Null when houses are off or the data has no cusps; both cases fall back to the twelve equal
    // segments. A list that is present must hold twelve cusps, as the indexing below does not
    // check.
    const std::vector<double>* cusps = f.HousesOn ? f.Data->Cusps.get() : nullptr;

    if (cusps) {
        const CuspLabelTexts labels = FitCuspLabelTexts(*cusps, *f.Options, a.CuspLabelTextBrush, f.Radius, E - B);
        for (int h = 1; h <= 12; ++h) {
            const double L = (*cusps)[static_cast<std::size_t>(h - 1)];
            const double N = (*cusps)[static_cast<std::size_t>(h % 12)];
            const double angle = kappa(L);
            // The signed way to the next cusp, with house 12 wrapping to cusp 1. From 350 to 20 it
            // is 30; from 20 to 350 it is 330, which becomes -30 and marks houses that run
            // backwards.
            double span = ZodiacMath::Norm360(N - L);
            if (span > 180) span -= 360;
            const EntityPtr cusp = Entity(CuspEntity{h, L});
            separators.push_back({P(B, angle), P(E, angle), a.SeparatorStroke, cusp});

            // The label runs along the radius, centred on the band's middle, just inside its own house.
            const TextPtr& text = labels.Texts[static_cast<std::size_t>(h - 1)];
            // Half the text height plus a 3 pixel gap, turned from arc length at radius M into
            // degrees: height 14 at M = 200 gives 10 / 200 radians, about 2.9 degrees.
            const double delta = (text->Height() / 2 + 3) / M * 180.0 / std::numbers::pi;
            const double lambda = ZodiacMath::Norm360(span < 0 ? angle - delta : angle + delta);
            const bool left = ChartWheelMath::IsLeftSemicircle(lambda);
            // On the left half the text is turned a further 180 degrees to stay readable, so it
            // starts at its outer end and runs inwards. With M = 200 and width 40 it starts at 220
            // there, and at 180 on the right; both cover 180 to 220.
            const double anchor = left ? M + text->Width() / 2 : M - text->Width() / 2;
            const QPointF at = P(anchor, lambda);
            TextElement label;
            label.Text = text;
            label.Foreground = a.CuspLabelTextBrush;
            label.PlainText = labels.Strings[static_cast<std::size_t>(h - 1)];
            label.Origin = QPointF(0, -text->Height() / 2);
            // The rotation comes first, about the text's own start, and only then the move to the
            // anchor; the other order would swing the label around the scene's origin.
            label.Transform = QTransform().rotate(left ? 180.0 - lambda : -lambda) * QTransform::fromTranslate(at.x(), at.y());
            label.Entity = cusp;
            texts.push_back(std::move(label));

            const EntityPtr house = Entity(HouseEntity{h});
            const TextPtr number = GetText(Numeral(h), a.HouseNumberFontSize, a.HouseNumberTextBrush);
            texts.push_back(CentredText(number, a.HouseNumberTextBrush, Numeral(h),
                                        P(M, kappa(ZodiacMath::Norm360(L + span / 2))), house));
            // The sweep is positive, so a backward house starts from its next cusp: from 20 to
            // 350, the segment starts at longitude 350 and spans 30.
            segments.push_back({kappa(span < 0 ? N : L), std::fabs(span), B, E, house});
        }
    } else {
        for (int k = 0; k < 12; ++k) {
            const double angle = kappa(30.0 * k);
            separators.push_back({P(B, angle), P(E, angle), a.SeparatorStroke, nullptr});
            const EntityPtr sign = Entity(SignEntity{k});
            const QPointF centre = P(M, kappa(30.0 * k + 15));
            if (f.Equatorial) {
                const double size = f.Radius * a.SignGlyphSize;
                texts.push_back(CentredText(GetText(Numeral(k + 1), size, a.SegmentNumberTextBrush),
                                            a.SegmentNumberTextBrush, Numeral(k + 1), centre, sign));
            } else {
                const Geometry geometry = ChartGlyphs::GetSign(k);
                // The sign brushes count only as a full set of twelve; with any other number every
                // sign gets the default brush.
                const BrushPtr fill = a.SignBrushes.Count() == 12 ? a.SignBrushes[static_cast<std::size_t>(k)]
                                                                  : a.DefaultBodyBrush;
                signGlyphs.push_back({geometry, GlyphTransform(*geometry, centre, f.Radius * a.SignGlyphSize), fill,
                                      sign, std::nullopt, nullptr});
            }
            segments.push_back({angle, 30.0, B, E, sign});
        }
    }

    // Without angles, or in zodiac mode, the axes fall on 0 and 90 degrees.
    double axis1 = 0, axis2 = 90;
    if (!f.Zodiac && f.Data->Angles) {
        axis1 = f.Data->Angles->Ascendant;
        axis2 = f.Data->Angles->Midheaven;
    }
    std::vector<LineElement> axes;
    for (double axis : {axis1, axis2}) {
        const double angle = kappa(axis);
        axes.push_back({P(E, angle), P(E, angle + 180), a.AxisStroke, nullptr});
    }

    std::vector<LineElement> crossLines;
    // Each line joins a cusp to the one six houses on. Both ends are read from the list, so the
    // line passes through the centre only if the two cusps are exactly opposite.
    for (int i = 0; i < 6; ++i) {
        const double d = cusps ? (*cusps)[static_cast<std::size_t>(i)] : 30.0 * i;
        const double e = cusps ? (*cusps)[static_cast<std::size_t>(i + 6)] : d + 180;
        // With the default axes and no cusps this drops the lines at 0 and 90 degrees and leaves
        // four.
        if (NearAxis(d, axis1, axis2) || NearAxis(e, axis1, axis2)) continue;
        crossLines.push_back({P(E, kappa(d)), P(E, kappa(e)), a.CuspLineStroke, nullptr});
    }

    WheelSceneContent wheel;
    wheel.Circles = MakeSceneList(std::move(circles));
    wheel.SeparatorLines = MakeSceneList(std::move(separators));
    wheel.AxisLines = MakeSceneList(std::move(axes));
    wheel.CuspCrossLines = MakeSceneList(std::move(crossLines));
    wheel.NotchBands = BuildNotchBands(a, c, f.Radius, I, f.Rotation);
    wheel.SignGlyphs = MakeSceneList(std::move(signGlyphs));
    wheel.Texts = MakeSceneList(std::move(texts));
    wheel.BandSegments = MakeSceneList(std::move(segments));
    return wheel;
}

} // namespace Lumo::Controls::Charts::Layout
