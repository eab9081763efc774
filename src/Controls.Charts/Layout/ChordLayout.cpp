// Aspect chords between the body dots, the label of an emphasised chord and the chart-information box
// in the middle of the wheel.
#include "Common/Exceptions.h"
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "Controls.Charts/Layout/ChartWheelMath.h"
#include "Controls.Charts/Layout/DirectionText.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <QFontMetricsF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Lumo::Controls::Charts::Layout {

using ChartEngine::AspectHit;
using ChartEngine::ChartAspectKind;
using SwissEphemeris::ZodiacMath;

namespace {

const char* MissingAngle = "A longitude aspect hit must carry the angle of the aspect definition it matched.";

bool IsParallelKind(ChartAspectKind kind) {
    return kind == ChartAspectKind::Parallel || kind == ChartAspectKind::Contraparallel;
}

} // namespace

DotCenterMap ChartLayoutEngine::DotCentersOf(const BodySceneContent& bodies) {
    DotCenterMap map;
    if (!bodies.Dots) return map;
    for (const DotElement& dot : *bodies.Dots)
        if (dot.Entity)
            if (const auto* body = std::get_if<BodyEntity>(dot.Entity.get())) map.Add(body->Point, dot.Center);
    return map;
}

SceneList<ChordElement> ChartLayoutEngine::LayoutChords(const LayoutFrame& f, const DotCenterMap& dotCenters) {
    std::vector<ChordElement> chords;
    if (!f.Data->Aspects) return MakeSceneList(std::move(chords));
    const ChartAppearance& a = *f.Appearance;
    chords.reserve(f.Data->Aspects->size());
    for (const AspectHit& hit : *f.Data->Aspects) {
        const QPointF* start = dotCenters.Find(hit.A);
        const QPointF* end = dotCenters.Find(hit.B);
        if (!start || !end) continue;
        PenPtr pen;
        if (hit.Kind == ChartAspectKind::Parallel) {
            pen = ChordPen(true, a.ParallelAspectColor, a.AspectLineThickness);
        } else if (hit.Kind == ChartAspectKind::Contraparallel) {
            pen = ChordPen(true, a.ContraparallelAspectColor, a.AspectLineThickness);
        } else {
            if (!hit.AspectAngle) throw InvalidOperationException(MissingAngle);
            const double n = ZodiacMath::Norm360(*hit.AspectAngle);
            // A conjunction is kept for its entity but not drawn.
            if (std::min(n, 360.0 - n) >= 1.0) {
                QRgb color = a.DefaultAspectColor;
                a.AspectColors.TryGetValue(*hit.AspectAngle, color);
                pen = ChordPen(false, color, a.AspectLineThickness);
            }
        }
        chords.push_back({*start, *end, std::move(pen), std::make_shared<const ChartEntity>(AspectEntity{hit})});
    }
    return MakeSceneList(std::move(chords));
}

std::string ChartLayoutEngine::ChordLabelText(const AspectHit& hit) {
    if (hit.Kind == ChartAspectKind::Parallel) return "=";
    if (hit.Kind == ChartAspectKind::Contraparallel) return "\u2260";
    if (!hit.AspectAngle) throw InvalidOperationException(MissingAngle);
    return DirectionText::FormatAngle(*hit.AspectAngle);
}

ChordLabelElement ChartLayoutEngine::ChordLabel(const ChordElement& chord, double radius, const ChartAppearance& a) {
    const auto* aspect = chord.Entity ? std::get_if<AspectEntity>(chord.Entity.get()) : nullptr;
    if (!aspect) throw InvalidOperationException("A chord label needs the chord's aspect.");
    const std::string plain = ChordLabelText(aspect->Hit);
    const bool symbol = IsParallelKind(aspect->Hit.Kind);
    double size = std::max(12.0, ChartWheelMath::CuspLabelFontSize(radius));
    if (symbol) size *= 1.7;
    const auto text = std::make_shared<const ShapedText>(QString::fromStdString(plain), a.FontFamily, size,
                                                         a.CuspLabelTextBrush);
    const QPointF middle = (chord.Start + chord.End) / 2;
    const Placement placement =
        PlaceAlong(*text, middle, chord.End - chord.Start, symbol ? std::optional<double>(InkMiddle(*text)) : std::nullopt);
    return {text,           a.CuspLabelTextBrush,  plain, placement.Transform, placement.BackingRect,
            placement.TextOrigin, a.ChartBackground, chord.Entity};
}

