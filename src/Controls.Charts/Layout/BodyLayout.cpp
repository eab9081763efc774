// The bodies: a dot at each true longitude, the glyph (or short name) spread apart in the body band,
// connectors from displaced glyphs back to their dots, radial position labels and latitude labels.
// Labels that run along a radius never read upside down: outward on the right half, inward on the
// left half.
#include "Controls.Charts/ChartGlyphs.h"
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "Controls.Charts/Layout/ChartWheelMath.h"
#include "Controls.Charts/Layout/CoordinateFormatter.h"
#include "Controls.Charts/Layout/GlyphClusterer.h"
#include "Controls.Charts/Layout/RectMath.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Lumo::Controls::Charts::Layout {

using ChartEngine::ChartPoint;
using ChartEngine::ChartPointGroup;
using SwissEphemeris::ZodiacMath;

namespace {

constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

// A body without an entry in BodyBrushes, or with a null brush stored there, gets
// DefaultBodyBrush.
BrushPtr BodyBrush(const ChartAppearance& a, const ChartPoint& point) {
    BrushPtr brush;
    if (a.BodyBrushes.TryGetValue(point.Body.Nbr, brush) && brush) return brush;
    return a.DefaultBodyBrush;
}


} // namespace

// Lays one text along a radius. Alpha says where on the circle of radius r the label is pinned,
// theta which way it runs, so a label can be pushed sideways and still lean towards another
// direction. With outward set, r is the label's inner end, otherwise its outer end. Both angles
// are in degrees, counter-clockwise from the right.
LabelElement ChartLayoutEngine::RadialLabel(const TextPtr& text, const BrushPtr& brush, const std::string& plain,
                                            QPointF c, double r, bool outward, double alpha, double theta,
                                            const BrushPtr& backing, const EntityPtr& entity) {
    const double W = text->Width();
    const double H = text->Height();
    const bool left = ChartWheelMath::IsLeftSemicircle(theta);
    const QPointF p = ChartWheelMath::PointOnCircle(c, r, alpha);
    const double t = theta / DegreesPerRadian;
    // Unit vector pointing outward along theta. The sine is negated because y grows downward on
    // the screen.
    const QPointF u(std::cos(t), -std::sin(t));
    QPointF start;
    // The start is where reading begins, so on the left half it is the outer end of the label.
    // With theta 180 and outward set, u is (-1, 0): the text starts W to the left of p, is not
    // rotated, and reads rightward until it ends at p.
    if (outward)
        start = left ? p + W * u : p;
    else
        start = left ? p : p - W * u;
    LabelElement label;
    label.Text = text;
    label.Foreground = brush;
    label.PlainText = plain;
    // Qt applies the left factor first, so the text turns about its own origin and is then moved
    // to start. The other order would swing the start point around the scene's origin.
    label.Transform = QTransform().rotate(left ? 180.0 - theta : -theta) * QTransform::fromTranslate(start.x(), start.y());
    // Local coordinates: x runs along the text from its start and y = 0 is the middle of its
    // height. The backing reaches 1.5 px beyond the text on each side, which the spacing sums
    // below count on.
    label.BackingRect = QRectF(-1.5, -H / 2 - 1.5, W + 3, H + 3);
    label.TextOrigin = QPointF(0, -H / 2);
    label.BackingFill = backing;
    label.Entity = entity;
    return label;
}

// Centres a text on m along the direction d. When inkMiddle is given, that height within the text
// lies on the line instead of half the text height.
ChartLayoutEngine::Placement ChartLayoutEngine::PlaceAlong(const ShapedText& text, QPointF m, QPointF d,
                                                           std::optional<double> inkMiddle) {
    // Turns the direction round when it points left, or straight down, so the text reads left to
    // right and a vertical one reads upward. For example (-3, 4) becomes (3, -4), a slope of about
    // -53 degrees that climbs to the right.
    if (d.x() < -1e-9 || (std::fabs(d.x()) <= 1e-9 && d.y() > 0)) d = -d;
    const double phi = std::atan2(d.y(), d.x());
    const double W = text.Width();
    const double H = text.Height();
    // Steps back half the width from the middle, because the transform places the start of the
    // text.
    const QPointF start = m - (W / 2) * QPointF(std::cos(phi), std::sin(phi));
    Placement placement;
    placement.Transform = QTransform().rotate(phi * DegreesPerRadian) * QTransform::fromTranslate(start.x(), start.y());
    placement.BackingRect = QRectF(-1.5, -H / 2 - 1.5, W + 3, H + 3);
    placement.TextOrigin = QPointF(0, -(inkMiddle ? *inkMiddle : H / 2));
    return placement;
}

