/*
 * Converts chart records to and from JSON trees, member by member. Parse checks the raw text and
 * builds the tree; the Read functions then check the kind of each value, fetch keys through Member
 * and build the records from the bottom up, with a set default for an absent key and a
 * JsonException for a value of the wrong kind. Keys that no reader asks for are ignored. The Write
 * functions mirror them with ordered_json, which keeps keys in the order they are assigned, so
 * statement order is key order in the file. They refuse non-finite numbers with ArgumentException.
 */
#include "ChartFiles/ChartFileJson.h"

#include "Library/EnumExtensions.h"
#include "SwissEphemeris/AmbiguousTimeResolution.h"
#include "SwissEphemeris/BodyTypeResolver.h"
#include "SwissEphemeris/JsonConverters/WallClockDateTimeJsonConverter.h"

#include <cctz/civil_time.h>
#include <cctz/time_zone.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace Orrivel::ChartFiles {

using Lumo::ArgumentException;
using Lumo::JsonException;
using namespace Lumo::SwissEphemeris;
using namespace Lumo::ChartContracts;
using json = ChartFileJson::json;
using ordered_json = ChartFileJson::ordered_json;

namespace {

// Shared by three failures: a value that is not a string, text that does not parse, and a time
// whose shift into the machine's zone leaves the supported years.
constexpr const char* NotADateTime = "The JSON value is not a date and time.";

std::string Kind(const json& value) {
    return value.type_name();
}

// Builds messages such as "Expected an integer for Nbr, found string." Because it never returns,
// callers can use it as the last branch of a check without returning a value after it.
[[noreturn]] void Wrong(const json& value, std::string_view what, std::string_view expected) {
    throw JsonException("Expected " + std::string(expected) + " for " + std::string(what) + ", found " + Kind(value) +
                        ".");
}

// Refuses nesting deeper than the limit before the parser builds anything, so a hostile file of a
// million brackets costs one pass over its bytes. Also refuses NUL bytes: the parser would take the
// first one for the end of the text and accept whatever follows it unread.
void PreScan(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') throw JsonException("The JSON text holds a NUL character.");
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string: in "a\"[" the bracket is still string content and is not counted. A
            // backslash at the very end just ends the loop.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The increment comes first, so exactly MaxDepth open levels pass and one more throws.
            if (++depth > ChartFileJson::MaxDepth)
                throw JsonException("The JSON text is nested deeper than " + std::to_string(ChartFileJson::MaxDepth) +
                                    " levels.");
        } else if (c == ']' || c == '}') {
            // A surplus closing bracket takes the count below zero; the parser rejects such text
            // afterwards.
            --depth;
        }
    }
}

// --- ISO 8601 date-time profile ---------------------------------------------------------------------

using JsonConverters::IsoDateTimeText;

IsoDateTimeText ReadIso(const json& value) {
    if (!value.is_string()) throw JsonException(NotADateTime);
    auto parsed = JsonConverters::WallClockDateTimeJsonConverter::TryParseIso(value.get_ref<const std::string&>());
    if (!parsed) throw JsonException(NotADateTime);
    return *parsed;
}

// The clock time of this machine's zone at the instant `clock` minus `offsetMinutes`.
WallClockDateTime ToMachineLocal(const WallClockDateTime& clock, int offsetMinutes) {
    // With 12:00 written at offset +120, the UTC instant is 10:00, and a machine five hours behind
    // UTC gets 05:00.
    const cctz::civil_second written(clock.Year(), clock.Month(), clock.Day(), clock.Hour(), clock.Minute(),
                                     clock.Second());
    // Civil-time arithmetic carries across days, months and years: 01:00 on 1 March less 120
    // minutes is 23:00 on the last day of February.
    const auto instant = cctz::convert(written - offsetMinutes * 60, cctz::utc_time_zone());
    const cctz::civil_second local = cctz::convert(instant, cctz::local_time_zone());
    // The shift can cross the first or last supported year. The test runs on the library's 64-bit
    // year, before the cast narrows it.
    if (local.year() < WallClockDateTime::MinYear || local.year() > WallClockDateTime::MaxYear)
        throw JsonException(NotADateTime);
    // civil_second stops at whole seconds, so the fraction is carried over from the input; neither
    // shift touches it.
    return WallClockDateTime(static_cast<std::int32_t>(local.year()), local.month(), local.day(), local.hour(),
                             local.minute(), local.second(), clock.SubsecondTicks());
}

