#pragma once
// The application's chart windows: every chart it opens is shown in a real chart window.
#include "Controls.Charts.Windows/IChartWindowFactory.h"

namespace Orrivel::Services {

class ChartWindowFactory final : public Lumo::Controls::Charts::IChartWindowFactory {
public:
    // A new chart window: hidden, without owner and without a chart; it deletes itself once closed.
    std::unique_ptr<Lumo::Controls::Charts::IChartWindow> CreateWindow() override;
};

} // namespace Orrivel::Services
