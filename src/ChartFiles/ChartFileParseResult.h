#pragma once
// The reader's verdict on a chart file's text. The chart-file store logs every verdict but Success
// by its member name, so the names are part of the log text.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Orrivel::ChartFiles {

enum class ChartFileParseResult : std::int32_t {
    Success = 0,
    Invalid = 1,     // not a chart file this program can read
    NewerSchema = 2, // written by a newer version of the program
};

LUMO_ENUM_TABLE(ChartFileParseResult,
    {ChartFileParseResult::Success, "Success", ""},
    {ChartFileParseResult::Invalid, "Invalid", ""},
    {ChartFileParseResult::NewerSchema, "NewerSchema", ""})

} // namespace Orrivel::ChartFiles
