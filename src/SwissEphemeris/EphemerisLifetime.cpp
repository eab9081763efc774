/*
 * Hands the data folder beside the executable to the library, then checks its files, and closes
 * the library once, through Dispose or else the destructor.
 */
#include "SwissEphemeris/EphemerisLifetime.h"

#include "SwissEphemeris/Ephemeris.h"

#include <QCoreApplication>
#include <QFile>

#include <filesystem>

namespace Lumo::SwissEphemeris {

EphemerisLifetime::~EphemerisLifetime() {
    if (!m_disposed) CloseEphemeris();
}

std::string EphemerisLifetime::DataFolder() {
    std::string base;
    if (QCoreApplication::instance()) {
        base = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    } else {
        // Without a Qt application object the Linux process link gives the path; if reading it
        // fails, base is empty and the folder becomes the relative "Ephemerides".
        std::error_code error;
        base = std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
    }
    return (std::filesystem::path(base) / "Ephemerides").string();
}

EphemerisDataCheck EphemerisLifetime::Initialize() {
    const std::string folder = DataFolder();
    Ephemeris::Initialize(folder);
    return EphemerisDataCheck::Of(folder);
}

void EphemerisLifetime::Dispose() {
    if (m_disposed) return;
    m_disposed = true;
    CloseEphemeris();
}

void EphemerisLifetime::CloseEphemeris() { Ephemeris::CloseThread(); }

} // namespace Lumo::SwissEphemeris
