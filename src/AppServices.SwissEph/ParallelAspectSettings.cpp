/*
 * Copies one settings object into another member by member; an orb or colour added to the class
 * must be added here too, or clones will lack it.
 */
#include "AppServices.SwissEph/ParallelAspectSettings.h"

namespace Lumo::AppServices::SwissEph {

void ParallelAspectSettings::CopyFrom(const ParallelAspectSettings& other) {
    ParallelEclipticOrb = other.ParallelEclipticOrb;
    ParallelEquatorialOrb = other.ParallelEquatorialOrb;
    ParallelColor = other.ParallelColor;
    ContraparallelEclipticOrb = other.ContraparallelEclipticOrb;
    ContraparallelEquatorialOrb = other.ContraparallelEquatorialOrb;
    ContraparallelColor = other.ContraparallelColor;
}

} // namespace Lumo::AppServices::SwissEph
