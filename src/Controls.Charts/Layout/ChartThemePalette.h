#pragma once
// The 17 theme-dependent colours of the wheel, derived from six colours of the application's theme
// for its light or dark variant. Colours are 32-bit ARGB values (alpha in the high byte).
#include "PresentationServices/Theming/ThemeVariant.h"

#include <QColor>
#include <QString>

#include <optional>
#include <string>

namespace Lumo::PresentationServices {
class ThemeManager;
}

namespace Lumo::Controls::Charts::Layout {

struct ChartThemePalette {
    QRgb ChartBackground = 0;
    QRgb OuterBandFill = 0;
    QRgb WheelStroke = 0;
    QRgb SeparatorStroke = 0;
    QRgb AxisStroke = 0;
    QRgb CuspLineStroke = 0;
    QRgb NotchFineStroke = 0;
    QRgb NotchMediumStroke = 0;
    QRgb NotchSignStroke = 0;
    QRgb ConnectorStroke = 0;
    QRgb HouseNumberText = 0;
    QRgb SegmentNumberText = 0;
    QRgb CuspLabelText = 0;
    QRgb DefaultAspectStroke = 0;
    QRgb ChartInfoText = 0;
    QRgb ChartInfoBacking = 0;
    QRgb ChartInfoBorder = 0;

    // How strongly some strokes and the information box show; the dark theme mutes them more.
    struct WheelOpacities {
        double Separator = 1;
        double FineNotch = 1;
        double Connector = 1;
        double Axis = 1;
        double CuspLine = 1;
        double InfoBacking = 1;
        double InfoBorder = 1;

        std::string ToString() const;
        // NaN equals NaN.
        friend bool operator==(const WheelOpacities& a, const WheelOpacities& b) noexcept;
    };

    static const WheelOpacities& LightOpacities();
    static const WheelOpacities& DarkOpacities();
    // Build of the six fallback colours with the light opacities.
    static const ChartThemePalette& Default();

    // The palette of the application's theme in its current variant; Default() without one.
    static ChartThemePalette Resolve(const PresentationServices::ThemeManager* application);
    static ChartThemePalette Build(QRgb chromeLow, QRgb chromeMedium, QRgb strokeDefault, QRgb strokeSecondary,
                                   QRgb textPrimary, QRgb textSecondary, const WheelOpacities& opacities);
    // The colour under the key for the variant (application resources first, then its styles): a
    // colour, or the colour of a solid brush; anything else, or nothing, gives the fallback.
    static QRgb ResolveColor(const PresentationServices::ThemeManager* application,
                             PresentationServices::ThemeVariant variant, const QString& key, QRgb fallback);
    static bool IsDark(std::optional<PresentationServices::ThemeVariant> variant);
    // Alpha times the opacity, rounded half to even; colour channels unchanged.
    static QRgb WithOpacity(QRgb color, double opacity);
    // p's alpha; each colour channel p * t + q * (1 - t), rounded half to even.
    static QRgb Blend(QRgb p, QRgb q, double t);

    std::string ToString() const;
    friend bool operator==(const ChartThemePalette&, const ChartThemePalette&) = default;
};

} // namespace Lumo::Controls::Charts::Layout
