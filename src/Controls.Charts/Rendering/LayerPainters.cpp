#include "Controls.Charts/Rendering/LayerPainters.h"

#include "Controls.Charts/Rendering/PremultipliedPixel.h"
#include "Controls.Charts/Rendering/RingRaster.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <tuple>
#include <vector>

namespace Lumo::Controls::Charts::Rendering {

using namespace Layout;

namespace {

// `dashesFrom`: for a piece cut from a longer line, how far along that line the piece starts, so that
// its dashes lie where the whole line's would (the pattern counts in pen widths).
void DrawLine(QPainter& p, QPointF a, QPointF b, const ChartPen* pen, double dashesFrom = 0) {
    if (!pen || !pen->IsVisible()) return;
    QPen drawn = pen->ToQPen();
    if (dashesFrom > 0 && !pen->Dashes.empty()) drawn.setDashOffset(pen->DashOffset + dashesFrom / pen->Thickness);
    p.setPen(drawn);
    p.setBrush(Qt::NoBrush);
    p.drawLine(a, b);
}

void DrawLine(QPainter& p, const LineElement& line) { DrawLine(p, line.Start, line.End, line.Pen.get()); }

void DrawEllipse(QPainter& p, QPointF centre, double radius, const BrushPtr& fill, const PenPtr& stroke) {
    const bool visiblePen = stroke && stroke->IsVisible();
    if (!fill && !visiblePen) return;
    p.setPen(visiblePen ? stroke->ToQPen() : QPen(Qt::NoPen));
    p.setBrush(fill ? fill->PaintBrush() : QBrush(Qt::NoBrush));
    p.drawEllipse(centre, radius, radius);
}

void FillRect(QPainter& p, const std::optional<QRectF>& rect, const BrushPtr& fill) {
    if (!rect || !fill) return;
    p.fillRect(*rect, fill->PaintBrush());
}

void FillGeometry(QPainter& p, const GlyphElement& glyph, const QTransform& transform) {
    if (!glyph.Geometry || !glyph.Fill) return;
    p.save();
    p.setTransform(transform, true);
    p.setPen(Qt::NoPen);
    p.setBrush(glyph.Fill->PaintBrush());
    p.drawPath(*glyph.Geometry);
    p.restore();
}

void DrawText(QPainter& p, const TextElement& text, bool useTransform) {
    if (!text.Text) return;
    if (useTransform && text.Transform) {
        p.save();
        p.setTransform(*text.Transform, true);
        text.Text->Draw(p, text.Origin);
        p.restore();
    } else {
        text.Text->Draw(p, text.Origin);
    }
}

template <class Label>
void DrawLabelBacking(QPainter& p, const Label& label) {
    if (!label.BackingFill) return;
    p.save();
    p.setTransform(label.Transform, true);
    p.fillRect(label.BackingRect, label.BackingFill->PaintBrush());
    p.restore();
}

template <class Label>
void DrawLabelText(QPainter& p, const Label& label) {
    if (!label.Text) return;
    p.save();
    p.setTransform(label.Transform, true);
    label.Text->Draw(p, label.TextOrigin);
    p.restore();
}

QRectF Grown(const QRectF& r, double factor) {
    const QPointF c = r.center();
    return QRectF(c.x() - r.width() * factor / 2, c.y() - r.height() * factor / 2, r.width() * factor,
                  r.height() * factor);
}

QTransform ScaleAbout(QPointF pivot, double factor) {
    return QTransform::fromTranslate(-pivot.x(), -pivot.y()) * QTransform::fromScale(factor, factor) *
           QTransform::fromTranslate(pivot.x(), pivot.y());
}

// The ghost's caption: faded with the ghost unless it is to stay opaque.
void DrawGhostLabel(QPainter& p, const BodyDragVisualState& state) {
    p.save();
    if (!state.OpaqueLabel) p.setOpacity(p.opacity() * LayerPainters::GhostOpacity);
    DrawLabelBacking(p, *state.Label);
    DrawLabelText(p, *state.Label);
    p.restore();
}

void PaintGhostGroup(QPainter& p, const BodyDragVisualState& state) {
    if (state.Chords)
        for (const auto& chord : *state.Chords) DrawLine(p, chord);
    if (state.Connector) DrawLine(p, *state.Connector);
    DrawEllipse(p, state.Dot.Center, state.Dot.Radius, state.Dot.Fill, state.Dot.Stroke);
    if (state.Glyph) FillGeometry(p, *state.Glyph, state.Glyph->Transform);
    if (state.TextGlyph) DrawText(p, *state.TextGlyph, false);
}

// The area the ghost group covers, in the painter's logical coordinates, with room for pen widths and
// antialiasing.
QRectF GhostBounds(const BodyDragVisualState& state) {
    QRectF bounds;
    double pad = 2.0;
    auto addLine = [&](const LineElement& line) {
        bounds |= QRectF(line.Start, line.End).normalized();
        if (line.Pen) pad = std::max(pad, line.Pen->Thickness + 2.0);
    };
    if (state.Chords)
        for (const auto& chord : *state.Chords) addLine(chord);
    if (state.Connector) addLine(*state.Connector);
    const double r = state.Dot.Radius + (state.Dot.Stroke ? state.Dot.Stroke->Thickness : 0.0);
    bounds |= QRectF(state.Dot.Center - QPointF(r, r), QSizeF(2 * r, 2 * r));
    if (state.Glyph && state.Glyph->Geometry) bounds |= state.Glyph->Transform.mapRect(state.Glyph->Geometry->boundingRect());
    if (state.TextGlyph && state.TextGlyph->Text) {
        const QRectF box(state.TextGlyph->Origin, QSizeF(state.TextGlyph->Text->Width(), state.TextGlyph->Text->Height()));
        bounds |= state.TextGlyph->Transform ? state.TextGlyph->Transform->mapRect(box) : box;
    }
    return bounds.adjusted(-pad, -pad, pad, pad);
}

// The label's box (backing and text) through its transform.
template <class Label>
QRectF LabelBounds(const Label& label) {
    QRectF box = label.BackingRect;
    if (label.Text) box |= QRectF(label.TextOrigin, QSizeF(label.Text->Width(), label.Text->Height()));
    return label.Transform.mapRect(box).adjusted(-2, -2, 2, 2);
}

// What of an image the painter can reach (the image, within its clip), in device pixels; none when it
// does not draw into an image.
std::optional<QRectF> ImageReach(const QPainter& p) {
    const auto* image = dynamic_cast<const QImage*>(p.device());
    if (!image) return std::nullopt;
    QRectF reach(0, 0, image->width(), image->height());
    if (p.hasClipping()) reach &= p.deviceTransform().mapRect(p.clipBoundingRect());
    return reach;
}

// The part of a chord inside `reach` (logical coordinates) grown by `margin`, and how far along the
// chord that part starts; none when the chord misses it. A chord cut where it leaves the area draws
// the same pixels inside it: the cut ends lie in the margin, beyond the pen and its smoothing.
std::optional<std::pair<QLineF, double>> ChordWithin(const QLineF& chord, const QRectF& reach, double margin) {
    const QRectF area = reach.adjusted(-margin, -margin, margin, margin);
    if (area.contains(chord.p1()) && area.contains(chord.p2())) return std::make_pair(chord, 0.0);
    // The parameters along the chord between which it lies inside the area (Liang-Barsky).
    double t0 = 0, t1 = 1;
    const double dx = chord.dx(), dy = chord.dy();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {chord.x1() - area.left(), area.right() - chord.x1(), chord.y1() - area.top(),
                         area.bottom() - chord.y1()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return std::nullopt;
    }
    return std::make_pair(QLineF(chord.pointAt(t0), chord.pointAt(t1)), t0 * chord.length());
}

// The tiles of an image that a ghost's drawing may touch: each line as the tiles along it, each mark as
// the tiles under its box. Clearing and fading whole tiles stays cheap (the rest of the drag layer is
// transparent, so a tile's untouched pixels stay as they are) and needs no pass of the painter, which
// hands long runs of spans to its worker threads.
class GhostTiles {
public:
    explicit GhostTiles(QSize image)
        : m_image(image), m_columns((image.width() + Tile - 1) / Tile), m_rows((image.height() + Tile - 1) / Tile),
          m_marks(static_cast<std::size_t>(std::max(0, m_columns * m_rows)), 0) {}

