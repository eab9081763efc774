// Chart files as text: the written form, the verdicts of the reader, and hostile input.
#include "ChartFiles/ChartFileFormat.h"
#include "ChartFiles/ChartFileSerializer.h"

#include "Library/EnumExtensions.h"
#include "SampleDocuments.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

using namespace ChartFilesTests;
using Orrivel::ChartFiles::ChartFileFormat;
using Orrivel::ChartFiles::ChartFileParseResult;
using Orrivel::ChartFiles::ChartFileSerializer;

// The directory comes from ORRIVEL_SOURCE_DIR, so the tests can run from a build directory.
// Without it the path is relative to the working directory, which must then be the source root.
std::filesystem::path GoldenDir() {
    const char* source = std::getenv("ORRIVEL_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests" / "ChartFiles" / "Golden";
}

// Binary mode keeps the bytes as they are on disk, which a byte-for-byte comparison needs. A file
// that cannot be opened gives an empty string rather than an error, so a missing golden file shows
// up as a failed comparison.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Besides returning the verdict, this checks the reader's contract on every call: the document is
// set on Success and left empty on the other verdicts. The check is not fatal, so the caller still
// gets the verdict to compare.
ChartFileParseResult Verdict(std::string_view text) {
    std::optional<ChartDocument> document;
    const auto result = ChartFileSerializer::TryDeserialize(text, document);
    EXPECT_EQ(document.has_value(), result == ChartFileParseResult::Success) << text;
    return result;
}

// Name does double duty: it is the stem of the golden file and the exact ChartType text expected
// after reading. Make builds a new document on each call, so one test's changes don't reach
// another.
struct Kind {
    const char* Name;
    ChartDocument (*Make)();
};

const Kind Kinds[] = {
    {"Mundane", MundaneDocument},
    {"Natal", NatalDocument},
    {"Transit", TransitDocument},
    {"PrimaryDirections", PrimaryDirectionsDocument},
    {"SolarArcDirections", SolarArcDirectionsDocument},
    {"SecondaryProgressions", SecondaryProgressionsDocument},
};

// ---- Writing -----------------------------------------------------------------------------------------

TEST(ChartFileSerializerWriting, EachKindMatchesItsGoldenFileByteForByte) {
    // The expectations are not fatal, so one run reports every kind that differs and leaves an
    // .actual.orrivel file for each in the working directory.
    for (const auto& kind : Kinds) {
        const std::string expected = ReadFile(GoldenDir() / (std::string(kind.Name) + ".orrivel"));
        const std::string actual = ChartFileSerializer::Serialize(kind.Make());
        EXPECT_EQ(actual, expected) << kind.Name;
        if (actual != expected) {
            // Left beside the test for comparison when the form changes on purpose.
            std::ofstream(std::string(kind.Name) + ".actual.orrivel", std::ios::binary) << actual;
        }
    }
}

TEST(ChartFileSerializerWriting, NatalDocumentHasTheDocumentKeysInOrderAndOnlyItsPayload) {
    const std::string text = ChartFileSerializer::Serialize(NatalDocument());
    // ordered_json keeps the keys in file order. Plain nlohmann::json sorts them by name, which
    // would hide a change of order.
    const auto j = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"SchemaVersion", "ChartType", "Mundane", "Natal", "Transit",
                                              "PrimaryDirections", "SolarArcDirections", "SecondaryProgressions"}));
    EXPECT_EQ(j["SchemaVersion"], 1);
    EXPECT_EQ(j["ChartType"], "Natal");
    // The payloads of the other kinds are written as explicit nulls, not left out, so the top
    // level has the same eight keys whatever the chart type.
    for (const char* other : {"Mundane", "Transit", "PrimaryDirections", "SolarArcDirections", "SecondaryProgressions"})
        EXPECT_TRUE(j[other].is_null()) << other;
    std::vector<std::string> payloadKeys;
    for (auto it = j["Natal"].begin(); it != j["Natal"].end(); ++it)
        payloadKeys.push_back(it.key());
    EXPECT_EQ(payloadKeys, (std::vector<std::string>{"Params", "Bodies", "AspectAngles", "Display"}));
    std::vector<std::string> displayKeys;
    for (auto it = j["Natal"]["Display"].begin(); it != j["Natal"]["Display"].end(); ++it)
        displayKeys.push_back(it.key());
    EXPECT_EQ(displayKeys, (std::vector<std::string>{"Orientation", "HouseSystem", "CoordinateFormat",
                                                     "ShowBodyLatitude", "ShowChartInformation",
                                                     "ParallelAspectDisplay", "TimeStepUnit"}));
    // Lines end in a bare \n on every platform. The prefix checked next is 22 bytes long: the
    // brace, the newline, two spaces of indent, the 15 bytes of the quoted key, the colon, a space
    // and the digit.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.substr(0, 22), "{\n  \"SchemaVersion\": 1");
    EXPECT_NE(text.find("\n  \"Natal\": {\n    \"Params\": {\n      \"NatalRecord\": {\n"), std::string::npos);
    // There is no newline after the closing brace. The truncation test relies on this, since a
    // file cut just before a final newline would still be complete.
    EXPECT_EQ(text.back(), '}');
}

