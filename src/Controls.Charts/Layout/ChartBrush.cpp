/*
 * Builds, compares and prints the wheel's brushes and pens and converts them to Qt's types for
 * painting. Opacity stays apart from the colour until PaintBrush folds it into a solid fill, and
 * ToQPen goes through PaintBrush, so strokes fade like fills. Pen equality relies on SameBrush,
 * which compares pointers before values.
 */
#include "Controls.Charts/Layout/ChartBrush.h"

#include "SwissEphemeris/BodyRecordText.h"

#include <cstdio>

namespace Lumo::Controls::Charts::Layout {

using SwissEphemeris::Detail::RecordNumberText;
using SwissEphemeris::Detail::RecordNumbersEqual;

ChartBrush::ChartBrush(QRgb argb, double opacity) : m_brush(QColor::fromRgba(argb)), m_opacity(opacity) {}

ChartBrush::ChartBrush(QBrush brush, double opacity) : m_brush(std::move(brush)), m_opacity(opacity) {}

bool ChartBrush::IsSolid() const noexcept { return m_brush.style() == Qt::SolidPattern; }

QBrush ChartBrush::PaintBrush() const {
    // Opacities of 1 and above return the fill as it is, so the multiplication below can only
    // lower the alpha.
    if (m_opacity >= 1.0) return m_brush;
    QBrush brush = m_brush;
    if (IsSolid()) {
        QColor color = brush.color();
        // The colour's own alpha is scaled, not replaced: alpha 0.8 at opacity 0.5 paints at 0.4.
        // The max turns a negative opacity into fully transparent.
        color.setAlphaF(static_cast<float>(color.alphaF() * std::max(0.0, m_opacity)));
        brush.setColor(color);
    }
    return brush;
}

std::string ChartBrush::ToString() const {
    std::string fill = IsSolid() ? ColorText(Argb()) : std::string("Brush");
    return "ChartBrush { Color = " + fill + ", Opacity = " + RecordNumberText(m_opacity) + " }";
}

bool operator==(const ChartBrush& a, const ChartBrush& b) noexcept {
    return RecordNumbersEqual(a.m_opacity, b.m_opacity) && a.m_brush == b.m_brush;
}

QPen ChartPen::ToQPen() const {
    // A missing brush becomes a default QBrush, whose style is Qt::NoBrush, so the pen draws
    // nothing and no null is dereferenced.
    QPen pen(Brush ? Brush->PaintBrush() : QBrush(), Thickness, Qt::SolidLine, Cap, Join);
    pen.setMiterLimit(MiterLimit);
    // setDashPattern switches the pen to a custom dash style, so solid lines skip this block and
    // stay Qt::SolidLine.
    if (!Dashes.empty()) {
        pen.setDashPattern(QList<qreal>(Dashes.begin(), Dashes.end()));
        pen.setDashOffset(DashOffset);
    }
    return pen;
}

std::string ChartPen::ToString() const {
    std::string dashes;
    for (double d : Dashes) {
        if (!dashes.empty()) dashes += ' ';
        dashes += RecordNumberText(d);
    }
    return "ChartPen { Brush = " + (Brush ? Brush->ToString() : std::string()) +
           ", Thickness = " + RecordNumberText(Thickness) + ", Dashes = " + dashes +
           ", DashOffset = " + RecordNumberText(DashOffset) + " }";
}

bool operator==(const ChartPen& a, const ChartPen& b) noexcept {
    return SameBrush(a.Brush, b.Brush) && RecordNumbersEqual(a.Thickness, b.Thickness) && a.Dashes == b.Dashes &&
           RecordNumbersEqual(a.DashOffset, b.DashOffset) && a.Cap == b.Cap && a.Join == b.Join &&
           RecordNumbersEqual(a.MiterLimit, b.MiterLimit);
}

bool SameBrush(const BrushPtr& a, const BrushPtr& b) noexcept {
    // Covers both the same object and two nulls. After it, a single null yields false before
    // either pointer is dereferenced.
    if (a == b) return true;
    return a && b && *a == *b;
}

bool SamePen(const PenPtr& a, const PenPtr& b) noexcept {
    if (a == b) return true;
    return a && b && *a == *b;
}

BrushPtr MakeBrush(QRgb argb) { return std::make_shared<const ChartBrush>(argb); }

PenPtr MakePen(QRgb argb, double thickness) {
    auto pen = std::make_shared<ChartPen>();
    pen->Brush = MakeBrush(argb);
    pen->Thickness = thickness;
    return pen;
}

std::string ColorText(QRgb argb) {
    char buffer[16];
    // The text is nine characters plus the terminator, which fits the buffer; %08X keeps leading
    // zeros, so a transparent colour still shows its alpha as 00.
    std::snprintf(buffer, sizeof buffer, "#%08X", static_cast<unsigned>(argb));
    return buffer;
}

} // namespace Lumo::Controls::Charts::Layout
