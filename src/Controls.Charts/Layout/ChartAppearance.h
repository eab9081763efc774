#pragma once
// Everything the wheel needs to know about its look apart from the chart itself: brushes, pens, the
// typeface, sizes and ring proportions. Immutable once built; two appearances built from equal inputs
// compare equal (brushes, pens, lists and maps by value), so a rebuilt but unchanged look costs the
// wheel nothing.
#include "Controls.Charts/Layout/ChartBrush.h"
#include "Controls.Charts/Layout/EquatableList.h"

#include <QColor>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>

namespace Lumo::Controls::Charts::Layout {

using SignBrushList = EquatableList<BrushPtr, BrushValueHash>;
using BodyBrushMap = EquatableDictionary<std::int32_t, BrushPtr, BrushValueHash>;
// Aspect angle in degrees to colour.
using AspectColorMap = EquatableDictionary<double, QRgb>;

class ChartAppearance {
public:
    // The constructor defaults; the builders set every member that has none.
    ChartAppearance();

    BrushPtr ChartBackground;
    BrushPtr OuterBandFill;
    PenPtr WheelStroke;
    PenPtr SeparatorStroke;
    PenPtr AxisStroke;
    PenPtr CuspLineStroke;
    PenPtr Notch1Stroke;
    PenPtr Notch5Stroke;
    PenPtr Notch10Stroke;
    PenPtr Notch30Stroke;
    PenPtr ConnectorStroke;
    QStringList FontFamily;
    BrushPtr HouseNumberTextBrush;
    BrushPtr SegmentNumberTextBrush;
    BrushPtr CuspLabelTextBrush;
    double HouseNumberFontSize = 13;  // px
    BrushPtr ChartInfoTextBrush;
    BrushPtr ChartInfoBackingBrush;
    PenPtr ChartInfoBorderStroke;
    PenPtr ChartInfoRuleStroke;
    SignBrushList SignBrushes;  // 12, Aries first
    BodyBrushMap BodyBrushes;   // body number to brush
    BrushPtr DefaultBodyBrush;
    AspectColorMap AspectColors;
    QRgb DefaultAspectColor = 0;
    QRgb ParallelAspectColor = 0xFF2255CC;
    QRgb ContraparallelAspectColor = 0xFFCC2222;
    double AspectLineThickness = 1.4;   // px
    double OuterBandInnerRadius = 0.84; // fractions of the wheel radius from here on
    double InnerBandInnerRadius = 0.69;
    double Notch1Length = 0.014;
    double Notch5Length = 0.021;
    double Notch10Length = 0.03;
    double Notch30Length = 0.03;
    double BodyGlyphSize = 0.056;
    double SignGlyphSize = 0.052;
    double DotRadius = 2.6;   // px
    double OuterMargin = 6;   // px

    // Built once, on first use, by CreateDefault.
    static const std::shared_ptr<const ChartAppearance>& Default();
    static std::shared_ptr<const ChartAppearance> CreateDefault();

    static BrushPtr Brush(QRgb argb);
    static PenPtr Pen(QRgb argb, double thickness);

    friend bool operator==(const ChartAppearance& a, const ChartAppearance& b);
};

using AppearancePtr = std::shared_ptr<const ChartAppearance>;

struct ChartThemePalette;
namespace Detail {
// Sets the palette-derived members (brushes of the palette colours; 1 px pens except the 2 px axis and
// the 1.6 px sign notch), as both the default appearance and the factory do.
void ApplyPalette(ChartAppearance& appearance, const ChartThemePalette& palette);
} // namespace Detail

} // namespace Lumo::Controls::Charts::Layout
