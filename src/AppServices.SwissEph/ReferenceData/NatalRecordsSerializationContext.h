#pragma once
// The file format of "NatalRecords.json": one JSON array of natal-record objects, written without
// any white space, non-ASCII characters as \u escapes; "AmbiguousTimeResolution" is written as its
// member name and left out when it is Default. A JSON null entry reads as a null pointer (the
// collection skips it); any other entry must be a natal-record object. Anything else makes the
// whole document malformed (JsonException or nlohmann::json::exception).
#include "Infrastructure/JsonTypeInfo.h"
#include "SwissEphemeris/NatalRecord.h"

#include <memory>
#include <vector>

namespace Lumo::AppServices::SwissEph::ReferenceData {

class NatalRecordsSerializationContext {
public:
    using List = std::vector<std::shared_ptr<SwissEphemeris::NatalRecord>>;
    NatalRecordsSerializationContext() = delete;
    static Infrastructure::JsonTypeInfo<List> ListTypeInfo();
};

} // namespace Lumo::AppServices::SwissEph::ReferenceData
