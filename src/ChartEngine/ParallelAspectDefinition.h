#pragma once
// One parallel kind to match, with an orb for each reference plane: the matcher takes EquatorialOrb
// in the equatorial plane (declinations) and EclipticOrb otherwise (ecliptic latitudes).
#include "ChartEngine/ChartAspectKind.h"
#include "Library/EnumExtensions.h"
#include "SwissEphemeris/BodyRecordText.h"

#include <string>

namespace Lumo::ChartEngine {

struct ParallelAspectDefinition {
    ChartAspectKind Kind = ChartAspectKind::Parallel; // Parallel or Contraparallel
    double EclipticOrb = 0.0;                         // degrees
    double EquatorialOrb = 0.0;                       // degrees

    // "ParallelAspectDefinition { Kind = Parallel, EclipticOrb = 1, EquatorialOrb = 1 }"
    std::string ToString() const {
        return "ParallelAspectDefinition { Kind = " + Library::Enums::EnumExtensions::GetName(Kind) +
               ", EclipticOrb = " + SwissEphemeris::Detail::RecordNumberText(EclipticOrb) +
               ", EquatorialOrb = " + SwissEphemeris::Detail::RecordNumberText(EquatorialOrb) + " }";
    }

    // NaN equals NaN.
    friend bool operator==(const ParallelAspectDefinition& a, const ParallelAspectDefinition& b) noexcept {
        return a.Kind == b.Kind && SwissEphemeris::Detail::RecordNumbersEqual(a.EclipticOrb, b.EclipticOrb) &&
               SwissEphemeris::Detail::RecordNumbersEqual(a.EquatorialOrb, b.EquatorialOrb);
    }
};

} // namespace Lumo::ChartEngine
