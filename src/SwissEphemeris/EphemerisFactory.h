#pragma once
#include "SwissEphemeris/Ephemeris.h"

#include <memory>

namespace Lumo::SwissEphemeris {

class EphemerisFactory {
public:
    EphemerisFactory() = delete;

    // A new ephemeris for the frame, with the body catalogue of its origin and no memos.
    static std::unique_ptr<Ephemeris> Build(ZodiacSystem zodiac, CoordinateOrigin origin, ReferencePlane plane);
};

} // namespace Lumo::SwissEphemeris
