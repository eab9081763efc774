#pragma once
#include <cstdint>

namespace Lumo::ChartIpc {

// The reader's verdict on a received chart request text.
enum class ChartRequestParseResult : std::int32_t {
    Success = 0,     // a usable envelope with exactly one request
    Invalid = 1,     // not an envelope this version can use
    NewerSchema = 2, // written by a newer version of the protocol
};

} // namespace Lumo::ChartIpc