    // A box in device pixels.
    void AddBox(const QRectF& box) {
        if (box.isEmpty() || m_columns == 0 || m_rows == 0) return;
        const int left = std::clamp(static_cast<int>(std::floor(box.left())) / Tile, 0, m_columns - 1);
        const int right = std::clamp(static_cast<int>(std::floor(box.right())) / Tile, 0, m_columns - 1);
        const int top = std::clamp(static_cast<int>(std::floor(box.top())) / Tile, 0, m_rows - 1);
        const int bottom = std::clamp(static_cast<int>(std::floor(box.bottom())) / Tile, 0, m_rows - 1);
        if (box.right() < 0 || box.bottom() < 0 || box.left() >= m_image.width() || box.top() >= m_image.height())
            return;
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
                m_marks[static_cast<std::size_t>(row * m_columns + column)] = 1;
    }

    // A line in device pixels with everything within `pad` of it.
    void AddLine(QPointF a, QPointF b, double pad) {
        const double length = QLineF(a, b).length();
        const double step = Tile / 2.0;
        const int steps = std::max(1, static_cast<int>(std::ceil(length / step)));
        // Every point within `pad` of the line lies within half a step along it of a sample.
        const double half = pad + step / 2 + 1;
        for (int i = 0; i <= steps; ++i) {
            const QPointF at = a + (b - a) * (static_cast<double>(i) / steps);
            AddBox(QRectF(at.x() - half, at.y() - half, 2 * half, 2 * half));
        }
    }

