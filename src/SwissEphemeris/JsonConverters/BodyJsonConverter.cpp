/*
 * Converts a body to and from a JSON object. Reading gathers the number, the texts and the stored
 * type first, and only then lets the resolver settle the type and the retrograde flag.
 */
#include "SwissEphemeris/JsonConverters/BodyJsonConverter.h"

#include "SwissEphemeris/BodyTypeResolver.h"
#include "SwissEphemeris/JsonConverters/JsonWriting.h"

namespace Lumo::SwissEphemeris::JsonConverters {

using Detail::ReadNullableString;

Body BodyJsonConverter::Read(const Json::json& value) {
    if (!value.is_object()) throw JsonException("Expected an object for Body, found " + Json::KindName(value) + ".");
    Body body;
    body.Nbr = 0;
    BodyType storedType = BodyType::DiurnalAngle; // a missing "BodyType" reads as 0
    if (const auto* nbr = Json::Find(value, "Nbr")) body.Nbr = Json::ReadInt32(*nbr, "Nbr");
    if (const auto* name = Json::Find(value, "Name")) body.Name = ReadNullableString(*name, "Name");
    if (const auto* shortName = Json::Find(value, "ShortName"))
        body.ShortName = ReadNullableString(*shortName, "ShortName");
    // The cast checks for no enum member, so a stored 99 reaches the resolver as it is.
    if (const auto* type = Json::Find(value, "BodyType"))
        storedType = static_cast<BodyType>(Json::ReadInt32(*type, "BodyType"));
    // Needs both values already read: the number decides, and the stored type is what an unknown
    // number falls back on.
    body.BodyType = BodyTypeResolver::Resolve(body.Nbr, storedType);
    body.GoesRetrograde = BodyTypeResolver::GoesRetrograde(body.Nbr);
    return body;
}

Json::ordered_json BodyJsonConverter::Write(const Body& body) {
    Json::ordered_json j = Json::ordered_json::object();
    j["Nbr"] = body.Nbr;
    j["Name"] = body.Name;
    j["ShortName"] = body.ShortName;
    // Written as a number because Read takes it with ReadInt32, which a member name would fail.
    j["BodyType"] = static_cast<std::int32_t>(body.BodyType);
    return j;
}

} // namespace Lumo::SwissEphemeris::JsonConverters