// The direction may point either way along the line, since PlaceAlong turns it for reading. The
// text is centred by its full height, not by its ink.
LabelElement ChartLayoutEngine::LabelAlong(const TextPtr& text, const BrushPtr& brush, const std::string& plain,
                                           QPointF point, QPointF direction, const BrushPtr& backing,
                                           const EntityPtr& entity) {
    const Placement placement = PlaceAlong(*text, point, direction, std::nullopt);
    return {text, brush, plain, placement.Transform, placement.BackingRect, placement.TextOrigin, backing, entity};
}

// Takes the middle from the drawn outline, measured from the top of the text. A text without
// visible ink, such as a blank, has an empty outline and falls back to half its height.
double ChartLayoutEngine::InkMiddle(const ShapedText& text) {
    const QRectF bounds = text.Outline().boundingRect();
    if (bounds.height() > 0) return bounds.top() + bounds.height() / 2;
    return text.Height() / 2;
}

// Works in two passes: the first measures every label, because the common spacing depends on the
// tallest and the widest, and the second places dot, glyph, connector and label for each point.
// All per-point vectors share the index of points. Without points the lists stay empty, but Bodies
// is still set.
ChartLayoutEngine::BodyLayoutResult ChartLayoutEngine::LayoutBodies(const LayoutFrame& f) {
    BodyLayoutResult result;
    const ChartAppearance& a = *f.Appearance;
    // The conditional yields a temporary that the reference keeps alive, so absent points read as
    // an empty list.
    const auto& points = f.Data->Points ? *f.Data->Points : std::vector<ChartPoint>();
    std::vector<DotElement> dots;
    std::vector<LineElement> connectors;
    std::vector<GlyphElement> glyphs;
    std::vector<TextElement> textGlyphs;
    std::vector<LabelElement> labels;
    const std::size_t n = points.size();

    if (n > 0) {
        const QPointF c = f.Center;
        // Turns a longitude into a wheel angle, with the longitude equal to Rotation at 180, the
        // left end. With Rotation 100, longitude 100 gives 180 and longitude 130 gives 210.
        auto kappa = [&](double longitude) { return ZodiacMath::Norm360(longitude + 180.0 - f.Rotation); };
        const double g = f.Radius * a.BodyGlyphSize;
        const double rG = f.Rings.BodyGlyphCenter;
        const double rD = f.Rings.DotCenter;
        const double rL = f.Rings.PositionLabelOuter;
        const double t = std::max(12.0, ChartWheelMath::CuspLabelFontSize(f.Radius));

        std::vector<double> longitudes(n);
        std::vector<BrushPtr> brushes(n);
        std::vector<std::string> strings(n);
        std::vector<TextPtr> texts(n);
        double H = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const ChartPoint& point = points[i];
            longitudes[i] = point.Longitude;
            brushes[i] = BodyBrush(a, point);
            strings[i] = CoordinateFormatter::Format(point.Longitude, f.Options->CoordinateFormat, false) +
                         (point.IsRetrograde ? "R" : "");
            texts[i] = GetText(QString::fromStdString(strings[i]), t, brushes[i]);
            H = std::max(H, texts[i]->Height());
        }

        std::vector<double> unusedAnchors;
        // Neighbouring glyphs need an arc of one glyph plus 2 px, converted to degrees on the
        // glyph ring: with g = 20 and rG = 200 that is 22 / 200 radians, about 6.3 degrees. Glyphs
        // stay upright, so the anchors are not used.
        const std::vector<double> glyphLongitudes =
            GlyphClusterer::Spread(longitudes, (g + 2) / rG * DegreesPerRadian, nullptr, 0, 0, unusedAnchors);
        std::vector<double> extents(n);
        double widest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // The label's length as a fraction of its ring's radius, so 60 px on a ring of 240
            // gives 0.25.
            extents[i] = texts[i]->Width() / rL;
            widest = std::max(widest, texts[i]->Width());
        }
        // Neighbouring labels must stay apart along their whole length, not only where they start: a
        // label runs inward from its ring, and labels turned towards their own longitudes (a crowd too
        // wide to share one direction) close in on each other towards the centre, the more so the
        // smaller the wheel. So the separation also keeps the backing boxes of two neighbours apart at
        // the inner end of the longest label; where no such end remains, the ring is shared out evenly.
        const double clearance = (H + 4.2) / rL * DegreesPerRadian;
        // Radius at which the longest label's backing ends, its 1.5 px margin included.
        const double innerEnd = rL - widest - 1.5;
        // Two boxes of height H + 3 on neighbouring rays just touch at this angle, half a box
        // being the tangent of half the angle. With H = 14, rL = 240 and widest = 60, innerEnd is
        // 178.5 and the angle about 5.5 degrees, more than the 4.3 of clearance, so the inner ends
        // decide.
        const double innerSeparation =
            innerEnd > 0 ? 2 * std::atan((H + 3) / (2 * innerEnd)) * DegreesPerRadian : 360.0;
        // Between two crowds the edge labels lean towards their own crowds, and so towards each
        // other; the crowds are pushed apart until that gap, at the labels' inner ends, is the full
        // clearance of a label's height.
        std::vector<double> labelAnchors;
        const std::vector<double> labelLongitudes = GlyphClusterer::Spread(
            longitudes, std::max(clearance, innerSeparation), &extents, clearance, 0.5, labelAnchors);

        for (std::size_t i = 0; i < n; ++i) {
            const ChartPoint& point = points[i];
            // One entity is shared by the dot, glyph, connector and label, so each of them leads
            // back to the same point.
            const EntityPtr entity = std::make_shared<const ChartEntity>(BodyEntity{point});
            const bool natal = point.Group == ChartPointGroup::Natal;
            // The dot uses the true longitude and is never spread, so dots of close bodies may
            // overlap.
            const QPointF D = ChartWheelMath::PointOnCircle(c, rD, kappa(point.Longitude));
            result.DotCenters.Add(point, D);
            // Natal dots are rings filled with the background, the others solid discs without a
            // pen. Natal glyphs are muted as well, while their position labels keep the full
            // colour.
            if (natal)
                dots.push_back({D, a.DotRadius, a.ChartBackground, NatalDotPen(brushes[i]), entity});
            else
                dots.push_back({D, a.DotRadius, brushes[i], nullptr, entity});

            const QPointF G = ChartWheelMath::PointOnCircle(c, rG, kappa(glyphLongitudes[i]));
            const BrushPtr glyphBrush = natal ? Muted(brushes[i]) : brushes[i];
            Geometry geometry;
            // A body without a usable glyph shape is drawn as its short name, at 0.62 of the glyph
            // size.
            if (ChartGlyphs::TryGetBody(point.Body.Nbr, geometry) && geometry) {
                const QTransform transform = GlyphTransform(*geometry, G, g);
                glyphs.push_back({geometry, transform, glyphBrush, entity,
                                  Grown(transform.mapRect(geometry->boundingRect()), 2), a.ChartBackground});
            } else {
                const QString shortName = QString::fromStdString(point.Body.ShortName);
                const TextPtr text = GetText(shortName, 0.62 * g, glyphBrush);
                TextElement element;
                element.Text = text;
                element.Foreground = glyphBrush;
                element.PlainText = point.Body.ShortName;
                // The origin is the text's top left corner, so half its size is taken off to
                // centre it on G.
                element.Origin = G - QPointF(text->Width() / 2, text->Height() / 2);
                element.Entity = entity;
                element.BackingFill = a.ChartBackground;
                element.BackingRect = Grown(QRectF(element.Origin, QSizeF(text->Width(), text->Height())), 2);
                textGlyphs.push_back(std::move(element));
            }

            // A connector ties a glyph that the spreading moved aside back to its dot. The glyph ring
            // always lies some way outside the dot ring, so the distance that decides is how far the
            // glyph moved from its own place on the glyph ring: an unmoved glyph stands right above its
            // dot and needs no line.
            const double e = g / 2 + 1.5;
            const double fDot = a.DotRadius + 1.5;
            const QPointF unmoved = ChartWheelMath::PointOnCircle(c, rG, kappa(point.Longitude));
            const double moved = std::hypot(G.x() - unmoved.x(), G.y() - unmoved.y());
            const QPointF delta = D - G;
            const double distance = std::hypot(delta.x(), delta.y());
            // The second test keeps the trimmed line longer than 1 px and the division below away
            // from zero.
            if (moved > e + fDot + 1 && distance > e + fDot + 1) {
                const QPointF u = delta / distance;
                connectors.push_back({G + e * u, D - fDot * u, a.ConnectorStroke, entity});
            }

            // The label's outer end lies on rL at its spread place, while the anchor sets the
            // direction it leans to.
            labels.push_back(RadialLabel(texts[i], brushes[i], strings[i], c, rL, false, kappa(labelLongitudes[i]),
                                         kappa(labelAnchors[i]), a.ChartBackground, entity));
        }
    }

    auto bodies = std::make_shared<BodySceneContent>();
    bodies->Dots = MakeSceneList(std::move(dots));
    bodies->Connectors = MakeSceneList(std::move(connectors));
    bodies->Glyphs = MakeSceneList(std::move(glyphs));
    bodies->TextGlyphs = MakeSceneList(std::move(textGlyphs));
    result.Bodies = std::move(bodies);
    result.Labels = MakeSceneList(std::move(labels));
    return result;
}

