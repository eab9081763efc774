// Aspect chords between the body dots, the label of an emphasised chord and the chart-information box
// in the middle of the wheel.
#include "Common/Exceptions.h"
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "Controls.Charts/Layout/ChartWheelMath.h"
#include "Controls.Charts/Layout/DirectionText.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <cmath>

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

std::shared_ptr<const ChartInfoElement> ChartLayoutEngine::LayoutChartInfo(const LayoutFrame& f) {
    const auto& text = f.Options->ChartInfoText;
    if (!text || text->empty()) return nullptr;
    const ChartAppearance& a = *f.Appearance;

    // Lines split at line feeds, carriage returns at their ends removed; an empty line is a rule.
    std::vector<QString> lines;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text->find('\n', begin);
        std::string line = text->substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(QString::fromStdString(line));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    const std::size_t count = lines.size();

    std::vector<TextPtr> shaped(count);
    double W = 0, h = 0, A = 0, K = 0;
    const double size = ShrinkToFit(12, [&](double z) {
        W = h = A = 0;
        for (std::size_t j = 0; j < count; ++j) {
            shaped[j] = nullptr;
            if (lines[j].isEmpty()) continue;
            shaped[j] = GetText(lines[j], z, a.ChartInfoTextBrush);
            W = std::max(W, shaped[j]->Width());
            h = std::max(h, shaped[j]->Height());
            A = std::max(A, shaped[j]->Baseline() - 0.7 * z);
        }
        K = (static_cast<double>(count) - 1) * h + 0.7 * z;
        return std::hypot(K / 2 + 10, W / 2 + 8) / f.Rings.ChartInfoLimit;
    });

    const double x0 = f.Center.x() - W / 2;
    const double y0 = f.Center.y() - K / 2;
    std::vector<ChartInfoLine> textLines;
    std::vector<LineElement> rules;
    for (std::size_t j = 0; j < count; ++j) {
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
