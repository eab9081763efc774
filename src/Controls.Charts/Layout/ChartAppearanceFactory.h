#pragma once
// Builds the wheel's appearance from the user's chart settings, the aspect colours, the parallel
// colours and the theme palette. Nothing here throws for bad input: colour texts that do not parse
// fall back to built-in colours at their place of use.
#include "AppServices.SwissEph/ChartSettings.h"
#include "AppServices.SwissEph/ParallelAspectSettings.h"
#include "AppServices.SwissEph/ResolvedAspect.h"
#include "Controls.Charts/Layout/ChartAppearance.h"
#include "Controls.Charts/Layout/ChartThemePalette.h"

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace Lumo::Controls::Charts::Layout {

class ChartAppearanceFactory {
public:
    ChartAppearanceFactory() = delete;

    // The aspect-colour map is wrapped, not copied.
    static AppearancePtr Create(const AppServices::SwissEph::ChartSettings& settings,
                                std::shared_ptr<const std::map<double, QRgb>> aspectColors,
                                const AppServices::SwissEph::ParallelAspectSettings& parallelSettings,
                                const ChartThemePalette& palette);
    // Listed aspects with a colour that parses, by angle; a later entry of the same angle wins.
    static std::shared_ptr<const std::map<double, QRgb>> BuildAspectColors(
        const std::vector<AppServices::SwissEph::ResolvedAspect>& aspects);
    static SignBrushList BuildSignBrushes(const AppServices::SwissEph::ChartSettings& settings,
                                          const ChartAppearance& defaults);
    static BodyBrushMap BuildBodyBrushes(const AppServices::SwissEph::ChartSettings& settings);

    // "#RGB", "#ARGB", "#RRGGBB", "#AARRGGBB" (alpha first), rgb/rgba, hsl/hsla, hsv/hsva (any case)
    // and named colours. Absent, empty or white-space text, and anything else, does not parse.
    static std::optional<QRgb> ParseColor(std::optional<std::string_view> text);

    static BrushPtr Brush(std::optional<std::string_view> colorText, const BrushPtr& fallback);
    static BrushPtr Brush(QRgb argb);
    static PenPtr Pen(QRgb argb, double thickness);
};

} // namespace Lumo::Controls::Charts::Layout