// Shapes the labels at a size where the widest fits the length, less 2 px. Strings and points must
// run in parallel, as each point supplies the brush for its string.
std::vector<TextPtr> ChartLayoutEngine::FitLatitudeLabelTexts(const std::vector<std::string>& strings,
                                                              const std::vector<ChartPoint>& points,
                                                              const ChartAppearance& appearance, double radius,
                                                              double length, double& greatestHeight) {
    std::vector<TextPtr> texts;
    std::vector<QString> qstrings;
    for (const auto& s : strings) qstrings.push_back(QString::fromStdString(s));
    const double available = length - 2;
    ShrinkToFit(std::max(12.0, ChartWheelMath::CuspLabelFontSize(radius)), [&](double size) {
        // Each trial size starts afresh, so the texts and greatestHeight belong to the last size
        // tried.
        texts.clear();
        double widest = 0;
        greatestHeight = 0;
        for (std::size_t i = 0; i < qstrings.size(); ++i) {
            texts.push_back(GetText(qstrings[i], size, BodyBrush(appearance, points[i])));
            widest = std::max(widest, texts.back()->Width());
            greatestHeight = std::max(greatestHeight, texts.back()->Height());
        }
        // The ratio tells how far the widest label overshoots: 60 px in 40 px of room gives 1.5.
        // Without any room the answer is infinite, as no size could fit.
        return available > 0 ? widest / available : std::numeric_limits<double>::infinity();
    });
    return texts;
}

