#pragma once
// The editor of a secondary-progression technique and the year limit of its directions list, owned by
// a secondary progressions chart and by the chart defaults editor. The day type applies to the
// secondary and tertiary rates only.
#include "Common/PropertyDescriptor.h"
#include "Controls.Charts.ViewModels/RatedTechniqueSettingsFacet.h"
#include "SwissEphemeris/ProgressedAngleMethod.h"
#include "SwissEphemeris/SecondaryProgressionRate.h"
#include "SwissEphemeris/SecondaryProgressionSettings.h"

namespace Lumo::Controls::Charts::ViewModels {

class SecondaryProgressionSettingsFacet;

struct SecondaryProgressionTechniqueTraits {
    using Facet = SecondaryProgressionSettingsFacet;
    using Settings = SwissEphemeris::SecondaryProgressionSettings;
    using Rate = SwissEphemeris::SecondaryProgressionRate;
    using Third = SwissEphemeris::ProgressedAngleMethod;
    static Third ThirdOf(const Settings& settings) noexcept { return settings.AngleMethod(); }
    static bool DayTypeApplies(Rate rate) noexcept { return rate == Rate::Secondary || rate == Rate::Tertiary; }
};

class SecondaryProgressionSettingsFacet final : public RatedTechniqueSettingsFacet<SecondaryProgressionTechniqueTraits> {
public:
    // `maxYears` is clamped into 1..360. `owner` is called after every accepted change (may be null).
    SecondaryProgressionSettingsFacet(const SwissEphemeris::SecondaryProgressionSettings& settings, std::int32_t maxYears, OwnerCallback owner)
        : RatedTechniqueSettingsFacet(settings, maxYears, std::move(owner)) {}

    Choice<SwissEphemeris::SecondaryProgressionRate>& Rate() noexcept { return RateChoice(); }
    Choice<SwissEphemeris::ProgressedAngleMethod>& AngleMethod() noexcept { return ThirdChoice(); }
    SwissEphemeris::SecondaryProgressionSettings Settings() const { return CurrentSettings(); }

    // Binding descriptor of the third choice (read-only); the others are the rated editors' own.
    static const PropertyDescriptorPtr& AngleMethodProperty();
};

} // namespace Lumo::Controls::Charts::ViewModels
