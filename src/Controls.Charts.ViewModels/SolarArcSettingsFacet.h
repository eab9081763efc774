#pragma once
// The editor of a solar-arc technique and the year limit of its directions list, owned by a solar arc
// chart and by the chart defaults editor. The day type applies to the true solar arc only.
#include "Common/PropertyDescriptor.h"
#include "Controls.Charts.ViewModels/RatedTechniqueSettingsFacet.h"
#include "SwissEphemeris/ArcMultiple.h"
#include "SwissEphemeris/SolarArcDirectionSettings.h"
#include "SwissEphemeris/SolarArcRate.h"

namespace Lumo::Controls::Charts::ViewModels {

class SolarArcSettingsFacet;

struct SolarArcTechniqueTraits {
    using Facet = SolarArcSettingsFacet;
    using Settings = SwissEphemeris::SolarArcDirectionSettings;
    using Rate = SwissEphemeris::SolarArcRate;
    using Third = SwissEphemeris::ArcMultiple;
    static Third ThirdOf(const Settings& settings) noexcept { return settings.ArcMultiple(); }
    static bool DayTypeApplies(Rate rate) noexcept { return rate == Rate::TrueSolarArc; }
};

class SolarArcSettingsFacet final : public RatedTechniqueSettingsFacet<SolarArcTechniqueTraits> {
public:
    // `maxYears` is clamped into 1..360. `owner` is called after every accepted change (may be null).
    SolarArcSettingsFacet(const SwissEphemeris::SolarArcDirectionSettings& settings, std::int32_t maxYears, OwnerCallback owner)
        : RatedTechniqueSettingsFacet(settings, maxYears, std::move(owner)) {}

    Choice<SwissEphemeris::SolarArcRate>& Rate() noexcept { return RateChoice(); }
    Choice<SwissEphemeris::ArcMultiple>& Multiple() noexcept { return ThirdChoice(); }
    SwissEphemeris::SolarArcDirectionSettings Settings() const { return CurrentSettings(); }

    // Binding descriptor of the third choice (read-only); the others are the rated editors' own.
    static const PropertyDescriptorPtr& MultipleProperty();
};

} // namespace Lumo::Controls::Charts::ViewModels
