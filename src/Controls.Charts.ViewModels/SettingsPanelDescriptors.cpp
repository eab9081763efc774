// The binding descriptors that the chart settings panels step through, for the chart view models and
// the natal-moment facet. Kept apart from the classes' behaviour: they only name what the views read
// and may write.
#include "Controls.Charts.ViewModels/DescriptorDefinition.h"
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"
#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"
#include "Controls.Charts.ViewModels/TransitChartViewModel.h"
#include "Controls.Charts.ViewModels/NatalMomentChartViewModelBase.h"
#include "Controls.Charts.ViewModels/NatalMomentFacet.h"

#include <QString>

namespace Lumo::Controls::Charts::ViewModels {

namespace {
using Vm = ChartViewModelBase;

} // namespace

// Each use of this short alias defines one descriptor for the class named first. An entry with a
// getter alone is read-only for the views, and one with a getter and a setter can be written.
// Lists and the natal facet are handed out by address, so a view works on the view model's own
// object and not on a copy, and display names pass through TextOf. Bodies and Aspects are cast
// across to ObservableObject, which gives null when the pointer is null or the object has no such
// base. The alias is undefined at the end, so new entries belong above that.
#define ORRIVEL_DESCRIPTOR ORRIVEL_DEFINE_DESCRIPTOR

// --- ChartViewModelBase ---------------------------------------------------------------------------
ORRIVEL_DESCRIPTOR(ChartViewModelBase, IsLocked, [](const Vm& vm) { return vm.IsLocked(); })

ORRIVEL_DESCRIPTOR(ChartViewModelBase, ZodiacSystemItems, [](const Vm& vm) { return &vm.ZodiacSystemItems(); })
ORRIVEL_DESCRIPTOR(ChartViewModelBase, SelectedZodiacSystemItem, &Vm::SelectedZodiacSystemItem,
                   &Vm::SetSelectedZodiacSystemItem)
ORRIVEL_DESCRIPTOR(ChartViewModelBase, ZodiacSystemName, [](const Vm& vm) { return TextOf(vm.ZodiacSystemName()); })

ORRIVEL_DESCRIPTOR(ChartViewModelBase, CoordinateOriginItems, [](const Vm& vm) { return &vm.CoordinateOriginItems(); })
ORRIVEL_DESCRIPTOR(ChartViewModelBase, SelectedCoordinateOriginItem, &Vm::SelectedCoordinateOriginItem,
                   &Vm::SetSelectedCoordinateOriginItem)
ORRIVEL_DESCRIPTOR(ChartViewModelBase, CoordinateOriginName, [](const Vm& vm) { return TextOf(vm.CoordinateOriginName()); })

ORRIVEL_DESCRIPTOR(ChartViewModelBase, ReferencePlaneItems, [](const Vm& vm) { return &vm.ReferencePlaneItems(); })
ORRIVEL_DESCRIPTOR(ChartViewModelBase, SelectedReferencePlaneItem, &Vm::SelectedReferencePlaneItem,
                   &Vm::SetSelectedReferencePlaneItem)
ORRIVEL_DESCRIPTOR(ChartViewModelBase, ReferencePlaneName, [](const Vm& vm) { return TextOf(vm.ReferencePlaneName()); })

ORRIVEL_DESCRIPTOR(ChartViewModelBase, OrientationItems, [](const Vm& vm) { return &vm.OrientationItems(); })
ORRIVEL_DESCRIPTOR(ChartViewModelBase, SelectedOrientationItem, &Vm::SelectedOrientationItem,
                   &Vm::SetSelectedOrientationItem)
ORRIVEL_DESCRIPTOR(ChartViewModelBase, OrientationName, [](const Vm& vm) { return TextOf(vm.OrientationName()); })
ORRIVEL_DESCRIPTOR(ChartViewModelBase, IsOrientationEnabled, [](const Vm& vm) { return vm.IsOrientationEnabled(); })

ORRIVEL_DESCRIPTOR(ChartViewModelBase, HouseSystemItems, [](const Vm& vm) { return &vm.HouseSystemItems(); })
ORRIVEL_DESCRIPTOR(ChartViewModelBase, SelectedHouseSystemItem, &Vm::SelectedHouseSystemItem,
                   &Vm::SetSelectedHouseSystemItem)
ORRIVEL_DESCRIPTOR(ChartViewModelBase, HouseSystemName, [](const Vm& vm) { return TextOf(vm.HouseSystemName()); })
ORRIVEL_DESCRIPTOR(ChartViewModelBase, IsHouseSystemEnabled, [](const Vm& vm) { return vm.IsHouseSystemEnabled(); })

ORRIVEL_DESCRIPTOR(ChartViewModelBase, ParallelAspectDisplayItems,
                   [](const Vm& vm) { return &vm.ParallelAspectDisplayItems(); })
ORRIVEL_DESCRIPTOR(ChartViewModelBase, SelectedParallelAspectDisplayItem, &Vm::SelectedParallelAspectDisplayItem,
                   &Vm::SetSelectedParallelAspectDisplayItem)
ORRIVEL_DESCRIPTOR(ChartViewModelBase, ParallelAspectDisplayName,
                   [](const Vm& vm) { return TextOf(vm.ParallelAspectDisplayName()); })

ORRIVEL_DESCRIPTOR(ChartViewModelBase, Bodies,
                   [](const Vm& vm) { return dynamic_cast<ObservableObject*>(vm.Bodies().get()); })
ORRIVEL_DESCRIPTOR(ChartViewModelBase, Aspects,
                   [](const Vm& vm) { return dynamic_cast<ObservableObject*>(vm.Aspects().get()); })

// --- NatalMomentChartViewModelBase and NatalMomentFacet -------------------------------------------
ORRIVEL_DESCRIPTOR(NatalMomentChartViewModelBase, NatalMoment,
                   [](NatalMomentChartViewModelBase& vm) { return &vm.NatalMoment(); })

ORRIVEL_DESCRIPTOR(NatalMomentFacet, NatalRecords, [](const NatalMomentFacet& facet) { return &facet.NatalRecords(); })
ORRIVEL_DESCRIPTOR(NatalMomentFacet, NatalRecord, &NatalMomentFacet::NatalRecord)
ORRIVEL_DESCRIPTOR(NatalMomentFacet, SelectedNatalRecord, &NatalMomentFacet::SelectedNatalRecord,
                   &NatalMomentFacet::SetSelectedNatalRecord)
ORRIVEL_DESCRIPTOR(NatalMomentFacet, NatalDate, &NatalMomentFacet::NatalDate, &NatalMomentFacet::SetNatalDate)
ORRIVEL_DESCRIPTOR(NatalMomentFacet, NatalTime, &NatalMomentFacet::NatalTime, &NatalMomentFacet::SetNatalTime)

// --- The place of the mundane and transit charts: each panel steps through its own chart class --------
#define ORRIVEL_PLACE_DESCRIPTORS(Class)                                                                              \
    ORRIVEL_DESCRIPTOR(Class, Locations, &Class::Locations)                                                           \
    ORRIVEL_DESCRIPTOR(Class, Location, &Class::Location)                                                             \
    ORRIVEL_DESCRIPTOR(Class, SelectedLocation, &Class::SelectedLocation, &Class::SetSelectedLocation)
ORRIVEL_PLACE_DESCRIPTORS(MundaneChartViewModel)
ORRIVEL_PLACE_DESCRIPTORS(TransitChartViewModel)
#undef ORRIVEL_PLACE_DESCRIPTORS

#undef ORRIVEL_DESCRIPTOR

} // namespace Lumo::Controls::Charts::ViewModels
