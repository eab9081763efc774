#pragma once
#include <filesystem>

namespace TestSupport {

// The folder "Ephemerides" with the 18 core data files that the build places beside the executables.
std::filesystem::path EphemeridesDir();
// The repository's top folder.
std::filesystem::path SourceDir();
// The reference tables: "refdata" in ORRIVEL_SHARED_DIR as the environment gives it, else as the
// build was configured (by default the "shared" folder beside the repository).
std::filesystem::path RefDataDir();

} // namespace TestSupport