namespace {

// The gap kept between the box and every position label.
constexpr double LabelClearance = 4.0;
// How far the backing box reaches beyond the text block: 8 on either side, 9 above and 10 below (the
// half-height is taken as the larger, so the box stays clear above too).
constexpr double BoxSideMargin = 8.0;
constexpr double BoxHalfHeightMargin = 10.0;
const QString CutMark = QStringLiteral("\u2026");

// The text's lines, split at line feeds, carriage returns at their ends removed; an empty line is a
// rule.
std::vector<QString> SplitInfoLines(const std::string& text) {
    std::vector<QString> lines;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find('\n', begin);
        std::string line = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(QString::fromStdString(line));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return lines;
}

// A line cut to a width (in pixels at the metrics' size) and ended with an ellipsis; the line itself
// when it fits.
QString CutToWidth(const QString& line, const QFontMetricsF& metrics, double width) {
    if (metrics.horizontalAdvance(line) <= width) return line;
    QString cut = line;
    while (!cut.isEmpty() && metrics.horizontalAdvance(cut + CutMark) > width) cut.chop(1);
    cut = cut.trimmed();
    return cut.isEmpty() ? QString() : cut + CutMark;
}

} // namespace

// The text does not fit whole at the smallest size. Of the texts its first 1, 2, ... lines give, each
// with its lines cut to the width the room leaves at that block's height, the one that shows the
// most characters is taken (a cut line counts three fewer, for what its cut end hides); on a tie, the
// fewer lines. Rules and empty results count nothing. `rowHeight`: the line height at `size`.
std::vector<QString> ChartLayoutEngine::CutToRoom(const std::vector<QString>& lines, const ChartInfoRoom& room,
                                                  double rowHeight, double size, const QStringList& typeface) {
    // Texts are shaped at one base size and scaled, so widths scale with the size.
    const QFontMetricsF metrics(ShapedText::MakeFont(typeface, ShapedText::BaseSize));
    const double scale = ShapedText::BaseSize / size;
    std::vector<QString> best;
    long long bestScore = 0;
    for (std::size_t n = 1; n <= lines.size(); ++n) {
        const double halfHeight = (static_cast<double>(n) - 1) * rowHeight / 2 + 0.35 * size + BoxHalfHeightMargin;
        const double width = 2 * (room.HalfWidthFor(halfHeight) - BoxSideMargin);
        if (width <= 0) break; // taller blocks have no more room
        std::vector<QString> shown;
        long long score = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const QString cut = lines[j].isEmpty() ? QString() : CutToWidth(lines[j], metrics, width * scale * 0.98);
            if (!lines[j].isEmpty() && cut.isEmpty()) {
                score = -1; // a line that cannot show a single character
                break;
            }
            score += cut == lines[j] ? cut.size() : cut.size() - 1 - 3;
            shown.push_back(cut);
        }
        if (score > bestScore) {
            bestScore = score;
            best = std::move(shown);
        }
    }
    while (!best.empty() && best.back().isEmpty()) best.pop_back();
    return best;
}

ChartLayoutEngine::ChartInfoRoom::ChartInfoRoom(const WheelRings& rings, QPointF center,
                                                const SceneList<LabelElement>& labels)
    : m_center(center), m_limit(rings.ChartInfoLimit) {
    if (!labels) return;
    m_labels.reserve(labels->size());
    for (const LabelElement& label : *labels)
        m_labels.push_back(label.Transform.map(QPolygonF(label.BackingRect)).translated(-center));
}

double ChartLayoutEngine::ChartInfoRoom::HalfWidthFor(double halfHeight) const {
    if (halfHeight >= m_limit) return 0.0;
    double halfWidth = std::sqrt(m_limit * m_limit - halfHeight * halfHeight);
    // A label reaching into the band of the box's height (grown by the clearance) limits the width by
    // its part in that band: the box keeps clear of the nearer side of that part, and a part that
    // spans the wheel's vertical centre line leaves no room at all.
    const double band = halfHeight + LabelClearance;
    for (const QPolygonF& label : m_labels) {
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        for (qsizetype k = 0; k + 1 < label.size(); ++k) {
            const QPointF a = label[k];
            const QPointF b = label[k + 1];
            // The part of the edge within |y| <= band.
            double t0 = 0.0, t1 = 1.0;
            const double dy = b.y() - a.y();
            if (std::abs(dy) < 1e-12) {
                if (std::abs(a.y()) > band) continue;
            } else {
                double ta = (-band - a.y()) / dy, tb = (band - a.y()) / dy;
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
                if (t0 > t1) continue;
            }
            for (const double t : {t0, t1}) {
                const double x = a.x() + t * (b.x() - a.x());
                low = std::min(low, x);
                high = std::max(high, x);
            }
        }
        if (low > high) continue; // the label lies above or below the box
        if (low <= 0.0 && high >= 0.0) return 0.0;
        halfWidth = std::min(halfWidth, std::min(std::abs(low), std::abs(high)) - LabelClearance);
    }
    return halfWidth;
}

