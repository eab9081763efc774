/*
 * Converts three settings records to JSON objects and back. Each Read checks that it has an
 * object, collects the members into locals and builds the record through Construct, so the
 * record's own constructor has the last word on the values. Each Write fills an object from the
 * record's getters under the same member names. A name changed on one side alone would not fail on
 * reading: the member would count as missing and come back as 0.
 */
#include "SwissEphemeris/JsonConverters/TechniqueSettingsJson.h"

#include "Common/Exceptions.h"
#include "SwissEphemeris/JsonConverters/JsonWriting.h"

namespace Lumo::SwissEphemeris::JsonConverters {

using Detail::FiniteNumber;
using Detail::ReadOptionalDouble;
using Detail::RequireObject;

namespace {

// A missing member gives E{}, the value 0, whatever default the record itself may have. A member
// that is present goes through get<E>(), so a bad value is not replaced by 0.
template <class E> E ReadOptionalEnum(const Json::json& object, std::string_view name) {
    const auto* member = Json::Find(object, name);
    return member ? member->get<E>() : E{};
}

// The record's own check of the user-defined rate, reported as a JSON failure.
template <class Make> auto Construct(Make make) {
    // Takes a callable so that just the construction runs inside the try block; a JsonException
    // thrown earlier by the member reads does not pass through here.
    try {
        return make();
    } catch (const ArgumentException& e) {
        // Although the catch is by base class, current_exception() keeps the exception with its
        // real type, so a caller can still find the out-of-range error inside.
        throw JsonException(e.Message(), std::current_exception());
    }
}

} // namespace

PrimaryDirectionSettings PrimaryDirectionSettingsJson::Read(const Json::json& value) {
    RequireObject(value, "PrimaryDirectionSettings");
    // The members are read into locals first because the evaluation order of constructor arguments
    // is unspecified; this way the first bad member in declaration order is the one reported.
    const auto method = ReadOptionalEnum<DirectionMethod>(value, "Method");
    const auto frame = ReadOptionalEnum<DirectionFrame>(value, "Frame");
    const auto latitudeMode = ReadOptionalEnum<DirectionLatitudeMode>(value, "LatitudeMode");
    const auto converseDefinition = ReadOptionalEnum<ConverseDefinition>(value, "ConverseDefinition");
    const auto key = ReadOptionalEnum<DirectionKey>(value, "Key");
    const double userKeyRate = ReadOptionalDouble(value, "UserKeyRate");
    const auto yearReckoning = ReadOptionalEnum<YearReckoning>(value, "YearReckoning");
    // The lambda runs before Read returns, so capturing the locals by reference is enough.
    return Construct([&] {
        return PrimaryDirectionSettings(method, frame, latitudeMode, converseDefinition, key, userKeyRate,
                                        yearReckoning);
    });
}

Json::ordered_json PrimaryDirectionSettingsJson::Write(const PrimaryDirectionSettings& settings) {
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // members in the text.
    Json::ordered_json j = Json::ordered_json::object();
    j["Method"] = settings.Method();
    j["Frame"] = settings.Frame();
    j["LatitudeMode"] = settings.LatitudeMode();
    j["ConverseDefinition"] = settings.ConverseDefinition();
    j["Key"] = settings.Key();
    j["UserKeyRate"] = FiniteNumber(settings.UserKeyRate(), "UserKeyRate");
    j["YearReckoning"] = settings.YearReckoning();
    return j;
}

SolarArcDirectionSettings SolarArcDirectionSettingsJson::Read(const Json::json& value) {
    RequireObject(value, "SolarArcDirectionSettings");
    // RequireObject is given a type name, but no member of the JSON states the type. An object
    // written for SecondaryProgressionSettings shares four names with this one; its AngleMethod
    // would be ignored and ArcMultiple read as 0.
    const auto rate = ReadOptionalEnum<SolarArcRate>(value, "Rate");
    const double userRate = ReadOptionalDouble(value, "UserRate");
    const auto dayType = ReadOptionalEnum<ProgressionDayType>(value, "DayType");
    const auto arcMultiple = ReadOptionalEnum<ArcMultiple>(value, "ArcMultiple");
    const auto yearReckoning = ReadOptionalEnum<YearReckoning>(value, "YearReckoning");
    return Construct([&] { return SolarArcDirectionSettings(rate, userRate, dayType, arcMultiple, yearReckoning); });
}

Json::ordered_json SolarArcDirectionSettingsJson::Write(const SolarArcDirectionSettings& settings) {
    Json::ordered_json j = Json::ordered_json::object();
    j["Rate"] = settings.Rate();
    j["UserRate"] = FiniteNumber(settings.UserRate(), "UserRate");
    j["DayType"] = settings.DayType();
    j["ArcMultiple"] = settings.ArcMultiple();
    j["YearReckoning"] = settings.YearReckoning();
    return j;
}

SecondaryProgressionSettings SecondaryProgressionSettingsJson::Read(const Json::json& value) {
    RequireObject(value, "SecondaryProgressionSettings");
    const auto rate = ReadOptionalEnum<SecondaryProgressionRate>(value, "Rate");
    const double userRate = ReadOptionalDouble(value, "UserRate");
    const auto dayType = ReadOptionalEnum<ProgressionDayType>(value, "DayType");
    const auto angleMethod = ReadOptionalEnum<ProgressedAngleMethod>(value, "AngleMethod");
    const auto yearReckoning = ReadOptionalEnum<YearReckoning>(value, "YearReckoning");
    return Construct([&] { return SecondaryProgressionSettings(rate, userRate, dayType, angleMethod, yearReckoning); });
}

Json::ordered_json SecondaryProgressionSettingsJson::Write(const SecondaryProgressionSettings& settings) {
    Json::ordered_json j = Json::ordered_json::object();
    j["Rate"] = settings.Rate();
    j["UserRate"] = FiniteNumber(settings.UserRate(), "UserRate");
    j["DayType"] = settings.DayType();
    j["AngleMethod"] = settings.AngleMethod();
    j["YearReckoning"] = settings.YearReckoning();
    return j;
}

} // namespace Lumo::SwissEphemeris::JsonConverters
