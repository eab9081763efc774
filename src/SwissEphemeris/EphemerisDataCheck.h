#pragma once
// Which of the Swiss Ephemeris core data files are missing from a data folder. Missing files are
// not an error: the library then computes the years they cover from its built-in Moshier
// ephemeris, which is less precise, and the application tells the user.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Lumo::SwissEphemeris {

class EphemerisDataCheck {
public:
    using FileList = std::shared_ptr<const std::vector<std::string>>;

    EphemerisDataCheck(std::string directory, FileList missingCoreFiles);

    // Checks `directory` (UTF-8 bytes, as handed to the library) for every core file. A folder that
    // does not exist, or that the library cannot be given unchanged (see
    // Ephemeris::CanPassDataPath), lacks every file.
    static EphemerisDataCheck Of(const std::string& directory);

    // The planet ("sepl"), Moon ("semo") and main-asteroid ("seas") files of every 600-year block
    // from the first to the last year of DateBounds, in that order (18 names).
    static const std::vector<std::string>& CoreFileNames();
    // The file name of one block: "sepl_18.se1" for 1800, "seplm06.se1" for -600.
    static std::string CoreFileName(std::string_view prefix, int blockStart);
    // The first year of the 600-year block holding `year` (floored, so -1 lies in the block -600).
    static int BlockStart(int year);

    const std::string& Directory() const { return m_directory; }
    // The missing names, in the order of CoreFileNames.
    const FileList& MissingCoreFiles() const { return m_missingCoreFiles; }
    bool IsComplete() const { return m_missingCoreFiles->empty(); }

    // Empty when complete; otherwise names the folder and the missing files, says what happens
    // instead, and ends with the caller's `suffix`.
    std::string Describe(std::string_view suffix) const;

    std::string ToString() const;

    // Equal when the folders are the same text and both hold the same list object.
    friend bool operator==(const EphemerisDataCheck& a, const EphemerisDataCheck& b) {
        return a.m_directory == b.m_directory && a.m_missingCoreFiles == b.m_missingCoreFiles;
    }

private:
    std::string m_directory;
    FileList m_missingCoreFiles;
};

} // namespace Lumo::SwissEphemeris
