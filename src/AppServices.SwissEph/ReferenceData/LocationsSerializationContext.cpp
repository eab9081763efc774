/*
 * Builds the JSON type information for the location list by handing MakeReferenceListTypeInfo a
 * name, a reader and a writer.
 */
#include "AppServices.SwissEph/ReferenceData/LocationsSerializationContext.h"

#include "AppServices.SwissEph/ReferenceData/ReferenceListJson.h"
#include "SwissEphemeris/JsonConverters/LocationJson.h"

namespace Lumo::AppServices::SwissEph::ReferenceData {

Infrastructure::JsonTypeInfo<LocationsSerializationContext::List> LocationsSerializationContext::ListTypeInfo() {
    using SwissEphemeris::JsonConverters::LocationJson;
    // The lambdas capture nothing, so they hold no reference to anything local after the return.
    return detail::MakeReferenceListTypeInfo<SwissEphemeris::Location>(
        "Location", [](const Json::json& j) { return LocationJson::Read(j); },
        [](const SwissEphemeris::Location& l) { return LocationJson::Write(l); });
}

} // namespace Lumo::AppServices::SwissEph::ReferenceData
