/*
 * Builds the two stacked tab controls of a directed chart's panel and supplies the rows and number
 * bindings for its technique tab. BuildDirectedPanel runs once per panel and hands back no
 * widgets: they get automation ids, and the panel looks them up afterwards. It calls
 * `addTechniqueRows` before it returns, after the natal rows and before the lower tabs. The Bind
 * functions run later, for each chart, and reach the technique editor by paths that start at the
 * chart.
 */
#include "Controls.Charts.Panels/DirectedPanelLayout.h"

#include "Controls.Charts.Panels/PanelTabControl.h"
#include "Controls.Charts.ViewModels/RatedTechniqueSettingsFacet.h"
#include "Controls.Core/Dropdown.h"
#include "Controls.SwissEph/NumericDataGrid.h"
#include "Controls.Core/NumericTextBox.h"
#include "Controls.Core/PositiveIntegerTextBox.h"
#include "Controls.SwissEph/GroupedSelectableBodiesListBox.h"

#include <QVBoxLayout>

namespace Lumo::Controls::Charts::Panels {

namespace {

// The same value as DirectedChartSettingsPanel::TabControlGap, which is a separate constant, so
// change both together.
constexpr int DirectedTabControlGap = 9;

// A page holding one widget that fills it.
void FillDirectedPage(QWidget& page, QWidget* content) {
    // A layout constructed on a widget installs itself there, and a widget holds only one, so the
    // page must arrive without a layout.
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(PanelTabControl::PageMargins());
    layout->setSpacing(0);
    // The page becomes the parent and so deletes the content with itself.
    content->setParent(&page);
    layout->addWidget(content, 1);
}

// The widget starts without a parent, so it belongs to the caller until a form row takes it.
template <class TWidget>
TWidget* Named(const QString& automationId) {
    auto* widget = new TWidget();
    SetAutomationId(*widget, automationId);
    return widget;
}

} // namespace

void BuildDirectedPanel(QWidget& panel, const DirectedPanelNames& names, ITimerFactory* timers,
                        const std::function<void(SettingsPanelForm&)>& addTechniqueRows) {
    auto* root = new QVBoxLayout(&panel);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Row 0: the natal data and frame, then the technique, as tall as the tab shown.
    auto* upper = new PanelTabControl(names.UpperTabControl, /*fitsCurrentTab*/ true, &panel);
    QWidget* natalData = upper->AddTabItem(QStringLiteral("ChartNatalDataTabItem"), QStringLiteral("Natal Data"));
    {
        SettingsPanelForm form(*natalData);
        AddNatalDataRows(form, timers);
        AddFrameRows(form, /*withParallelAspects*/ false);
    }
    // The kind's rows are added here, during the build, so the callback needs to stay valid only
    // until this function returns.
    QWidget* technique = upper->AddTabItem(names.TechniqueTabItem, names.TechniqueHeader);
    {
        SettingsPanelForm form(*technique);
        addTechniqueRows(form);
    }
    // The upper tab control's padding of 2 below its content.
    for (QWidget* page : {natalData, technique}) {
        // Replaces all four margins instead of adding to those already set. QMargins runs left,
        // top, right, bottom, so page margins of 6 all round would become 6, 6, 6 and 8.
        if (QLayout* layout = page->layout())
            layout->setContentsMargins(PanelTabControl::PageMargins() + QMargins(0, 0, 0, 2));
    }
    // The fixed vertical policy holds the upper control to its size hint, and the stretch factors
    // 0 and 1 send spare height to the lower one. In a panel 600 high with an upper control of
    // 200, the lower gets 600 - 200 - 9 = 391.
    upper->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    root->addWidget(upper, 0);

    // Row 1: the promissors beside the aspect grid, then the second body list, taking the rest.
    root->addSpacing(DirectedTabControlGap);
    auto* lower = new PanelTabControl(names.LowerTabControl, /*fitsCurrentTab*/ false, &panel);
    QWidget* bodiesTab = lower->AddTabItem(names.BodiesTabItem, names.BodiesTabHeader);
    BodiesAndAspects block = BuildBodiesAndAspectsBlock(timers);
    // The list is renamed to the kind's own id, while the grid keeps the id it was built with,
    // which the panel looks up as a fixed name.
    SetAutomationId(*block.Bodies, names.BodiesListBox);
    block.Bodies->SetHeader(names.BodiesListHeader);
    block.Aspects->SetHeader(names.AspectsHeader);
    FillDirectedPage(*bodiesTab, block.Block);

    QWidget* secondTab = lower->AddTabItem(names.SecondTabItem, names.SecondTabHeader);
    auto* second = new SwissEph::GroupedSelectableBodiesListBox(nullptr, timers);
    SetAutomationId(*second, names.SecondListBox);
    second->SetHeader(names.SecondListHeader);
    // Ignored drops the list's width hint from the layout, so long entries do not widen the panel.
    second->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    FillDirectedPage(*secondTab, second);
    lower->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    root->addWidget(lower, 1);
}

Core::Dropdown* AddChoiceRow(SettingsPanelForm& form, const QString& caption, const QString& automationId) {
    auto* dropdown = Named<Core::Dropdown>(automationId);
    form.AddRow(caption, dropdown);
    return dropdown;
}

Core::NumericTextBox* AddRealRow(SettingsPanelForm& form, const QString& caption, const QString& automationId) {
    auto* box = Named<Core::NumericTextBox>(automationId);
    form.AddRow(caption, box);
    return box;
}

// The box type matches BindTechniqueMaxYears, as the box from AddRealRow matches
// BindTechniqueRate.
Core::PositiveIntegerTextBox* AddWholeNumberRow(SettingsPanelForm& form, const QString& caption,
                                                const QString& automationId) {
    auto* box = Named<Core::PositiveIntegerTextBox>(automationId);
    form.AddRow(caption, box);
    return box;
}

// Both paths share the prefix `technique` and differ in the last step. `maxRate` must not be below
// MinTechniqueRate, or no number fits the range.
void BindTechniqueRate(PanelBindings& bindings, Core::NumericTextBox* box, ViewModels::ChartViewModelBase& viewModel,
                       const BindingPath& technique, const PropertyDescriptorPtr& isEnabled,
                       const PropertyDescriptorPtr& rate, double maxRate) {
    const QVariant source = PanelBindings::SourceOf(viewModel);
    bindings.BindEnabled(box, source, Through(technique, isEnabled));
    bindings.BindNumber(box, source, Through(technique, rate), MinTechniqueRate, maxRate);
}

void BindTechniqueMaxYears(PanelBindings& bindings, Core::PositiveIntegerTextBox* box,
                           ViewModels::ChartViewModelBase& viewModel, const BindingPath& technique,
                           const PropertyDescriptorPtr& maxYears) {
    namespace Rules = ViewModels::TechniqueSettingsRules;
    // The limits come from TechniqueSettingsRules, so a change there reaches this box without an
    // edit here.
    bindings.BindPositiveInteger(box, PanelBindings::SourceOf(viewModel), Through(technique, maxYears),
                                 Rules::MinMaxYears, Rules::MaxMaxYears);
}

// Works on a copy, so one technique path can serve several bindings: a path of one step gives a
// new path of two, and the original keeps its one. An empty `facet` gives a path of `member`
// alone.
BindingPath Through(const BindingPath& facet, const PropertyDescriptorPtr& member) {
    BindingPath path = facet;
    path.push_back(member);
    return path;
}

} // namespace Lumo::Controls::Charts::Panels
