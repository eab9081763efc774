#pragma once
// The wheel's appearance as a chart window gives it in the application's light or dark theme, with a
// few aspect colours of its own.
#include "App/Resources/AppTheme.h"
#include "Controls.Charts/Layout/ChartAppearanceFactory.h"

#include <map>
#include <memory>

namespace ControlLooks {

inline Lumo::Controls::Charts::Layout::AppearancePtr ControlAppearanceFor(
    Lumo::PresentationServices::ThemeVariant variant) {
    using namespace Lumo::Controls::Charts::Layout;
    Orrivel::AppTheme look(variant);
    const auto colors = std::make_shared<const std::map<double, QRgb>>(
        std::map<double, QRgb>{{60, 0xFF2E86DE}, {90, 0xFFD63031}, {120, 0xFF27AE60}, {180, 0xFFC0392B}});
    return ChartAppearanceFactory::Create(Lumo::AppServices::SwissEph::ChartSettings(), colors,
                                          Lumo::AppServices::SwissEph::ParallelAspectSettings(),
                                          ChartThemePalette::Resolve(&look.Theme()));
}

} // namespace ControlLooks