bool ChartLayoutEngine::ChartInfoRoom::Holds(const QRectF& box) const {
    const double halfHeight = std::max(m_center.y() - box.top(), box.bottom() - m_center.y());
    const double halfWidth = std::max(m_center.x() - box.left(), box.right() - m_center.x());
    return halfWidth <= HalfWidthFor(halfHeight) + 1e-9;
}

bool ChartLayoutEngine::ChartInfoStillFits(const ChartInfoElement& info, const ChartInfoRoom& room) {
    return info.FontSize >= MaximumChartInfoFontSize && room.Holds(info.BackingRect);
}

std::shared_ptr<const ChartInfoElement> ChartLayoutEngine::LayoutChartInfo(const LayoutFrame& f,
                                                                           const ChartInfoRoom& room) {
    const auto& text = f.Options->ChartInfoText;
    if (!text || text->empty()) return nullptr;
    const ChartAppearance& a = *f.Appearance;
    std::vector<QString> lines = SplitInfoLines(*text);

    std::vector<TextPtr> shaped;
    double W = 0, h = 0, A = 0, K = 0;
    // Shapes the lines at size z and measures the block: W the widest line, h the tallest, A the
    // greatest distance from a line's top to its cap height, K the block's height.
    const auto measure = [&](double z) {
        W = h = A = 0;
        shaped.assign(lines.size(), nullptr);
        for (std::size_t j = 0; j < lines.size(); ++j) {
            if (lines[j].isEmpty()) continue;
            shaped[j] = GetText(lines[j], z, a.ChartInfoTextBrush);
            W = std::max(W, shaped[j]->Width());
            h = std::max(h, shaped[j]->Height());
            A = std::max(A, shaped[j]->Baseline() - 0.7 * z);
        }
        K = (static_cast<double>(lines.size()) - 1) * h + 0.7 * z;
    };
    // How much the block's box would have to shrink, in both directions alike, to fit the room (1 or
    // less: it fits), so that the shrink-to-fit step can go straight to about the right size.
    const auto ratio = [&] {
        const double halfWidth = W / 2 + BoxSideMargin;
        const double halfHeight = K / 2 + BoxHalfHeightMargin;
        const auto fits = [&](double f) { return f * halfWidth <= room.HalfWidthFor(f * halfHeight); };
        if (fits(1.0)) return 1.0;
        double low = 0.0, high = 1.0;
        for (int step = 0; step < 40; ++step) {
            const double middle = (low + high) / 2;
            (fits(middle) ? low : high) = middle;
        }
        return low > 0 ? 1.0 / low : std::numeric_limits<double>::infinity();
    };
    const auto fit = [&](double z) {
        measure(z);
        return ratio();
    };

    const double size = ShrinkToFit(MaximumChartInfoFontSize, fit);
    if (ratio() > 1) {
        lines = CutToRoom(lines, room, h, size, f.Typeface);
        if (lines.empty()) return nullptr;
        measure(size);
        while (ratio() > 1) {
            // Shaping may measure a little wider than the font metrics: one more character off the
            // widest line.
            std::size_t widest = lines.size();
            for (std::size_t j = 0; j < lines.size(); ++j)
                if (shaped[j] && (widest == lines.size() || shaped[j]->Width() > shaped[widest]->Width())) widest = j;
            if (widest == lines.size() || lines[widest].size() <= 2) return nullptr;
            QString& line = lines[widest];
            line = line.left(line.size() - (line.endsWith(CutMark) ? 2 : 1)).trimmed() + CutMark;
            measure(size);
        }
    }

    const double x0 = f.Center.x() - W / 2;
    const double y0 = f.Center.y() - K / 2;
    std::vector<ChartInfoLine> textLines;
    std::vector<LineElement> rules;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        if (shaped[j]) {
            textLines.push_back({shaped[j], QPointF(x0, y0 - A + static_cast<double>(j) * h)});
        } else {
            const double y = y0 - A + (static_cast<double>(j) + 0.5) * h;
            rules.push_back({QPointF(x0 + 0.15 * W, y), QPointF(x0 + 0.85 * W, y), a.ChartInfoRuleStroke, nullptr});
        }
    }
    auto element = std::make_shared<ChartInfoElement>();
    element->Lines = MakeSceneList(std::move(textLines));
    element->Rules = MakeSceneList(std::move(rules));
    element->PlainText = *text;
    element->FontSize = size;
    element->BackingRect = QRectF(x0 - 8, y0 - 9, W + 16, K + 19);
    element->CornerRadius = 7;
    element->TextBrush = a.ChartInfoTextBrush;
    element->BackingFill = a.ChartInfoBackingBrush;
    element->BorderStroke = a.ChartInfoBorderStroke;
    return element;
}

} // namespace Lumo::Controls::Charts::Layout