    // The marked tiles as rectangles of the image, one per run of tiles in a row.
    std::vector<QRect> Rects() const {
        std::vector<QRect> rects;
        const QRect whole(QPoint(0, 0), m_image);
        for (int row = 0; row < m_rows; ++row)
            for (int column = 0; column < m_columns;) {
                if (!m_marks[static_cast<std::size_t>(row * m_columns + column)]) {
                    ++column;
                    continue;
                }
                const int start = column;
                while (column < m_columns && m_marks[static_cast<std::size_t>(row * m_columns + column)]) ++column;
                rects.push_back(QRect(start * Tile, row * Tile, (column - start) * Tile, Tile) & whole);
            }
        return rects;
    }

private:
    static constexpr int Tile = 16;
    QSize m_image;
    int m_columns;
    int m_rows;
    std::vector<unsigned char> m_marks;
};

// Marks where the ghost group draws: its lines with room for pen and smoothing, its dot, glyph and
// text glyph as boxes (logical coordinates mapped by the device transform, a scale and a shift).
void AddGhostTiles(GhostTiles& tiles, const BodyDragVisualState& state, const QTransform& device) {
    const double scale = device.m11();
    auto addLine = [&](const LineElement& line) {
        if (!line.Pen || !line.Pen->IsVisible()) return;
        tiles.AddLine(device.map(line.Start), device.map(line.End), (line.Pen->Thickness / 2 + 2.0) * scale);
    };
    if (state.Chords)
        for (const auto& chord : *state.Chords) addLine(chord);
    if (state.Connector) addLine(*state.Connector);
    const double r = state.Dot.Radius + (state.Dot.Stroke ? state.Dot.Stroke->Thickness : 0.0) + 2.0;
    tiles.AddBox(device.mapRect(QRectF(state.Dot.Center - QPointF(r, r), QSizeF(2 * r, 2 * r))));
    if (state.Glyph && state.Glyph->Geometry)
        tiles.AddBox(device.mapRect(
            state.Glyph->Transform.mapRect(state.Glyph->Geometry->boundingRect()).adjusted(-2, -2, 2, 2)));
    if (state.TextGlyph && state.TextGlyph->Text) {
        const QRectF box(state.TextGlyph->Origin, QSizeF(state.TextGlyph->Text->Width(), state.TextGlyph->Text->Height()));
        tiles.AddBox(device.mapRect(
            (state.TextGlyph->Transform ? state.TextGlyph->Transform->mapRect(box) : box).adjusted(-2, -2, 2, 2)));
    }
}

bool OpaqueSolid(const BrushPtr& brush) {
    return brush && brush->IsSolid() && brush->Opacity() >= 1.0 && qAlpha(brush->Argb()) == 255;
}

// A disc of the wheel whose edge a later circle strokes needs no smoothed edge of its own: the stroke
// covers it, and filling the large discs unsmoothed is much cheaper.
bool UnsmoothedDisc(const std::vector<CircleElement>& circles, std::size_t index) {
    const CircleElement& circle = circles[index];
    if (!circle.Fill || circle.Stroke) return false;
    for (const auto& other : circles)
        if (other.Stroke && other.Stroke->IsVisible() && other.Radius == circle.Radius && other.Center == circle.Center)
            return true;
    return false;
}

} // namespace

void LayerPainters::ClearOutsideDisc(QImage& image, QPointF centre, double radius) {
    const double inner = radius - 2.0;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = image.scanLine(y);
        const double dy = y + 0.5 - centre.y();
        int left = image.width();
        int right = image.width();
        if (inner > 0 && std::abs(dy) < inner) {
            const double half = std::sqrt(inner * inner - dy * dy);
            left = std::clamp(static_cast<int>(std::floor(centre.x() - half)), 0, image.width());
            right = std::clamp(static_cast<int>(std::ceil(centre.x() + half)), left, image.width());
        }
        std::memset(line, 0, static_cast<std::size_t>(left) * sizeof(QRgb));
        std::memset(line + static_cast<std::size_t>(right) * sizeof(QRgb), 0,
                    static_cast<std::size_t>(image.width() - right) * sizeof(QRgb));
    }
}

