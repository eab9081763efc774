/*
 * Turns colour texts, user settings and a theme palette into a finished appearance. Create starts
 * from a fresh ChartAppearance, lets ApplyPalette fill the palette-derived members and then
 * assigns what the settings or the built-in defaults govern, so the later assignments win. Colour
 * text goes through ParseColor, which picks a hex, functional or name parser; each reports failure
 * as an empty optional, and the caller then falls back or leaves the entry out. The functions keep
 * no state between calls.
 */
#include "Controls.Charts/Layout/ChartAppearanceFactory.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace Lumo::Controls::Charts::Layout {

using AppServices::SwissEph::ChartSettings;
using AppServices::SwissEph::ParallelAspectSettings;
using AppServices::SwissEph::ResolvedAspect;

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length check comes first because each digit shifts in four bits: eight digits fill the
// 32-bit value exactly, and more would push the leading ones out.
std::optional<QRgb> ParseHex(std::string_view digits) {
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    // Multiplying a nibble by 17 repeats it as both halves of a byte: 0xA is 10, and 10 * 17 = 170
    // = 0xAA.
    auto twice = [](std::uint32_t nibble) { return nibble * 17u; };
    switch (digits.size()) {
    case 3:
        return qRgba(twice((value >> 8) & 0xF), twice((value >> 4) & 0xF), twice(value & 0xF), 255);
    // Alpha is the leading digit, so "#8F00" gives the value 0x8F00, hence alpha 0x88, red 0xFF,
    // green 0 and blue 0. Four digits leave nothing above bit 15, so the shift by 12 needs no
    // mask.
    case 4:
        return qRgba(twice((value >> 8) & 0xF), twice((value >> 4) & 0xF), twice(value & 0xF), twice(value >> 12));
    case 6:
        // Six digits leave the top byte zero, which would mean fully transparent, so opaque alpha
        // is added. Eight digits already have the QRgb layout and pass through unchanged.
        return 0xFF000000u | value;
    default:
        return value;
    }
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// One component of a functional colour: a number, or a percentage when it ends in '%'.
struct Component {
    double Value = 0;
    bool Percent = false;
};

std::optional<Component> ParseComponent(std::string_view text) {
    text = Trim(text);
    Component c;
    if (!text.empty() && text.back() == '%') {
        c.Percent = true;
        text.remove_suffix(1);
        text = Trim(text);
    }
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    // std::from_chars does not accept a leading plus sign, so it is stepped over here. A lone "+"
    // leaves an empty range, which from_chars refuses.
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), c.Value);
    // from_chars stops quietly at the first character it cannot use and also accepts "inf" and
    // "nan". Checking the end position refuses "12px", and isfinite keeps the range checks of
    // Channel and Fraction meaningful.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(c.Value)) return std::nullopt;
    return c;
}

// A colour channel 0..255 from a number or a percentage; out of range refuses.
std::optional<int> Channel(const Component& c) {
    // The percentage is scaled before rounding: 50% gives 127.5, which nearbyint takes to 128 in
    // the default rounding mode.
    const double v = c.Percent ? c.Value * 255.0 / 100.0 : c.Value;
    if (v < 0 || v > 255) return std::nullopt;
    return static_cast<int>(std::nearbyint(v));
}

// A fraction 0..1 from a number in 0..1 or a percentage; out of range refuses.
std::optional<double> Fraction(const Component& c) {
    const double v = c.Percent ? c.Value / 100.0 : c.Value;
    if (v < 0 || v > 1) return std::nullopt;
    return v;
}

// Accepts the function name with or without its trailing "a" and does not tie that to the number
// of components: "rgb" may carry an alpha, and "rgba" with three components is opaque.
std::optional<QRgb> ParseFunctional(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto open = lower.find('(');
    // The search for the parenthesis is tested first, so back() is never called on an empty
    // string.
    if (open == std::string::npos || lower.back() != ')') return std::nullopt;
    std::string name(Trim(std::string_view(lower).substr(0, open)));
    const bool alphaName = name.size() == 4 && name.back() == 'a';
    if (alphaName) name.pop_back();
    if (name != "rgb" && name != "hsl" && name != "hsv") return std::nullopt;

    std::vector<Component> parts;
    // Subtracting 2 drops both parentheses: "rgb(1,2,3)" has 10 characters and open is 3, so 5
    // characters remain, "1,2,3". The view points into lower, which must outlive the loop.
    std::string_view args = std::string_view(lower).substr(open + 1, lower.size() - open - 2);
    while (true) {
        // Without a further comma, substr takes the whole rest and the loop ends after it. A
        // doubled or trailing comma yields an empty component, which ParseComponent refuses.
        const auto comma = args.find(',');
        auto part = ParseComponent(args.substr(0, comma));
        if (!part) return std::nullopt;
        parts.push_back(*part);
        if (comma == std::string_view::npos) break;
        args.remove_prefix(comma + 1);
    }
    if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
    double alpha = 1.0;
    if (parts.size() == 4) {
        auto a = Fraction(parts[3]);
        if (!a) return std::nullopt;
        alpha = *a;
    }
    const int alphaByte = static_cast<int>(std::nearbyint(alpha * 255.0));
    if (name == "rgb") {
        auto r = Channel(parts[0]), g = Channel(parts[1]), b = Channel(parts[2]);
        if (!r || !g || !b) return std::nullopt;
        return qRgba(*r, *g, *b, alphaByte);
    }
    // Hue in degrees (any turn), saturation and lightness or value as fractions or percentages.
    if (parts[0].Percent) return std::nullopt;
    // fmod keeps the sign of its input, so negative hues need one more turn: -30 becomes 330,
    // while 750 becomes 30. The division by 360 below then stays within the 0..1 that QColor
    // expects.
    double hue = std::fmod(parts[0].Value, 360.0);
    if (hue < 0) hue += 360.0;
    auto s = Fraction(parts[1]), l = Fraction(parts[2]);
    if (!s || !l) return std::nullopt;
    const QColor color = name == "hsl" ? QColor::fromHslF(static_cast<float>(hue / 360.0), static_cast<float>(*s),
                                                          static_cast<float>(*l), static_cast<float>(alpha))
                                       : QColor::fromHsvF(static_cast<float>(hue / 360.0), static_cast<float>(*s),
                                                          static_cast<float>(*l), static_cast<float>(alpha));
    if (!color.isValid()) return std::nullopt;
    QColor rgb = color.toRgb();
    // Alpha is set again from the byte computed above, so hsl and hsv round it exactly as rgb
    // does; 0.5 gives 128 for all three.
    rgb.setAlpha(alphaByte);
    return rgb.rgba();
}

