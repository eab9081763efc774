#pragma once
// How the chart window launcher makes its windows. The application's factory makes real chart windows;
// keeping the launcher behind this seam lets it be exercised on its own.
#include <QWidget>

#include <memory>

namespace Lumo::Controls::Charts::ViewModels {
class ChartViewModelBase;
}

namespace Lumo::Controls::Charts {

// A chart window as the launcher sees it: one top-level widget that shows one chart view model.
class IChartWindow {
public:
    virtual ~IChartWindow() = default;

    // The window's own widget (this very object); deleting the IChartWindow deletes it.
    virtual QWidget* Widget() = 0;
    // Sets the chart the window shows and runs the window's set-up for it. The window does not take
    // the view model here: the launcher hands it over once the window is showing.
    virtual void SetDataContext(ViewModels::ChartViewModelBase* viewModel) = 0;
};

class IChartWindowFactory {
public:
    virtual ~IChartWindowFactory() = default;

    // A new chart window: hidden, without owner and without a chart.
    virtual std::unique_ptr<IChartWindow> CreateWindow() = 0;
};

} // namespace Lumo::Controls::Charts
