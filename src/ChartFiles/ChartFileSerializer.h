#pragma once
// Chart files as text: a ChartDocument written as indented JSON (two spaces per level, "\n" line
// breaks, every key always present and a member without a value written as null), and a file's text
// read back with a verdict.
//
// Reading follows the strict rules of ChartFileJson: keys match exactly, unknown keys are skipped,
// integers must be written as integers, nesting is limited to 64 levels, an absent key takes its
// zero value (an absent "SchemaVersion" reads as 0, an absent "ChartType" as none). Every payload
// must hold "Params". Enumeration values are taken as read, member or not: the document mapper
// repairs the display state's, and whoever uses the others must check them.
//
// All functions are pure and may run on any thread at the same time.
#include "ChartFiles/ChartDocument.h"
#include "ChartFiles/ChartFileParseResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Orrivel::ChartFiles {

class ChartFileSerializer {
public:
    ChartFileSerializer() = delete;

    // The whole file text, UTF-8. The document's shape is not examined. Throws
    // Lumo::ArgumentException, before any text exists, when a real anywhere in the document (an
    // aspect angle, a coordinate, a rate, a UTC moment's seconds) is NaN or infinite.
    static std::string Serialize(const ChartDocument& document);

    // Reads a whole file text. `document` holds the document only with Success and is empty
    // otherwise:
    //   - a text that does not read as a document: NewerSchema when it is a JSON object whose top-level
    //     "SchemaVersion" is an integer above 1, else Invalid;
    //   - a record refusing one of its values (a direction's occurrence below 1, ...): Invalid;
    //   - the text "null": Invalid;
    //   - a version above 1: NewerSchema, whatever the payloads;
    //   - not exactly one payload: Invalid.
    // Errors other than malformed JSON or refused values (out of memory) pass to the caller.
    static ChartFileParseResult TryDeserialize(std::string_view json, std::optional<ChartDocument>& document);

    // The top-level "SchemaVersion" of a text that failed to read as a document: the integer when
    // the text parses as a JSON object whose "SchemaVersion" is an integer literal within 32 bits,
    // else 0.
    static std::int32_t ReadSchemaVersion(std::string_view json) noexcept;
};

} // namespace Orrivel::ChartFiles
