/*
 * Turns a ChartDocument into JSON text and back, answering unreadable text with a verdict instead
 * of a parse exception. Writing goes through one template that asks each payload type which
 * members it has, while reading spells out the members of each kind by hand, so a member added on
 * one side must be added on the other. The readers throw on a wrong shape, and TryDeserialize
 * turns those exceptions into verdicts. It hands the document out only after the version and
 * payload-count tests have passed. No state is kept between calls.
 */
#include "ChartFiles/ChartFileSerializer.h"

#include "ChartFiles/ChartFileJson.h"
#include "Common/Exceptions.h"

#include <limits>
#include <type_traits>

namespace Orrivel::ChartFiles {

using json = ChartFileJson::json;
using ordered_json = ChartFileJson::ordered_json;
using Lumo::JsonException;
namespace Charts = ::Lumo::Controls::Charts;
namespace ChartContracts = ::Lumo::ChartContracts;
namespace SwissEphemeris = ::Lumo::SwissEphemeris;

namespace {

// --- Display state -------------------------------------------------------------------------------------

ordered_json WriteDisplay(const std::optional<ChartDisplayState>& display) {
    // An absent display state becomes null, which ReadDisplay turns back into an absent one, so
    // both states survive a round trip.
    if (!display) return nullptr;
    ordered_json j = ordered_json::object();
    j["Orientation"] = ChartFileJson::WriteEnum(display->Orientation());
    // A default-constructed ordered_json is JSON null, so the key stays in the file when no house
    // system is set. This is the one optional member of the display state.
    j["HouseSystem"] = display->HouseSystem() ? ChartFileJson::WriteEnum(*display->HouseSystem()) : ordered_json();
    j["CoordinateFormat"] = ChartFileJson::WriteEnum(display->CoordinateFormat());
    j["ShowBodyLatitude"] = display->ShowBodyLatitude();
    j["ShowChartInformation"] = display->ShowChartInformation();
    j["ParallelAspectDisplay"] = ChartFileJson::WriteEnum(display->ParallelAspectDisplay());
    j["TimeStepUnit"] = ChartFileJson::WriteEnum(display->TimeStepUnit());
    return j;
}

// Gives the value zero only when the key is absent. A key that is present with null still goes to
// ReadEnum, unlike "HouseSystem" in ReadDisplay, where null counts as no value.
template <class E> E EnumOrZero(const json& object, std::string_view name) {
    const json* member = ChartFileJson::Member(object, name);
    return member ? ChartFileJson::ReadEnum<E>(*member, name) : E{};
}

// Follows the rule of EnumOrZero: only an absent key reads as false, and a present value, null
// included, has to get past ReadBoolean.
bool BooleanOrFalse(const json& object, std::string_view name) {
    const json* member = ChartFileJson::Member(object, name);
    return member ? ChartFileJson::ReadBoolean(*member, name) : false;
}

std::optional<ChartDisplayState> ReadDisplay(const json& value) {
    if (value.is_null()) return std::nullopt;
    ChartFileJson::RequireObject(value, "ChartDisplayState");
    std::optional<SwissEphemeris::HouseSystem> houseSystem;
    // Absent and null both leave the house system empty rather than zero, so a file without one
    // stays distinct from a file that names the enumerator of value 0.
    if (const json* member = ChartFileJson::Member(value, "HouseSystem"); member && !member->is_null())
        houseSystem = ChartFileJson::ReadEnum<SwissEphemeris::HouseSystem>(*member, "HouseSystem");
    return ChartDisplayState(EnumOrZero<ChartContracts::ChartOrientation>(value, "Orientation"), houseSystem,
                             EnumOrZero<ChartContracts::CoordinateDisplayFormat>(value, "CoordinateFormat"),
                             BooleanOrFalse(value, "ShowBodyLatitude"), BooleanOrFalse(value, "ShowChartInformation"),
                             EnumOrZero<ChartContracts::ParallelAspectDisplay>(value, "ParallelAspectDisplay"),
                             EnumOrZero<Charts::TimeStepUnit>(value, "TimeStepUnit"));
}

// --- Payload members -----------------------------------------------------------------------------------

const json& RequireParams(const json& payload) {
    // "Params" is the one payload member without a default. An absent key and a null one get
    // different messages, but both throw JsonException and so end in TryDeserialize's version
    // check. The result is a reference to the parsed member, so the JSON tree must outlive its
    // use.
    const json* params = ChartFileJson::Member(payload, "Params");
    if (!params) throw JsonException("A chart payload lacks its \"Params\".");
    if (params->is_null()) throw JsonException("A chart payload's \"Params\" is null.");
    return *params;
}

// An absent key gives an empty optional, which is a different value from a list that is present
// with no entries. What a null value means is left to ReadBodyList.
ChartBodyList BodiesMember(const json& payload, std::string_view name) {
    const json* member = ChartFileJson::Member(payload, name);
    return member ? ChartFileJson::ReadBodyList(*member) : std::nullopt;
}

ChartAngleList AnglesMember(const json& payload) {
    const json* member = ChartFileJson::Member(payload, "AspectAngles");
    return member ? ChartFileJson::ReadRealList(*member, "AspectAngles") : std::nullopt;
}

std::optional<ChartDisplayState> DisplayMember(const json& payload) {
    const json* member = ChartFileJson::Member(payload, "Display");
    return member ? ReadDisplay(*member) : std::nullopt;
}

ChartDirectionList DirectionsMember(const json& payload) {
    const json* member = ChartFileJson::Member(payload, "Directions");
    return member ? ChartFileJson::ReadDirectionList(*member) : std::nullopt;
}

// Used by the three directed kinds. Null is tested here because ReadInt32 yields a plain integer
// and cannot say "none", whereas the list readers return an optional themselves.
std::optional<std::int32_t> MaxYearsMember(const json& payload) {
    const json* member = ChartFileJson::Member(payload, "MaxYears");
    if (!member || member->is_null()) return std::nullopt;
    return ChartFileJson::ReadInt32(*member, "MaxYears");
}

ordered_json WriteMaxYears(const std::optional<std::int32_t>& maxYears) {
    // The test is whether a value is held, not what it is: 0 is written as the number 0, and only
    // a missing value as null.
    return maxYears ? ordered_json(*maxYears) : ordered_json();
}

// --- Payloads ------------------------------------------------------------------------------------------

// Each kind's parameter record has its writer.
template <class Params> ordered_json WriteParams(const Params& p) {
    namespace CC = ::Lumo::ChartContracts;
    // The choice is made while compiling. The discarded branches are not instantiated, so the
    // writers of the other kinds need not accept this type.
    if constexpr (std::is_same_v<Params, CC::MundaneChartParams>) return ChartFileJson::WriteMundaneChartParams(p);
    else if constexpr (std::is_same_v<Params, CC::NatalChartParams>) return ChartFileJson::WriteNatalChartParams(p);
    else if constexpr (std::is_same_v<Params, CC::TransitChartParams>) return ChartFileJson::WriteTransitChartParams(p);
    else if constexpr (std::is_same_v<Params, CC::PrimaryDirectionsChartParams>)
        return ChartFileJson::WritePrimaryDirectionsChartParams(p);
    else if constexpr (std::is_same_v<Params, CC::SolarArcDirectionsChartParams>)
        return ChartFileJson::WriteSolarArcDirectionsChartParams(p);
    else {
        // The last kind is asserted rather than assumed, so a new parameter type without a branch
        // of its own stops the build with a clear cause.
        static_assert(std::is_same_v<Params, CC::SecondaryProgressionsChartParams>);
        return ChartFileJson::WriteSecondaryProgressionsChartParams(p);
    }
}

// One writer for the six payloads: the members a kind has, in the file's order. The second body list
// is the natal ring's ("NatalBodies") or the significators ("Significators"); the directed kinds add
// their directions and span of years.
template <class Payload> ordered_json WritePayload(const std::optional<Payload>& p) {
    if (!p) return nullptr;
    ordered_json j = ordered_json::object();
    j["Params"] = WriteParams(p->Params);
    j["Bodies"] = ChartFileJson::WriteBodyList(p->Bodies);
    // The requires test asks whether the payload type has the member, not whether it holds a
    // value. A transit payload gets a "NatalBodies" key even when that list is absent, a primary
    // directions payload gets "Significators" instead, and a natal payload gets neither.
    if constexpr (requires { p->NatalBodies; }) j["NatalBodies"] = ChartFileJson::WriteBodyList(p->NatalBodies);
    if constexpr (requires { p->Significators; }) j["Significators"] = ChartFileJson::WriteBodyList(p->Significators);
    j["AspectAngles"] = ChartFileJson::WriteRealList(p->AspectAngles, "AspectAngles");
    j["Display"] = WriteDisplay(p->Display);
    // Only Directions is tested, so a payload type that has it must have MaxYears too, or this
    // block does not compile.
    if constexpr (requires { p->Directions; }) {
        j["Directions"] = ChartFileJson::WriteDirectionList(p->Directions);
        j["MaxYears"] = WriteMaxYears(p->MaxYears);
    }
    return j;
}

// A payload key: absent or null means no payload of that kind.
template <class Read> auto ReadPayload(const json& document, std::string_view key, Read read) {
    using Payload = decltype(read(std::declval<const json&>()));
    const json* member = ChartFileJson::Member(document, key);
    // The return type is deduced, so this branch has to name the same optional type as the last
    // line. A bare std::nullopt would give two different return types and not compile.
    if (!member || member->is_null()) return std::optional<Payload>();
    ChartFileJson::RequireObject(*member, key);
    return std::optional<Payload>(read(*member));
}

// Reads every payload that is there without minding how many there are, and does not judge the
// version. TryDeserialize does both afterwards, so a newer file is read as far as these readers
// can follow it.
ChartDocument ReadDocument(const json& root) {
    ChartFileJson::RequireObject(root, "ChartDocument");
    ChartDocument document;
    const json* version = ChartFileJson::Member(root, "SchemaVersion");
    document.SchemaVersion = version ? ChartFileJson::ReadInt32(*version, "SchemaVersion") : 0;
    // Drops whatever chart type a fresh ChartDocument starts with, so an absent or null key reads
    // as none and not as that default.
    document.ChartType.reset();
    if (const json* chartType = ChartFileJson::Member(root, "ChartType"); chartType && !chartType->is_null()) {
        // Without this check, get<std::string>() on a number or an object would throw the JSON
        // library's own exception instead of the JsonException used by the readers.
        if (!chartType->is_string()) throw JsonException("Expected a string for ChartType.");
        document.ChartType = chartType->get<std::string>();
    }
    document.Mundane = ReadPayload(root, "Mundane", [](const json& p) {
        // The record is filled by position, so the order here must match its declaration. Braces
        // also fix the evaluation order from left to right: a payload without "Params" fails
        // before its lists are read.
        return SavedMundaneChart{ChartFileJson::ReadMundaneChartParams(RequireParams(p)), BodiesMember(p, "Bodies"),
                                 AnglesMember(p), DisplayMember(p)};
    });
    document.Natal = ReadPayload(root, "Natal", [](const json& p) {
        return SavedNatalChart{ChartFileJson::ReadNatalChartParams(RequireParams(p)), BodiesMember(p, "Bodies"),
                               AnglesMember(p), DisplayMember(p)};
    });
    document.Transit = ReadPayload(root, "Transit", [](const json& p) {
        // Bodies and NatalBodies have the same type and stand side by side, so swapping them would
        // compile and silently exchange the two rings.
        return SavedTransitChart{ChartFileJson::ReadTransitChartParams(RequireParams(p)), BodiesMember(p, "Bodies"),
                                 BodiesMember(p, "NatalBodies"), AnglesMember(p), DisplayMember(p)};
    });
    document.PrimaryDirections = ReadPayload(root, "PrimaryDirections", [](const json& p) {
        // The second list comes from "Significators", where the other two directed kinds read
        // "NatalBodies".
        return SavedPrimaryDirectionsChart{ChartFileJson::ReadPrimaryDirectionsChartParams(RequireParams(p)),
                                           BodiesMember(p, "Bodies"),
                                           BodiesMember(p, "Significators"),
                                           AnglesMember(p),
                                           DisplayMember(p),
                                           DirectionsMember(p),
                                           MaxYearsMember(p)};
    });
    document.SolarArcDirections = ReadPayload(root, "SolarArcDirections", [](const json& p) {
        return SavedSolarArcDirectionsChart{ChartFileJson::ReadSolarArcDirectionsChartParams(RequireParams(p)),
                                            BodiesMember(p, "Bodies"),
                                            BodiesMember(p, "NatalBodies"),
                                            AnglesMember(p),
                                            DisplayMember(p),
                                            DirectionsMember(p),
                                            MaxYearsMember(p)};
    });
    document.SecondaryProgressions = ReadPayload(root, "SecondaryProgressions", [](const json& p) {
        return SavedSecondaryProgressionsChart{
            ChartFileJson::ReadSecondaryProgressionsChartParams(RequireParams(p)),
            BodiesMember(p, "Bodies"),
            BodiesMember(p, "NatalBodies"),
            AnglesMember(p),
            DisplayMember(p),
            DirectionsMember(p),
            MaxYearsMember(p)};
    });
    return document;
}

} // namespace

// ordered_json keeps keys in the order they are inserted, so the order of these assignments is the
// order in the file. A document with no payload or with several is written as it stands, although
// TryDeserialize would answer Invalid for the result.
std::string ChartFileSerializer::Serialize(const ChartDocument& document) {
    ordered_json j = ordered_json::object();
    j["SchemaVersion"] = document.SchemaVersion;
    j["ChartType"] = document.ChartType ? ordered_json(*document.ChartType) : ordered_json();
    j["Mundane"] = WritePayload(document.Mundane);
    j["Natal"] = WritePayload(document.Natal);
    j["Transit"] = WritePayload(document.Transit);
    j["PrimaryDirections"] = WritePayload(document.PrimaryDirections);
    j["SolarArcDirections"] = WritePayload(document.SolarArcDirections);
    j["SecondaryProgressions"] = WritePayload(document.SecondaryProgressions);
    // Text that is not valid UTF-8 (a name pasted from elsewhere) is written with replacement
    // characters rather than failing the save.
    return j.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

ChartFileParseResult ChartFileSerializer::TryDeserialize(std::string_view text,
                                                         std::optional<ChartDocument>& document) {
    // Clearing first covers every early return and every exception that passes through, so a
    // caller that reuses its variable cannot take an old document for the new one.
    document.reset();
    std::optional<ChartDocument> read;
    try {
        const json root = ChartFileJson::Parse(text);
        if (root.is_null()) return ChartFileParseResult::Invalid; // the text "null": no document
        read = ReadDocument(root);
    } catch (const Lumo::ArgumentException&) {
        // A record refused one of its values.
        return ChartFileParseResult::Invalid;
    } catch (const JsonException&) {
        // The failed read left no version behind, so it is fetched from the text again. A newer
        // program may have changed the shape that these readers insist on: a misshapen file marked
        // 2 gives NewerSchema, while one marked 1, one without a version and one that is not JSON
        // at all give Invalid.
        return ReadSchemaVersion(text) > ChartDocument::CurrentSchemaVersion ? ChartFileParseResult::NewerSchema
                                                                              : ChartFileParseResult::Invalid;
    } catch (const json::exception&) {
        // The readers check every kind before converting; this only guards against one that slipped.
        return ReadSchemaVersion(text) > ChartDocument::CurrentSchemaVersion ? ChartFileParseResult::NewerSchema
                                                                              : ChartFileParseResult::Invalid;
    }
    // This must come before the payload count, because a newer file may keep its payload under a
    // key unknown here and would then count as having none. A lower version, such as the 0 of an
    // absent key, is not refused.
    if (read->SchemaVersion > ChartDocument::CurrentSchemaVersion) return ChartFileParseResult::NewerSchema;
    if (read->PayloadCount() != 1) return ChartFileParseResult::Invalid;
    document = std::move(read);
    return ChartFileParseResult::Success;
}

std::int32_t ChartFileSerializer::ReadSchemaVersion(std::string_view text) noexcept {
    // The function is noexcept, so nothing may leave this block: even running out of memory on
    // this second parse ends as version 0.
    try {
        const json root = ChartFileJson::Parse(text);
        if (!root.is_object()) return 0;
        const json* version = ChartFileJson::Member(root, "SchemaVersion");
        // is_number_integer holds for signed and unsigned integers but not for 2.0, so a version
        // written with a decimal point counts as none.
        if (!version || !version->is_number_integer()) return 0;
        return ChartFileJson::ReadInt32(*version, "SchemaVersion");
    } catch (...) {
        // Malformed text, or a version outside 32 bits: no version can be found.
        return 0;
    }
}

} // namespace Orrivel::ChartFiles
