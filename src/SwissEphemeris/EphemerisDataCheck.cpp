/*
 * Looks for the library's core data files in a folder and keeps the names it cannot find. Of walks
 * the expected names, built from block arithmetic over the DateBounds years, and stores the gaps
 * in a shared read-only list. IsComplete, Describe and ToString read that list and not the disk,
 * so a result describes the folder as it was when checked.
 */
#include "SwissEphemeris/EphemerisDataCheck.h"

#include "SwissEphemeris/DateBounds.h"

#include "SwissEphemeris/Ephemeris.h"

#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <fmt/ranges.h>

namespace Lumo::SwissEphemeris {

// A null list becomes an empty one, because IsComplete, Describe and ToString dereference the
// pointer without testing it.
EphemerisDataCheck::EphemerisDataCheck(std::string directory, FileList missingCoreFiles)
    : m_directory(std::move(directory)),
      m_missingCoreFiles(missingCoreFiles ? std::move(missingCoreFiles)
                                          : std::make_shared<const std::vector<std::string>>()) {}

EphemerisDataCheck EphemerisDataCheck::Of(const std::string& directory) {
    const std::vector<std::string>& names = CoreFileNames();
    if (!Ephemeris::CanPassDataPath(directory)) {
        // The library would not read this folder, whatever it holds.
        return EphemerisDataCheck(directory, std::make_shared<const std::vector<std::string>>(names));
    }
    auto missing = std::make_shared<std::vector<std::string>>();
    // The path's bytes are used as they are, exactly as the library will use them.
    const std::filesystem::path folder(directory);
    for (const std::string& name : names) {
        // With an error code the test returns false instead of throwing, so an absent or
        // unreadable folder reports its files as missing.
        std::error_code error;
        if (!std::filesystem::is_regular_file(folder / name, error)) missing->push_back(name);
    }
    return EphemerisDataCheck(directory, std::move(missing));
}

const std::vector<std::string>& EphemerisDataCheck::CoreFileNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const char* prefix : {"sepl", "semo", "seas"}) {
            // Both ends are rounded to block starts, and <= keeps the block that holds the last
            // year.
            for (int block = BlockStart(DateBounds::Min().Year()); block <= BlockStart(DateBounds::Max().Year());
                 block += 600) {
                list.push_back(CoreFileName(prefix, block));
            }
        }
        return list;
    }();
    return names;
}

std::string EphemerisDataCheck::CoreFileName(std::string_view prefix, int blockStart) {
    // The sign moves into the letter m: -600 gives c = -6 and "m06", while 1800 gives "_18".
    const int c = blockStart / 100;
    if (c >= 0) return fmt::format("{}_{:02d}.se1", prefix, c);
    return fmt::format("{}m{:02d}.se1", prefix, -c);
}

int EphemerisDataCheck::BlockStart(int year) {
    // Integer division would round -1 / 600 to 0; floor gives -1, hence block -600.
    return static_cast<int>(std::floor(static_cast<double>(year) / 600.0)) * 600;
}

std::string EphemerisDataCheck::Describe(std::string_view suffix) const {
    if (IsComplete()) return {};
    return fmt::format("These Swiss Ephemeris data files are missing from '{}': {}. Positions for the years they "
                       "cover are calculated from the built-in Moshier ephemeris instead, which is less precise. {}",
                       m_directory, fmt::join(*m_missingCoreFiles, ", "), suffix);
}

std::string EphemerisDataCheck::ToString() const {
    return fmt::format("EphemerisDataCheck {{ Directory = {}, MissingCoreFiles = [{}], IsComplete = {} }}",
                       m_directory, fmt::join(*m_missingCoreFiles, ", "), IsComplete() ? "True" : "False");
}

} // namespace Lumo::SwissEphemeris
