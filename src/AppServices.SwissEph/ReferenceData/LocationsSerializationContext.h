#pragma once
// The file format of "Locations.json": one JSON array of location objects, written without any
// white space, non-ASCII characters as \u escapes. A JSON null entry reads as a null pointer (the
// collection skips it); any other entry must be a location object. Anything else makes the whole
// document malformed (JsonException or nlohmann::json::exception).
#include "Infrastructure/JsonTypeInfo.h"
#include "SwissEphemeris/Location.h"

#include <memory>
#include <vector>

namespace Lumo::AppServices::SwissEph::ReferenceData {

class LocationsSerializationContext {
public:
    using List = std::vector<std::shared_ptr<SwissEphemeris::Location>>;
    LocationsSerializationContext() = delete;
    static Infrastructure::JsonTypeInfo<List> ListTypeInfo();
};

} // namespace Lumo::AppServices::SwissEph::ReferenceData
