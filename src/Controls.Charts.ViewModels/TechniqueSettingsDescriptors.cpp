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

// --- The rated technique editors (solar arc, secondary progressions) ------------------------------
// Each descriptor reads the kind's own editor, as the chart hands it over.
#define ORRIVEL_RATED_DESCRIPTOR(Name, ...)                                                                           \
    template <class Traits>                                                                                           \
    const PropertyDescriptorPtr& RatedTechniqueSettingsFacet<Traits>::Name##Property() {                              \
        static const auto descriptor = MakeProperty<typename Traits::Facet>(#Name, __VA_ARGS__);                      \
        return descriptor;                                                                                            \
    }
ORRIVEL_RATED_DESCRIPTOR(Rate, [](typename Traits::Facet& facet) { return &facet.Rate(); })
ORRIVEL_RATED_DESCRIPTOR(DayType, [](typename Traits::Facet& facet) { return &facet.DayType(); })
ORRIVEL_RATED_DESCRIPTOR(YearReckoning, [](typename Traits::Facet& facet) { return &facet.YearReckoning(); })
ORRIVEL_RATED_DESCRIPTOR(IsUserRateEnabled, [](const typename Traits::Facet& facet) { return facet.IsUserRateEnabled(); })
ORRIVEL_RATED_DESCRIPTOR(IsDayTypeEnabled, [](const typename Traits::Facet& facet) { return facet.IsDayTypeEnabled(); })
ORRIVEL_RATED_DESCRIPTOR(UserRate, &Traits::Facet::UserRate, &Traits::Facet::SetUserRate)
ORRIVEL_RATED_DESCRIPTOR(MaxYears, &Traits::Facet::MaxYears, &Traits::Facet::SetMaxYears)
#undef ORRIVEL_RATED_DESCRIPTOR

template class RatedTechniqueSettingsFacet<SolarArcTechniqueTraits>;
template class RatedTechniqueSettingsFacet<SecondaryProgressionTechniqueTraits>;

ORRIVEL_CHOICE_DESCRIPTOR(SolarArcSettingsFacet, Multiple)
ORRIVEL_CHOICE_DESCRIPTOR(SecondaryProgressionSettingsFacet, AngleMethod)

#undef ORRIVEL_TECHNIQUE_VALUE_DESCRIPTORS
#undef ORRIVEL_CHOICE_DESCRIPTOR
#undef ORRIVEL_FACET_DESCRIPTOR

} // namespace Lumo::Controls::Charts::ViewModels
