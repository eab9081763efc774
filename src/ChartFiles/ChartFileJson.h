#pragma once
// The JSON forms of the values a chart file holds, and the strict reader that every chart file (and
// every chart request, whose nested values are stored exactly as in chart files) is read with.
//
// How to use:
//   - Parse the whole text with ChartFileJson::Parse. It refuses what a chart file may not contain:
//     comments, trailing commas, nesting deeper than 64 levels, invalid UTF-8, lone surrogate escapes,
//     numbers that overflow, trailing text. Member names are later matched exactly (case included).
//   - Read each value with the Read... function of its record, passing the member's value (or
//     nullptr when the member is absent, for the Read...Member helpers). Unknown members are simply
//     never looked at, so they are skipped with their whole value.
//   - Write each value with the Write... function; they produce nlohmann::ordered_json objects whose
//     members are in the file's order, ready to be placed into an enclosing object.
//
// Failures:
//   - a malformed value (wrong JSON kind, a string where a number belongs, a number with a fraction
//     or an exponent where an integer or enumeration belongs, an integer outside 32 bits, null for a
//     value that cannot be null, a date-time text the profile refuses) throws Lumo::JsonException;
//   - a record refusing one of its values (a direction's occurrence below 1, a user-defined rate
//     that is not positive) throws the record's own Lumo::ArgumentException (out of range);
//   - writing a NaN or an infinite real throws Lumo::ArgumentException before any text exists, since
//     JSON has no form for it (the library would silently write null, which no reader takes back).
//
// Enumerations are read as any 32-bit integer, named member or not: a file written by a later
// version with a new member still opens. Whoever uses such a value must check it before indexing a
// table or switching on it (Lumo::Library::Enums::EnumExtensions::IsDefined).
//
// Every function is a pure function of its arguments and may run on any thread.
#include "ChartContracts/DirectionTuple.h"
#include "ChartContracts/MundaneChartParams.h"
#include "ChartContracts/NatalChartParams.h"
#include "ChartContracts/PrimaryDirectionsChartParams.h"
#include "ChartContracts/SecondaryProgressionsChartParams.h"
#include "ChartContracts/SolarArcDirectionsChartParams.h"
#include "ChartContracts/TransitChartParams.h"
#include "Common/Exceptions.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/NatalRecord.h"
#include "SwissEphemeris/PrimaryDirectionSettings.h"
#include "SwissEphemeris/SecondaryProgressionSettings.h"
#include "SwissEphemeris/SolarArcDirectionSettings.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Orrivel::ChartFiles {

namespace SwissEphemeris = ::Lumo::SwissEphemeris;
namespace ChartContracts = ::Lumo::ChartContracts;

class ChartFileJson {
public:
    using json = nlohmann::json;
    using ordered_json = nlohmann::ordered_json;

    ChartFileJson() = delete;

    // The deepest nesting of arrays and objects a chart file may have (the top-level object is level 1).
    static constexpr int MaxDepth = 64;

    // Parses a whole text strictly (see above). Throws Lumo::JsonException with the reason.
    static json Parse(std::string_view text);

    // --- Plain values -----------------------------------------------------------------------------
    // A JSON number written without fraction or exponent, within the 32-bit range.
    static std::int32_t ReadInt32(const json& value, std::string_view what);
    // Any JSON number (the parser already refused numbers that overflow).
    static double ReadReal(const json& value, std::string_view what);
    static bool ReadBoolean(const json& value, std::string_view what);
    // A JSON string or null; null reads as empty text.
    static std::string ReadText(const json& value, std::string_view what);
    // Any 32-bit integer, member or not.
    template <class E> static E ReadEnum(const json& value, std::string_view what) {
        static_assert(std::is_same_v<std::underlying_type_t<E>, std::int32_t>);
        return static_cast<E>(ReadInt32(value, what));
    }
    template <class E> static ordered_json WriteEnum(E value) {
        return static_cast<std::int32_t>(value);
    }
    // The number, or an ArgumentException naming `what` when it is NaN or infinite.
    static ordered_json WriteReal(double value, std::string_view what);

    // Throws JsonException unless the value is an object; `type` names the record in the message.
    static void RequireObject(const json& value, std::string_view type);
    // The member `name` of an object, nullptr when absent (compared exactly, case included).
    static const json* Member(const json& object, std::string_view name) noexcept;

    // --- Date-times ---------------------------------------------------------------------------------
    // ISO 8601 date-time: "yyyy-MM-dd", optionally "THH:mm", ":ss" and a fraction, then optionally "Z"
    // or "+hh:mm"/"-hh:mm". "Z" keeps the clock time as written; an offset gives this machine's
    // local clock time of that instant. Written without offset, the fraction only when not zero
    // (trailing zeros dropped). Throws JsonException "The JSON value is not a date and time.".
    static SwissEphemeris::WallClockDateTime ReadDateTime(const json& value);
    // Wall-clock date-time (natal times): the same profile, but "Z" or an offset is dropped and the
    // clock time written before it is kept.
    static SwissEphemeris::WallClockDateTime ReadWallClockDateTime(const json& value);
    static ordered_json WriteDateTime(const SwissEphemeris::WallClockDateTime& value);
    // The text form shared by both, "2024-03-20T10:15:30.25".
    static std::string DateTimeText(const SwissEphemeris::WallClockDateTime& value);

