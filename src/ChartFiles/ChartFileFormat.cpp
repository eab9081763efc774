/*
 * Holds the single descriptor in a function-local static, whose first initialisation C++ makes
 * thread-safe.
 */
#include "ChartFiles/ChartFileFormat.h"

namespace Orrivel::ChartFiles {

const FileTypeDescriptor& ChartFileFormat::FileType() {
    static const FileTypeDescriptor fileType{"Orrivel Chart Files", {"*.orrivel"}, {"application/json"}};
    return fileType;
}

} // namespace Orrivel::ChartFiles