void LayerPainters::ClearPixels(QImage& image, const QRect& pixels) {
    const QRect area = pixels & image.rect();
    if (area.isEmpty()) return;
    const auto bytes = static_cast<std::size_t>(area.width()) * sizeof(QRgb);
    if (area.left() == 0 && area.width() == image.width() &&
        static_cast<std::size_t>(image.bytesPerLine()) == bytes) {
        // Whole lines: one stretch of memory.
        std::memset(image.scanLine(area.top()), 0, bytes * static_cast<std::size_t>(area.height()));
        return;
    }
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memset(image.scanLine(y) + static_cast<std::size_t>(area.left()) * sizeof(QRgb), 0, bytes);
}

QRectF LayerPainters::DragBounds(const std::optional<BodyDragVisualState>& dragState,
                                 const std::optional<BodyDragVisualState>& pinnedState) {
    const std::optional<BodyDragVisualState>& state = dragState ? dragState : pinnedState;
    if (!state) return {};
    QRectF bounds = GhostBounds(*state);
    if (state->Label) bounds |= LabelBounds(*state->Label);
    return bounds;
}

QRectF LayerPainters::ChartInfoBounds(const ChartScene& scene) {
    const auto& info = scene.ChartInfo();
    if (!info) return {};
    QRectF bounds = info->BackingRect;
    double pad = 2.0;
    if (info->BorderStroke) pad += info->BorderStroke->Thickness;
    if (info->Lines)
        for (const auto& line : *info->Lines)
            if (line.Text) bounds |= QRectF(line.Origin, QSizeF(line.Text->Width(), line.Text->Height()));
    if (info->Rules)
        for (const auto& rule : *info->Rules) {
            bounds |= QRectF(rule.Start, rule.End).normalized();
            if (rule.Pen) pad = std::max(pad, rule.Pen->Thickness + 2.0);
        }
    return bounds.adjusted(-pad, -pad, pad, pad);
}

QRectF LayerPainters::HoverLabelBounds(const std::optional<ChordLabelElement>& hoverLabel) {
    return hoverLabel ? LabelBounds(*hoverLabel) : QRectF();
}