TEST(ChartFileSerializerWriting, AbsentMembersAreWrittenAsNull) {
    ChartDocument document = NatalDocument();
    document.Natal->Bodies.reset();
    document.Natal->Display.reset();
    const auto j = nlohmann::json::parse(ChartFileSerializer::Serialize(document));
    // This has to come first and be fatal: j is const, and operator[] on a const nlohmann object
    // has undefined behaviour for a missing key. It also tells a key written as null from a key
    // left out.
    ASSERT_TRUE(j["Natal"].contains("Bodies"));
    EXPECT_TRUE(j["Natal"]["Bodies"].is_null());
    EXPECT_TRUE(j["Natal"]["Display"].is_null());
    EXPECT_TRUE(j["Natal"]["Params"]["DateTimeUtc"].is_null());
    // The mundane sample has a Display without a house system, so this covers an absent member
    // inside an object that is present.
    const auto mundane = nlohmann::json::parse(ChartFileSerializer::Serialize(MundaneDocument()));
    EXPECT_TRUE(mundane["Mundane"]["Display"]["HouseSystem"].is_null());
}

// JSON has no form for NaN or infinity, so the writer has to refuse them. The three cases put the
// bad value at different depths and in different kinds: in a plain list of reals, in a coordinate
// inside Params, and in a tuple inside a list.
TEST(ChartFileSerializerWriting, NonFiniteRealsFailBeforeAnyText) {
    auto withAngle = NatalDocument();
    withAngle.Natal->AspectAngles = std::vector<double>{0.0, std::nan("")};
    EXPECT_THROW(ChartFileSerializer::Serialize(withAngle), Lumo::ArgumentException);

    auto withLatitude = MundaneDocument();
    // The setter takes infinity without complaint, so the check must happen while serializing.
    withLatitude.Mundane->Params.Location()->SetLatitude(std::numeric_limits<double>::infinity());
    EXPECT_THROW(ChartFileSerializer::Serialize(withLatitude), Lumo::ArgumentException);

    auto withDirection = PrimaryDirectionsDocument();
    withDirection.PrimaryDirections->Directions->push_back(
        DirectionTuple(MakeBody(4, "Mars", "Mar"), MakeBody(0, "Sun", "Sun"), -std::numeric_limits<double>::infinity(),
                       DirectionMode::Direct));
    EXPECT_THROW(ChartFileSerializer::Serialize(withDirection), Lumo::ArgumentException);
}

