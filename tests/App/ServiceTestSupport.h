#pragma once
// Shared set-up of the service tests: one running ephemeris pool, and measurements taken on a pool
// work item (the only place where positions may be computed).
#include "SwissEphemeris/BodyMetric.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/EphemerisFactory.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"
#include "TestSupport/Await.h"
#include "TestSupport/EphemerisPool.h"
#include "TestSupport/TestPaths.h"

#include <functional>
#include <memory>

namespace ServiceTesting {

inline void EnsurePool() { TestSupport::EnsureEphemerisPool(3); }

using TestSupport::OnPool;

inline std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris> FrameEphemeris(
    Lumo::SwissEphemeris::ZodiacSystem zodiac, Lumo::SwissEphemeris::CoordinateOrigin origin,
    Lumo::SwissEphemeris::ReferencePlane plane) {
    return std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris>(
        Lumo::SwissEphemeris::EphemerisFactory::Build(zodiac, origin, plane));
}

} // namespace ServiceTesting