ChartPen LayerPainters::EmphasizedPen(const ChartPen& pen) {
    ChartPen copy = pen;
    copy.Thickness = pen.Thickness + 0.8;
    copy.Cap = Qt::FlatCap;
    copy.Join = Qt::BevelJoin;
    copy.MiterLimit = 10;
    return copy;
}

bool LayerPainters::IsEmphasized(const ChordElement& chord, const EntityPtr& emphasized) {
    if (!emphasized || !chord.Entity) return false;
    if (chord.Entity == emphasized) return true;
    const auto* mine = std::get_if<AspectEntity>(chord.Entity.get());
    const auto* theirs = std::get_if<AspectEntity>(emphasized.get());
    return mine && theirs && mine->Hit == theirs->Hit;
}

bool LayerPainters::IsHovered(const EntityPtr& entity, const EntityPtr& hoveredBody) {
    if (!entity || !hoveredBody) return false;
    if (entity == hoveredBody) return true;
    const auto* mine = std::get_if<BodyEntity>(entity.get());
    const auto* theirs = std::get_if<BodyEntity>(hoveredBody.get());
    return mine && theirs && mine->Point == theirs->Point;
}

std::optional<std::pair<QPointF, double>> LayerPainters::WheelUnderlay(const ChartScene& scene) {
    const auto& wheel = scene.Wheel();
    if (!wheel || !wheel->Circles || wheel->Circles->empty()) return std::nullopt;
    const auto& circles = *wheel->Circles;
    if (!UnsmoothedDisc(circles, 0) || !OpaqueSolid(circles[0].Fill)) return std::nullopt;
    return std::make_pair(circles[0].Center, circles[0].Radius);
}

void LayerPainters::PaintWheel(QPainter& p, const ChartScene& scene) {
    const auto& wheel = scene.Wheel();
    if (!wheel) return;
    const auto& circles = *wheel->Circles;
    // The last disc drawn, when it was an unsmoothed opaque one and nothing has been drawn over it.
    const CircleElement* exposedDisc = nullptr;
    for (std::size_t i = 0; i < circles.size(); ++i) {
        const CircleElement& circle = circles[i];
        if (UnsmoothedDisc(circles, i)) {
            // A disc inside the one just drawn, of the same opaque colour, changes no pixel.
            if (exposedDisc && circle.Center == exposedDisc->Center && circle.Radius <= exposedDisc->Radius &&
                OpaqueSolid(circle.Fill) && SameBrush(circle.Fill, exposedDisc->Fill))
                continue;
            p.save();
            p.setRenderHint(QPainter::Antialiasing, false);
            // The next disc is drawn (not left out as one of this colour) and covers the middle.
            const bool nextCovers = i + 1 < circles.size() && UnsmoothedDisc(circles, i + 1) &&
                                    OpaqueSolid(circles[i + 1].Fill) && !SameBrush(circles[i + 1].Fill, circle.Fill) &&
                                    circles[i + 1].Center == circle.Center && circles[i + 1].Radius <= circle.Radius;
            if (nextCovers) {
                // The next disc covers the middle of this one: only the ring between them is filled,
                // reaching two device pixels under the next disc, whose unsmoothed edge may be traced
                // a pixel differently from this ring's.
                const double scale = std::max(1e-6, p.deviceTransform().m11());
                const double hole = std::max(0.0, circles[i + 1].Radius - 2.0 / scale);
                QPainterPath ring;
                ring.setFillRule(Qt::OddEvenFill);
                ring.addEllipse(circle.Center, circle.Radius, circle.Radius);
                ring.addEllipse(circle.Center, hole, hole);
                p.fillPath(ring, circle.Fill->PaintBrush());
                exposedDisc = nullptr;
            } else {
                DrawEllipse(p, circle.Center, circle.Radius, circle.Fill, nullptr);
                exposedDisc = &circle;
            }
            p.restore();
        } else {
            const ChartPen* stroke = circle.Stroke && circle.Stroke->IsVisible() ? circle.Stroke.get() : nullptr;
            // A pen of at most one device pixel takes the painter's own fast hairline path; small circles
            // (none on a wheel) are left to the painter too.
            const double scale = p.deviceTransform().m11();
            QImage* target = stroke && stroke->Dashes.empty() && stroke->Brush->IsSolid() &&
                                     stroke->Thickness * scale > 1.0 && circle.Radius * scale >= RingRaster::LeastRadius
                                 ? RingRaster::Target(p)
                                 : nullptr;
            if (target) {
                // The outline as the ring it covers, straight into the image (see RingRaster).
                DrawEllipse(p, circle.Center, circle.Radius, circle.Fill, nullptr);
                RingRaster::StrokeCircle(*target, p.deviceTransform(), circle.Center, circle.Radius, stroke->Thickness,
                                         qPremultiply(stroke->Brush->PaintBrush().color().rgba()));
            } else {
                DrawEllipse(p, circle.Center, circle.Radius, circle.Fill, circle.Stroke);
            }
            exposedDisc = nullptr;
        }
    }
    for (const auto& line : *wheel->CuspCrossLines) DrawLine(p, line);
    for (const auto& line : *wheel->SeparatorLines) DrawLine(p, line);
    for (const auto& line : *wheel->AxisLines) DrawLine(p, line);
    for (const auto& band : *wheel->NotchBands) {
        if (!band.Geometry || !band.Pen || !band.Pen->IsVisible()) continue;
        p.save();
        if (band.Transform) p.setTransform(*band.Transform, true);
        p.setPen(band.Pen->ToQPen());
        p.setBrush(Qt::NoBrush);
        p.drawPath(*band.Geometry);
        p.restore();
    }
    for (const auto& glyph : *wheel->SignGlyphs) FillGeometry(p, glyph, glyph.Transform);
    for (const auto& text : *wheel->Texts) DrawText(p, text, true);
}

