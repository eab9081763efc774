#pragma once
// The file format of "ChartSettings.json": one JSON object with the 40 current keys in declaration
// order, indented (see SettingsJson.h), plus the legacy keys "CoordinateFormat" and
// "ShowChartInformation" only when they hold a value.
//
// Reading: keys are matched exactly, unknown keys are skipped, a missing key keeps the default of
// ChartSettings(). Enumerations are JSON integers; any 32-bit integer is taken (sanitising replaces
// the undefined ones). "BodyColors" is an object whose member names are decimal body numbers.
// A JSON null for a text, the sign list or the colour map stands for "not set" and keeps the
// default; null for "DefaultHouseSystem" means no houses; null for a legacy key means absent; an
// entry of "SignColors" or "BodyColors" that is null reads as an empty text. A text where a number,
// Boolean or enumeration belongs, a null for one of them, or a body number that is not an integer
// makes the file malformed (JsonException). The JSON literal null as the whole file reads as none.
#include "AppServices.SwissEph/ChartSettings.h"
#include "Infrastructure/JsonTypeInfo.h"

#include <optional>
#include <string>
#include <string_view>

namespace Lumo::AppServices::SwissEph {

class ChartSettingsSerializationContext {
public:
    ChartSettingsSerializationContext() = delete;

    static std::optional<ChartSettings> Read(std::string_view text);
    // Refuses (JsonException) a NaN or infinite number, which JSON cannot hold.
    static std::string Write(const ChartSettings& settings);
    static Infrastructure::JsonTypeInfo<ChartSettings> TypeInfo();
};

} // namespace Lumo::AppServices::SwissEph