SceneList<LabelElement> ChartLayoutEngine::LayoutLatitudeLabels(const LayoutFrame& f) {
    const auto& points = f.Data->Points ? *f.Data->Points : std::vector<ChartPoint>();
    if (!f.Options->ShowBodyLatitude || points.empty()) return MakeSceneList<LabelElement>({});
    const ChartAppearance& a = *f.Appearance;
    std::vector<std::string> strings;
    std::vector<double> longitudes;
    for (const ChartPoint& point : points) {
        strings.push_back(CoordinateFormatter::FormatLatitude(point.Latitude, f.Options->CoordinateFormat, false));
        longitudes.push_back(point.Longitude);
    }
    double H = 0;
    // Must run before the spreading, because it also fills H. The room is the stretch from the pin
    // to the outer band's inner edge.
    const std::vector<TextPtr> texts = FitLatitudeLabelTexts(strings, points, a, f.Radius,
                                                             f.Rings.OuterBandInner - f.Rings.LatitudeLabelPin, H);
    std::vector<double> anchors;
    // These labels run outward, so the pin is their inner end, where neighbours have the least arc
    // between them, and the gap is measured there.
    const std::vector<double> positions = GlyphClusterer::Spread(
        longitudes, (H + 4.2) / f.Rings.LatitudeLabelPin * DegreesPerRadian, nullptr, 0, 0, anchors);
    auto kappa = [&](double longitude) { return ZodiacMath::Norm360(longitude + 180.0 - f.Rotation); };
    std::vector<LabelElement> labels;
    for (std::size_t i = 0; i < points.size(); ++i) {
        labels.push_back(RadialLabel(texts[i], BodyBrush(a, points[i]), strings[i], f.Center, f.Rings.LatitudeLabelPin,
                                     true, kappa(positions[i]), kappa(anchors[i]), a.ChartBackground,
                                     std::make_shared<const ChartEntity>(BodyEntity{points[i]})));
    }
    return MakeSceneList(std::move(labels));
}

} // namespace Lumo::Controls::Charts::Layout