TEST(ChartFileSerializerWriting, EveryKindReadsBackToTheSameValues) {
    for (const auto& kind : Kinds) {
        const ChartDocument original = kind.Make();
        const std::string text = ChartFileSerializer::Serialize(original);
        std::optional<ChartDocument> read;
        // Fatal, because the lines below dereference the document that was read.
        ASSERT_EQ(ChartFileSerializer::TryDeserialize(text, read), ChartFileParseResult::Success) << kind.Name;
        // Places and natal records are compared by identity, so the values are compared by their
        // text forms and by the file they write again.
        EXPECT_EQ(read->ToString(), original.ToString()) << kind.Name;
        // Writing the read document again must give the same bytes. This catches a lost or altered
        // member even where the text form shows only a list's type, such as List<Body>.
        EXPECT_EQ(ChartFileSerializer::Serialize(*read), text) << kind.Name;
        EXPECT_EQ(read->ChartType, std::optional<std::string>(kind.Name));
    }
    std::optional<ChartDocument> read;
    ChartFileSerializer::TryDeserialize(ChartFileSerializer::Serialize(PrimaryDirectionsDocument()), read);
    // The text form does not show list contents, so directions, display and settings are compared
    // here by value against freshly built ones. The natal record has only identity comparison, so
    // one of its fields is checked instead.
    EXPECT_EQ(read->PrimaryDirections->Directions, Directions());
    EXPECT_EQ(read->PrimaryDirections->Display, Display(TimeStepUnit::Years));
    EXPECT_EQ(read->PrimaryDirections->MaxYears, 90);
    EXPECT_EQ(read->PrimaryDirections->Params.Settings(), PrimaryDirectionsDocument().PrimaryDirections->Params.Settings());
    EXPECT_EQ(read->PrimaryDirections->Params.NatalRecord()->AmbiguousTimeResolution(), AmbiguousTimeResolution::Later);
}

TEST(ChartFileSerializerWriting, DocumentTextFormNamesEachMemberInOrder) {
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with this prefix. An absent member prints as nothing after its equals sign.
    const std::string text = PrimaryDirectionsDocument().ToString();
    EXPECT_EQ(text.rfind("ChartDocument { SchemaVersion = 1, ChartType = PrimaryDirections, Mundane = , Natal = , "
                         "Transit = , PrimaryDirections = SavedPrimaryDirectionsChart { Params = "
                         "PrimaryDirectionsChartParams { ",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find(", Bodies = List<Body>, Significators = List<Body>, AspectAngles = List<Double>, Display = "
                        "ChartDisplayState { Orientation = Zodiac, HouseSystem = Placidus, "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Directions = List<DirectionTuple>, MaxYears = 90 }, SolarArcDirections = , "
                        "SecondaryProgressions =  }"),
              std::string::npos)
        << text;
    // When the last member is absent, two spaces stand before the brace: one belongs to the equals
    // sign and one to the closing brace.
    auto absent = NatalDocument();
    absent.Natal->Bodies.reset();
    absent.Natal->Display.reset();
    EXPECT_NE(absent.ToString().find("Bodies = , AspectAngles = List<Double>, Display =  }"), std::string::npos);
}

// ---- Reading: the verdicts ---------------------------------------------------------------------------

constexpr const char* NatalPayload = R"({"Params":{"NatalDateTime":"2000-01-01T12:00:00"}})";

// Joins two key lists into one object, with a comma only when both have text. Doc("", natal) gives
// just the Natal key and Doc("\"SchemaVersion\":2", "") gives {"SchemaVersion":2}; a stray comma
// would turn either case into a syntax error.
std::string Doc(const std::string& head, const std::string& payloads) {
    return "{" + head + (head.empty() || payloads.empty() ? "" : ",") + payloads + "}";
}

