#pragma once

namespace Lumo::EventFinders {

// Whether a quantity may turn back and forth inside an interval although the rates at its ends do
// not show it.
class MonotonicityGuard {
public:
    MonotonicityGuard() = delete;

    // Models the quantity on [0, h] (days) by the cubic p(x) = A x^3 + B x^2 + r0 x with p(h) = travel
    // and p'(h) = r1 (degrees, degrees per day). True when the model's rate reaches the sign opposite
    // to r0 at its extremum strictly inside the interval. False for h <= 0.
    static bool HasInteriorExtremum(double h, double travel, double r0, double r1);
};

} // namespace Lumo::EventFinders
