#pragma once
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemeris/FrameEnums.h"

#include <memory>

namespace Lumo::SwissEphemeris {

class EphemerisBodiesFactory {
public:
    EphemerisBodiesFactory() = delete;

    // A new catalogue for the origin: heliocentric for Heliocentric, geocentric for every other
    // value (Topocentric, and any value outside the enumeration). Every call builds a new object
    // over the shared statistics table.
    static std::unique_ptr<EphemerisBodies> Build(CoordinateOrigin origin);
};

} // namespace Lumo::SwissEphemeris
