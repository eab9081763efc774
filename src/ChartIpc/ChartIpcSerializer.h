#pragma once
// Reads a received chart request text into an envelope and says whether this version can use it.
// Stateless; any thread.
#include "ChartIpc/ChartRequestEnvelope.h"
#include "ChartIpc/ChartRequestParseResult.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace Lumo::ChartIpc {

class ChartIpcSerializer {
public:
    ChartIpcSerializer() = delete;

    // Reads one envelope from the whole text (UTF-8). `envelope` is set only for Success. A text
    // that cannot be read is NewerSchema when its root object carries a "SchemaVersion" above 1,
    // else Invalid; a readable envelope of a newer version is NewerSchema whatever it carries; one
    // with no request, or with both, is Invalid. Only JSON errors are turned into verdicts.
    static ChartRequestParseResult TryDeserialize(std::string_view text, std::optional<ChartRequestEnvelope>& envelope);
    static ChartRequestParseResult TryDeserialize(const QString& text, std::optional<ChartRequestEnvelope>& envelope);

    // The root object's "SchemaVersion" when it is a number holding a 32-bit integer, else 0 (also
    // for text that is not JSON).
    static std::int32_t ReadSchemaVersion(std::string_view text);
};

} // namespace Lumo::ChartIpc