// --- Members -----------------------------------------------------------------------------------------

template <class T, class Read> T MemberOr(const json& object, std::string_view name, T fallback, Read read) {
    // The fallback covers only an absent key. A key present with null goes to `read`, so each
    // reader decides on null: ReadText gives empty text, while ReadInt32 throws.
    const json* member = ChartFileJson::Member(object, name);
    return member ? read(*member) : fallback;
}

std::int32_t Int32Member(const json& object, std::string_view name, std::int32_t fallback) {
    return MemberOr(object, name, fallback, [&](const json& v) { return ChartFileJson::ReadInt32(v, name); });
}

double RealMember(const json& object, std::string_view name) {
    return MemberOr(object, name, 0.0, [&](const json& v) { return ChartFileJson::ReadReal(v, name); });
}

std::string TextMember(const json& object, std::string_view name) {
    return MemberOr(object, name, std::string(), [&](const json& v) { return ChartFileJson::ReadText(v, name); });
}

// A missing key gives the enumeration value 0, whether or not that value has a name.
template <class E> E EnumMember(const json& object, std::string_view name) {
    return MemberOr(object, name, E{}, [&](const json& v) { return ChartFileJson::ReadEnum<E>(v, name); });
}

// For times that follow the machine's zone: a numeric offset in the text is converted to it.
WallClockDateTime DateTimeMember(const json& object, std::string_view name) {
    return MemberOr(object, name, WallClockDateTime(), [](const json& v) { return ChartFileJson::ReadDateTime(v); });
}

// For natal times: the clock reading is taken as written and an offset is dropped, so opening the
// file in another zone does not move the birth time.
WallClockDateTime WallClockMember(const json& object, std::string_view name) {
    return MemberOr(object, name, WallClockDateTime(),
                    [](const json& v) { return ChartFileJson::ReadWallClockDateTime(v); });
}

std::optional<DateTimeUTC> UtcMember(const json& object, std::string_view name) {
    return MemberOr(object, name, std::optional<DateTimeUTC>(),
                    [](const json& v) { return ChartFileJson::ReadOptionalUtcMoment(v); });
}

std::shared_ptr<NatalRecord> NatalRecordMember(const json& object) {
    return MemberOr(object, "NatalRecord", std::shared_ptr<NatalRecord>(),
                    [](const json& v) { return ChartFileJson::ReadNatalRecord(v); });
}

// The six natal keys shared by the natal parameters and the three directed kinds.
NatalChartParams ReadNatalPart(const json& object) {
    // Arguments of a constructor call are evaluated in no fixed order, so when several keys are
    // bad, which one the exception names is not settled.
    return NatalChartParams(NatalRecordMember(object), WallClockMember(object, "NatalDateTime"),
                            EnumMember<ZodiacSystem>(object, "ZodiacSystem"),
                            EnumMember<CoordinateOrigin>(object, "CoordinateOrigin"),
                            EnumMember<ReferencePlane>(object, "ReferencePlane"), UtcMember(object, "DateTimeUtc"));
}

// TSettings is deduced from `zero`, the record used when the key is absent. A null under the key
// is not treated as absent: the settings readers require an object and throw.
template <class TSettings, class Read> TSettings SettingsMember(const json& object, Read read, TSettings zero) {
    const json* member = ChartFileJson::Member(object, "Settings");
    return member ? read(*member) : zero;
}

// Appends to an object already begun, so its place among the calls decides where the three keys
// appear. Works with any parameter type that has these accessors.
template <class Params> void WriteFrame(ordered_json& j, const Params& params) {
    j["ZodiacSystem"] = ChartFileJson::WriteEnum(params.ZodiacSystem());
    j["CoordinateOrigin"] = ChartFileJson::WriteEnum(params.CoordinateOrigin());
    j["ReferencePlane"] = ChartFileJson::WriteEnum(params.ReferencePlane());
}

// Writes the natal members flat, at the level where ReadNatalPart looks for them, not under a key
// of their own. A null record pointer becomes JSON null.
template <class Params> void WriteNatalHead(ordered_json& j, const Params& params) {
    j["NatalRecord"] = ChartFileJson::WriteNatalRecord(params.NatalRecord().get());
    j["NatalDateTime"] = ChartFileJson::WriteDateTime(params.NatalDateTime());
    j["DateTimeUtc"] = ChartFileJson::WriteOptionalUtcMoment(params.DateTimeUtc());
}