void LayerPainters::PaintAspectLines(QPainter& p, const ChartScene& scene, const EntityPtr& emphasized) {
    if (!scene.Chords()) return;
    // Drawing into a strip of an image, each chord is cut to the strip first: the painter would walk
    // (and dash) the whole chord only to clip all but a piece of it. Only with scale and translation,
    // where the cut is exact.
    std::optional<QRectF> reach;
    if (const auto pixels = ImageReach(p); pixels && p.deviceTransform().type() <= QTransform::TxScale)
        reach = p.deviceTransform().inverted().mapRect(*pixels);
    // Chords in a row that share one pen are handed to the painter as one batch of lines: each line is
    // still drawn on its own and in list order, but the pen is set up once per run.
    std::vector<QLineF> run;
    const ChartPen* runPen = nullptr;
    auto flush = [&] {
        if (!run.empty() && runPen && runPen->IsVisible()) {
            p.setPen(runPen->ToQPen());
            p.setBrush(Qt::NoBrush);
            p.drawLines(run.data(), static_cast<int>(run.size()));
        }
        run.clear();
    };
    for (const auto& chord : *scene.Chords()) {
        if (!chord.Pen) continue;
        const std::optional<ChartPen> emphasizedPen =
            IsEmphasized(chord, emphasized) ? std::optional(EmphasizedPen(*chord.Pen)) : std::nullopt;
        const ChartPen& pen = emphasizedPen ? *emphasizedPen : *chord.Pen;
        QLineF line(chord.Start, chord.End);
        double along = 0;
        if (reach) {
            const auto within = ChordWithin(line, *reach, pen.Thickness + 2.0);
            if (!within) continue;
            std::tie(line, along) = *within;
        }
        // A dashed piece cut after the chord's start needs a pen of its own to keep its dashes in place.
        if (emphasizedPen || (along > 0 && !pen.Dashes.empty())) {
            flush();
            DrawLine(p, line.p1(), line.p2(), &pen, along);
            continue;
        }
        if (chord.Pen.get() != runPen) {
            flush();
            runPen = chord.Pen.get();
        }
        run.push_back(line);
    }
    flush();
}

