#pragma once
// The Ascendant of an ARMC as the Swiss Ephemeris library's own house calculation gives it, the
// independent figure the progressed angles are checked against.

// Declared here rather than through the library's header, whose flag macros would hide the
// wrapper's flag constants in every test file compiled after it.
extern "C" int swe_houses_armc(double armc, double geolat, double eps, int hsys, double* cusps, double* ascmc);

namespace Lumo::EventFinders::TestReference {

// Angles in degrees; the house system is irrelevant to the Ascendant, equal houses are asked for.
inline double LibraryAscendant(double armc, double latitude, double obliquity) {
    double cusps[13] = {};
    double ascmc[10] = {};
    swe_houses_armc(armc, latitude, obliquity, 'E', cusps, ascmc);
    return ascmc[0];
}

} // namespace Lumo::EventFinders::TestReference
