/*
 * Configures the rated directed panel for secondary progressions with names, enumerations, a rate
 * limit and property paths; the base builds and finds the rows. The constructor has nothing left
 * to do because the base constructor already builds the tree. SetDataContext sends the chart's
 * paths through BindChart, and BindTechniqueRows receives them as sources to bind the rows found
 * earlier.
 */
#include "Controls.Charts.Panels/SecondaryProgressionsChartSettingsPanel.h"

#include "Controls.Charts.ViewModels/SecondaryProgressionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionSettingsFacet.h"

namespace Lumo::Controls::Charts::Panels {

namespace {
DirectedPanelNames ProgressionPanelNames() {
    // Matched by position; "Natal Bodies" appears twice because the tab and the list inside it
    // each have a caption.
    return {QStringLiteral("ChartNatalDataProgressionsTabControl"),
            QStringLiteral("ChartProgressionsSettingsTabItem"),
            QStringLiteral("Progressions"),
            QStringLiteral("ChartProgressedNatalBodiesTabControl"),
            QStringLiteral("ChartProgressedAndAspectsTabItem"),
            QStringLiteral("Progressed & Aspects"),
            QStringLiteral("ChartProgressedBodiesListBox"),
            QStringLiteral("Progressed Bodies"),
            QStringLiteral("Progression Aspects"),
            QStringLiteral("ChartNatalBodiesTabItem"),
            QStringLiteral("Natal Bodies"),
            QStringLiteral("ChartNatalBodiesListBox"),
            QStringLiteral("Natal Bodies")};
}

RatedTechniqueRowNames ProgressionRowNames() {
    // The fourth value is a caption and not an element name, unlike the other six.
    return {QStringLiteral("ChartProgressionRateDropdown"),
            QStringLiteral("ChartProgressionUserRateNumericTextBox"),
            QStringLiteral("ChartProgressionDayTypeDropdown"),
            QStringLiteral("Angle Method"),
            QStringLiteral("ChartProgressedAngleMethodDropdown"),
            QStringLiteral("ChartProgressionYearReckoningDropdown"),
            QStringLiteral("ChartProgressionMaxYearsTextBox")};
}
} // namespace

SecondaryProgressionsChartSettingsPanel::SecondaryProgressionsChartSettingsPanel(QWidget* parent, ITimerFactory* timers)
    : RatedDirectedChartSettingsPanel(ProgressionPanelNames(), ProgressionRowNames(), parent, timers) {}

void SecondaryProgressionsChartSettingsPanel::BindTechniqueRows(PanelBindings& bindings,
                                                                ViewModels::ChartViewModelBase& viewModel,
                                                                const DirectedPanelSources& sources) {
    using Facet = ViewModels::SecondaryProgressionSettingsFacet;
    // The angle method fills the fourth row, and its enabled path comes from the sources because
    // the flag belongs to the chart and not to the settings editor.
    BindRatedTechniqueRows<Facet, SwissEphemeris::SecondaryProgressionRate, SwissEphemeris::ProgressedAngleMethod>(
        bindings, Rows(), viewModel, sources.Technique, Facet::AngleMethodProperty(), sources.IsAngleMethodEnabled,
        MaxUserRate);
}

void SecondaryProgressionsChartSettingsPanel::SetDataContext(ViewModels::SecondaryProgressionsChartViewModel* viewModel) {
    using Vm = ViewModels::SecondaryProgressionsChartViewModel;
    // Both paths start at the chart; a null chart is handled inside BindChart.
    BindChart(viewModel, {Vm::ProgressionSettingsProperty()}, BindingPath{Vm::IsAngleMethodEnabledProperty()});
}

} // namespace Lumo::Controls::Charts::Panels
