// The binding descriptors of the chart window: one shared descriptor per property the window binds,
// reading (and, for the choices, writing) through the public members only. The settings panels'
// descriptors are in SettingsPanelDescriptors.cpp.
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"

// The pointer properties need the complete types.
#include "Controls.Charts.ViewModels/IEditableChartMoment.h"
#include "Controls.Charts.ViewModels/TransitingChartViewModelBase.h"

namespace Lumo::Controls::Charts::ViewModels {

using ChartContracts::CoordinateDisplayFormat;

namespace {
using Vm = ChartViewModelBase;
} // namespace

// The static is built on the first call and lives until the program ends, so callers share one
// descriptor, and C++ guards that first build against concurrent calls. The lambdas capture
// nothing and take the view model as an argument, which lets one descriptor serve every instance.
// The name must stay the same string that SetTitle raises, or a listener that matches by name
// misses the change.
const PropertyDescriptorPtr& ChartViewModelBase::TitleProperty() {
    static const auto descriptor = MakeProperty<Vm>(
        "Title", [](const Vm& vm) { return vm.Title(); }, [](Vm& vm, std::string title) { vm.SetTitle(std::move(title)); });
    return descriptor;
}

// Only a read lambda is passed, so a binding has no way to write through this descriptor. The same
// holds for the other descriptors built from a getter alone, such as CanSave and TimeStepUnitName.
const PropertyDescriptorPtr& ChartViewModelBase::IsFileServiceAvailableProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("IsFileServiceAvailable", [](const Vm& vm) { return vm.IsFileServiceAvailable(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::CanSaveProperty() {
    static const auto descriptor = MakeProperty<Vm>("CanSave", [](const Vm& vm) { return vm.CanSave(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::TimeStepUnitItemsProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("TimeStepUnitItems", [](const Vm& vm) { return vm.TimeStepUnitItems(); });
    return descriptor;
}

// The bound value is a pointer to an item of the view model's own list, and it is null when no
// item matches the current unit. Writes go through the setter, which ignores null and an item
// whose unit is already chosen, so a view that clears its selection changes nothing.
const PropertyDescriptorPtr& ChartViewModelBase::SelectedTimeStepUnitItemProperty() {
    static const auto descriptor = MakeProperty<Vm>(
        "SelectedTimeStepUnitItem", [](const Vm& vm) { return vm.SelectedTimeStepUnitItem(); },
        [](Vm& vm, const Item<Controls::Charts::TimeStepUnit>* item) { vm.SetSelectedTimeStepUnitItem(item); });
    return descriptor;
}

// Derived from the chosen unit. SetSelectedTimeStepUnitItem raises this name itself, because a
// change raised for the selected item alone would not reach a view bound here.
const PropertyDescriptorPtr& ChartViewModelBase::TimeStepUnitNameProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("TimeStepUnitName", [](const Vm& vm) { return vm.TimeStepUnitName(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::StepTimeBackCmdProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("StepTimeBackCmd", [](const Vm& vm) { return vm.StepTimeBackCmd(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::StepTimeForwardCmdProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("StepTimeForwardCmd", [](const Vm& vm) { return vm.StepTimeForwardCmd(); });
    return descriptor;
}

// The lambda takes a non-const view model, as do those of TransitingMoment and DirectionDragHost,
// while the plain values are read through a const one.
const PropertyDescriptorPtr& ChartViewModelBase::EditableMomentProperty() {
    // A virtual read: the kind decides.
    static const auto descriptor = MakeProperty<Vm>("EditableMoment", [](Vm& vm) { return vm.EditableMoment(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::HasCalculationMessageProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("HasCalculationMessage", [](const Vm& vm) { return vm.HasCalculationMessage(); });
    return descriptor;
}

// An empty optional and an empty string are different values here, so a writer that wants no text
// at all passes std::nullopt.
const PropertyDescriptorPtr& ChartViewModelBase::CalculationErrorProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("CalculationError", [](const Vm& vm) { return vm.CalculationError(); },
                         [](Vm& vm, std::optional<std::string> text) { vm.SetCalculationError(std::move(text)); });
    return descriptor;
}

// A descriptor with its own name, so a view that binds the flag follows this name and not that of
// the text.
const PropertyDescriptorPtr& ChartViewModelBase::HasCalculationErrorProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("HasCalculationError", [](const Vm& vm) { return vm.HasCalculationError(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::CalculationNoticeProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("CalculationNotice", [](const Vm& vm) { return vm.CalculationNotice(); },
                         [](Vm& vm, std::optional<std::string> text) { vm.SetCalculationNotice(std::move(text)); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::HasCalculationNoticeProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("HasCalculationNotice", [](const Vm& vm) { return vm.HasCalculationNotice(); });
    return descriptor;
}

// The lambda's deduced return type drops any reference, so a reader gets a value of its own and
// not a view into the member. The optional may be empty, and the code that reads the chart has to
// allow for that, as the entity menu does when it falls back to the chosen reference plane.
const PropertyDescriptorPtr& ChartViewModelBase::ChartDataProperty() {
    static const auto descriptor = MakeProperty<Vm>(
        "ChartData", [](const Vm& vm) { return vm.ChartData(); },
        [](Vm& vm, std::optional<ChartEngine::ChartData> data) { vm.SetChartData(std::move(data)); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::AppearanceProperty() {
    static const auto descriptor = MakeProperty<Vm>(
        "Appearance", [](const Vm& vm) { return vm.Appearance(); },
        [](Vm& vm, QVariant appearance) { vm.SetAppearance(std::move(appearance)); });
    return descriptor;
}

// A write lands in SetDisplayOptions, the same path RefreshDisplayOptions uses. Options written
// from outside therefore last only until the next change of a display choice, which builds the
// whole set again from the choice members.
const PropertyDescriptorPtr& ChartViewModelBase::DisplayOptionsProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("DisplayOptions", [](const Vm& vm) { return vm.DisplayOptions(); },
                         [](Vm& vm, std::optional<Layout::ChartDisplayOptions> options) {
                             vm.SetDisplayOptions(std::move(options));
                         });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::EntityContextRequestedCmdProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("EntityContextRequestedCmd", [](const Vm& vm) { return vm.EntityContextRequestedCmd(); });
    return descriptor;
}

// The address is returned because a plain return in a lambda would copy the list. The object stays
// the same while ExecuteEntityContextRequested clears and refills it, so a view needs no new
// pointer for the next menu.
const PropertyDescriptorPtr& ChartViewModelBase::EntityMenuItemsProperty() {
    // The list object itself: a view follows its own change notifications.
    static const auto descriptor =
        MakeProperty<Vm>("EntityMenuItems", [](Vm& vm) { return &vm.EntityMenuItems(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::SupportsBodyDragProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("SupportsBodyDrag", [](const Vm& vm) { return vm.SupportsBodyDrag(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::ShiftDragModeProperty() {
    static const auto descriptor = MakeProperty<Vm>("ShiftDragMode", [](const Vm& vm) { return vm.ShiftDragMode(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::TransitingMomentProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("TransitingMoment", [](Vm& vm) { return vm.TransitingMoment(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::DirectionDragHostProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("DirectionDragHost", [](Vm& vm) { return vm.DirectionDragHost(); });
    return descriptor;
}

// False on an equatorial chart, where the format is fixed. SetSelectedReferencePlaneItem raises
// this name whenever the plane changes.
const PropertyDescriptorPtr& ChartViewModelBase::IsCoordinateFormatEnabledProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("IsCoordinateFormatEnabled", [](const Vm& vm) { return vm.IsCoordinateFormatEnabled(); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::CoordinateFormatItemsProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("CoordinateFormatItems", [](const Vm& vm) { return vm.CoordinateFormatItems(); });
    return descriptor;
}

// Reading gives the format in effect and not the stored choice. On an equatorial chart it is the
// item for CycleAngles, and a write is ignored, so a view that writes another item still reads
// CycleAngles afterwards.
const PropertyDescriptorPtr& ChartViewModelBase::SelectedCoordinateFormatItemProperty() {
    static const auto descriptor = MakeProperty<Vm>(
        "SelectedCoordinateFormatItem", [](const Vm& vm) { return vm.SelectedCoordinateFormatItem(); },
        [](Vm& vm, const Item<CoordinateDisplayFormat>* item) { vm.SetSelectedCoordinateFormatItem(item); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::CoordinateFormatNameProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("CoordinateFormatName", [](const Vm& vm) { return vm.CoordinateFormatName(); });
    return descriptor;
}

// Writing true on a chart that has it false raises ShowBodyLatitude first and then, through
// RefreshDisplayOptions, DisplayOptions. Writing the current value raises neither.
const PropertyDescriptorPtr& ChartViewModelBase::ShowBodyLatitudeProperty() {
    static const auto descriptor = MakeProperty<Vm>(
        "ShowBodyLatitude", [](const Vm& vm) { return vm.ShowBodyLatitude(); },
        [](Vm& vm, bool value) { vm.SetShowBodyLatitude(value); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::ShowChartInformationProperty() {
    static const auto descriptor = MakeProperty<Vm>(
        "ShowChartInformation", [](const Vm& vm) { return vm.ShowChartInformation(); },
        [](Vm& vm, bool value) { vm.SetShowChartInformation(value); });
    return descriptor;
}

const PropertyDescriptorPtr& ChartViewModelBase::HasDirectionsListProperty() {
    static const auto descriptor =
        MakeProperty<Vm>("HasDirectionsList", [](const Vm& vm) { return vm.HasDirectionsList(); });
    return descriptor;
}

// The comparison comes before the move, since the argument must not be read afterwards, and the
// event comes last so that a listener reading the title gets the new one. Setting the same title
// again raises nothing, which also stops a two-way binding from echoing its own write.
void ChartViewModelBase::SetTitle(std::string title) {
    if (title == m_title) return;
    m_title = std::move(title);
    RaisePropertyChanged("Title");
}

// The value is held as a QVariant and only compared, stored and announced here. Whether a new
// value counts as a change rests on QVariant's equality for the type it carries.
void ChartViewModelBase::SetAppearance(QVariant appearance) {
    if (appearance == m_appearance) return;
    m_appearance = std::move(appearance);
    RaisePropertyChanged("Appearance");
}

// All display choices end up here through RefreshDisplayOptions, so callers may rebuild the
// options freely: an equal set stops at the comparison, with no event and no work for the pop-ups.
void ChartViewModelBase::SetDisplayOptions(std::optional<Layout::ChartDisplayOptions> options) {
    if (options == m_displayOptions) return;
    m_displayOptions = std::move(options);
    RaisePropertyChanged("DisplayOptions");
    // Must follow the assignment, because the refresh hands m_displayOptions to the pop-ups. It
    // catches its own failures, so a pop-up that fails does not reach the caller of this setter.
    RefreshBodyMetrics();
}

} // namespace Lumo::Controls::Charts::ViewModels
