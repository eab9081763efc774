/*
 * Derives each opposite angle by a half turn: 200 gives 380, which wraps to 20.
 */
#include "SwissEphemeris/HousePositions.h"

#include <cmath>

namespace Lumo::SwissEphemeris {

double HousePositions::Descendant() const { return std::fmod(m_ascendant + 180.0, 360.0); }

double HousePositions::ImumCoeli() const { return std::fmod(m_midheaven + 180.0, 360.0); }

} // namespace Lumo::SwissEphemeris
