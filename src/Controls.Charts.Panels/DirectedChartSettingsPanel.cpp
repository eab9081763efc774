/*
 * Finds the inputs of a directed chart's panel by object name and ties them to one chart at a
 * time. InitializeShared has to run first, since the pointers it finds are what SetDataContext
 * passes to the bindings. The derived panel joins in twice: AddTechniqueRows while the tree is
 * built, BindTechniqueRows on each switch to a non-null chart.
 */
#include "Controls.Charts.Panels/DirectedChartSettingsPanel.h"

#include "Controls.Charts.ViewModels/NatalMomentChartViewModelBase.h"
#include "Controls.Core/MaskedDatePicker.h"
#include "Controls.Core/MaskedTimePicker.h"
#include "Controls.SwissEph/NumericDataGrid.h"
#include "Controls.SwissEph/GroupedSelectableBodiesListBox.h"

#include <QTabWidget>

#include <utility>

namespace Lumo::Controls::Charts::Panels {

using ViewModels::ChartViewModelBase;
using ViewModels::NatalMomentChartViewModelBase;

// Stores its arguments and builds nothing: AddTechniqueRows is pure virtual at this stage, as the
// derived part does not exist yet.
DirectedChartSettingsPanel::DirectedChartSettingsPanel(DirectedPanelNames names, QWidget* parent,
                                                       ITimerFactory* timers)
    : QWidget(parent), m_names(std::move(names)), m_timers(timers) {}

// Clears the bindings while the inputs still exist; QWidget's own destructor deletes the child
// widgets only after this body has run.
DirectedChartSettingsPanel::~DirectedChartSettingsPanel() {
    m_bindings.Clear();
}

void DirectedChartSettingsPanel::InitializeShared(bool build) {
    // With `build` false the tree must already be in place, because findChild gives null for a
    // name or type it cannot match.
    if (build) BuildDirectedPanel(*this, m_names, m_timers, [this](SettingsPanelForm& form) { AddTechniqueRows(form); });
    m_upperTabs = findChild<QTabWidget*>(m_names.UpperTabControl);
    m_natalDataTab = findChild<QWidget*>(QStringLiteral("ChartNatalDataTabItem"));
    m_natal = {findChild<Core::SearchableDropdown*>(QStringLiteral("ChartNatalRecordDropdown")),
               findChild<Core::MaskedDatePicker*>(QStringLiteral("ChartNatalDatePicker")),
               findChild<Core::MaskedTimePicker*>(QStringLiteral("ChartNatalTimePicker"))};
    m_frame = FindFrameRows(*this);
    m_techniqueTab = findChild<QWidget*>(m_names.TechniqueTabItem);
    m_lowerTabs = findChild<QTabWidget*>(m_names.LowerTabControl);
    m_bodiesTab = findChild<QWidget*>(m_names.BodiesTabItem);
    m_bodies = findChild<SwissEph::GroupedSelectableBodiesListBox*>(m_names.BodiesListBox);
    m_aspects = findChild<SwissEph::NumericDataGrid*>(QStringLiteral("ChartAspectsNumericDataGrid"));
    m_secondTab = findChild<QWidget*>(m_names.SecondTabItem);
    m_second = findChild<SwissEph::GroupedSelectableBodiesListBox*>(m_names.SecondListBox);
}

// Null before a chart is set, after null is set, and once the chart is destroyed, since QPointer
// resets itself.
NatalMomentChartViewModelBase* DirectedChartSettingsPanel::DataContext() const {
    return dynamic_cast<NatalMomentChartViewModelBase*>(m_viewModel.data());
}

void DirectedChartSettingsPanel::SetDataContext(NatalMomentChartViewModelBase* viewModel,
                                                const DirectedPanelSources& sources) {
    // The old bindings go before the pointer changes, so no input is bound to two charts. Given
    // null, the panel simply stays unbound.
    m_bindings.Clear();
    m_viewModel = viewModel;
    if (!viewModel) return;
    m_bindings.BeginChart(*viewModel);
    if (sources.SecondBodiesFacet) m_bindings.KeepAlive(sources.SecondBodiesFacet);

    // Natal Data: the record and moment, then the frame; the reference plane is the chart's to decide.
    m_bindings.BindNatalDataRows(m_natal, *viewModel, {NatalMomentChartViewModelBase::NatalMomentProperty()});
    m_bindings.BindFrameRows(m_frame, *viewModel, sources.IsReferencePlaneEnabled);
    // The kind's rows go into the same binding set, so the Clear above also releases them at the
    // next switch.
    BindTechniqueRows(m_bindings, *viewModel, sources);
    // The two body lists are separate selections with their own presets.
    m_bindings.BindBodies(m_bodies, *viewModel, {ChartViewModelBase::BodiesProperty()});
    m_bindings.BindAspects(m_aspects, *viewModel);
    m_bindings.BindBodies(m_second, *viewModel, sources.SecondBodies);
}

} // namespace Lumo::Controls::Charts::Panels
