#pragma once
// Small helpers shared by the record converters.
#include "Common/Json.h"

#include <string>
#include <string_view>

namespace Lumo::SwissEphemeris::JsonConverters::Detail {

// JSON has no NaN or infinity (nlohmann would write null, which no reader takes back): such a
// value is refused, so that a save fails with a clear error instead of writing a file that can no
// longer be read.
Json::ordered_json FiniteNumber(double value, std::string_view what);

// Text or null, null reading as empty text.
std::string ReadNullableString(const Json::json& value, std::string_view what);

// Refuses anything but an object where a `type` is expected.
void RequireObject(const Json::json& value, const char* type);

// The number of a member, 0 when the member is missing.
double ReadOptionalDouble(const Json::json& object, std::string_view name);

} // namespace Lumo::SwissEphemeris::JsonConverters::Detail
