#pragma once
#include <filesystem>

namespace TestSupport {

// The folder "Ephemerides" with the 18 core data files that the build places beside the executables.
std::filesystem::path EphemeridesDir();
// The repository's top folder.
std::filesystem::path SourceDir();
// The reference data kept beside the repository (../shared/refdata).
std::filesystem::path RefDataDir();

} // namespace TestSupport
