/*
 * Fits a cubic to the travel and the two end rates, then looks for a reversed rate at its
 * extremum.
 */
#include "EventFinders/MonotonicityGuard.h"

namespace Lumo::EventFinders {

bool MonotonicityGuard::HasInteriorExtremum(double h, double travel, double r0, double r1) {
    if (!(h > 0.0)) return false;
    const double b = 3.0 * travel / (h * h) - 2.0 * r0 / h - r1 / h;
    const double threeA = 3.0 * ((r0 + r1) / (h * h) - 2.0 * travel / (h * h * h));
    // The rate is then linear, has no extremum, and the division below would fail.
    if (threeA == 0.0) return false;
    const double xStar = -b / threeA;
    if (!(xStar > 0.0 && xStar < h)) return false;
    // With h = 1, travel = 0 and both rates 1: b = -3, threeA = 6, xStar = 0.5 and the rate is
    // -0.5, so the answer is true.
    const double rateAtExtremum = threeA * xStar * xStar + 2.0 * b * xStar + r0;
    return rateAtExtremum * r0 < 0.0;
}

} // namespace Lumo::EventFinders
