/*
 * Adapts the shared rated directed-chart panel to solar arc charts. Two name tables go to the base
 * constructor, which receives every widget id and caption this panel chooses for itself. Binding
 * starts in SetDataContext, which passes the chart and its solar-arc settings property to
 * BindChart, while the BindTechniqueRows override ties the technique rows to the solar-arc facet.
 */
#include "Controls.Charts.Panels/SolarArcDirectionsChartSettingsPanel.h"

#include "Controls.Charts.ViewModels/SolarArcDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SolarArcSettingsFacet.h"

namespace Lumo::Controls::Charts::Panels {

namespace {
// The strings fill DirectedPanelNames by position and share one type, so a swapped pair would
// still compile and put an id where a caption belongs.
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

// Also positional. "Multiple" is the one caption among ids: it belongs to the row whose dropdown
// id follows it, which the header reads back as Rows().Fourth.
RatedTechniqueRowNames SolarArcRowNames() {
    return {QStringLiteral("ChartSolarArcRateDropdown"),         QStringLiteral("ChartSolarArcUserRateNumericTextBox"),
            QStringLiteral("ChartSolarArcDayTypeDropdown"),      QStringLiteral("Multiple"),
            QStringLiteral("ChartSolarArcMultipleDropdown"),     QStringLiteral("ChartSolarArcYearReckoningDropdown"),
            QStringLiteral("ChartSolarArcMaxYearsTextBox")};
}
} // namespace

SolarArcDirectionsChartSettingsPanel::SolarArcDirectionsChartSettingsPanel(QWidget* parent, ITimerFactory* timers)
    : RatedDirectedChartSettingsPanel(SolarArcPanelNames(), SolarArcRowNames(), parent, timers) {}

void SolarArcDirectionsChartSettingsPanel::BindTechniqueRows(PanelBindings& bindings,
                                                             ViewModels::ChartViewModelBase& viewModel,
                                                             const DirectedPanelSources& sources) {
    using Facet = ViewModels::SolarArcSettingsFacet;
    // The template arguments pick the enums for the rate and the fourth row, so that row edits an
    // ArcMultiple through MultipleProperty().
    BindRatedTechniqueRows<Facet, SwissEphemeris::SolarArcRate, SwissEphemeris::ArcMultiple>(
        bindings, Rows(), viewModel, sources.Technique, Facet::MultipleProperty(), std::nullopt, MaxUserRate);
}

void SolarArcDirectionsChartSettingsPanel::SetDataContext(ViewModels::SolarArcDirectionsChartViewModel* viewModel) {
    // A null chart is passed on unchecked, since BindChart is also the way to unbind.
    BindChart(viewModel, {ViewModels::SolarArcDirectionsChartViewModel::SolarArcSettingsProperty()});
}

} // namespace Lumo::Controls::Charts::Panels