template <class T, class ReadItem>
std::optional<std::vector<T>> ReadList(const json& value, std::string_view what, ReadItem readItem) {
    // Null and [] stay distinct: null is an absent list, [] a present list with no elements. One
    // bad element throws and so refuses the whole list.
    if (value.is_null()) return std::nullopt;
    if (!value.is_array()) Wrong(value, what, "an array");
    std::vector<T> items;
    items.reserve(value.size());
    for (const auto& element : value)
        items.push_back(readItem(element));
    return items;
}

template <class T, class WriteItem>
ordered_json WriteList(const std::optional<std::vector<T>>& list, WriteItem writeItem) {
    // nullptr turns into JSON null, which ReadList reads back as an absent list.
    if (!list) return nullptr;
    ordered_json array = ordered_json::array();
    for (const auto& item : *list)
        array.push_back(writeItem(item));
    return array;
}

} // namespace

// --- Parsing and plain values ------------------------------------------------------------------------

json ChartFileJson::Parse(std::string_view text) {
    PreScan(text);
    // Parser errors are rethrown as JsonException with their text kept, so callers need not know
    // the JSON library's exception types.
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        throw JsonException(e.what());
    }
}

// Non-negative literals are stored as unsigned and also answer true to is_number_integer, so the
// unsigned test comes first. 2147483647 and -2147483648 pass; 2147483648 falls through to the
// range error at the end. Only range failures reach that throw, because Wrong does not return.
std::int32_t ChartFileJson::ReadInt32(const json& value, std::string_view what) {
    // Only numbers written as integers: 1.0 and 1e2 are floating-point literals to the parser.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return static_cast<std::int32_t>(u);
    } else if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(i);
    } else {
        Wrong(value, what, "an integer");
    }
    throw JsonException("The value for " + std::string(what) + " does not fit in a 32-bit integer.");
}

// Integers are accepted too, so 90 reads as 90.0.
double ChartFileJson::ReadReal(const json& value, std::string_view what) {
    if (!value.is_number()) Wrong(value, what, "a number");
    const double d = value.get<double>();
    if (!std::isfinite(d)) throw JsonException("The value for " + std::string(what) + " is not a finite number.");
    return d;
}

bool ChartFileJson::ReadBoolean(const json& value, std::string_view what) {
    if (!value.is_boolean()) Wrong(value, what, "true or false");
    return value.get<bool>();
}

// Null reads as empty text, so a text that was null is written back as "".
std::string ChartFileJson::ReadText(const json& value, std::string_view what) {
    if (value.is_null()) return std::string();
    if (!value.is_string()) Wrong(value, what, "a string");
    return value.get<std::string>();
}

