#pragma once
// The base of the settings panels of the two directed kinds whose technique is a rate (solar arc
// directions, secondary progressions): the directed panel with the six rated technique rows (see
// RatedTechniqueRows.h) and the natal bodies as its second list. The kind names its tabs and rows,
// and binds the rows to its own technique editor.
#include "Controls.Charts.Panels/DirectedChartSettingsPanel.h"
#include "Controls.Charts.Panels/RatedTechniqueRows.h"

#include <optional>
#include <utility>

namespace Lumo::Controls::Charts::Panels {

class RatedDirectedChartSettingsPanel : public DirectedChartSettingsPanel {
public:
    // Builds the tabs and inputs when `build` is true, then finds the twenty-three named elements.
    void InitializeComponent(bool build);

    QWidget* ChartNatalBodiesTabItem() const { return SecondTabItem(); }
    SwissEph::GroupedSelectableBodiesListBox* ChartNatalBodiesListBox() const { return SecondListBox(); }

protected:
    // Builds the panel.
    RatedDirectedChartSettingsPanel(DirectedPanelNames names, RatedTechniqueRowNames rowNames, QWidget* parent,
                                    ITimerFactory* timers);

    const RatedTechniqueRows& Rows() const noexcept { return m_rows; }
    void AddTechniqueRows(SettingsPanelForm& form) override;

    // Binds every input to a chart of the kind (null: unbinds them). `technique` leads from the chart
    // to its technique editor; `fourthEnabled`, when given, to the chart's own flag of the fourth row.
    template <class TViewModel>
    void BindChart(TViewModel* viewModel, BindingPath technique,
                   std::optional<BindingPath> fourthEnabled = std::nullopt) {
        if (!viewModel) {
            DirectedChartSettingsPanel::SetDataContext(nullptr, {});
            return;
        }
        DirectedPanelSources sources;
        sources.Technique = std::move(technique);
        sources.SecondBodies = {TViewModel::NatalBodiesProperty()};
        sources.SecondBodiesFacet = viewModel->NatalBodiesEditor();
        sources.IsReferencePlaneEnabled = {TViewModel::IsReferencePlaneEnabledProperty()};
        sources.IsAngleMethodEnabled = std::move(fourthEnabled);
        DirectedChartSettingsPanel::SetDataContext(viewModel, sources);
    }

private:
    RatedTechniqueRowNames m_rowNames;
    RatedTechniqueRows m_rows;
};

} // namespace Lumo::Controls::Charts::Panels