    // UTC moment: the DateTimeUTC text form, "2024-03-20T03:06:21.000". Throws JsonException
    // 'Could not parse "<text>" as a DateTimeUTC timestamp.' for any other text, and for null.
    static SwissEphemeris::DateTimeUTC ReadUtcMoment(const json& value);
    // JSON null reads as absent.
    static std::optional<SwissEphemeris::DateTimeUTC> ReadOptionalUtcMoment(const json& value);
    static ordered_json WriteUtcMoment(const SwissEphemeris::DateTimeUTC& value);
    static ordered_json WriteOptionalUtcMoment(const std::optional<SwissEphemeris::DateTimeUTC>& value);

    // --- Records -------------------------------------------------------------------------------------
    // {"Nbr","Name","ShortName","BodyType"}. The type of every number the system knows and the
    // retrograde flag are derived from the number. Null or a non-object throws JsonException.
    static SwissEphemeris::Body ReadBody(const json& value);
    static ordered_json WriteBody(const SwissEphemeris::Body& body);

    // {"Name","TimeZoneId","Latitude","Longitude","Height"}; null reads as no location (nullptr), and
    // nullptr is written as null.
    static std::shared_ptr<SwissEphemeris::Location> ReadLocation(const json& value);
    static ordered_json WriteLocation(const SwissEphemeris::Location* location);

    // {"Name","NatalDateTime","TimeZoneId","LocationName","Latitude","Longitude","Height",
    // "AmbiguousTimeResolution"}; the last only when not Default, as the member name. It reads from
    // the member name (exact) or any integer. Null reads as no record (nullptr).
    static std::shared_ptr<SwissEphemeris::NatalRecord> ReadNatalRecord(const json& value);
    static ordered_json WriteNatalRecord(const SwissEphemeris::NatalRecord* record);

    // Technique settings; an absent member reads as 0. The record refuses a user rate that is not
    // positive when its rate or key is UserDefined (ArgumentOutOfRangeException).
    static SwissEphemeris::PrimaryDirectionSettings ReadPrimaryDirectionSettings(const json& value);
    static ordered_json WritePrimaryDirectionSettings(const SwissEphemeris::PrimaryDirectionSettings& settings);
    static SwissEphemeris::SecondaryProgressionSettings ReadSecondaryProgressionSettings(const json& value);
    static ordered_json WriteSecondaryProgressionSettings(const SwissEphemeris::SecondaryProgressionSettings& settings);
    static SwissEphemeris::SolarArcDirectionSettings ReadSolarArcDirectionSettings(const json& value);
    static ordered_json WriteSolarArcDirectionSettings(const SwissEphemeris::SolarArcDirectionSettings& settings);

    // {"Promissor","Significator","Aspect","Mode","Occurrence"}; an absent occurrence reads as 1, one
    // below 1 is refused by the record (ArgumentOutOfRangeException).
    static ChartContracts::DirectionTuple ReadDirectionTuple(const json& value);
    static ordered_json WriteDirectionTuple(const ChartContracts::DirectionTuple& direction);

    // The six parameter records. None may be null; every key may be absent.
    static ChartContracts::MundaneChartParams ReadMundaneChartParams(const json& value);
    static ordered_json WriteMundaneChartParams(const ChartContracts::MundaneChartParams& params);
    static ChartContracts::TransitChartParams ReadTransitChartParams(const json& value);
    static ordered_json WriteTransitChartParams(const ChartContracts::TransitChartParams& params);
    static ChartContracts::NatalChartParams ReadNatalChartParams(const json& value);
    static ordered_json WriteNatalChartParams(const ChartContracts::NatalChartParams& params);
    static ChartContracts::PrimaryDirectionsChartParams ReadPrimaryDirectionsChartParams(const json& value);
    static ordered_json WritePrimaryDirectionsChartParams(const ChartContracts::PrimaryDirectionsChartParams& params);
    static ChartContracts::SecondaryProgressionsChartParams ReadSecondaryProgressionsChartParams(const json& value);
    static ordered_json WriteSecondaryProgressionsChartParams(
        const ChartContracts::SecondaryProgressionsChartParams& params);
    static ChartContracts::SolarArcDirectionsChartParams ReadSolarArcDirectionsChartParams(const json& value);
    static ordered_json WriteSolarArcDirectionsChartParams(const ChartContracts::SolarArcDirectionsChartParams& params);

    // --- Lists (JSON null reads as absent; an element may not be null) ----------------------------------
    static std::optional<std::vector<SwissEphemeris::Body>> ReadBodyList(const json& value);
    static ordered_json WriteBodyList(const std::optional<std::vector<SwissEphemeris::Body>>& list);
    static std::optional<std::vector<double>> ReadRealList(const json& value, std::string_view what);
    static ordered_json WriteRealList(const std::optional<std::vector<double>>& list, std::string_view what);
    static std::optional<std::vector<ChartContracts::DirectionTuple>> ReadDirectionList(const json& value);
    static ordered_json WriteDirectionList(const std::optional<std::vector<ChartContracts::DirectionTuple>>& list);
};

} // namespace Orrivel::ChartFiles
