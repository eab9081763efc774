#pragma once
// Owns the library for the application's lifetime: sets the data folder at start-up, checks it,
// and closes the library on the thread that ends it.
#include "SwissEphemeris/EphemerisDataCheck.h"

#include <string>

namespace Lumo::SwissEphemeris {

class EphemerisLifetime {
public:
    EphemerisLifetime() = default;
    ~EphemerisLifetime();
    EphemerisLifetime(const EphemerisLifetime&) = delete;
    EphemerisLifetime& operator=(const EphemerisLifetime&) = delete;

    // The folder "Ephemerides" beside the executable (UTF-8 bytes). Whether it exists is not checked.
    static std::string DataFolder();

    // Stores DataFolder() as the data path (Ephemeris::Initialize, on the calling thread) and
    // returns the check of that folder; a missing folder simply lacks every file.
    EphemerisDataCheck Initialize();

    // Closes the library on the calling thread; only the first call does anything.
    void Dispose();

private:
    void CloseEphemeris();
    bool m_disposed = false;
};

} // namespace Lumo::SwissEphemeris
