#pragma once
// The wheel's brushes and pens: immutable values shared by many scene elements and successive scenes.
// Two brushes are equal when their colour (or other fill), opacity and transform are equal; two pens
// when brush, thickness, dash pattern, caps, joins and mitre limit are equal. Elements hold them by
// shared pointer, so caches can also key them by identity.
#include <QBrush>
#include <QColor>
#include <QPen>

#include <memory>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts::Layout {

class ChartBrush {
public:
    // A solid colour (32-bit, alpha first) at an opacity.
    explicit ChartBrush(QRgb argb, double opacity = 1.0);
    // Any fill of the drawing toolkit (gradients included).
    explicit ChartBrush(QBrush brush, double opacity = 1.0);

    bool IsSolid() const noexcept;
    // The colour of a solid brush (alpha first); meaningless for other fills.
    QRgb Argb() const noexcept { return m_brush.color().rgba(); }
    double Opacity() const noexcept { return m_opacity; }
    const QBrush& Fill() const noexcept { return m_brush; }
    // The brush to paint with: the fill with its opacity folded into the colour's alpha.
    QBrush PaintBrush() const;

    // "ChartBrush { Color = #FF747D8B, Opacity = 1 }"
    std::string ToString() const;

    friend bool operator==(const ChartBrush& a, const ChartBrush& b) noexcept;

private:
    QBrush m_brush;
    double m_opacity;
};

using BrushPtr = std::shared_ptr<const ChartBrush>;

struct ChartPen {
    BrushPtr Brush;
    double Thickness = 1.0;
    // Dash lengths in multiples of the thickness; empty for a solid line.
    std::vector<double> Dashes;
    double DashOffset = 0.0;
    Qt::PenCapStyle Cap = Qt::FlatCap;
    Qt::PenJoinStyle Join = Qt::MiterJoin;
    double MiterLimit = 10.0;

    // Has a brush and a thickness above 0, so a stroke with it shows.
    bool IsVisible() const noexcept { return Brush != nullptr && Thickness > 0; }
    QPen ToQPen() const;

    std::string ToString() const;
    friend bool operator==(const ChartPen& a, const ChartPen& b) noexcept;
};

using PenPtr = std::shared_ptr<const ChartPen>;

// Value equality through shared pointers; two nulls are equal.
bool SameBrush(const BrushPtr& a, const BrushPtr& b) noexcept;
bool SamePen(const PenPtr& a, const PenPtr& b) noexcept;

// Hash of a shared brush by its value, consistent with SameBrush.
struct BrushValueHash {
    std::size_t operator()(const BrushPtr& brush) const noexcept {
        if (!brush) return 0;
        return std::hash<unsigned>{}(brush->Argb()) ^ (std::hash<double>{}(brush->Opacity()) << 1);
    }
};

// A solid brush of a colour at opacity 1.
BrushPtr MakeBrush(QRgb argb);
// A 1-style pen of a colour: solid brush, no dashes, flat caps, mitred joins (limit 10).
PenPtr MakePen(QRgb argb, double thickness);

// "#AARRGGBB" in upper case.
std::string ColorText(QRgb argb);

} // namespace Lumo::Controls::Charts::Layout
