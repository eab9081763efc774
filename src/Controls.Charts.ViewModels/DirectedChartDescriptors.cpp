// The binding descriptors of the three directed chart kinds that their settings panels step through.
// They only name what the views read.
#include "Controls.Charts.ViewModels/DescriptorDefinition.h"
#include "Controls.Charts.ViewModels/PrimaryDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SolarArcDirectionsChartViewModel.h"

namespace Lumo::Controls::Charts::ViewModels {

// The alias takes no parameters, so it is replaced first and the shared macro then reads the
// arguments that follow, letting it stringize and paste the property name as written. The #undef
// below ends the short name with this block.
#define ORRIVEL_DIRECTED_DESCRIPTOR ORRIVEL_DEFINE_DESCRIPTOR

// No setter is passed, so the property can't be written through its descriptor. The getter returns
// the address of the settings object the view model hands out, so a panel binds to that live
// object and not to a copy.
ORRIVEL_DIRECTED_DESCRIPTOR(PrimaryDirectionsChartViewModel, DirectionSettings,
                            [](PrimaryDirectionsChartViewModel& vm) { return &vm.DirectionSettings(); })
ORRIVEL_DIRECTED_DESCRIPTOR(PrimaryDirectionsChartViewModel, Significators,
                            [](const PrimaryDirectionsChartViewModel& vm) {
                                // The cast goes from the editor's interface to its observable
                                // side. It yields null when there is no editor or its class isn't
                                // an ObservableObject, and the raw pointer doesn't keep the editor
                                // alive.
                                return dynamic_cast<ObservableObject*>(vm.SignificatorsEditor().get());
                            })
ORRIVEL_DIRECTED_DESCRIPTOR(PrimaryDirectionsChartViewModel, IsReferencePlaneEnabled,
                            [](const PrimaryDirectionsChartViewModel& vm) { return vm.IsReferencePlaneEnabled(); })

ORRIVEL_DIRECTED_DESCRIPTOR(SolarArcDirectionsChartViewModel, SolarArcSettings,
                            [](SolarArcDirectionsChartViewModel& vm) { return &vm.SolarArcSettings(); })

ORRIVEL_DIRECTED_DESCRIPTOR(SecondaryProgressionsChartViewModel, ProgressionSettings,
                            [](SecondaryProgressionsChartViewModel& vm) { return &vm.ProgressionSettings(); })
ORRIVEL_DIRECTED_DESCRIPTOR(SecondaryProgressionsChartViewModel, IsAngleMethodEnabled,
                            [](const SecondaryProgressionsChartViewModel& vm) { return vm.IsAngleMethodEnabled(); })

#undef ORRIVEL_DIRECTED_DESCRIPTOR

} // namespace Lumo::Controls::Charts::ViewModels
