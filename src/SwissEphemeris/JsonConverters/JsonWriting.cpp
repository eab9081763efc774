/*
 * Holds the converters' common edge rules: writing stops at numbers JSON cannot hold, while
 * reading supplies defaults for null text and missing numbers.
 */
#include "SwissEphemeris/JsonConverters/JsonWriting.h"

#include "Common/Exceptions.h"

#include <cmath>

namespace Lumo::SwissEphemeris::JsonConverters::Detail {

Json::ordered_json FiniteNumber(double value, std::string_view what) {
    // NaN is tested before the sign because it compares false with 0 and would otherwise be
    // reported as -Infinity.
    if (!std::isfinite(value))
        throw JsonException("The value " +
                            std::string(std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity")) + " of " +
                            std::string(what) + " cannot be written as a JSON number.");
    return value;
}

std::string ReadNullableString(const Json::json& value, std::string_view what) {
    return value.is_null() ? std::string() : Json::ReadString(value, what);
}

void RequireObject(const Json::json& value, const char* type) {
    if (!value.is_object())
        throw JsonException("Expected an object for " + std::string(type) + ", found " + Json::KindName(value) + ".");
}

double ReadOptionalDouble(const Json::json& object, std::string_view name) {
    // Only a missing member gives 0; one that is present but null still goes to ReadDouble.
    const auto* member = Json::Find(object, name);
    return member ? Json::ReadDouble(*member, name) : 0.0;
}

} // namespace Lumo::SwissEphemeris::JsonConverters::Detail
