/*
 * Turns the application's theme into the wheel's colours. Resolve reads the current variant, looks
 * up six theme colours for it and hands them to Build, which copies, fades or mixes them into the
 * full palette. Each lookup finds a raw value first and then reduces it to a colour, going back to
 * the search when the value is a theme brush that names another key. A failed lookup costs only
 * its own colour, which falls back to a constant. Resolve keeps no result, so a palette does not
 * follow a later theme change until it is resolved again.
 */
#include "Controls.Charts/Layout/ChartThemePalette.h"

#include "Controls.Charts/Layout/ChartBrush.h"
#include "PresentationServices/Styling/StyleCollection.h"
#include "PresentationServices/Theming/ThemeBrush.h"
#include "PresentationServices/Theming/ThemeManager.h"
#include "SwissEphemeris/BodyRecordText.h"

#include <QBrush>

#include <cmath>

namespace Lumo::Controls::Charts::Layout {

using PresentationServices::ThemeBrush;
using PresentationServices::ThemeManager;
using PresentationServices::ThemeVariant;
using SwissEphemeris::Detail::RecordNumbersEqual;
using SwissEphemeris::Detail::RecordNumberText;

namespace {

// One set of fallbacks serves both variants, and each stands in only for its own key, so a partly
// defined theme gives a mix of its colours and these.
constexpr QRgb FallbackChromeLow = 0xFFFFFFFF;
constexpr QRgb FallbackChromeMedium = 0xFFF1F3F6;
constexpr QRgb FallbackStrokeDefault = 0xFF747D8B;
constexpr QRgb FallbackStrokeSecondary = 0xFF586170;
constexpr QRgb FallbackTextPrimary = 0xFF14181E;
constexpr QRgb FallbackTextSecondary = 0xFF3A4250;

// A channel value rounded half to even into 0..255; NaN gives 0.
int ToByte(double value) {
    // Tested first because NaN fails both range checks below and would reach the integer
    // conversion, which is undefined for it.
    if (std::isnan(value)) return 0;
    if (value >= 255.0) return 255;
    if (value <= 0.0) return 0;
    // Ties go to even under the default rounding mode: 126.5 gives 126 and 127.5 gives 128.
    return static_cast<int>(std::nearbyint(value));
}

std::optional<QVariant> FindForVariant(const ThemeManager& application, const QString& key, ThemeVariant variant) {
    if (auto found = application.ApplicationResources().TryGetResource(key, variant)) return found;
    const auto& styles = application.ApplicationStyles();
    // Walked backwards so that a later style overrides an earlier one with the same key.
    for (auto it = styles.rbegin(); it != styles.rend(); ++it)
        if (*it)
            if (auto found = (*it)->TryGetResource(key, variant)) return found;
    return std::nullopt;
}

// Reduces a resource value to a colour; `depth` counts the theme brushes followed so far.
std::optional<QRgb> ColorOfValue(const ThemeManager& application, const QVariant& value, ThemeVariant variant,
                                 int depth) {
    if (value.metaType() == QMetaType::fromType<QColor>()) {
        const QColor color = value.value<QColor>();
        // An invalid QColor would read as black, so it counts as no colour and the caller's
        // fallback applies.
        if (color.isValid()) return color.rgba();
        return std::nullopt;
    }
    if (value.metaType() == QMetaType::fromType<QBrush>()) {
        const QBrush brush = value.value<QBrush>();
        // Gradients, textures and patterns have no single colour to take.
        if (brush.style() == Qt::SolidPattern) return brush.color().rgba();
        return std::nullopt;
    }
    // The limit ends brushes that refer to each other in a circle: starting from depth 0, four are
    // followed and a fifth gives no colour.
    if (value.metaType() == QMetaType::fromType<std::shared_ptr<const ThemeBrush>>() && depth < 4) {
        const auto brush = value.value<std::shared_ptr<const ThemeBrush>>();
        if (!brush) return std::nullopt;
        if (auto found = FindForVariant(application, brush->ColorKey, variant))
            return ColorOfValue(application, *found, variant, depth + 1);
    }
    return std::nullopt;
}

} // namespace

std::string ChartThemePalette::WheelOpacities::ToString() const {
    return "WheelOpacities { Separator = " + RecordNumberText(Separator) + ", FineNotch = " + RecordNumberText(FineNotch) +
           ", Connector = " + RecordNumberText(Connector) + ", Axis = " + RecordNumberText(Axis) +
           ", CuspLine = " + RecordNumberText(CuspLine) + ", InfoBacking = " + RecordNumberText(InfoBacking) +
           ", InfoBorder = " + RecordNumberText(InfoBorder) + " }";
}

// The fields are compared by hand, so a new opacity must be added here or differences in it go
// unnoticed.
bool operator==(const ChartThemePalette::WheelOpacities& a, const ChartThemePalette::WheelOpacities& b) noexcept {
    return RecordNumbersEqual(a.Separator, b.Separator) && RecordNumbersEqual(a.FineNotch, b.FineNotch) &&
           RecordNumbersEqual(a.Connector, b.Connector) && RecordNumbersEqual(a.Axis, b.Axis) &&
           RecordNumbersEqual(a.CuspLine, b.CuspLine) && RecordNumbersEqual(a.InfoBacking, b.InfoBacking) &&
           RecordNumbersEqual(a.InfoBorder, b.InfoBorder);
}

// The initialiser is positional and must keep the field order of WheelOpacities.
const ChartThemePalette::WheelOpacities& ChartThemePalette::LightOpacities() {
    // The information box's backing at 0.9: at 0.75 the aspect chords behind it showed through its
    // text and made it hard to read.
    static const WheelOpacities opacities{1.0, 1.0, 1.0, 0.85, 0.6, 0.9, 0.4};
    return opacities;
}

// Only the separator, fine notch, connector and cusp line values differ from the light set.
const ChartThemePalette::WheelOpacities& ChartThemePalette::DarkOpacities() {
    static const WheelOpacities opacities{0.6, 0.55, 0.55, 0.85, 0.45, 0.9, 0.4};
    return opacities;
}

const ChartThemePalette& ChartThemePalette::Default() {
    static const ChartThemePalette palette =
        Build(FallbackChromeLow, FallbackChromeMedium, FallbackStrokeDefault, FallbackStrokeSecondary,
              FallbackTextPrimary, FallbackTextSecondary, LightOpacities());
    return palette;
}

ChartThemePalette ChartThemePalette::Resolve(const ThemeManager* application) {
    if (!application) return Default();
    // Read once, so that the six lookups and the choice of opacities agree on the variant.
    const ThemeVariant variant = application->Variant();
    auto color = [&](const char* key, QRgb fallback) {
        return ResolveColor(application, variant, QString::fromLatin1(key), fallback);
    };
    // a to f follow Build's parameter order; as they share one type, a swap would still compile.
    const QRgb a = color("SystemChromeLowColor", FallbackChromeLow);
    const QRgb b = color("SystemChromeMediumColor", FallbackChromeMedium);
    const QRgb c = color("ControlStrokeColorDefault", FallbackStrokeDefault);
    const QRgb d = color("ControlStrokeColorSecondary", FallbackStrokeSecondary);
    const QRgb e = color("TextFillColorPrimary", FallbackTextPrimary);
    const QRgb f = color("TextFillColorSecondary", FallbackTextSecondary);
    return Build(a, b, c, d, e, f, IsDark(variant) ? DarkOpacities() : LightOpacities());
}

ChartThemePalette ChartThemePalette::Build(QRgb a, QRgb b, QRgb c, QRgb d, QRgb e, QRgb f, const WheelOpacities& o) {
    ChartThemePalette p;
    p.ChartBackground = a;
    p.OuterBandFill = b;
    p.WheelStroke = c;
    // Fading multiplies the alpha the colour already has: an opaque stroke at 0.6 gets alpha 153,
    // a translucent one gets fainter still.
    p.SeparatorStroke = WithOpacity(c, o.Separator);
    p.AxisStroke = WithOpacity(e, o.Axis);
    p.CuspLineStroke = WithOpacity(e, o.CuspLine);
    p.NotchFineStroke = WithOpacity(c, o.FineNotch);
    p.NotchMediumStroke = d;
    p.NotchSignStroke = e;
    p.ConnectorStroke = WithOpacity(c, o.Connector);
    p.HouseNumberText = e;
    // Mixing mutes the text without making it translucent: the fallbacks 0xFF3A4250 and 0xFFF1F3F6
    // give 0xFF686E7A.
    p.SegmentNumberText = Blend(f, b, 0.75);
    p.CuspLabelText = f;
    p.DefaultAspectStroke = d;
    p.ChartInfoText = Blend(f, a, 0.85);
    p.ChartInfoBacking = WithOpacity(a, o.InfoBacking);
    p.ChartInfoBorder = WithOpacity(c, o.InfoBorder);
    return p;
}

// The first value found decides: if it cannot be reduced to a colour, the fallback is used and no
// further style is searched.
QRgb ChartThemePalette::ResolveColor(const ThemeManager* application, ThemeVariant variant, const QString& key,
                                     QRgb fallback) {
    if (!application) return fallback;
    const auto found = FindForVariant(*application, key, variant);
    if (!found) return fallback;
    return ColorOfValue(*application, *found, variant, 0).value_or(fallback);
}

// No variant counts as light.
bool ChartThemePalette::IsDark(std::optional<ThemeVariant> variant) {
    // Our theme variants inherit from nothing, so the chain is the variant itself.
    return variant.has_value() && *variant == ThemeVariant::Dark;
}

// An opacity above 1 cannot push the alpha past 255, since ToByte limits it.
QRgb ChartThemePalette::WithOpacity(QRgb color, double opacity) {
    const double product = qAlpha(color) * opacity;
    return qRgba(qRed(color), qGreen(color), qBlue(color), ToByte(product));
}

// t = 1 gives p and t = 0 gives q's channels; q's own alpha plays no part.
QRgb ChartThemePalette::Blend(QRgb p, QRgb q, double t) {
    auto channel = [t](int x, int y) { return ToByte(x * t + y * (1.0 - t)); };
    return qRgba(channel(qRed(p), qRed(q)), channel(qGreen(p), qGreen(q)), channel(qBlue(p), qBlue(q)), qAlpha(p));
}

// Lists the fields by hand in declaration order, so a new colour must be added here, while the
// defaulted equality picks it up by itself.
std::string ChartThemePalette::ToString() const {
    return "ChartThemePalette { ChartBackground = " + ColorText(ChartBackground) +
           ", OuterBandFill = " + ColorText(OuterBandFill) + ", WheelStroke = " + ColorText(WheelStroke) +
           ", SeparatorStroke = " + ColorText(SeparatorStroke) + ", AxisStroke = " + ColorText(AxisStroke) +
           ", CuspLineStroke = " + ColorText(CuspLineStroke) + ", NotchFineStroke = " + ColorText(NotchFineStroke) +
           ", NotchMediumStroke = " + ColorText(NotchMediumStroke) + ", NotchSignStroke = " + ColorText(NotchSignStroke) +
           ", ConnectorStroke = " + ColorText(ConnectorStroke) + ", HouseNumberText = " + ColorText(HouseNumberText) +
           ", SegmentNumberText = " + ColorText(SegmentNumberText) + ", CuspLabelText = " + ColorText(CuspLabelText) +
           ", DefaultAspectStroke = " + ColorText(DefaultAspectStroke) + ", ChartInfoText = " + ColorText(ChartInfoText) +
           ", ChartInfoBacking = " + ColorText(ChartInfoBacking) + ", ChartInfoBorder = " + ColorText(ChartInfoBorder) +
           " }";
}

} // namespace Lumo::Controls::Charts::Layout
