#pragma once
// The pointer's rotation round the wheel centre during a body drag, kept unreduced so that several
// turns count, and its reading as a search direction and a pass number for a target degree.
#include "Controls.Charts/Interaction/TransitSearchDirection.h"
#include "SwissEphemeris/Body.h"

#include <cstdint>
#include <optional>

namespace Lumo::Controls::Charts::Interaction {

struct DragStep {
    TransitSearchDirection Direction = TransitSearchDirection::Next;
    std::int32_t Occurrence = 1;

    friend bool operator==(const DragStep&, const DragStep&) = default;
};

struct DragDirectionAccumulator {
    // The dragged point's longitude when the drag was armed.
    double StartDegree = 0.0;
    // Forward motion of the body is decreasing longitude.
    bool Reversed = false;
    // Canvas angle of the last pointer position taken into account.
    double LastAngle = 0.0;
    // Degrees since the press, counter-clockwise positive, not reduced to one turn.
    double AccumulatedRotation = 0.0;

    // Every body moves towards increasing longitude except the mean and the true lunar node (10, 11).
    static bool ForwardRotationOf(const SwissEphemeris::Body& body);

    // Takes the pointer to a new canvas angle the short way round.
    void TurnTo(double canvasAngle);
    // Norm360 of the start plus the rotation.
    double RawDegree() const;
    // The rotation in the body's forward sense.
    double ForwardRotation() const { return Reversed ? -AccumulatedRotation : AccumulatedRotation; }

    // Which way and how many passages from the start the pointer's travel reaches the target degree
    // along the zodiac; none when it comes back to the start degree without a full turn.
    std::optional<DragStep> ResolveProgressingStep(double targetDegree) const;
    // The same in the body's own time: for the nodes, later moments lie clockwise.
    std::optional<DragStep> ResolveTransitStep(double targetDegree) const;
};

} // namespace Lumo::Controls::Charts::Interaction
