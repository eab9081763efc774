/*
 * Reads the JSON text of a chart request into a ChartRequestEnvelope and gives a verdict on it.
 * TryDeserialize parses the text, builds the envelope through the readers above it, and tests
 * version and shape before handing it out. When a reader throws JsonException, ReadSchemaVersion
 * parses the same text again to tell a newer sender from a malformed request. Null counts as
 * absent for the members, except for "SchemaVersion", which is read as an integer whenever its key
 * is there.
 */
#include "ChartIpc/ChartIpcSerializer.h"

#include "ChartFiles/ChartFileJson.h"
#include "Common/Exceptions.h"

#include <limits>

namespace Lumo::ChartIpc {

using Orrivel::ChartFiles::ChartFileJson;
using json = ChartFileJson::json;

namespace {

// The envelope is read with the chart files' strict reader. A byte-order mark is no JSON
// whitespace: a sender must not write one (the pipe carries UTF-8 without it).
json ParseEnvelopeText(std::string_view text) {
    // The mark is refused before the text reaches the JSON library, whose parser skips a leading
    // one. ReadSchemaVersion meets the same refusal and gives 0, whatever version the text names.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        throw JsonException("The chart request begins with a byte-order mark, which is not JSON.");
    return ChartFileJson::Parse(text);
}

// A present, non-null member; nullptr for absent or null.
const json* Present(const json& object, std::string_view name) {
    const json* member = ChartFileJson::Member(object, name);
    return member && !member->is_null() ? member : nullptr;
}

// Moves the list into shared read-only storage without copying its elements. No list becomes a
// null pointer and an empty list a pointer to an empty vector, so the two stay distinct.
template <class T> std::shared_ptr<const std::vector<T>> Shared(std::optional<std::vector<T>> list) {
    if (!list) return nullptr;
    return std::make_shared<const std::vector<T>>(std::move(*list));
}

// The type name serves only the error message. Absent and null are refused alike, and the result
// refers into the request's JSON tree, which must outlive it.
const json& RequireParams(const json& request, std::string_view type) {
    const json* params = Present(request, "Params");
    if (!params) throw JsonException("The " + std::string(type) + " has no \"Params\".");
    return *params;
}

BodyList BodiesMember(const json& request, std::string_view name) {
    const json* member = Present(request, name);
    return member ? Shared(ChartFileJson::ReadBodyList(*member)) : nullptr;
}

AngleList AnglesMember(const json& request) {
    const json* member = Present(request, "AspectAngles");
    return member ? Shared(ChartFileJson::ReadRealList(*member, "AspectAngles")) : nullptr;
}

std::optional<ChartContracts::ParallelAspectDisplay> ParallelMember(const json& request) {
    const json* member = Present(request, "ParallelAspectDisplay");
    // No value keeps "not stated" apart from the enumerator of value 0.
    if (!member) return std::nullopt;
    // Any integer: one that names no display is checked where the chart uses it.
    return ChartFileJson::ReadEnum<ChartContracts::ParallelAspectDisplay>(*member, "ParallelAspectDisplay");
}

OpenTransitChartRequest ReadTransitRequest(const json& value) {
    ChartFileJson::RequireObject(value, "OpenTransitChartRequest");
    // Both body lists have the same type, so exchanging them would compile unnoticed. The
    // evaluation order of constructor arguments in parentheses is unspecified, so with several bad
    // members it is not fixed which one is reported.
    return OpenTransitChartRequest(ChartFileJson::ReadTransitChartParams(RequireParams(value, "OpenTransitChartRequest")),
                                   BodiesMember(value, "Bodies"), BodiesMember(value, "NatalBodies"),
                                   AnglesMember(value), ParallelMember(value));
}

OpenMundaneChartRequest ReadMundaneRequest(const json& value) {
    ChartFileJson::RequireObject(value, "OpenMundaneChartRequest");
    // A mundane request has a single body list, and a "NatalBodies" key in it is not looked at.
    return OpenMundaneChartRequest(ChartFileJson::ReadMundaneChartParams(RequireParams(value, "OpenMundaneChartRequest")),
                                   BodiesMember(value, "Bodies"), AnglesMember(value), ParallelMember(value));
}

// An absent member takes its zero value: version 0, no label, no request.
ChartRequestEnvelope ReadEnvelope(const json& root) {
    ChartFileJson::RequireObject(root, "ChartRequestEnvelope");
    std::int32_t version = 0;
    if (const json* member = ChartFileJson::Member(root, "SchemaVersion"))
        version = ChartFileJson::ReadInt32(*member, "SchemaVersion");
    std::optional<std::string> requestType;
    // The label is carried along as text. It does not decide which request is read: the "Transit"
    // and "Mundane" keys do.
    if (const json* member = Present(root, "RequestType")) requestType = ChartFileJson::ReadText(*member, "RequestType");
    std::optional<OpenTransitChartRequest> transit;
    if (const json* member = Present(root, "Transit")) transit = ReadTransitRequest(*member);
    std::optional<OpenMundaneChartRequest> mundane;
    if (const json* member = Present(root, "Mundane")) mundane = ReadMundaneRequest(*member);
    return ChartRequestEnvelope(version, std::move(requestType), std::move(transit), std::move(mundane));
}

} // namespace

ChartRequestParseResult ChartIpcSerializer::TryDeserialize(std::string_view text,
                                                           std::optional<ChartRequestEnvelope>& envelope) {
    envelope.reset();
    std::optional<ChartRequestEnvelope> read;
    try {
        const json root = ParseEnvelopeText(text);
        // The literal null carries no envelope.
        if (root.is_null()) return ChartRequestParseResult::Invalid;
        read = ReadEnvelope(root);
    } catch (const JsonException&) {
        // A newer sender may write what this version cannot read; its version alone decides.
        return ReadSchemaVersion(text) > ChartRequestEnvelope::CurrentSchemaVersion ? ChartRequestParseResult::NewerSchema
                                                                                    : ChartRequestParseResult::Invalid;
    }
    // Before the shape test: a newer envelope is newer whatever it carries.
    if (read->SchemaVersion() > ChartRequestEnvelope::CurrentSchemaVersion) return ChartRequestParseResult::NewerSchema;
    // The two flags are equal when both requests are missing and also when both are present, so
    // this one test refuses both cases and lets exactly one request through.
    if (read->Transit().has_value() == read->Mundane().has_value()) return ChartRequestParseResult::Invalid;
    envelope = std::move(read);
    return ChartRequestParseResult::Success;
}

ChartRequestParseResult ChartIpcSerializer::TryDeserialize(const QString& text,
                                                           std::optional<ChartRequestEnvelope>& envelope) {
    // The view passed on only points into these bytes, so they need a named variable that lives
    // until the call returns.
    const QByteArray utf8 = text.toUtf8();
    return TryDeserialize(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), envelope);
}

std::int32_t ChartIpcSerializer::ReadSchemaVersion(std::string_view text) {
    try {
        const json root = ParseEnvelopeText(text);
        if (!root.is_object()) return 0;
        const json* version = ChartFileJson::Member(root, "SchemaVersion");
        if (!version) return 0;
        // The parser stores non-negative integers as unsigned, so ordinary versions come this way.
        // The range is tested in 64 bits before narrowing: 2147483648 gives 0 instead of wrapping
        // to a negative number.
        if (version->is_number_unsigned()) {
            const auto value = version->get<std::uint64_t>();
            return value <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                       ? static_cast<std::int32_t>(value)
                       : 0;
        }
        // is_number_integer holds for unsigned values too, so this test must come second.
        // Otherwise 18446744073709551615 would be converted to a signed -1 and pass the range
        // test.
        if (version->is_number_integer()) {
            const auto value = version->get<std::int64_t>();
            return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()
                       ? static_cast<std::int32_t>(value)
                       : 0;
        }
        // A version written as 2.0 or as the text "2" ends here and counts as none.
        return 0;
    } catch (const JsonException&) {
        return 0;
    }
}

} // namespace Lumo::ChartIpc