void LayerPainters::PaintLabels(QPainter& p, const ChartScene& scene) {
    // A label wholly outside what the painter can reach (a strip of the image, a clip) is left out
    // before the painter transforms and rasterises its outline only to find that out.
    const std::optional<QRectF> reach = ImageReach(p);
    const QTransform& device = p.deviceTransform();
    const auto visible = [&](const LabelElement& label) {
        return !reach || device.mapRect(LabelBounds(label)).intersects(*reach);
    };
    // Backings first, then texts, list by list: no backing of a list covers a text of the same list.
    for (const auto* list : {&scene.Labels(), &scene.LatitudeLabels()}) {
        if (!*list) continue;
        for (const auto& label : **list)
            if (visible(label)) DrawLabelBacking(p, label);
        for (const auto& label : **list)
            if (visible(label)) DrawLabelText(p, label);
    }
}

void LayerPainters::PaintBodies(QPainter& p, const ChartScene& scene, const EntityPtr& hoveredBody) {
    const auto& bodies = scene.Bodies();
    if (!bodies) return;
    for (const auto& line : *bodies->Connectors) DrawLine(p, line);
    for (const auto& dot : *bodies->Dots) DrawEllipse(p, dot.Center, dot.Radius, dot.Fill, dot.Stroke);
    for (const auto& glyph : *bodies->Glyphs) {
        if (!glyph.BackingRect || !glyph.BackingFill) continue;
        FillRect(p, IsHovered(glyph.Entity, hoveredBody) ? Grown(*glyph.BackingRect, HoverScale) : *glyph.BackingRect,
                 glyph.BackingFill);
    }
    for (const auto& text : *bodies->TextGlyphs) {
        if (!text.BackingRect || !text.BackingFill) continue;
        FillRect(p, IsHovered(text.Entity, hoveredBody) ? Grown(*text.BackingRect, HoverScale) : *text.BackingRect,
                 text.BackingFill);
    }
    for (const auto& glyph : *bodies->Glyphs) {
        if (IsHovered(glyph.Entity, hoveredBody) && glyph.Geometry) {
            const QPointF pivot = glyph.Transform.map(glyph.Geometry->boundingRect().center());
            FillGeometry(p, glyph, glyph.Transform * ScaleAbout(pivot, HoverScale));
        } else {
            FillGeometry(p, glyph, glyph.Transform);
        }
    }
    for (const auto& text : *bodies->TextGlyphs) {
        if (IsHovered(text.Entity, hoveredBody) && text.Text) {
            const QPointF pivot = text.Origin + QPointF(text.Text->Width() / 2, text.Text->Height() / 2);
            p.save();
            p.setTransform(ScaleAbout(pivot, HoverScale), true);
            DrawText(p, text, false);
            p.restore();
        } else {
            DrawText(p, text, false);
        }
    }
}

void LayerPainters::PaintChartInfo(QPainter& p, const ChartScene& scene) {
    const auto& info = scene.ChartInfo();
    if (!info) return;
    const bool visiblePen = info->BorderStroke && info->BorderStroke->IsVisible();
    if (info->BackingFill || visiblePen) {
        p.setPen(visiblePen ? info->BorderStroke->ToQPen() : QPen(Qt::NoPen));
        p.setBrush(info->BackingFill ? info->BackingFill->PaintBrush() : QBrush(Qt::NoBrush));
        p.drawRoundedRect(info->BackingRect, info->CornerRadius, info->CornerRadius);
    }
    if (info->Lines)
        for (const auto& line : *info->Lines)
            if (line.Text) line.Text->Draw(p, line.Origin);
    if (info->Rules)
        for (const auto& rule : *info->Rules) DrawLine(p, rule);
}

