#include "Controls.Charts.Panels/SolarArcDirectionsChartSettingsPanel.h"

#include "Controls.Charts.ViewModels/SolarArcDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SolarArcSettingsFacet.h"

namespace Lumo::Controls::Charts::Panels {

namespace {
DirectedPanelNames SolarArcPanelNames() {
    return {QStringLiteral("ChartNatalDataDirectionsTabControl"),
            QStringLiteral("ChartDirectionsSettingsTabItem"),
            QStringLiteral("Directions"),
            QStringLiteral("ChartDirectedNatalBodiesTabControl"),
            QStringLiteral("ChartDirectedAndAspectsTabItem"),
            QStringLiteral("Directed & Aspects"),
            QStringLiteral("ChartDirectedBodiesListBox"),
            QStringLiteral("Directed Bodies"),
            QStringLiteral("Direction Aspects"),
            QStringLiteral("ChartNatalBodiesTabItem"),
            QStringLiteral("Natal Bodies"),
            QStringLiteral("ChartNatalBodiesListBox"),
            QStringLiteral("Natal Bodies")};
}

RatedTechniqueRowNames SolarArcRowNames() {
    return {QStringLiteral("ChartSolarArcRateDropdown"),         QStringLiteral("ChartSolarArcUserRateNumericTextBox"),
            QStringLiteral("ChartSolarArcDayTypeDropdown"),      QStringLiteral("Multiple"),
            QStringLiteral("ChartSolarArcMultipleDropdown"),     QStringLiteral("ChartSolarArcYearReckoningDropdown"),
            QStringLiteral("ChartSolarArcMaxYearsTextBox")};
}
} // namespace

SolarArcDirectionsChartSettingsPanel::SolarArcDirectionsChartSettingsPanel(QWidget* parent, ITimerFactory* timers)
    : DirectedChartSettingsPanel(SolarArcPanelNames(), parent, timers) {
    InitializeComponent(true);
}

void SolarArcDirectionsChartSettingsPanel::AddTechniqueRows(SettingsPanelForm& form) {
    AddRatedTechniqueRows(form, SolarArcRowNames());
}

void SolarArcDirectionsChartSettingsPanel::InitializeComponent(bool build) {
    InitializeShared(build);
    m_rows = FindRatedTechniqueRows(*this, SolarArcRowNames());
}

void SolarArcDirectionsChartSettingsPanel::BindTechniqueRows(PanelBindings& bindings,
                                                             ViewModels::ChartViewModelBase& viewModel,
                                                             const DirectedPanelSources& sources) {
    using Facet = ViewModels::SolarArcSettingsFacet;
    BindRatedTechniqueRows<Facet, SwissEphemeris::SolarArcRate, SwissEphemeris::ArcMultiple>(
        bindings, m_rows, viewModel, sources.Technique, Facet::MultipleProperty(), std::nullopt, MaxUserRate);
}

void SolarArcDirectionsChartSettingsPanel::SetDataContext(ViewModels::SolarArcDirectionsChartViewModel* viewModel) {
    using Vm = ViewModels::SolarArcDirectionsChartViewModel;
    if (!viewModel) {
        DirectedChartSettingsPanel::SetDataContext(nullptr, {});
        return;
    }
    DirectedPanelSources sources;
    sources.Technique = {Vm::SolarArcSettingsProperty()};
    sources.SecondBodies = {Vm::NatalBodiesProperty()};
    sources.SecondBodiesFacet = viewModel->NatalBodiesEditor();
    sources.IsReferencePlaneEnabled = {Vm::IsReferencePlaneEnabledProperty()};
    DirectedChartSettingsPanel::SetDataContext(viewModel, sources);
}

} // namespace Lumo::Controls::Charts::Panels
