/*
 * Computes how far a sampled solar angle has moved since birth and, in the other direction, how
 * many years a given move takes. Both directions use one formula, the mean motion plus a deviation
 * wrapped into ±180, so the solver inverts exactly what AdvanceAt returns. The sampler supplies
 * the angle, so longitude and right ascension share this code.
 */
#include "EventFinders/SolarArcMath.h"

#include "Common/Exceptions.h"
#include "EventFinders/PrimaryDirectionMath.h"

#include <cmath>

namespace Lumo::EventFinders {

using SwissEphemeris::ArcMultiple;

double SolarArcMath::AdvanceAt(const Sampler& sampler, double natalJulianDay, double natalValue, double years,
                               double dayFactor) {
    const double mean = dayFactor * MeanSolarMotion * years;
    const double value = sampler(natalJulianDay + years * dayFactor);
    // After 400 years at factor 1 the mean is 394.26; a sampled difference of 33 gives -361.26,
    // wrapped to -1.26, so the advance is 393 and not 33.
    return mean + PrimaryDirectionMath::Norm180(value - natalValue - mean);
}

bool SolarArcMath::TryResolveTrueSolarArcYears(const Sampler& sampler, double natalJulianDay, double natalValue,
                                               double arc, double dayFactor, double& years) {
    const double perYear = dayFactor * MeanSolarMotion;
    double y = arc / perYear;
    for (int i = 0; i < MaxNewtonIterations; ++i) {
        const double t = y * dayFactor + natalJulianDay;
        const double error = perYear * y + PrimaryDirectionMath::Norm180(sampler(t) - natalValue - perYear * y) - arc;
        if (std::fabs(error) < ArcTolerance) {
            years = y;
            return true;
        }
        // A central difference over one day, so degrees per day; the wrap turns 0.5 - 359.5 into
        // 1.
        const double slope = PrimaryDirectionMath::Norm180(sampler(t + 0.5) - sampler(t - 0.5));
        // Written so that a NaN slope also stops.
        if (!(slope > 0.0)) break;
        // The day factor turns the slope into degrees per year, matching y.
        y -= error / (slope * dayFactor);
    }
    years = 0.0;
    return false;
}

double SolarArcMath::MultipleFactor(ArcMultiple multiple) {
    switch (multiple) {
    case ArcMultiple::Whole: return 1.0;
    case ArcMultiple::Half: return 0.5;
    case ArcMultiple::Double: return 2.0;
    case ArcMultiple::NegativeWhole: return -1.0;
    case ArcMultiple::NegativeHalf: return -0.5;
    case ArcMultiple::NegativeDouble: return -2.0;
    }
    throw ArgumentOutOfRangeException("Unsupported arc multiple.", "multiple");
}

} // namespace Lumo::EventFinders