TEST(ChartFileSerializerReading, VerdictTable) {
    const std::string natal = std::string("\"Natal\":") + NatalPayload;
    const std::string mundane = R"("Mundane":{"Params":{}})";
    // A version of 1 or less, or none, is read as the current form, which needs exactly one
    // payload that is not null and has Params. Unknown keys are ignored and key names are
    // case-sensitive, so "schemaVersion":2 counts as unknown and the file succeeds. ChartType must
    // be a string but is not matched against the payload: "Transit" over a natal payload is a
    // Success.
    struct Case {
        std::string Text;
        ChartFileParseResult Expected;
    };
    // A version above 1 outranks faults in the payload's shape: none, two, no Params, or a number
    // where a list belongs all give NewerSchema. It does not outrank broken JSON, so truncation, a
    // trailing comma or a comment stays Invalid. The version itself must be written as an integer,
    // which rules out "2", 2.5 and even 2.0; 9223372036854775808 is one more than a signed 64-bit
    // integer holds. Enum members are read from numbers, so Orientation 7 passes and the name
    // "Zodiac" does not.
    const Case cases[] = {
        {Doc("\"SchemaVersion\":1", natal), ChartFileParseResult::Success},
        {Doc("\"SchemaVersion\":0", natal), ChartFileParseResult::Success},
        {Doc("\"SchemaVersion\":-5", natal), ChartFileParseResult::Success},
        {Doc("", natal), ChartFileParseResult::Success},
        {Doc("\"SchemaVersion\":1,\"ChartType\":\"Transit\"", natal), ChartFileParseResult::Success},
        {Doc("\"schemaVersion\":2", natal), ChartFileParseResult::Success},
        {Doc("\"SchemaVersion\":1,\"Comment\":\"x\"", natal), ChartFileParseResult::Success},
        {Doc("\"SchemaVersion\":1,\"Transit\":null", natal), ChartFileParseResult::Success},
        {Doc("\"SchemaVersion\":2", ""), ChartFileParseResult::NewerSchema},
        {Doc("\"SchemaVersion\":2", natal), ChartFileParseResult::NewerSchema},
        {Doc("\"SchemaVersion\":2", natal + "," + mundane), ChartFileParseResult::NewerSchema},
        {Doc("\"SchemaVersion\":2", R"("Natal":{"Bodies":[]})"), ChartFileParseResult::NewerSchema},
        {Doc("\"SchemaVersion\":3", R"("Natal":{"Params":{},"Bodies":5})"), ChartFileParseResult::NewerSchema},
        {Doc("\"SchemaVersion\":1", R"("Natal":{"Bodies":[]})"), ChartFileParseResult::Invalid},
        {Doc("\"SchemaVersion\":1", R"("Natal":{"Params":null})"), ChartFileParseResult::Invalid},
        {Doc("\"SchemaVersion\":1", ""), ChartFileParseResult::Invalid},
        {Doc("\"SchemaVersion\":1", natal + "," + mundane), ChartFileParseResult::Invalid},
        {Doc("\"SchemaVersion\":\"2\"", natal), ChartFileParseResult::Invalid},
        {Doc("\"SchemaVersion\":2.5", natal), ChartFileParseResult::Invalid},
        {Doc("\"SchemaVersion\":2.0", natal), ChartFileParseResult::Invalid},
        {Doc("\"SchemaVersion\":9223372036854775808", natal), ChartFileParseResult::Invalid},
        {Doc("\"SchemaVersion\":1,\"ChartType\":5", natal), ChartFileParseResult::Invalid},
        {"{\"SchemaVersion\": 2, \"Natal\": {\"Params\": {", ChartFileParseResult::Invalid},
        {"{\"SchemaVersion\": 2, \"Natal\": null,}", ChartFileParseResult::Invalid},
        {"{\"SchemaVersion\": 2 /* newer */}", ChartFileParseResult::Invalid},
        {Doc("\"SchemaVersion\":1", R"("Natal":{"Params":{},"Display":{"Orientation":"Zodiac"}})"),
         ChartFileParseResult::Invalid},
        {Doc("\"SchemaVersion\":1", R"("Natal":{"Params":{},"Display":{"Orientation":7}})"),
         ChartFileParseResult::Success},
        {Doc("\"SchemaVersion\":1", R"("PrimaryDirections":{"Params":{},"Directions":[{"Occurrence":0}]})"),
         ChartFileParseResult::Invalid},
        // A refused value is an argument error: the file is invalid even when it names a newer version.
        {Doc("\"SchemaVersion\":2", R"("PrimaryDirections":{"Params":{},"Directions":[{"Occurrence":0}]})"),
         ChartFileParseResult::Invalid},
        {Doc("\"SchemaVersion\":1", R"("SecondaryProgressions":{"Params":{"Settings":{"Rate":3}}})"),
         ChartFileParseResult::Invalid},
        {"null", ChartFileParseResult::Invalid},
        {"", ChartFileParseResult::Invalid},
        {"[]", ChartFileParseResult::Invalid},
        {"[{\"SchemaVersion\":2}]", ChartFileParseResult::Invalid},
        {"\"SchemaVersion\"", ChartFileParseResult::Invalid},
        {"not json", ChartFileParseResult::Invalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Verdict(c.Text), c.Expected) << c.Text;
}

TEST(ChartFileSerializerReading, AbsentKeysTakeTheirZeroValues) {
    std::optional<ChartDocument> document;
    // ASSERT guards the dereferences below. The smallest readable file is one payload with Params;
    // everything else may be left out.
    ASSERT_EQ(ChartFileSerializer::TryDeserialize(std::string("{\"Natal\":") + NatalPayload + "}", document),
              ChartFileParseResult::Success);
    EXPECT_EQ(document->SchemaVersion, 0);
    EXPECT_FALSE(document->ChartType.has_value());
    EXPECT_FALSE(document->Natal->Bodies.has_value());
    EXPECT_FALSE(document->Natal->AspectAngles.has_value());
    EXPECT_FALSE(document->Natal->Display.has_value());

    ASSERT_EQ(ChartFileSerializer::TryDeserialize(
                  R"({"PrimaryDirections":{"Params":{},"Display":{"HouseSystem":null}}})", document),
              ChartFileParseResult::Success);
    // An absent optional number stays empty and does not become 0, so callers can tell "not given"
    // from a real zero.
    EXPECT_FALSE(document->PrimaryDirections->MaxYears.has_value());
    EXPECT_FALSE(document->PrimaryDirections->Directions.has_value());
    // An absent Display stays empty, but one that is present with keys missing is filled with zero
    // values: the first enumerators, false, and no house system. This is the whole object expected
    // from {"HouseSystem":null}.
    const ChartDisplayState zero(ChartOrientation::Horizon, std::nullopt, CoordinateDisplayFormat::SignCoordinates,
                                 false, false, ParallelAspectDisplay::None, TimeStepUnit::Seconds);
    EXPECT_EQ(document->PrimaryDirections->Display, zero);

    ASSERT_EQ(ChartFileSerializer::TryDeserialize(
                  R"({"Natal":{"Params":{},"Display":{"Orientation":7,"HouseSystem":90,"TimeStepUnit":-1}}})",
                  document),
              ChartFileParseResult::Success);
    // Numbers that match no enumerator are kept as they are, not clamped or replaced, so code that
    // switches on these enums must cope with unknown values.
    EXPECT_EQ(document->Natal->Display->Orientation(), static_cast<ChartOrientation>(7));
    EXPECT_EQ(document->Natal->Display->HouseSystem(), static_cast<HouseSystem>(90));
}

// The probe looks only at the version, so it answers 7 even when "Natal":5 could not be read as a
// chart. It still needs well-formed JSON with an object at the top and the exact key there: a
// trailing comma, a nested key or an enclosing array gives 0. 2147483648, one past the 32-bit
// maximum, also gives 0 and does not wrap to a negative number. A result of 0 therefore doesn't
// tell a missing version from unreadable text.
TEST(ChartFileSerializerReading, SchemaVersionProbe) {
    struct Case {
        const char* Text;
        std::int32_t Expected;
    };
    const Case cases[] = {
        {R"({"SchemaVersion":7,"Natal":5})", 7},
        {R"({"SchemaVersion":-2})", -2},
        {R"({"SchemaVersion":2.0})", 0},
        {R"({"SchemaVersion":"2"})", 0},
        {R"({"SchemaVersion":2147483648})", 0},
        {R"({"schemaversion":2})", 0},
        {R"({"Inner":{"SchemaVersion":2}})", 0},
        {R"([{"SchemaVersion":2}])", 0},
        {R"({"SchemaVersion":2,})", 0},
        {"", 0},
        {"null", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChartFileSerializer::ReadSchemaVersion(c.Text), c.Expected) << c.Text;
}

TEST(ChartFileSerializerReading, FileTypeDescriptor) {
    const auto& fileType = ChartFileFormat::FileType();
    EXPECT_EQ(fileType.Name, "Orrivel Chart Files");
    EXPECT_EQ(fileType.Patterns, std::vector<std::string>{"*.orrivel"});
    EXPECT_EQ(fileType.MimeTypes, std::vector<std::string>{"application/json"});
    // Both calls must return the same object, so callers may keep the reference and compare by
    // address.
    EXPECT_EQ(&fileType, &ChartFileFormat::FileType());
    EXPECT_EQ(Lumo::Library::Enums::EnumExtensions::GetName(ChartFileParseResult::NewerSchema), "NewerSchema");
}

// ---- Hostile input -------------------------------------------------------------------------------------

// Every Success must be written again and read again as Success. The text settles after one
// rewrite: a body whose key was absent in the file is the empty body of type 0, while the same body
// written out reads back with the type its number 0 fixes (a planet); the bodies are equal, being
// compared by number.
void ExpectStableWhenRead(std::string_view text) {
    std::optional<ChartDocument> document;
    const auto verdict = ChartFileSerializer::TryDeserialize(text, document);
    // Catches a result outside the three enumerators. A failed ASSERT in this helper leaves only
    // the helper, so a calling loop has to test for it itself.
    ASSERT_TRUE(verdict == ChartFileParseResult::Success || verdict == ChartFileParseResult::Invalid ||
                verdict == ChartFileParseResult::NewerSchema);
    if (verdict != ChartFileParseResult::Success) return;
    const std::string written = ChartFileSerializer::Serialize(*document);
    std::optional<ChartDocument> again;
    ASSERT_EQ(ChartFileSerializer::TryDeserialize(written, again), ChartFileParseResult::Success) << written;
    // The first rewrite is compared by text form only, because its bytes may still differ from the
    // second. From the second on, the bytes must no longer change.
    EXPECT_EQ(again->ToString(), document->ToString());
    const std::string rewritten = ChartFileSerializer::Serialize(*again);
    std::optional<ChartDocument> third;
    ASSERT_EQ(ChartFileSerializer::TryDeserialize(rewritten, third), ChartFileParseResult::Success) << rewritten;
    EXPECT_EQ(ChartFileSerializer::Serialize(*third), rewritten);
}

// Works because the text ends in the brace that closes the outermost object, so every shorter
// prefix, down to the empty one, is incomplete. The failing length is printed, and the first
// failure stops the loop.
TEST(ChartFileSerializerHostileInput, EveryTruncationIsInvalid) {
    const std::string text = ChartFileSerializer::Serialize(PrimaryDirectionsDocument());
    for (std::size_t length = 0; length < text.size(); ++length)
        ASSERT_EQ(Verdict(std::string_view(text).substr(0, length)), ChartFileParseResult::Invalid) << length;
}

TEST(ChartFileSerializerHostileInput, BadInputGivesAVerdictAndNeverACrash) {
    const std::string golden = ChartFileSerializer::Serialize(NatalDocument());
    // Changes the first occurrence in a copy of the golden text. The search text must match the
    // writer's spacing exactly; if it isn't found, the check reports it and the replace call then
    // throws std::out_of_range.
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = golden;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const std::string natalTime = "\"NatalDateTime\": \"1815-12-10T13:00:00\"";
    // The 70 nested arrays sit under an ignored key in a version 2 file, which would otherwise be
    // NewerSchema, so they show that the depth limit covers skipped values and outranks the
    // version. When a key is repeated the last one counts: 1 then 2 is NewerSchema, 2 then 1 is
    // Success. A leading byte order mark and trailing whitespace are accepted; a second value
    // after the first is not.
    struct Case {
        std::string Text;
        ChartFileParseResult Expected;
    };
    // Strings holding a NUL are built with explicit lengths, since a plain literal would end at
    // it. The two time fields follow different rules: NatalDateTime takes no fraction, one of
    // eight digits, or an offset, while DateTimeUtc is refused without its .000. Enum numbers may
    // span the full 32-bit range, so -2147483648 passes and 2147483648 does not, and 1e0 is
    // refused although its value is whole.
    const Case cases[] = {
        {std::string(65, '[') + std::string(65, ']'), ChartFileParseResult::Invalid},
        {std::string(100000, '[') + std::string(100000, ']'), ChartFileParseResult::Invalid},
        {"{\"SchemaVersion\":2,\"Deep\":" + std::string(70, '[') + std::string(70, ']') + "}",
         ChartFileParseResult::Invalid},
        {replace("\"Latitude\": 51.5074", "\"Latitude\": 1e400"), ChartFileParseResult::Invalid},
        {replace("\"SchemaVersion\": 1", "\"SchemaVersion\": 9223372036854775808"), ChartFileParseResult::Invalid},
        {replace("\"SchemaVersion\": 1", "\"SchemaVersion\": 1, \"SchemaVersion\": 2"),
         ChartFileParseResult::NewerSchema},
        {replace("\"SchemaVersion\": 1", "\"SchemaVersion\": 2, \"SchemaVersion\": 1"), ChartFileParseResult::Success},
        {replace("\"London\"", "\"Lon\xff\xfe\""), ChartFileParseResult::Invalid},
        {replace("\"London\"", "\"\\ud800\""), ChartFileParseResult::Invalid},
        {replace("\"London\"", "\"\\ud83d\\ude00\""), ChartFileParseResult::Success},
        {"\xEF\xBB\xBF" + golden, ChartFileParseResult::Success},
        {std::string("\0", 1) + golden, ChartFileParseResult::Invalid},
        {golden + std::string("\0", 1), ChartFileParseResult::Invalid},
        {replace("\"London\"", std::string("\"Lon\0don\"", 9)), ChartFileParseResult::Invalid},
        {golden + " garbage", ChartFileParseResult::Invalid},
        {golden + "{}", ChartFileParseResult::Invalid},
        {golden + " \n\t", ChartFileParseResult::Success},
        {replace(natalTime, "\"NatalDateTime\": \"2024-02-30T13:00:00\""), ChartFileParseResult::Invalid},
        {replace(natalTime, "\"NatalDateTime\": \"2024-02-10T24:00:00\""), ChartFileParseResult::Invalid},
        {replace(natalTime, "\"NatalDateTime\": \"2024-02-10T23:59:60\""), ChartFileParseResult::Invalid},
        {replace(natalTime, "\"NatalDateTime\": \"2024-02-10T23:59:59.12345678\""), ChartFileParseResult::Success},
        {replace(natalTime, "\"NatalDateTime\": \"2024-02-10T23:59:59.1234567+02:00\""),
         ChartFileParseResult::Success},
        {replace(natalTime, "\"NatalDateTime\": \"2024-02-10T23:59:59,5\""), ChartFileParseResult::Invalid},
        {replace(natalTime, "\"NatalDateTime\": \"2024-02-10T23:59:59.\""), ChartFileParseResult::Invalid},
        {replace("\"DateTimeUtc\": null", "\"DateTimeUtc\": \"2024-02-30T00:00:00.000\""),
         ChartFileParseResult::Invalid},
        {replace("\"DateTimeUtc\": null", "\"DateTimeUtc\": \"2024-02-10T00:00:00.000\""),
         ChartFileParseResult::Success},
        {replace("\"DateTimeUtc\": null", "\"DateTimeUtc\": \"2024-02-10T00:00:00\""), ChartFileParseResult::Invalid},
        {replace("\"DateTimeUtc\": null", "\"DateTimeUtc\": \"\""), ChartFileParseResult::Invalid},
        {replace("\"ZodiacSystem\": 0", "\"ZodiacSystem\": 7"), ChartFileParseResult::Success},
        {replace("\"ZodiacSystem\": 0", "\"ZodiacSystem\": -2147483648"), ChartFileParseResult::Success},
        {replace("\"ZodiacSystem\": 0", "\"ZodiacSystem\": 2147483648"), ChartFileParseResult::Invalid},
        {replace("\"ZodiacSystem\": 0", "\"ZodiacSystem\": 1e0"), ChartFileParseResult::Invalid},
        {replace("\"Nbr\": 0", "\"Nbr\": -0"), ChartFileParseResult::Success},
    };
    for (const auto& c : cases) {
        // The label is cut to 200 bytes because one of the inputs is 200000 bytes long.
        EXPECT_EQ(Verdict(c.Text), c.Expected) << c.Text.substr(0, 200);
        // Runs for every row, but goes past the verdict only for the Success rows, which must also
        // survive being written and read again.
        ExpectStableWhenRead(c.Text);
    }
}

// A fixed-seed mutation loop over the golden files: byte flips, insertions and deletions of bytes and
// of JSON punctuation, and splices of one file into another. A failure names the seed round.
TEST(ChartFileSerializerHostileInput, MutatedFilesGiveAVerdictAndStableSuccesses) {
    std::vector<std::string> seeds;
    for (const auto& kind : Kinds)
        seeds.push_back(ChartFileSerializer::Serialize(kind.Make()));
    // The standard fixes the output of mt19937, and the picks use plain remainders instead of the
    // library distributions, whose results vary between implementations. A round number therefore
    // reproduces the same text anywhere, as long as the seeds and the order of the draws stay the
    // same.
    std::mt19937 random(20261217);
    const std::string tokens[] = {"{", "}", "[", "]", ",", ":", "\"", "null", "true", "0", "-1", "1.5", "1e400",
                                  "2147483648", "\"x\"", "\\u0000", "\"SchemaVersion\":2,", "{}", "[]", "\xff"};
    for (int round = 0; round < 4000; ++round) {
        std::string text = seeds[random() % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        // One to four edits are applied on top of each other. The loop stops once the text is
        // empty, because the next line would then take a remainder by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 5) {
            case 0: text[at] = static_cast<char>(random() % 256); break;
            // Asks for one to eight bytes; erase stops at the end of the text, so a position near
            // the end is fine.
            case 1: text.erase(at, 1 + random() % 8); break;
            case 2: text.insert(at, tokens[random() % std::size(tokens)]); break;
            case 3: {
                const std::string& other = seeds[random() % seeds.size()];
                // Always below the size, so substr cannot throw. The piece is 0 to 199 bytes long,
                // cut short at the end of the file, and may come from the same seed.
                const std::size_t from = random() % other.size();
                text.insert(at, other.substr(from, random() % 200));
                break;
            }
            default: {
                // Swap two digits or letters, keeping the text well-formed more often than not.
                const std::size_t other = random() % text.size();
                // The positions can hold any two bytes and may be the same one, which leaves the
                // text as it was.
                std::swap(text[at], text[other]);
                break;
            }
            }
        }
        SCOPED_TRACE("round " + std::to_string(round));
        // No particular verdict is expected, since a mutation may leave the file valid. What must
        // hold is that reading returns a known verdict and that a Success is stable.
        ExpectStableWhenRead(text);
        // Ends the test at the first round with a fatal failure; failures from EXPECT alone let
        // the later rounds run.
        if (HasFatalFailure()) return;
    }
}

} // namespace
