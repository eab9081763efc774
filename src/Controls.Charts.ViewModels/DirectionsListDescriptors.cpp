// The binding descriptors of the directions area: the chart's list and the list's members.
#include "Controls.Charts.ViewModels/DescriptorDefinition.h"
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"
#include "Controls.Charts.ViewModels/DirectionRow.h"
#include "Controls.Charts.ViewModels/IDirectionsList.h"

#include <QString>

namespace Lumo::Controls::Charts::ViewModels {

namespace {
using List = IDirectionsList;
} // namespace

// Fixes the owner type to IDirectionsList; the variadic tail carries a getter and, for a writable
// member, a setter after it. It is undefined again below the list, so the name does not reach the
// DirectionRow definitions.
#define ORRIVEL_LIST_DESCRIPTOR(Name, ...) ORRIVEL_DEFINE_DESCRIPTOR(IDirectionsList, Name, __VA_ARGS__)

// The function-local static is built on the first call, once even when threads race, and later
// calls return a reference to that same pointer.
const PropertyDescriptorPtr& ChartViewModelBase::DirectionsListProperty() {
    static const auto descriptor = MakeProperty<ChartViewModelBase>(
        "DirectionsList", [](ChartViewModelBase& vm) { return vm.DirectionsList(); });
    return descriptor;
}

// Hands out the address of what Rows() refers to, not a copy, so the pointer is good only while
// that object lives. In this group only SelectedRow and SearchDate pass a second lambda, which
// writes through the list's own setter.
ORRIVEL_LIST_DESCRIPTOR(Rows, [](const List& list) { return &list.Rows(); })
ORRIVEL_LIST_DESCRIPTOR(SelectedRow, [](const List& list) { return list.SelectedRow(); },
                        [](List& list, DirectionRowPtr row) { list.SetSelectedRow(std::move(row)); })
ORRIVEL_LIST_DESCRIPTOR(SearchDate, [](const List& list) { return list.SearchDate(); },
                        [](List& list, std::optional<QDate> date) { list.SetSearchDate(date); })
ORRIVEL_LIST_DESCRIPTOR(GoToDirectionCmd, [](const List& list) { return list.GoToDirectionCmd(); })
ORRIVEL_LIST_DESCRIPTOR(IsCopyAvailable, [](const List& list) { return list.IsCopyAvailable(); })
ORRIVEL_LIST_DESCRIPTOR(CalculateDirectionsCmd, [](const List& list) { return list.CalculateDirectionsCmd(); })
ORRIVEL_LIST_DESCRIPTOR(RemoveDirectionsCmd, [](const List& list) { return list.RemoveDirectionsCmd(); })
ORRIVEL_LIST_DESCRIPTOR(ClearDirectionsCmd, [](const List& list) { return list.ClearDirectionsCmd(); })
ORRIVEL_LIST_DESCRIPTOR(CopyDirectionsCmd, [](const List& list) { return list.CopyDirectionsCmd(); })
ORRIVEL_LIST_DESCRIPTOR(FindNearestDirectionCmd, [](const List& list) { return list.FindNearestDirectionCmd(); })

#undef ORRIVEL_LIST_DESCRIPTOR

const PropertyDescriptorPtr& DirectionRow::DateTextProperty() {
    // The row's text is a std::string; fromStdString reads it as UTF-8 and makes a new QString on
    // each read.
    static const auto descriptor = MakeProperty<DirectionRow>(
        "DateText", [](const DirectionRow& row) { return QString::fromStdString(row.DateText()); });
    return descriptor;
}

const PropertyDescriptorPtr& DirectionRow::DirectionTextProperty() {
    static const auto descriptor = MakeProperty<DirectionRow>(
        "DirectionText", [](const DirectionRow& row) { return QString::fromStdString(row.DirectionText()); });
    return descriptor;
}

const PropertyDescriptorPtr& DirectionRow::TextOpacityProperty() {
    // A member pointer suffices here, because the value needs no conversion to a Qt type.
    static const auto descriptor = MakeProperty<DirectionRow>("TextOpacity", &DirectionRow::TextOpacity);
    return descriptor;
}

} // namespace Lumo::Controls::Charts::ViewModels
