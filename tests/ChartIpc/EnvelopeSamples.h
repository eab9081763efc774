/*
 * Builds JSON request texts by joining strings: a location goes into the params, and the params go
 * into an envelope. Arguments are pasted in without escaping, so a caller must pass text that fits
 * the spot, or can break the JSON on purpose. The samples are `inline`, so several sources can
 * include them and share one object.
 */
#pragma once
// Chart request texts as another program writes them.
#include <string>

namespace ChartIpcTests {

inline const std::string LocationJson =
    R"({"Name":"Berlin","TimeZoneId":"Europe/Berlin","Latitude":52.52,"Longitude":13.405,"Height":112})";
inline const std::string NatalRecordJson =
    R"({"Name":"Ada","NatalDateTime":"1815-12-10T13:00:00","TimeZoneId":"Europe/London","LocationName":"London",)"
    R"("Latitude":51.5074,"Longitude":-0.1278,"Height":35})";

inline std::string MundaneParamsJson(const std::string& location = LocationJson) {
    return R"({"LocalDateTime":"2024-03-20T10:15:30","DateTimeUtc":null,"Location":)" + location +
           R"(,"ZodiacSystem":0,"CoordinateOrigin":0,"ReferencePlane":0})";
}

inline std::string TransitParamsJson() {
    return R"({"LocalDateTime":"2024-03-20T10:15:30","DateTimeUtc":"2024-03-20T09:15:30.000","Location":)" +
           LocationJson + R"(,"ZodiacSystem":1,"CoordinateOrigin":1,"ReferencePlane":1,"NatalRecord":)" +
           NatalRecordJson + R"(,"NatalDateTime":"1815-12-10T13:00:00"})";
}

// A usable mundane request; `head` is put before "Mundane" (a version member, a label, ...).
inline std::string MundaneEnvelope(const std::string& head = R"("SchemaVersion":1,)", const std::string& request = "") {
    // `head` has to bring its own closing comma and `request` a leading one: the head
    // `"RequestType":"second",` gives `{"RequestType":"second","Mundane":{...}}`, and an empty
    // head leaves the version out.
    return "{" + head + R"("Mundane":{"Params":)" + MundaneParamsJson() + request + "}}";
}

inline std::string TransitEnvelope(const std::string& requestType = "transit-now") {
    return R"({"SchemaVersion":1,"RequestType":")" + requestType + R"(","Transit":{"Params":)" + TransitParamsJson() +
           R"(,"Bodies":[{"Nbr":0,"Name":"Sun","ShortName":"Sun","BodyType":0}],"NatalBodies":null,)"
           R"("AspectAngles":[0,90,180],"ParallelAspectDisplay":2},"Mundane":null})";
}

} // namespace ChartIpcTests
