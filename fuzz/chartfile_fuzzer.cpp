// Coverage-guided fuzz target (libFuzzer) for the chart-file reader: any text must give one of the
// three verdicts without crashing or hanging; a text read as Success must open as a window state
// and be written and read again as Success. Built and run by tools/fuzz-chartfile.sh with clang,
// AddressSanitizer and UndefinedBehaviorSanitizer.
#include "ChartFiles/ChartDocumentMapper.h"
#include "ChartFiles/ChartFileSerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using Orrivel::ChartFiles::ChartDocument;
using Orrivel::ChartFiles::ChartDocumentMapper;
using Orrivel::ChartFiles::ChartFileParseResult;
using Orrivel::ChartFiles::ChartFileSerializer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<ChartDocument> document;
    const auto verdict = ChartFileSerializer::TryDeserialize(text, document);
    if (verdict != ChartFileParseResult::Success) {
        if (verdict != ChartFileParseResult::Invalid && verdict != ChartFileParseResult::NewerSchema) std::abort();
        if (document) std::abort();
        return 0;
    }
    if (!document) std::abort();
    static const Lumo::AppServices::SwissEph::ChartSettings settings;
    const auto state = ChartDocumentMapper::ToState(*document, settings, nullptr);
    const std::string written = ChartFileSerializer::Serialize(ChartDocumentMapper::ToDocument(state));
    std::optional<ChartDocument> again;
    if (ChartFileSerializer::TryDeserialize(written, again) != ChartFileParseResult::Success) std::abort();
    if (ChartFileSerializer::Serialize(*document).empty()) std::abort();
    return 0;
}
