/*
 * Stacks the location row, the frame rows and the block of bodies and aspects in one form, then
 * binds them to one mundane chart at a time. The constructor builds the inputs and finds them by
 * name, so SetDataContext can be called as soon as the panel exists. Each call to it clears the
 * old bindings before making new ones.
 */
#include "Controls.Charts.Panels/MundaneChartSettingsPanel.h"

#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"
#include "Controls.SwissEph/NumericDataGrid.h"
#include "Controls.SwissEph/GroupedSelectableBodiesListBox.h"

namespace Lumo::Controls::Charts::Panels {

using ViewModels::MundaneChartViewModel;

MundaneChartSettingsPanel::MundaneChartSettingsPanel(QWidget* parent, ITimerFactory* timers)
    : QWidget(parent), m_timers(timers) {
    InitializeComponent(true);
}

// Runs before QWidget deletes the child inputs, so the bindings are released while their targets
// exist.
MundaneChartSettingsPanel::~MundaneChartSettingsPanel() { m_bindings.Clear(); }

void MundaneChartSettingsPanel::InitializeComponent(bool build) {
    if (build) {
        SettingsPanelForm form(*this);
        AddLocationRow(form);
        AddFrameRows(form, /*withParallelAspects*/ true);
        // The block keeps its default ids here, and the lookups of the list and grid below depend
        // on them.
        form.AddBlock(BuildBodiesAndAspectsBlock(m_timers).Block);
    }
    m_location = findChild<Core::Dropdown*>(QStringLiteral("ChartLocationDropdown"));
    m_frame = FindFrameRows(*this);
    m_bodies = findChild<SwissEph::GroupedSelectableBodiesListBox*>(QStringLiteral("ChartBodiesListBox"));
    m_aspects = findChild<SwissEph::NumericDataGrid*>(QStringLiteral("ChartAspectsNumericDataGrid"));
}

// Gives null once the chart has been destroyed, because QPointer resets itself.
MundaneChartViewModel* MundaneChartSettingsPanel::DataContext() const {
    return dynamic_cast<MundaneChartViewModel*>(m_viewModel.data());
}

void MundaneChartSettingsPanel::SetDataContext(MundaneChartViewModel* viewModel) {
    m_bindings.Clear();
    m_viewModel = viewModel;
    if (!viewModel) return;
    m_bindings.BeginChart(*viewModel);
    // The three paths lead to the choices, the selected choice and the chart's own location.
    m_bindings.BindLocationRow(m_location, *viewModel, {MundaneChartViewModel::LocationsProperty()},
                               {MundaneChartViewModel::SelectedLocationProperty()},
                               {MundaneChartViewModel::LocationProperty()});
    m_bindings.BindFrameRows(m_frame, *viewModel);
    m_bindings.BindBodies(m_bodies, *viewModel, {ViewModels::ChartViewModelBase::BodiesProperty()});
    m_bindings.BindAspects(m_aspects, *viewModel);
}

} // namespace Lumo::Controls::Charts::Panels
