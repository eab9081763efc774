/*
 * Lays out the natal record and moment, the frame rows and the block of bodies and aspects in a
 * single form, and binds them to one natal chart at a time. The pointers found by
 * InitializeComponent in the constructor are what SetDataContext binds. Giving it null leaves the
 * inputs in place but unbound.
 */
#include "Controls.Charts.Panels/NatalChartSettingsPanel.h"

#include "Controls.Charts.ViewModels/NatalChartViewModel.h"
#include "Controls.Core/MaskedDatePicker.h"
#include "Controls.Core/MaskedTimePicker.h"
#include "Controls.SwissEph/NumericDataGrid.h"
#include "Controls.SwissEph/GroupedSelectableBodiesListBox.h"

namespace Lumo::Controls::Charts::Panels {

using ViewModels::NatalChartViewModel;

NatalChartSettingsPanel::NatalChartSettingsPanel(QWidget* parent, ITimerFactory* timers)
    : QWidget(parent), m_timers(timers) {
    InitializeComponent(true);
}

// The inputs are children of this widget and outlive this body, so the bindings let go of them in
// time.
NatalChartSettingsPanel::~NatalChartSettingsPanel() { m_bindings.Clear(); }

void NatalChartSettingsPanel::InitializeComponent(bool build) {
    if (build) {
        // The form is laid out on the panel itself, so build only once; with `build` false only
        // the lookups run.
        SettingsPanelForm form(*this);
        AddNatalDataRows(form, m_timers);
        AddFrameRows(form, /*withParallelAspects*/ true);
        form.AddBlock(BuildBodiesAndAspectsBlock(m_timers).Block);
    }
    // A renamed input or a changed type makes its lookup give null, not an error.
    m_natalRecord = findChild<Core::SearchableDropdown*>(QStringLiteral("ChartNatalRecordDropdown"));
    m_natalDate = findChild<Core::MaskedDatePicker*>(QStringLiteral("ChartNatalDatePicker"));
    m_natalTime = findChild<Core::MaskedTimePicker*>(QStringLiteral("ChartNatalTimePicker"));
    m_frame = FindFrameRows(*this);
    m_bodies = findChild<SwissEph::GroupedSelectableBodiesListBox*>(QStringLiteral("ChartBodiesListBox"));
    m_aspects = findChild<SwissEph::NumericDataGrid*>(QStringLiteral("ChartAspectsNumericDataGrid"));
}

NatalChartViewModel* NatalChartSettingsPanel::DataContext() const {
    return dynamic_cast<NatalChartViewModel*>(m_viewModel.data());
}

void NatalChartSettingsPanel::SetDataContext(NatalChartViewModel* viewModel) {
    // Clearing first keeps edits meant for the new chart from reaching the old one.
    m_bindings.Clear();
    m_viewModel = viewModel;
    if (!viewModel) return;
    m_bindings.BeginChart(*viewModel);
    // The braces fill a NatalDataRows in the order record, date, time.
    m_bindings.BindNatalDataRows({m_natalRecord, m_natalDate, m_natalTime}, *viewModel,
                                 {ViewModels::NatalMomentChartViewModelBase::NatalMomentProperty()});
    m_bindings.BindFrameRows(m_frame, *viewModel);
    m_bindings.BindBodies(m_bodies, *viewModel, {ViewModels::ChartViewModelBase::BodiesProperty()});
    m_bindings.BindAspects(m_aspects, *viewModel);
}

} // namespace Lumo::Controls::Charts::Panels