// The JSON library would write NaN or infinity as null, and ReadReal would then refuse the file on
// opening. Throwing here stops the save instead.
ordered_json ChartFileJson::WriteReal(double value, std::string_view what) {
    if (!std::isfinite(value))
        throw ArgumentException("The value " +
                                    std::string(std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity")) +
                                    " of " + std::string(what) + " cannot be written as a JSON number.",
                                std::string(what));
    return value;
}

// Record readers call this before fetching members. Member finds nothing in a value that is not an
// object, so without the check a number or an array would pass as a record of defaults.
void ChartFileJson::RequireObject(const json& value, std::string_view type) {
    if (!value.is_object()) Wrong(value, type, "an object");
}

// Names match exactly, case included. The pointer leads into `object` and is valid only while that
// tree lives unchanged.
const json* ChartFileJson::Member(const json& object, std::string_view name) noexcept {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// --- Date-times --------------------------------------------------------------------------------------

WallClockDateTime ChartFileJson::ReadDateTime(const json& value) {
    const IsoDateTimeText parsed = ReadIso(value);
    // Text with no zone mark or a UTC mark keeps its clock reading; another offset is converted,
    // so the result then depends on the machine's zone.
    if (!parsed.HasMark || parsed.IsUtc) return parsed.Clock;
    return ToMachineLocal(parsed.Clock, parsed.OffsetMinutes);
}

// A time of 14:30 with offset +02:00 gives 14:30 whatever the machine's zone: the mark is parsed
// but not applied.
WallClockDateTime ChartFileJson::ReadWallClockDateTime(const json& value) {
    return ReadIso(value).Clock;
}

std::string ChartFileJson::DateTimeText(const WallClockDateTime& value) {
    return JsonConverters::WallClockDateTimeJsonConverter::ToText(value);
}

ordered_json ChartFileJson::WriteDateTime(const WallClockDateTime& value) {
    return DateTimeText(value);
}

DateTimeUTC ChartFileJson::ReadUtcMoment(const json& value) {
    // Stays empty for a value that is not a string, so the error for a number begins with: Could
    // not parse "".
    const std::string text = value.is_string() ? value.get<std::string>() : std::string();
    try {
        // Thrown inside the try so that a wrong kind ends in the same JsonException as unreadable
        // text, with this exception as its cause.
        if (!value.is_string()) throw Lumo::FormatException("A UTC moment is a JSON string.");
        return DateTimeUTC::Parse(text);
    } catch (const Lumo::Exception&) {
        // Format, overflow and range errors, and the ephemeris library refusing the date.
        throw JsonException("Could not parse \"" + text + "\" as a DateTimeUTC timestamp.", std::current_exception());
    }
}

std::optional<DateTimeUTC> ChartFileJson::ReadOptionalUtcMoment(const json& value) {
    if (value.is_null()) return std::nullopt;
    return ReadUtcMoment(value);
}

ordered_json ChartFileJson::WriteUtcMoment(const DateTimeUTC& value) {
    // The text form is built from the civil fields: a moment whose seconds are not finite has none.
    WriteReal(value.Seconds(), "DateTimeUtc");
    // Both calls serve only as finiteness checks; the JSON they return is dropped and the text
    // form is what gets written.
    WriteReal(value.JulianDayNbr(), "DateTimeUtc");
    return value.ToString();
}

ordered_json ChartFileJson::WriteOptionalUtcMoment(const std::optional<DateTimeUTC>& value) {
    if (!value) return nullptr;
    return WriteUtcMoment(*value);
}

// --- Records -----------------------------------------------------------------------------------------

Body ChartFileJson::ReadBody(const json& value) {
    RequireObject(value, "Body");
    Body body;
    body.Nbr = Int32Member(value, "Nbr", 0);
    body.Name = TextMember(value, "Name");
    body.ShortName = TextMember(value, "ShortName");
    // The stored type is only an input: the record gets what BodyTypeResolver returns for the body
    // number together with it.
    const auto storedType = static_cast<BodyType>(Int32Member(value, "BodyType", 0));
    body.BodyType = BodyTypeResolver::Resolve(body.Nbr, storedType);
    // Derived from the number on each read; WriteBody does not store it.
    body.GoesRetrograde = BodyTypeResolver::GoesRetrograde(body.Nbr);
    return body;
}

ordered_json ChartFileJson::WriteBody(const Body& body) {
    ordered_json j = ordered_json::object();
    j["Nbr"] = body.Nbr;
    j["Name"] = body.Name;
    j["ShortName"] = body.ShortName;
    j["BodyType"] = WriteEnum(body.BodyType);
    return j;
}

// An empty object gives a location with empty texts and zero coordinates; only null, or an absent
// key in the callers, gives no location.
std::shared_ptr<Location> ChartFileJson::ReadLocation(const json& value) {
    if (value.is_null()) return nullptr;
    RequireObject(value, "Location");
    return std::make_shared<Location>(TextMember(value, "Name"), TextMember(value, "TimeZoneId"),
                                      RealMember(value, "Latitude"), RealMember(value, "Longitude"),
                                      RealMember(value, "Height"));
}

ordered_json ChartFileJson::WriteLocation(const Location* location) {
    if (!location) return nullptr;
    ordered_json j = ordered_json::object();
    j["Name"] = location->Name();
    j["TimeZoneId"] = location->TimeZoneId();
    j["Latitude"] = WriteReal(location->Latitude(), "Latitude");
    j["Longitude"] = WriteReal(location->Longitude(), "Longitude");
    j["Height"] = WriteReal(location->Height(), "Height");
    return j;
}

std::shared_ptr<NatalRecord> ChartFileJson::ReadNatalRecord(const json& value) {
    if (value.is_null()) return nullptr;
    RequireObject(value, "NatalRecord");
    // An absent key means Default, which matches WriteNatalRecord leaving the key out for that
    // value.
    auto resolution = AmbiguousTimeResolution::Default;
    if (const json* member = Member(value, "AmbiguousTimeResolution")) {
        if (member->is_string()) {
            const auto& name = member->get_ref<const std::string&>();
            bool found = false;
            // A name must match a member exactly. An unknown name is refused because, unlike an
            // unknown number, it gives no value to keep.
            for (const auto& m : Lumo::Library::Enums::EnumExtensions::Members<AmbiguousTimeResolution>())
                if (m.Name == name) {
                    resolution = m.Value;
                    found = true;
                }
            if (!found)
                throw JsonException("\"" + name + "\" is not a member of AmbiguousTimeResolution.");
        } else {
            resolution = ReadEnum<AmbiguousTimeResolution>(*member, "AmbiguousTimeResolution");
        }
    }
    return std::make_shared<NatalRecord>(TextMember(value, "Name"), WallClockMember(value, "NatalDateTime"),
                                         TextMember(value, "TimeZoneId"), TextMember(value, "LocationName"),
                                         RealMember(value, "Latitude"), RealMember(value, "Longitude"),
                                         RealMember(value, "Height"), resolution);
}

ordered_json ChartFileJson::WriteNatalRecord(const NatalRecord* record) {
    if (!record) return nullptr;
    ordered_json j = ordered_json::object();
    j["Name"] = record->Name();
    j["NatalDateTime"] = WriteDateTime(record->NatalDateTime());
    j["TimeZoneId"] = record->TimeZoneId();
    j["LocationName"] = record->LocationName();
    j["Latitude"] = WriteReal(record->Latitude(), "Latitude");
    j["Longitude"] = WriteReal(record->Longitude(), "Longitude");
    j["Height"] = WriteReal(record->Height(), "Height");
    const auto resolution = record->AmbiguousTimeResolution();
    if (resolution != AmbiguousTimeResolution::Default) {
        // By name; a value without a member (read from a newer file as a number) keeps its number.
        if (Lumo::Library::Enums::EnumExtensions::IsDefined(resolution))
            j["AmbiguousTimeResolution"] = Lumo::Library::Enums::EnumExtensions::GetName(resolution);
        else
            j["AmbiguousTimeResolution"] = WriteEnum(resolution);
    }
    return j;
}

PrimaryDirectionSettings ChartFileJson::ReadPrimaryDirectionSettings(const json& value) {
    RequireObject(value, "PrimaryDirectionSettings");
    // Members are read into locals one at a time, so the first bad key in this order is the one
    // reported. An empty object gives zero for each setting.
    const auto method = EnumMember<DirectionMethod>(value, "Method");
    const auto frame = EnumMember<DirectionFrame>(value, "Frame");
    const auto latitudeMode = EnumMember<DirectionLatitudeMode>(value, "LatitudeMode");
    const auto converseDefinition = EnumMember<ConverseDefinition>(value, "ConverseDefinition");
    const auto key = EnumMember<DirectionKey>(value, "Key");
    const double userKeyRate = RealMember(value, "UserKeyRate");
    const auto yearReckoning = EnumMember<YearReckoning>(value, "YearReckoning");
    return PrimaryDirectionSettings(method, frame, latitudeMode, converseDefinition, key, userKeyRate, yearReckoning);
}

ordered_json ChartFileJson::WritePrimaryDirectionSettings(const PrimaryDirectionSettings& settings) {
    ordered_json j = ordered_json::object();
    j["Method"] = WriteEnum(settings.Method());
    j["Frame"] = WriteEnum(settings.Frame());
    j["LatitudeMode"] = WriteEnum(settings.LatitudeMode());
    j["ConverseDefinition"] = WriteEnum(settings.ConverseDefinition());
    j["Key"] = WriteEnum(settings.Key());
    // Written whatever Key holds, so it must be finite for every choice of Key.
    j["UserKeyRate"] = WriteReal(settings.UserKeyRate(), "UserKeyRate");
    j["YearReckoning"] = WriteEnum(settings.YearReckoning());
    return j;
}

SecondaryProgressionSettings ChartFileJson::ReadSecondaryProgressionSettings(const json& value) {
    RequireObject(value, "SecondaryProgressionSettings");
    const auto rate = EnumMember<SecondaryProgressionRate>(value, "Rate");
    // Read without regard to Rate, so the number survives a save and reopen whichever rate is
    // chosen.
    const double userRate = RealMember(value, "UserRate");
    const auto dayType = EnumMember<ProgressionDayType>(value, "DayType");
    const auto angleMethod = EnumMember<ProgressedAngleMethod>(value, "AngleMethod");
    const auto yearReckoning = EnumMember<YearReckoning>(value, "YearReckoning");
    return SecondaryProgressionSettings(rate, userRate, dayType, angleMethod, yearReckoning);
}

// Key names must match those in ReadSecondaryProgressionSettings: a misspelt one would not fail on
// reading but silently give zero.
ordered_json ChartFileJson::WriteSecondaryProgressionSettings(const SecondaryProgressionSettings& settings) {
    ordered_json j = ordered_json::object();
    j["Rate"] = WriteEnum(settings.Rate());
    j["UserRate"] = WriteReal(settings.UserRate(), "UserRate");
    j["DayType"] = WriteEnum(settings.DayType());
    j["AngleMethod"] = WriteEnum(settings.AngleMethod());
    j["YearReckoning"] = WriteEnum(settings.YearReckoning());
    return j;
}

// Differs from the progression settings in having ArcMultiple in place of AngleMethod. Rate has
// its own enumeration here, so its numbers are not interchangeable with the progression ones.
SolarArcDirectionSettings ChartFileJson::ReadSolarArcDirectionSettings(const json& value) {
    RequireObject(value, "SolarArcDirectionSettings");
    const auto rate = EnumMember<SolarArcRate>(value, "Rate");
    const double userRate = RealMember(value, "UserRate");
    const auto dayType = EnumMember<ProgressionDayType>(value, "DayType");
    const auto arcMultiple = EnumMember<ArcMultiple>(value, "ArcMultiple");
    const auto yearReckoning = EnumMember<YearReckoning>(value, "YearReckoning");
    return SolarArcDirectionSettings(rate, userRate, dayType, arcMultiple, yearReckoning);
}

ordered_json ChartFileJson::WriteSolarArcDirectionSettings(const SolarArcDirectionSettings& settings) {
    ordered_json j = ordered_json::object();
    j["Rate"] = WriteEnum(settings.Rate());
    j["UserRate"] = WriteReal(settings.UserRate(), "UserRate");
    j["DayType"] = WriteEnum(settings.DayType());
    j["ArcMultiple"] = WriteEnum(settings.ArcMultiple());
    j["YearReckoning"] = WriteEnum(settings.YearReckoning());
    return j;
}

DirectionTuple ChartFileJson::ReadDirectionTuple(const json& value) {
    RequireObject(value, "DirectionTuple");
    // Used for a body whose key is missing. It is built directly, so it gets DiurnalAngle without
    // going through BodyTypeResolver, unlike a body read from an empty object.
    Body empty;
    empty.Nbr = 0;
    empty.BodyType = BodyType::DiurnalAngle;
    const Body promissor = MemberOr(value, "Promissor", empty, [](const json& v) { return ReadBody(v); });
    const Body significator = MemberOr(value, "Significator", empty, [](const json& v) { return ReadBody(v); });
    const double aspect = RealMember(value, "Aspect");
    const auto mode = EnumMember<DirectionMode>(value, "Mode");
    // A direction without this key is taken as occurrence 1, not 0.
    const std::int32_t occurrence = Int32Member(value, "Occurrence", 1);
    return DirectionTuple(promissor, significator, aspect, mode, occurrence);
}

ordered_json ChartFileJson::WriteDirectionTuple(const DirectionTuple& direction) {
    ordered_json j = ordered_json::object();
    // Each direction carries both bodies in full, so reading it does not depend on the chart's
    // body lists.
    j["Promissor"] = WriteBody(direction.Promissor());
    j["Significator"] = WriteBody(direction.Significator());
    j["Aspect"] = WriteReal(direction.Aspect(), "Aspect");
    j["Mode"] = WriteEnum(direction.Mode());
    j["Occurrence"] = direction.Occurrence();
    return j;
}

// --- Parameter records -------------------------------------------------------------------------------

MundaneChartParams ChartFileJson::ReadMundaneChartParams(const json& value) {
    RequireObject(value, "MundaneChartParams");
    // LocalDateTime goes through the converting reader: a numeric offset in the text is applied
    // and the result expressed in the machine's zone.
    return MundaneChartParams(DateTimeMember(value, "LocalDateTime"),
                              MemberOr(value, "Location", std::shared_ptr<Location>(),
                                       [](const json& v) { return ReadLocation(v); }),
                              EnumMember<ZodiacSystem>(value, "ZodiacSystem"),
                              EnumMember<CoordinateOrigin>(value, "CoordinateOrigin"),
                              EnumMember<ReferencePlane>(value, "ReferencePlane"), UtcMember(value, "DateTimeUtc"));
}

ordered_json ChartFileJson::WriteMundaneChartParams(const MundaneChartParams& params) {
    ordered_json j = ordered_json::object();
    j["LocalDateTime"] = WriteDateTime(params.LocalDateTime());
    j["DateTimeUtc"] = WriteOptionalUtcMoment(params.DateTimeUtc());
    j["Location"] = WriteLocation(params.Location().get());
    WriteFrame(j, params);
    return j;
}

TransitChartParams ChartFileJson::ReadTransitChartParams(const json& value) {
    RequireObject(value, "TransitChartParams");
    // Two date rules meet here: LocalDateTime converts an offset to the machine's zone,
    // NatalDateTime keeps its clock reading.
    return TransitChartParams(DateTimeMember(value, "LocalDateTime"),
                              MemberOr(value, "Location", std::shared_ptr<Location>(),
                                       [](const json& v) { return ReadLocation(v); }),
                              EnumMember<ZodiacSystem>(value, "ZodiacSystem"),
                              EnumMember<CoordinateOrigin>(value, "CoordinateOrigin"),
                              EnumMember<ReferencePlane>(value, "ReferencePlane"), NatalRecordMember(value),
                              WallClockMember(value, "NatalDateTime"), UtcMember(value, "DateTimeUtc"));
}

ordered_json ChartFileJson::WriteTransitChartParams(const TransitChartParams& params) {
    ordered_json j = ordered_json::object();
    j["LocalDateTime"] = WriteDateTime(params.LocalDateTime());
    j["DateTimeUtc"] = WriteOptionalUtcMoment(params.DateTimeUtc());
    j["Location"] = WriteLocation(params.Location().get());
    WriteFrame(j, params);
    j["NatalRecord"] = WriteNatalRecord(params.NatalRecord().get());
    j["NatalDateTime"] = WriteDateTime(params.NatalDateTime());
    return j;
}

NatalChartParams ChartFileJson::ReadNatalChartParams(const json& value) {
    // Checked here because ReadNatalPart is shared and does not check the kind itself.
    RequireObject(value, "NatalChartParams");
    return ReadNatalPart(value);
}

ordered_json ChartFileJson::WriteNatalChartParams(const NatalChartParams& params) {
    ordered_json j = ordered_json::object();
    // WriteNatalHead also serves the three directed kinds, so a key renamed there changes all four
    // payloads and must be matched in ReadNatalPart.
    WriteNatalHead(j, params);
    WriteFrame(j, params);
    return j;
}

PrimaryDirectionsChartParams ChartFileJson::ReadPrimaryDirectionsChartParams(const json& value) {
    RequireObject(value, "PrimaryDirectionsChartParams");
    // A "Natal" key (the in-memory grouping of the natal members) is never looked at.
    auto natal = ReadNatalPart(value);
    // A missing Settings key gives each setting its zero value, not a default from the
    // application's chart settings.
    auto settings = SettingsMember(
        value, [](const json& v) { return ReadPrimaryDirectionSettings(v); },
        PrimaryDirectionSettings(DirectionMethod{}, DirectionFrame{}, DirectionLatitudeMode{}, ConverseDefinition{},
                                 DirectionKey{}, 0.0, YearReckoning{}));
    return PrimaryDirectionsChartParams(std::move(natal), std::move(settings));
}

ordered_json ChartFileJson::WritePrimaryDirectionsChartParams(const PrimaryDirectionsChartParams& params) {
    ordered_json j = ordered_json::object();
    WriteNatalHead(j, params);
    WriteFrame(j, params);
    j["Settings"] = WritePrimaryDirectionSettings(params.Settings());
    return j;
}

SecondaryProgressionsChartParams ChartFileJson::ReadSecondaryProgressionsChartParams(const json& value) {
    RequireObject(value, "SecondaryProgressionsChartParams");
    auto natal = ReadNatalPart(value);
    auto settings = SettingsMember(
        value, [](const json& v) { return ReadSecondaryProgressionSettings(v); },
        SecondaryProgressionSettings(SecondaryProgressionRate{}, 0.0, ProgressionDayType{}, ProgressedAngleMethod{},
                                     YearReckoning{}));
    // The progressed time follows the machine's zone when the text has an offset, whereas the
    // natal time read above does not.
    return SecondaryProgressionsChartParams(std::move(natal), std::move(settings),
                                            DateTimeMember(value, "ProgressedDateTime"),
                                            UtcMember(value, "ProgressedDateTimeUtc"));
}

ordered_json ChartFileJson::WriteSecondaryProgressionsChartParams(const SecondaryProgressionsChartParams& params) {
    ordered_json j = ordered_json::object();
    WriteNatalHead(j, params);
    j["ProgressedDateTime"] = WriteDateTime(params.ProgressedDateTime());
    j["ProgressedDateTimeUtc"] = WriteOptionalUtcMoment(params.ProgressedDateTimeUtc());
    WriteFrame(j, params);
    j["Settings"] = WriteSecondaryProgressionSettings(params.Settings());
    return j;
}

SolarArcDirectionsChartParams ChartFileJson::ReadSolarArcDirectionsChartParams(const json& value) {
    RequireObject(value, "SolarArcDirectionsChartParams");
    auto natal = ReadNatalPart(value);
    auto settings = SettingsMember(
        value, [](const json& v) { return ReadSolarArcDirectionSettings(v); },
        SolarArcDirectionSettings(SolarArcRate{}, 0.0, ProgressionDayType{}, ArcMultiple{}, YearReckoning{}));
    // `natal` and `settings` are moved from here, so they must not be used after this statement.
    return SolarArcDirectionsChartParams(std::move(natal), std::move(settings),
                                         DateTimeMember(value, "DirectedDateTime"),
                                         UtcMember(value, "DirectedDateTimeUtc"));
}

ordered_json ChartFileJson::WriteSolarArcDirectionsChartParams(const SolarArcDirectionsChartParams& params) {
    ordered_json j = ordered_json::object();
    WriteNatalHead(j, params);
    // The keys say Directed where the progression payload says Progressed, so neither reader would
    // find the other's date and would use the default instead.
    j["DirectedDateTime"] = WriteDateTime(params.DirectedDateTime());
    j["DirectedDateTimeUtc"] = WriteOptionalUtcMoment(params.DirectedDateTimeUtc());
    WriteFrame(j, params);
    j["Settings"] = WriteSolarArcDirectionSettings(params.Settings());
    return j;
}

// --- Lists -------------------------------------------------------------------------------------------

std::optional<std::vector<Body>> ChartFileJson::ReadBodyList(const json& value) {
    // Only a null value becomes an absent list. The fixed text names the list in errors, while an
    // element that is not an object is reported as Body.
    return ReadList<Body>(value, "a body list", [](const json& v) { return ReadBody(v); });
}

ordered_json ChartFileJson::WriteBodyList(const std::optional<std::vector<Body>>& list) {
    return WriteList(list, [](const Body& b) { return WriteBody(b); });
}

std::optional<std::vector<double>> ChartFileJson::ReadRealList(const json& value, std::string_view what) {
    // `what` names the list and its elements alike, so a text among the numbers is reported under
    // the list's name. Capturing by reference is enough, as the lambda is used only during this
    // call.
    return ReadList<double>(value, what, [&](const json& v) { return ReadReal(v, what); });
}

ordered_json ChartFileJson::WriteRealList(const std::optional<std::vector<double>>& list, std::string_view what) {
    // A single NaN or infinity stops the whole write.
    return WriteList(list, [&](double d) { return WriteReal(d, what); });
}

std::optional<std::vector<DirectionTuple>> ChartFileJson::ReadDirectionList(const json& value) {
    // An element of the wrong shape throws here and refuses the list, while well-formed but
    // unusable directions are left for ChartDocumentMapper to drop.
    return ReadList<DirectionTuple>(value, "Directions", [](const json& v) { return ReadDirectionTuple(v); });
}

ordered_json ChartFileJson::WriteDirectionList(const std::optional<std::vector<DirectionTuple>>& list) {
    return WriteList(list, [](const DirectionTuple& d) { return WriteDirectionTuple(d); });
}

} // namespace Orrivel::ChartFiles