// Only letters get as far as Qt's name lookup, so text with digits, spaces or punctuation is
// refused first.
std::optional<QRgb> ParseName(std::string_view text) {
    for (char c : text)
        if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
    const QString name = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (!QColor::isValidColorName(name)) return std::nullopt;
    return QColor::fromString(name).rgba();
}

} // namespace

std::optional<QRgb> ChartAppearanceFactory::ParseColor(std::optional<std::string_view> text) {
    if (!text || Trim(*text).empty()) return std::nullopt;
    // Trim serves only the blank test above; the parsers receive the text as given. That test also
    // guarantees a first character for front().
    const std::string_view t = *text;
    if (t.front() == '#') return ParseHex(t.substr(1));
    if (t.find('(') != std::string_view::npos) return ParseFunctional(t);
    return ParseName(t);
}

// On failure the caller's own pointer comes back, so the fallback brush stays shared instead of
// being duplicated.
BrushPtr ChartAppearanceFactory::Brush(std::optional<std::string_view> colorText, const BrushPtr& fallback) {
    if (auto color = ParseColor(colorText)) return Brush(*color);
    return fallback;
}

BrushPtr ChartAppearanceFactory::Brush(QRgb argb) { return MakeBrush(argb); }

PenPtr ChartAppearanceFactory::Pen(QRgb argb, double thickness) { return MakePen(argb, thickness); }

std::shared_ptr<const std::map<double, QRgb>> ChartAppearanceFactory::BuildAspectColors(
    const std::vector<ResolvedAspect>& aspects) {
    std::map<double, QRgb> colors;
    for (const ResolvedAspect& aspect : aspects) {
        if (!aspect.IsListed()) continue;
        if (!aspect.ColorHex) continue;
        // A colour that does not parse writes nothing, so an earlier colour of the same angle
        // stays in place.
        if (auto color = ParseColor(*aspect.ColorHex)) colors[aspect.Angle] = *color;
    }
    return std::make_shared<const std::map<double, QRgb>>(std::move(colors));
}

SignBrushList ChartAppearanceFactory::BuildSignBrushes(const ChartSettings& settings, const ChartAppearance& defaults) {
    // The loop indexes both lists by the same i, so both must hold exactly 12 entries; otherwise
    // the whole default list is used. Within a full list, one bad text costs only its own sign the
    // custom colour.
    if (settings.SignColors.size() != 12 || defaults.SignBrushes.Count() != 12) return defaults.SignBrushes;
    std::vector<BrushPtr> brushes;
    brushes.reserve(12);
    for (std::size_t i = 0; i < 12; ++i) brushes.push_back(Brush(settings.SignColors[i], defaults.SignBrushes[i]));
    return SignBrushList(std::move(brushes));
}

// Bodies whose text does not parse get no entry at all; the brush for such cases is
// DefaultBodyBrush, which Create sets separately.
BodyBrushMap ChartAppearanceFactory::BuildBodyBrushes(const ChartSettings& settings) {
    std::map<std::int32_t, BrushPtr> brushes;
    for (const auto& [number, text] : settings.BodyColors)
        if (auto color = ParseColor(text)) brushes[number] = Brush(*color);
    return BodyBrushMap(std::move(brushes));
}

AppearancePtr ChartAppearanceFactory::Create(const ChartSettings& settings,
                                             std::shared_ptr<const std::map<double, QRgb>> aspectColors,
                                             const ParallelAspectSettings& parallelSettings,
                                             const ChartThemePalette& palette) {
    const ChartAppearance& defaults = *ChartAppearance::Default();
    // Held through a non-const pointer only while it is filled in; returning it as AppearancePtr
    // makes it read-only for callers. Members not assigned below keep what the constructor or
    // ApplyPalette gave them.
    auto appearance = std::make_shared<ChartAppearance>();
    Detail::ApplyPalette(*appearance, palette);
    appearance->FontFamily = defaults.FontFamily;
    appearance->SignBrushes = BuildSignBrushes(settings, defaults);
    appearance->BodyBrushes = BuildBodyBrushes(settings);
    appearance->DefaultBodyBrush = Brush(settings.DefaultBodyColor, defaults.DefaultBodyBrush);
    appearance->AspectColors = AspectColorMap(std::move(aspectColors));
    appearance->DefaultAspectColor = palette.DefaultAspectStroke;
    appearance->ParallelAspectColor = ParseColor(parallelSettings.ParallelColor).value_or(defaults.ParallelAspectColor);
    appearance->ContraparallelAspectColor =
        ParseColor(parallelSettings.ContraparallelColor).value_or(defaults.ContraparallelAspectColor);
    appearance->OuterBandInnerRadius = settings.OuterBandInnerRadius;
    appearance->InnerBandInnerRadius = settings.InnerBandInnerRadius;
    return appearance;
}

} // namespace Lumo::Controls::Charts::Layout
