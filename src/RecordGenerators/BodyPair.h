#pragma once
// An ordered pair of bodies: the first is A of an aspect, the second B.
#include "SwissEphemeris/Body.h"

namespace Lumo::RecordGenerators {

struct BodyPair {
    SwissEphemeris::Body First;
    SwissEphemeris::Body Second;

    // Bodies by number.
    friend bool operator==(const BodyPair&, const BodyPair&) = default;
};

} // namespace Lumo::RecordGenerators
