/*
 * Adds up the pointer's small turns into one unreduced rotation, then works out for a target
 * degree which way the travel goes and which passage over it is meant. TurnTo must see the pointer
 * positions in order, since each turn is measured from the angle the previous call stored. The
 * readers change nothing, and ResolveTransitStep only flips the direction ResolveProgressingStep
 * finds.
 */
#include "Controls.Charts/Interaction/DragDirectionAccumulator.h"

#include "Controls.Charts/Interaction/DragTolerance.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Lumo::Controls::Charts::Interaction {

using SwissEphemeris::ZodiacMath;

namespace {

// Converting a double outside the integer's range is undefined, so the value is clamped first, and
// NaN, which clamp would let through, becomes 0. The 32-bit limits leave room for n + 1 and -n in
// 64 bits.
std::int64_t Saturated(double value) {
    if (std::isnan(value)) return 0;
    constexpr double max = std::numeric_limits<std::int32_t>::max();
    constexpr double min = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int64_t>(std::clamp(value, min, max));
}

std::int32_t Occurrence(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 1, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

bool DragDirectionAccumulator::ForwardRotationOf(const SwissEphemeris::Body& body) {
    return body.Nbr != 10 && body.Nbr != 11;
}

void DragDirectionAccumulator::TurnTo(double canvasAngle) {
    // The short way means a step from 350 to 10 adds 20, not -340. A single step of more than half
    // a turn would therefore count backwards.
    AccumulatedRotation += ZodiacMath::SignedSeparation(canvasAngle, LastAngle);
    LastAngle = canvasAngle;
}

double DragDirectionAccumulator::RawDegree() const { return ZodiacMath::Norm360(StartDegree + AccumulatedRotation); }

std::optional<DragStep> DragDirectionAccumulator::ResolveProgressingStep(double x) const {
    const double s = StartDegree, t = AccumulatedRotation;
    const double c = ZodiacMath::Norm360(s + t);
    // The signed rotation from the start to x through the pointer's present place, and the short arc.
    const double a = ZodiacMath::SignedSeparation(x, c) + t;
    const double b = ZodiacMath::SignedSeparation(x, s);
    // Whole turns between the two; nearbyint rounds halves to even.
    const std::int64_t n = Saturated(std::nearbyint((a - b) / 360.0));
    if (std::abs(b) <= SamePlace) {
        if (n > 0) return DragStep{TransitSearchDirection::Next, Occurrence(n)};
        if (n < 0) return DragStep{TransitSearchDirection::Previous, Occurrence(-n)};
        return std::nullopt;
    }
    // When x lies on the far side of the start, the first pass already has n = 1 or -1, hence the
    // uneven counts. Start 10, rotation 400, x 60: a = 410, b = 50, n = 1, so Next, 2. With
    // rotation -320, a = -310, n = -1, so Previous, 1.
    if (a > 0) return DragStep{TransitSearchDirection::Next, Occurrence(b > 0 ? n + 1 : n)};
    return DragStep{TransitSearchDirection::Previous, Occurrence(b < 0 ? 1 - n : -n)};
}

std::optional<DragStep> DragDirectionAccumulator::ResolveTransitStep(double x) const {
    auto step = ResolveProgressingStep(x);
    if (step && Reversed) {
        step->Direction = step->Direction == TransitSearchDirection::Next ? TransitSearchDirection::Previous
                                                                          : TransitSearchDirection::Next;
    }
    return step;
}

} // namespace Lumo::Controls::Charts::Interaction
