/*
 * Builds the transit chart's settings panel as two stacked tab controls and binds its inputs to
 * one chart at a time. Construction runs Build, which creates and names the widgets, and then
 * looks them up again by name to fill the member pointers. SetDataContext works only through those
 * pointers, so an id has to match in the building code, the lookup and the shared row builders.
 * All bindings sit in m_bindings, which is cleared before each rebind and on destruction.
 */
#include "Controls.Charts.Panels/TransitChartSettingsPanel.h"

#include "Controls.Charts.Panels/PanelTabControl.h"
#include "Controls.Charts.ViewModels/TransitChartViewModel.h"
#include "Controls.Core/MaskedDatePicker.h"
#include "Controls.Core/MaskedTimePicker.h"
#include "Controls.SwissEph/NumericDataGrid.h"
#include "Controls.SwissEph/GroupedSelectableBodiesListBox.h"

#include <QVBoxLayout>

namespace Lumo::Controls::Charts::Panels {

using ViewModels::ChartViewModelBase;
using ViewModels::TransitChartViewModel;

namespace {

// A page holding one widget that fills it.
void Fill(QWidget& page, QWidget* content) {
    // Constructing the layout on the page installs it there, so the page must not have a layout
    // yet.
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(PanelTabControl::PageMargins());
    layout->setSpacing(0);
    content->setParent(&page);
    // The stretch of 1 gives the content all the height inside the page margins.
    layout->addWidget(content, 1);
}

} // namespace

TransitChartSettingsPanel::TransitChartSettingsPanel(QWidget* parent, ITimerFactory* timers)
    : QWidget(parent), m_timers(timers) {
    // Everything is built here, so the getters can be used as soon as the constructor returns,
    // before any chart is set.
    InitializeComponent(true);
}

TransitChartSettingsPanel::~TransitChartSettingsPanel() {
    // Unbinds while the inputs still exist: the QWidget base deletes the child widgets only after
    // this body and the members are done.
    m_bindings.Clear();
}

void TransitChartSettingsPanel::Build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Row 0: the place, frame and natal moment, as tall as the tab shown.
    auto* upper = new PanelTabControl(QStringLiteral("ChartEphemerisNatalTabControl"), /*fitsCurrentTab*/ true, this);
    QWidget* ephemeris =
        upper->AddTabItem(QStringLiteral("ChartEphemerisSettingsTabItem"), QStringLiteral("Ephemeris"));
    {
        // The form is only a short-lived helper holding pointers; the rows it adds stay in the
        // page when it goes out of scope at the end of the block.
        SettingsPanelForm form(*ephemeris);
        AddLocationRow(form);
        AddFrameRows(form, /*withParallelAspects*/ true);
    }
    QWidget* natalData = upper->AddTabItem(QStringLiteral("ChartNatalDataTabItem"), QStringLiteral("Natal Data"));
    {
        SettingsPanelForm form(*natalData);
        AddNatalDataRows(form, m_timers);
    }
    // The upper tab control's padding of 2 below its content.
    for (QWidget* page : {ephemeris, natalData}) {
        // Runs after both forms are built, because the pages get their layouts from them.
        // setContentsMargins replaces the earlier margins, so the page margins are added in again;
        // only the bottom one grows, by 2.
        if (QLayout* layout = page->layout())
            layout->setContentsMargins(PanelTabControl::PageMargins() + QMargins(0, 0, 0, 2));
    }
    // A fixed vertical policy holds the upper control at its size hint, so spare height goes to
    // the lower control, which has the stretch of 1.
    upper->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    root->addWidget(upper, 0);

    // Row 1: the body lists and the aspect grid, 9 below, taking the remaining height.
    root->addSpacing(TabControlGap);
    auto* lower = new PanelTabControl(QStringLiteral("ChartBodiesAspectsTabControl"), /*fitsCurrentTab*/ false, this);
    QWidget* transiting = lower->AddTabItem(QStringLiteral("ChartTransitingBodiesAndAspectsTabItem"),
                                            QStringLiteral("Transiting Bodies & Aspects"));
    // The block as every panel has it, renamed for the transiting ring; the tab control's gap above
    // takes the place of the block's own.
    BodiesAndAspects block = BuildBodiesAndAspectsBlock(m_timers);
    // Has to happen before InitializeComponent searches for the list under this new name. The
    // aspect grid keeps the id that the block builder gave it and changes only its header.
    SetAutomationId(*block.Bodies, QStringLiteral("ChartTransitingBodiesListBox"));
    block.Bodies->SetHeader(QStringLiteral("Transit. Bodies"));
    block.Aspects->SetHeader(QStringLiteral("Transiting Aspects"));
    Fill(*transiting, block.Block);

