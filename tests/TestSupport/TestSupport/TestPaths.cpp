/*
 * Resolves test folders from paths fixed at build time, with an environment override for the
 * reference tables that is read again on each call.
 */
#include "TestSupport/TestPaths.h"

#include <cstdlib>

namespace TestSupport {

std::filesystem::path EphemeridesDir() { return ORRIVEL_TEST_EPHEMERIDES_DIR; }

std::filesystem::path SourceDir() { return ORRIVEL_TEST_SOURCE_DIR; }

std::filesystem::path RefDataDir() {
    if (const char* shared = std::getenv("ORRIVEL_SHARED_DIR")) return std::filesystem::path(shared) / "refdata";
    return std::filesystem::path(ORRIVEL_TEST_SHARED_DIR) / "refdata";
}

} // namespace TestSupport
