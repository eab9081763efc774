#pragma once
// Values the record tests of this folder share. They are declared once here because the folder is
// compiled in batches, where two file-local copies of one name would collide.
#include "SwissEphemeris/Body.h"

#include <limits>

namespace Lumo::Controls::Charts::RecordTestValues {

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A body known only by its number and name, all the records compare and print.
inline SwissEphemeris::Body MakeBody(int nbr, const char* name) {
    SwissEphemeris::Body body;
    body.Nbr = nbr;
    body.Name = name;
    return body;
}

} // namespace Lumo::Controls::Charts::RecordTestValues