    QWidget* natalBodiesTab =
        lower->AddTabItem(QStringLiteral("ChartNatalBodiesTabItem"), QStringLiteral("Natal Bodies"));
    // Created without a parent; Fill then hands it to the tab page, which owns it from there on.
    auto* natalBodies = new SwissEph::GroupedSelectableBodiesListBox(nullptr, m_timers);
    SetAutomationId(*natalBodies, QStringLiteral("ChartNatalBodiesListBox"));
    natalBodies->SetHeader(QStringLiteral("Natal Bodies"));
    // Ignored makes the layout disregard the list's width hint, so the list takes the page's width
    // instead of widening the panel.
    natalBodies->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    Fill(*natalBodiesTab, natalBodies);
    lower->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    root->addWidget(lower, 1);
}

void TransitChartSettingsPanel::InitializeComponent(bool build) {
    if (build) Build();
    // findChild searches the whole subtree by type and object name and gives null when nothing
    // matches. With `build` false, the named widgets must therefore already be in the panel, or
    // the pointers end up null.
    m_ephemerisNatalTabs = findChild<QTabWidget*>(QStringLiteral("ChartEphemerisNatalTabControl"));
    m_ephemerisTab = findChild<QWidget*>(QStringLiteral("ChartEphemerisSettingsTabItem"));
    m_location = findChild<Core::Dropdown*>(QStringLiteral("ChartLocationDropdown"));
    m_frame = FindFrameRows(*this);
    m_natalDataTab = findChild<QWidget*>(QStringLiteral("ChartNatalDataTabItem"));
    m_natalRecord = findChild<Core::SearchableDropdown*>(QStringLiteral("ChartNatalRecordDropdown"));
    m_natalDate = findChild<Core::MaskedDatePicker*>(QStringLiteral("ChartNatalDatePicker"));
    m_natalTime = findChild<Core::MaskedTimePicker*>(QStringLiteral("ChartNatalTimePicker"));
    m_bodiesAspectsTabs = findChild<QTabWidget*>(QStringLiteral("ChartBodiesAspectsTabControl"));
    m_transitingTab = findChild<QWidget*>(QStringLiteral("ChartTransitingBodiesAndAspectsTabItem"));
    // Both body lists have the same type, so the name alone tells this one from the natal list
    // below.
    m_transitingBodies =
        findChild<SwissEph::GroupedSelectableBodiesListBox*>(QStringLiteral("ChartTransitingBodiesListBox"));
    m_aspects = findChild<SwissEph::NumericDataGrid*>(QStringLiteral("ChartAspectsNumericDataGrid"));
    m_natalBodiesTab = findChild<QWidget*>(QStringLiteral("ChartNatalBodiesTabItem"));
    m_natalBodies = findChild<SwissEph::GroupedSelectableBodiesListBox*>(QStringLiteral("ChartNatalBodiesListBox"));
}

TransitChartViewModel* TransitChartSettingsPanel::DataContext() const {
    // The QPointer turns null when the view model is destroyed, and a dynamic_cast of null is
    // null, so callers get null both before a chart is set and after it has gone.
    return dynamic_cast<TransitChartViewModel*>(m_viewModel.data());
}

void TransitChartSettingsPanel::SetDataContext(TransitChartViewModel* viewModel) {
    // The old chart's bindings go first, so no input is tied to two charts at once. Given null,
    // the method stops after storing it, which leaves the panel unbound.
    m_bindings.Clear();
    m_viewModel = viewModel;
    if (!viewModel) return;
    // Opens the binding pass for this chart and comes before any Bind call below.
    m_bindings.BeginChart(*viewModel);
    // The natal body list is a second editor beside the chart's own Bodies, so it is registered
    // here by name to stay alive while bound.
    m_bindings.KeepAlive(viewModel->NatalBodies());

    // Ephemeris: the place, then the frame.
    m_bindings.BindLocationRow(m_location, *viewModel, {TransitChartViewModel::LocationsProperty()},
                               {TransitChartViewModel::SelectedLocationProperty()},
                               {TransitChartViewModel::LocationProperty()});
    m_bindings.BindFrameRows(m_frame, *viewModel);
    // Natal Data: through the natal moment the transit chart keeps itself.
    m_bindings.BindNatalDataRows({m_natalRecord, m_natalDate, m_natalTime}, *viewModel,
                                 {TransitChartViewModel::NatalMomentProperty()});
    // The two body lists are separate selections with their own presets.
    m_bindings.BindBodies(m_transitingBodies, *viewModel, {ChartViewModelBase::BodiesProperty()});
    m_bindings.BindAspects(m_aspects, *viewModel);
    // Differs from the transiting call in both widget and property; mixing them up would make one
    // list edit the other's selection.
    m_bindings.BindBodies(m_natalBodies, *viewModel, {TransitChartViewModel::NatalBodiesProperty()});
}

} // namespace Lumo::Controls::Charts::Panels
