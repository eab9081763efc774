// The binding descriptors of the technique editors of the directed charts, which their settings panels
// and the chart defaults window step through. They only name what the views read and may write.
#include "Controls.Charts.ViewModels/DescriptorDefinition.h"
#include "Controls.Charts.ViewModels/PrimaryDirectionSettingsFacet.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionSettingsFacet.h"
#include "Controls.Charts.ViewModels/SolarArcSettingsFacet.h"

namespace Lumo::Controls::Charts::ViewModels {

#define ORRIVEL_FACET_DESCRIPTOR ORRIVEL_DEFINE_DESCRIPTOR
// A choice member leads to its EnumChoiceFacet.
#define ORRIVEL_CHOICE_DESCRIPTOR(Class, Name)                                                                        \
    ORRIVEL_FACET_DESCRIPTOR(Class, Name, [](Class& facet) { return &facet.Name(); })
// The flags, the rate and the year limit every technique editor has.
#define ORRIVEL_TECHNIQUE_VALUE_DESCRIPTORS(Class, RateName, RateFlag)                                                \
    ORRIVEL_FACET_DESCRIPTOR(Class, RateFlag, [](const Class& facet) { return facet.RateFlag(); })                     \
    ORRIVEL_FACET_DESCRIPTOR(Class, RateName, &Class::RateName, &Class::Set##RateName)                                \
    ORRIVEL_FACET_DESCRIPTOR(Class, MaxYears, &Class::MaxYears, &Class::SetMaxYears)

// --- PrimaryDirectionSettingsFacet ----------------------------------------------------------------
ORRIVEL_CHOICE_DESCRIPTOR(PrimaryDirectionSettingsFacet, Method)
ORRIVEL_CHOICE_DESCRIPTOR(PrimaryDirectionSettingsFacet, Frame)
ORRIVEL_CHOICE_DESCRIPTOR(PrimaryDirectionSettingsFacet, LatitudeMode)
ORRIVEL_CHOICE_DESCRIPTOR(PrimaryDirectionSettingsFacet, ConverseDefinition)
ORRIVEL_CHOICE_DESCRIPTOR(PrimaryDirectionSettingsFacet, Key)
ORRIVEL_CHOICE_DESCRIPTOR(PrimaryDirectionSettingsFacet, YearReckoning)
ORRIVEL_FACET_DESCRIPTOR(PrimaryDirectionSettingsFacet, IsLatitudeModeEnabled,
                         [](const PrimaryDirectionSettingsFacet& facet) { return facet.IsLatitudeModeEnabled(); })
ORRIVEL_TECHNIQUE_VALUE_DESCRIPTORS(PrimaryDirectionSettingsFacet, UserKeyRate, IsUserKeyRateEnabled)

// --- SolarArcSettingsFacet ------------------------------------------------------------------------
ORRIVEL_CHOICE_DESCRIPTOR(SolarArcSettingsFacet, Rate)
ORRIVEL_CHOICE_DESCRIPTOR(SolarArcSettingsFacet, DayType)
ORRIVEL_CHOICE_DESCRIPTOR(SolarArcSettingsFacet, Multiple)
ORRIVEL_CHOICE_DESCRIPTOR(SolarArcSettingsFacet, YearReckoning)
ORRIVEL_FACET_DESCRIPTOR(SolarArcSettingsFacet, IsDayTypeEnabled,
                         [](const SolarArcSettingsFacet& facet) { return facet.IsDayTypeEnabled(); })
ORRIVEL_TECHNIQUE_VALUE_DESCRIPTORS(SolarArcSettingsFacet, UserRate, IsUserRateEnabled)

// --- SecondaryProgressionSettingsFacet ------------------------------------------------------------
ORRIVEL_CHOICE_DESCRIPTOR(SecondaryProgressionSettingsFacet, Rate)
ORRIVEL_CHOICE_DESCRIPTOR(SecondaryProgressionSettingsFacet, DayType)
ORRIVEL_CHOICE_DESCRIPTOR(SecondaryProgressionSettingsFacet, AngleMethod)
ORRIVEL_CHOICE_DESCRIPTOR(SecondaryProgressionSettingsFacet, YearReckoning)
ORRIVEL_FACET_DESCRIPTOR(SecondaryProgressionSettingsFacet, IsDayTypeEnabled,
                         [](const SecondaryProgressionSettingsFacet& facet) { return facet.IsDayTypeEnabled(); })
ORRIVEL_TECHNIQUE_VALUE_DESCRIPTORS(SecondaryProgressionSettingsFacet, UserRate, IsUserRateEnabled)

#undef ORRIVEL_TECHNIQUE_VALUE_DESCRIPTORS
#undef ORRIVEL_CHOICE_DESCRIPTOR
#undef ORRIVEL_FACET_DESCRIPTOR

} // namespace Lumo::Controls::Charts::ViewModels
