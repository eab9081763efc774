// Coverage-guided fuzz target (libFuzzer) for the chart request reader: whatever another program
// sends, TryDeserialize must answer a verdict without throwing, set the envelope exactly for
// Success, and a Success envelope must carry exactly one request. Built and run by
// tools/fuzz-chart-request.sh with clang, AddressSanitizer and UndefinedBehaviorSanitizer.
#include "ChartIpc/ChartIpcSerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Lumo::ChartIpc;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<ChartRequestEnvelope> envelope;
    const ChartRequestParseResult verdict = ChartIpcSerializer::TryDeserialize(text, envelope);
    if (envelope.has_value() != (verdict == ChartRequestParseResult::Success)) std::abort();
    if (envelope) {
        if (envelope->Transit().has_value() == envelope->Mundane().has_value()) std::abort();
        if (envelope->SchemaVersion() > 1) std::abort();
        (void)envelope->ToString();
        (void)envelope->Hash();
    }
    return 0;
}