void LayerPainters::PaintDrag(QPainter& p, const std::optional<BodyDragVisualState>& dragState,
                              const std::optional<BodyDragVisualState>& pinnedState, QImage* groupBuffer) {
    const std::optional<BodyDragVisualState>& state = dragState ? dragState : pinnedState;
    if (!state) return;

    // The painter's opacity applies to each primitive on its own, so overlapping parts of the ghost
    // would darken each other: the group is painted into an image of its own and that image is drawn
    // at the ghost's opacity.
    auto* target = dynamic_cast<QImage*>(p.device());
    if (target) {
        // Only the part of the layer the ghost covers is painted into the group image and composited,
        // so a drag frame does not clear and blend the whole wheel.
        const qreal ratio = target->devicePixelRatio();
        const QRectF logical = p.worldTransform().mapRect(GhostBounds(*state));
        const QRect pixels = QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect() &
                             QRect(QPoint(0, 0), target->size());
        if (pixels.isEmpty()) return;
        // A drag repaints this every frame: the caller's buffer is kept between frames (a new image of
        // this size is fresh memory the system has to hand over page by page), grown when too small,
        // and only its top-left part of the ghost's size is cleared and used.
        QImage local;
        QImage& group = groupBuffer ? *groupBuffer : local;
        if (group.width() < pixels.width() || group.height() < pixels.height() ||
            group.format() != QImage::Format_ARGB32_Premultiplied) {
            group = QImage(pixels.size().expandedTo(group.size()), QImage::Format_ARGB32_Premultiplied);
        }
        group.setDevicePixelRatio(ratio);
        const QRect used(QPoint(0, 0), pixels.size());
        ClearPixels(group, used);
        const QPointF origin = QPointF(pixels.topLeft()) / ratio;
        {
            QPainter gp(&group);
            gp.setRenderHints(p.renderHints());
            gp.setClipRect(QRectF(QPointF(0, 0), QSizeF(pixels.size()) / ratio));
            gp.setWorldTransform(p.worldTransform() * QTransform::fromTranslate(-origin.x(), -origin.y()));
            PaintGhostGroup(gp, *state);
        }
        p.save();
        p.resetTransform();
        p.setOpacity(p.opacity() * GhostOpacity);
        p.drawImage(QRectF(origin, QSizeF(pixels.size()) / ratio), group, QRectF(used));
        p.restore();
    } else {
        p.save();
        p.setOpacity(p.opacity() * GhostOpacity);
        PaintGhostGroup(p, *state);
        p.restore();
    }

    if (state->Label) DrawGhostLabel(p, *state);
}

void LayerPainters::PaintDragOnClearedImage(QPainter& p, QImage& target,
                                            const std::optional<BodyDragVisualState>& dragState,
                                            const std::optional<BodyDragVisualState>& pinnedState,
                                            std::vector<QRect>& touched) {
    touched.clear();
    const std::optional<BodyDragVisualState>& state = dragState ? dragState : pinnedState;
    if (!state) return;
    // Drawn fully opaque onto transparent pixels, the group is what its own image would hold; fading
    // those pixels to the ghost's opacity gives what that image drawn at the opacity would give, and
    // overlapping parts still do not darken each other. Only the tiles along the ghost's lines and
    // under its marks are faded.
    const double opacity = p.opacity() * GhostOpacity;
    p.save();
    p.setOpacity(1.0);
    PaintGhostGroup(p, *state);
    p.restore();
    const QTransform& device = p.deviceTransform();
    const bool scaleOnly = device.type() <= QTransform::TxScale;
    GhostTiles tiles(target.size());
    if (scaleOnly) AddGhostTiles(tiles, *state, device);
    const std::vector<QRect> faded = scaleOnly ? tiles.Rects() : std::vector<QRect>{target.rect()};
    const auto alpha = static_cast<quint32>(qRound(255 * opacity));
    for (const QRect& rect : faded)
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (line[x]) line[x] = FadedPixel(line[x], alpha);
        }

    if (state->Label) {
        DrawGhostLabel(p, *state);
        if (scaleOnly) tiles.AddBox(device.mapRect(LabelBounds(*state->Label)));
    }
    touched = scaleOnly ? tiles.Rects() : std::vector<QRect>{target.rect()};
}

void LayerPainters::PaintHoverLabel(QPainter& p, const std::optional<ChordLabelElement>& label) {
    if (!label) return;
    DrawLabelBacking(p, *label);
    DrawLabelText(p, *label);
}

} // namespace Lumo::Controls::Charts::Rendering
