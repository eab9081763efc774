/*
 * Adds the eight technique rows of a primary directions panel to the shared directed panel, finds
 * them again by object name and binds them to the chart's direction settings. Construction passes
 * the tab names and captions to the base and then builds the widget tree, which fills the member
 * pointers. SetDataContext describes where the chart keeps its settings and significators and
 * hands that to the base. BindTechniqueRows uses the stored pointers and that description to join
 * each row to its property, so the rows have to be found before a chart is bound.
 */
#include "Controls.Charts.Panels/PrimaryDirectionsChartSettingsPanel.h"

#include "Controls.Charts.ViewModels/PrimaryDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/PrimaryDirectionSettingsFacet.h"
#include "Controls.Core/Dropdown.h"
#include "Controls.Core/NumericTextBox.h"
#include "Controls.Core/PositiveIntegerTextBox.h"

namespace Lumo::Controls::Charts::Panels {

using Facet = ViewModels::PrimaryDirectionSettingsFacet;

namespace {
DirectedPanelNames PrimaryDirectionsNames() {
    // The values are matched to the fields by position: the upper tab control and its tab, then
    // the lower one with its two tabs, each list box name followed by its header. Swapping two
    // strings still compiles but gives an element the wrong name or caption.
    return {QStringLiteral("ChartNatalDataDirectionsTabControl"),
            QStringLiteral("ChartDirectionsSettingsTabItem"),
            QStringLiteral("Directions"),
            QStringLiteral("ChartPromissorsSignificatorsTabControl"),
            QStringLiteral("ChartPromissorsAndAspectsTabItem"),
            QStringLiteral("Promissors & Aspects"),
            QStringLiteral("ChartPromissorsListBox"),
            QStringLiteral("Promissors"),
            QStringLiteral("Direction Aspects"),
            QStringLiteral("ChartSignificatorsTabItem"),
            QStringLiteral("Significators"),
            QStringLiteral("ChartSignificatorsListBox"),
            QStringLiteral("Significators")};
}
} // namespace

PrimaryDirectionsChartSettingsPanel::PrimaryDirectionsChartSettingsPanel(QWidget* parent, ITimerFactory* timers)
    : DirectedChartSettingsPanel(PrimaryDirectionsNames(), parent, timers) {
    // The base constructor cannot reach this class's AddTechniqueRows through a virtual call, so
    // building waits until the base part is complete.
    InitializeComponent(true);
}

void PrimaryDirectionsChartSettingsPanel::AddTechniqueRows(SettingsPanelForm& form) {
    // Each name given here is looked up again in InitializeComponent with the matching input type,
    // so both places change together.
    AddChoiceRow(form, QStringLiteral("Method"), QStringLiteral("ChartDirectionMethodDropdown"));
    AddChoiceRow(form, QStringLiteral("Frame"), QStringLiteral("ChartDirectionFrameDropdown"));
    AddChoiceRow(form, QStringLiteral("Latitude"), QStringLiteral("ChartDirectionLatitudeDropdown"));
    AddChoiceRow(form, QStringLiteral("Converse"), QStringLiteral("ChartConverseDefinitionDropdown"));
    AddChoiceRow(form, QStringLiteral("Key"), QStringLiteral("ChartDirectionKeyDropdown"));
    AddRealRow(form, QStringLiteral("Rate"), QStringLiteral("ChartDirectionUserKeyRateNumericTextBox"));
    AddChoiceRow(form, QStringLiteral("Year"), QStringLiteral("ChartYearReckoningDropdown"));
    AddWholeNumberRow(form, QStringLiteral("Max Years"), QStringLiteral("ChartDirectionMaxYearsTextBox"));
}

void PrimaryDirectionsChartSettingsPanel::InitializeComponent(bool build) {
    // This comes first because the lookups below search the finished tree; findChild returns null
    // when the name or the type differs.
    InitializeShared(build);
    m_method = findChild<Core::Dropdown*>(QStringLiteral("ChartDirectionMethodDropdown"));
    m_frame = findChild<Core::Dropdown*>(QStringLiteral("ChartDirectionFrameDropdown"));
    m_latitude = findChild<Core::Dropdown*>(QStringLiteral("ChartDirectionLatitudeDropdown"));
    m_converse = findChild<Core::Dropdown*>(QStringLiteral("ChartConverseDefinitionDropdown"));
    m_key = findChild<Core::Dropdown*>(QStringLiteral("ChartDirectionKeyDropdown"));
    m_userKeyRate = findChild<Core::NumericTextBox*>(QStringLiteral("ChartDirectionUserKeyRateNumericTextBox"));
    m_yearReckoning = findChild<Core::Dropdown*>(QStringLiteral("ChartYearReckoningDropdown"));
    m_maxYears = findChild<Core::PositiveIntegerTextBox*>(QStringLiteral("ChartDirectionMaxYearsTextBox"));
}

void PrimaryDirectionsChartSettingsPanel::BindTechniqueRows(PanelBindings& bindings,
                                                            ViewModels::ChartViewModelBase& viewModel,
                                                            const DirectedPanelSources& sources) {
    namespace SE = SwissEphemeris;
    const BindingPath& technique = sources.Technique;
    BindTechniqueChoice<SE::DirectionMethod>(bindings, m_method, viewModel, technique, Facet::MethodProperty());
    BindTechniqueChoice<SE::DirectionFrame>(bindings, m_frame, viewModel, technique, Facet::FrameProperty());
    // The extra path goes through the technique editor to its flag, so the row is enabled by the
    // editor's state and not by the chart's.
    BindTechniqueChoice<SE::DirectionLatitudeMode>(bindings, m_latitude, viewModel, technique,
                                                   Facet::LatitudeModeProperty(),
                                                   Through(technique, Facet::IsLatitudeModeEnabledProperty()));
    BindTechniqueChoice<SE::ConverseDefinition>(bindings, m_converse, viewModel, technique,
                                                Facet::ConverseDefinitionProperty());
    BindTechniqueChoice<SE::DirectionKey>(bindings, m_key, viewModel, technique, Facet::KeyProperty());
    // The flag's property comes before the value's, and 10 is passed as the maximum rate.
    BindTechniqueRate(bindings, m_userKeyRate, viewModel, technique, Facet::IsUserKeyRateEnabledProperty(),
                      Facet::UserKeyRateProperty(), MaxUserKeyRate);
    BindTechniqueChoice<SE::YearReckoning>(bindings, m_yearReckoning, viewModel, technique,
                                           Facet::YearReckoningProperty());
    BindTechniqueMaxYears(bindings, m_maxYears, viewModel, technique, Facet::MaxYearsProperty());
}

void PrimaryDirectionsChartSettingsPanel::SetDataContext(ViewModels::PrimaryDirectionsChartViewModel* viewModel) {
    using Vm = ViewModels::PrimaryDirectionsChartViewModel;
    // A null chart ends here with empty sources, since SignificatorsEditor below needs a real
    // object.
    if (!viewModel) {
        DirectedChartSettingsPanel::SetDataContext(nullptr, {});
        return;
    }
    DirectedPanelSources sources;
    sources.Technique = {Vm::DirectionSettingsProperty()};
    sources.SecondBodies = {Vm::SignificatorsProperty()};
    // Unlike the property paths around it, this is the editor object of this one chart, so another
    // chart needs a new call.
    sources.SecondBodiesFacet = viewModel->SignificatorsEditor();
    sources.IsReferencePlaneEnabled = {Vm::IsReferencePlaneEnabledProperty()};
    DirectedChartSettingsPanel::SetDataContext(viewModel, sources);
}

} // namespace Lumo::Controls::Charts::Panels
