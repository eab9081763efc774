/*
 * Builds the wheel's brushes, pens and colours and compares two complete sets of them by value. A
 * new appearance starts with the info box colours of the default palette; ApplyPalette then
 * overwrites what a palette governs, and CreateDefault adds the sign and body brushes, the
 * typeface and an empty aspect colour map. Default keeps one such object for all its callers.
 */
#include "Controls.Charts/Layout/ChartAppearance.h"

#include "Controls.Charts/Layout/ChartAppearanceFactory.h"
#include "Controls.Charts/Layout/ChartThemePalette.h"
#include "PresentationServices/Styling/ApplicationFont.h"
#include "SwissEphemeris/BodyRecordText.h"

namespace Lumo::Controls::Charts::Layout {

using SwissEphemeris::Detail::RecordNumbersEqual;

// Sets just the four info box members, so an appearance made without a palette can still draw the
// box. The remaining brushes and pens are left as the class declares them.
ChartAppearance::ChartAppearance() {
    const ChartThemePalette& palette = ChartThemePalette::Default();
    ChartInfoTextBrush = Brush(palette.ChartInfoText);
    ChartInfoBackingBrush = Brush(palette.ChartInfoBacking);
    ChartInfoBorderStroke = Pen(palette.ChartInfoBorder, 1);
    ChartInfoRuleStroke = Pen(palette.ChartInfoText, 1);
}

BrushPtr ChartAppearance::Brush(QRgb argb) { return MakeBrush(argb); }

PenPtr ChartAppearance::Pen(QRgb argb, double thickness) { return MakePen(argb, thickness); }

// Overwrites the members a palette governs and leaves sizes, sign and body brushes, typeface and
// the parallel and contraparallel colours alone, so it can also recolour a finished appearance. A
// palette colour added later takes effect only when it is assigned here.
void Detail::ApplyPalette(ChartAppearance& a, const ChartThemePalette& p) {
    a.ChartBackground = ChartAppearance::Brush(p.ChartBackground);
    a.OuterBandFill = ChartAppearance::Brush(p.OuterBandFill);
    a.WheelStroke = ChartAppearance::Pen(p.WheelStroke, 1);
    a.SeparatorStroke = ChartAppearance::Pen(p.SeparatorStroke, 1);
    a.AxisStroke = ChartAppearance::Pen(p.AxisStroke, 2);
    a.CuspLineStroke = ChartAppearance::Pen(p.CuspLineStroke, 1);
    a.Notch1Stroke = ChartAppearance::Pen(p.NotchFineStroke, 1);
    // The 5 and 10 notches share one colour and thickness, so only their lengths can tell them
    // apart.
    a.Notch5Stroke = ChartAppearance::Pen(p.NotchMediumStroke, 1);
    a.Notch10Stroke = ChartAppearance::Pen(p.NotchMediumStroke, 1);
    // Drawn at 1.6 instead of 1, so these notches stand out from the finer ones.
    a.Notch30Stroke = ChartAppearance::Pen(p.NotchSignStroke, 1.6);
    a.ConnectorStroke = ChartAppearance::Pen(p.ConnectorStroke, 1);
    a.HouseNumberTextBrush = ChartAppearance::Brush(p.HouseNumberText);
    a.SegmentNumberTextBrush = ChartAppearance::Brush(p.SegmentNumberText);
    a.CuspLabelTextBrush = ChartAppearance::Brush(p.CuspLabelText);
    a.ChartInfoTextBrush = ChartAppearance::Brush(p.ChartInfoText);
    a.ChartInfoBackingBrush = ChartAppearance::Brush(p.ChartInfoBacking);
    a.ChartInfoBorderStroke = ChartAppearance::Pen(p.ChartInfoBorder, 1);
    // The rule takes the info text's colour, not the border's, as in the constructor.
    a.ChartInfoRuleStroke = ChartAppearance::Pen(p.ChartInfoText, 1);
    a.DefaultAspectColor = p.DefaultAspectStroke;
}

// Fills a mutable object and hands it out as const, so callers cannot change it through the
// result. Each call builds a new one.
std::shared_ptr<const ChartAppearance> ChartAppearance::CreateDefault() {
    auto appearance = std::make_shared<ChartAppearance>();
    Detail::ApplyPalette(*appearance, ChartThemePalette::Default());
    // The four element colours (fire, earth, air, water), the same four brushes for each triplicity.
    const BrushPtr elements[4] = {Brush(0xFFC0392B), Brush(0xFF2E7D32), Brush(0xFFB8960B), Brush(0xFF1E64B4)};
    std::vector<BrushPtr> signs;
    // The remainder repeats the four colours in order: indices 0, 4 and 8 take the first brush,
    // index 5 the second and index 11 the fourth.
    for (int i = 0; i < 12; ++i) signs.push_back(elements[i % 4]);
    appearance->SignBrushes = SignBrushList(std::move(signs));
    // Reads the chart settings during the call, so the application services must be able to supply
    // them by then.
    appearance->BodyBrushes = ChartAppearanceFactory::BuildBodyBrushes(AppServices::SwissEph::ChartSettings());
    appearance->DefaultBodyBrush = Brush(0xFF6B7280);
    appearance->AspectColors = AspectColorMap();
    // The pinned application typeface, the toolkit default of this application.
    appearance->FontFamily = PresentationServices::ApplicationFont::Families();
    return appearance;
}

// The static is built on the first call, once even when several threads arrive together, and every
// later call returns the same object. The chart settings are therefore read at that first call.
const std::shared_ptr<const ChartAppearance>& ChartAppearance::Default() {
    static const std::shared_ptr<const ChartAppearance> appearance = CreateDefault();
    return appearance;
}

// Compares members one by one, brushes and pens through SameBrush and SamePen rather than by
// pointer. A member added to the class must be added here too, or two appearances that differ only
// in it count as equal.
bool operator==(const ChartAppearance& a, const ChartAppearance& b) {
    auto n = [](double x, double y) { return RecordNumbersEqual(x, y); };
    return SameBrush(a.ChartBackground, b.ChartBackground) && SameBrush(a.OuterBandFill, b.OuterBandFill) &&
           SamePen(a.WheelStroke, b.WheelStroke) && SamePen(a.SeparatorStroke, b.SeparatorStroke) &&
           SamePen(a.AxisStroke, b.AxisStroke) && SamePen(a.CuspLineStroke, b.CuspLineStroke) &&
           SamePen(a.Notch1Stroke, b.Notch1Stroke) && SamePen(a.Notch5Stroke, b.Notch5Stroke) &&
           SamePen(a.Notch10Stroke, b.Notch10Stroke) && SamePen(a.Notch30Stroke, b.Notch30Stroke) &&
           SamePen(a.ConnectorStroke, b.ConnectorStroke) && a.FontFamily == b.FontFamily &&
           SameBrush(a.HouseNumberTextBrush, b.HouseNumberTextBrush) &&
           SameBrush(a.SegmentNumberTextBrush, b.SegmentNumberTextBrush) &&
           SameBrush(a.CuspLabelTextBrush, b.CuspLabelTextBrush) && n(a.HouseNumberFontSize, b.HouseNumberFontSize) &&
           SameBrush(a.ChartInfoTextBrush, b.ChartInfoTextBrush) &&
           SameBrush(a.ChartInfoBackingBrush, b.ChartInfoBackingBrush) &&
           SamePen(a.ChartInfoBorderStroke, b.ChartInfoBorderStroke) &&
           SamePen(a.ChartInfoRuleStroke, b.ChartInfoRuleStroke) && a.SignBrushes == b.SignBrushes &&
           a.BodyBrushes == b.BodyBrushes && SameBrush(a.DefaultBodyBrush, b.DefaultBodyBrush) &&
           a.AspectColors == b.AspectColors && a.DefaultAspectColor == b.DefaultAspectColor &&
           a.ParallelAspectColor == b.ParallelAspectColor && a.ContraparallelAspectColor == b.ContraparallelAspectColor &&
           n(a.AspectLineThickness, b.AspectLineThickness) && n(a.OuterBandInnerRadius, b.OuterBandInnerRadius) &&
           n(a.InnerBandInnerRadius, b.InnerBandInnerRadius) && n(a.Notch1Length, b.Notch1Length) &&
           n(a.Notch5Length, b.Notch5Length) && n(a.Notch10Length, b.Notch10Length) &&
           n(a.Notch30Length, b.Notch30Length) && n(a.BodyGlyphSize, b.BodyGlyphSize) &&
           n(a.SignGlyphSize, b.SignGlyphSize) && n(a.DotRadius, b.DotRadius) && n(a.OuterMargin, b.OuterMargin);
}

} // namespace Lumo::Controls::Charts::Layout
