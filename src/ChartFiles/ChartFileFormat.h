#pragma once
// The file type of chart files, as the save dialog offers it and the open dialog filters by it.
#include <string>
#include <vector>

namespace Orrivel::ChartFiles {

struct FileTypeDescriptor {
    std::string Name;                   // "Orrivel Chart Files"
    std::vector<std::string> Patterns;  // "*.orrivel"
    std::vector<std::string> MimeTypes; // "application/json"
};

class ChartFileFormat {
public:
    ChartFileFormat() = delete;

    // The extension the save dialog appends, without the dot.
    static constexpr const char* DefaultExtension = "orrivel";

    // Built on first use and shared for the life of the process.
    static const FileTypeDescriptor& FileType();
};

} // namespace Orrivel::ChartFiles
