/*
 * Supplies the parts a finder test is put together from: EnsurePool starts the workers, Frame
 * builds a tropical ephemeris, Counting wraps one, and BodyOf, Greenwich and Utc give the body,
 * place and instant. EnsurePool has to come before work is handed to OnPool. The ephemerides are
 * handed out by shared pointer, so a work item can hold its own reference.
 */
#pragma once
// Shared set-up of the finder tests: one running ephemeris pool, frames, bodies and a place, and
// measurements taken on a pool work item (the only place positions may be computed).
#include "CountingEphemeris.h"

#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/EphemerisFactory.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"
#include "TestSupport/Await.h"
#include "TestSupport/EphemerisPool.h"
#include "TestSupport/TestPaths.h"

#include <functional>
#include <memory>

namespace FinderTesting {

inline void EnsurePool() { TestSupport::EnsureEphemerisPool(3); }

inline std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris> Frame(
    Lumo::SwissEphemeris::CoordinateOrigin origin = Lumo::SwissEphemeris::CoordinateOrigin::Geocentric,
    Lumo::SwissEphemeris::ReferencePlane plane = Lumo::SwissEphemeris::ReferencePlane::Ecliptic) {
    using namespace Lumo::SwissEphemeris;
    return std::shared_ptr<const IEphemeris>(EphemerisFactory::Build(ZodiacSystem::Tropical, origin, plane));
}

inline std::shared_ptr<CountingEphemeris> Counting(
    Lumo::SwissEphemeris::CoordinateOrigin origin = Lumo::SwissEphemeris::CoordinateOrigin::Geocentric) {
    // Only the origin is passed on, so the wrapped frame keeps the default ecliptic plane. Each
    // call makes a new wrapper.
    return std::make_shared<CountingEphemeris>(Frame(origin));
}

inline Lumo::SwissEphemeris::Body BodyOf(const Lumo::SwissEphemeris::IEphemeris& ephemeris, int nbr) {
    return ephemeris.Bodies().GetBody(nbr);
}

inline const Lumo::SwissEphemeris::Location& Greenwich() {
    // Built on the first call and shared by later ones; the returned reference stays valid until
    // static destruction.
    static const Lumo::SwissEphemeris::Location place("Greenwich", "Europe/London", 51.4779, -0.0015, 150);
    return place;
}

using TestSupport::OnPool;

inline Lumo::SwissEphemeris::DateTimeUTC Utc(int y, int mo, int d, int h = 0, int mi = 0, double s = 0) {
    return Lumo::SwissEphemeris::DateTimeUTC(y, mo, d, h, mi, s);
}

} // namespace FinderTesting
