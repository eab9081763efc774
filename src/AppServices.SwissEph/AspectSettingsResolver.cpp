/*
 * Resolves angles by a linear search through the settings; the list overload calls the
 * single-angle one for each entry, and no state is kept between calls.
 */
#include "AppServices.SwissEph/AspectSettingsResolver.h"

#include <cmath>

namespace Lumo::AppServices::SwissEph {

ResolvedAspect AspectSettingsResolver::Resolve(double angle, std::span<const AspectSetting> settings) {
    for (const auto& setting : settings) {
        if (!setting.Angles) continue;
        // With 120 configured, 120.0005 matches, and the result carries 120.0005, not 120.
        for (double configured : *setting.Angles)
            if (std::fabs(configured - angle) <= MatchTolerance)
                return ResolvedAspect{angle, setting.Orb, setting.Name, setting.ColorHex};
    }
    // An unmatched angle still gets a result: orb 1.0, without name or colour.
    return ResolvedAspect{angle, 1.0, std::nullopt, std::nullopt};
}

std::vector<ResolvedAspect> AspectSettingsResolver::Resolve(std::span<const double> angles,
                                                            std::span<const AspectSetting> settings) {
    std::vector<ResolvedAspect> results;
    results.reserve(angles.size());
    for (double angle : angles) results.push_back(Resolve(angle, settings));
    return results;
}

} // namespace Lumo::AppServices::SwissEph
