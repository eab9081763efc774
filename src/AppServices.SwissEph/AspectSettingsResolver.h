#pragma once
// Looks aspect angles up in a chart kind's aspect list. Pure; may run on any thread.
#include "AppServices.SwissEph/AspectSetting.h"
#include "AppServices.SwissEph/ResolvedAspect.h"

#include <span>
#include <vector>

namespace Lumo::AppServices::SwissEph {

class AspectSettingsResolver {
public:
    AspectSettingsResolver() = delete;

    // Degrees within which a configured angle matches the looked-up one (inclusive).
    static constexpr double MatchTolerance = 0.001;

    // The first configured angle (aspects in list order, each aspect's angles in order) within
    // MatchTolerance of `angle` decides. No normalisation: 360 does not match 0, -90 not 270.
    // Entries without angles are passed over.
    static ResolvedAspect Resolve(double angle, std::span<const AspectSetting> settings);
    // One result per angle, in order, duplicates included.
    static std::vector<ResolvedAspect> Resolve(std::span<const double> angles, std::span<const AspectSetting> settings);
};

} // namespace Lumo::AppServices::SwissEph
