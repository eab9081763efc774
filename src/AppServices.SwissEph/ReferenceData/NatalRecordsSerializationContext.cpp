/*
 * Ties the shared list form to the natal-record converter: the list form deals with the array and
 * its null entries, the converter with one object at a time.
 */
#include "AppServices.SwissEph/ReferenceData/NatalRecordsSerializationContext.h"

#include "AppServices.SwissEph/ReferenceData/ReferenceListJson.h"
#include "SwissEphemeris/JsonConverters/LocationJson.h"

namespace Lumo::AppServices::SwissEph::ReferenceData {

Infrastructure::JsonTypeInfo<NatalRecordsSerializationContext::List> NatalRecordsSerializationContext::ListTypeInfo() {
    using SwissEphemeris::JsonConverters::NatalRecordJson;
    // The type name serves only the error text for a non-array document.
    return detail::MakeReferenceListTypeInfo<SwissEphemeris::NatalRecord>(
        "NatalRecord", [](const Json::json& j) { return NatalRecordJson::Read(j); },
        [](const SwissEphemeris::NatalRecord& r) { return NatalRecordJson::Write(r); });
}

} // namespace Lumo::AppServices::SwissEph::ReferenceData
