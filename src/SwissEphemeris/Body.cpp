/*
 * Builds the one-line text form of a body, showing every field although equality and hashing look
 * at Nbr alone.
 */
#include "SwissEphemeris/Body.h"

#include "SwissEphemeris/BodyRecordText.h"

namespace Lumo::SwissEphemeris {

std::string Body::ToString() const {
    return "Body { Nbr = " + std::to_string(Nbr) + ", Name = " + Name + ", ShortName = " + ShortName +
           ", BodyType = " + ::Lumo::SwissEphemeris::ToString(BodyType) +
           ", GoesRetrograde = " + Detail::RecordFlagText(GoesRetrograde) + " }";
}

} // namespace Lumo::SwissEphemeris
