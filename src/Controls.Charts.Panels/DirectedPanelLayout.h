#pragma once
// What the settings panels of the three directed chart kinds share: two tab controls of two tabs
// each. Above, "Natal Data" (the natal-data rows and five frame rows, no "Paral. Aspects") and the
// technique tab (its rows given by the panel); below, the promissor list beside the aspect grid, and
// the second body list (significators or natal bodies) on a tab of its own. The upper tab control is
// as tall as the tab it shows; the lower one, 9 below it, takes the remaining height; each opens on
// its first tab.
//
// Also the rows of a technique tab and their bindings: a choice drop-down bound to one EnumChoiceFacet
// of a technique editor, and the two number boxes (a rate and the year limit), which set their range
// before they bind and bind no lock.
#include "Common/PropertyDescriptor.h"
#include "Common/Timers.h"
#include "Controls.Charts.Panels/PanelBindings.h"
#include "Controls.Charts.Panels/SettingsPanelRows.h"
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"
#include "Controls.SwissEph/ViewModels/EnumChoiceFacet.h"

#include <QString>

#include <functional>
#include <optional>

class QTabWidget;

namespace Lumo::Controls::Core {
class NumericTextBox;
class PositiveIntegerTextBox;
} // namespace Lumo::Controls::Core

namespace Lumo::Controls::Charts::Panels {

// The names and texts that differ between the three panels.
struct DirectedPanelNames {
    QString UpperTabControl;
    QString TechniqueTabItem;
    QString TechniqueHeader;
    QString LowerTabControl;
    QString BodiesTabItem;
    QString BodiesTabHeader;
    QString BodiesListBox;
    QString BodiesListHeader;
    QString AspectsHeader;
    QString SecondTabItem;
    QString SecondTabHeader;
    QString SecondListBox;
    QString SecondListHeader;
};

// Lays out `panel` (which must have no layout yet); `addTechniqueRows` fills the technique tab's form.
void BuildDirectedPanel(QWidget& panel, const DirectedPanelNames& names, ITimerFactory* timers,
                        const std::function<void(SettingsPanelForm&)>& addTechniqueRows);

// Technique rows: the input named after its automation id under its caption.
Core::Dropdown* AddChoiceRow(SettingsPanelForm& form, const QString& caption, const QString& automationId);
Core::NumericTextBox* AddRealRow(SettingsPanelForm& form, const QString& caption, const QString& automationId);
Core::PositiveIntegerTextBox* AddWholeNumberRow(SettingsPanelForm& form, const QString& caption,
                                                const QString& automationId);

// Binds a technique choice: `facet` leads from the chart to the technique editor, `choice` from the
// editor to its EnumChoiceFacet<TEnum>. In order: IsEnabled (when given), ItemsSource, SelectedItem
// two-way, Text one-way, and the chart's IsLocked.
template <class TEnum>
void BindTechniqueChoice(PanelBindings& bindings, Core::Dropdown* dropdown, ViewModels::ChartViewModelBase& viewModel,
                         const BindingPath& facet, const PropertyDescriptorPtr& choice,
                         const std::optional<BindingPath>& isEnabled = std::nullopt) {
    using Choice = SwissEph::ViewModels::EnumChoiceFacet<TEnum>;
    const auto through = [&](const PropertyDescriptorPtr& last) {
        BindingPath path = facet;
        path.push_back(choice);
        path.push_back(last);
        return path;
    };
    bindings.BindChoice<typename Choice::Item>(dropdown, PanelBindings::SourceOf(viewModel),
                                               through(Choice::ItemsProperty()), through(Choice::SelectedItemProperty()),
                                               through(Choice::NameProperty()),
                                               {ViewModels::ChartViewModelBase::IsLockedProperty()}, isEnabled);
}

// A technique's rate box: IsEnabled to the editor's flag, then the range 0.01..`maxRate`, then the
// number two-way. No lock.
inline constexpr double MinTechniqueRate = 0.01;
void BindTechniqueRate(PanelBindings& bindings, Core::NumericTextBox* box, ViewModels::ChartViewModelBase& viewModel,
                       const BindingPath& technique, const PropertyDescriptorPtr& isEnabled,
                       const PropertyDescriptorPtr& rate, double maxRate);
// The year-limit box: the range 1..360, then the number two-way. No lock, always enabled.
void BindTechniqueMaxYears(PanelBindings& bindings, Core::PositiveIntegerTextBox* box,
                           ViewModels::ChartViewModelBase& viewModel, const BindingPath& technique,
                           const PropertyDescriptorPtr& maxYears);

// `facet` followed by `member`.
BindingPath Through(const BindingPath& facet, const PropertyDescriptorPtr& member);

} // namespace Lumo::Controls::Charts::Panels
