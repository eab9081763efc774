/*
 * Checks how JSON text becomes a chart request envelope, and how the request records compare, hash
 * and print. Sample texts go through Read, which checks that the verdict and the envelope agree,
 * or through ReadSuccess, which hands the envelope on for a look at its values. A large table
 * fixes the verdict for malformed and borderline texts; the tests after it cover versions, labels,
 * lists, numbers and date-times. The reader judges form and leaves values alone, so odd numbers
 * pass while wrong JSON types are refused.
 */
#include "ChartIpc/ChartIpcSerializer.h"
#include "EnvelopeSamples.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Lumo::ChartIpc;
using Lumo::ChartContracts::ParallelAspectDisplay;
using Lumo::SwissEphemeris::AmbiguousTimeResolution;
using Lumo::SwissEphemeris::ZodiacSystem;
using namespace ChartIpcTests;

namespace {

// Holds the rule that an envelope is present exactly when the verdict is Success. The result is
// copied to out on failure too, so the caller then gets an empty optional.
ChartRequestParseResult Read(const std::string& text, std::optional<ChartRequestEnvelope>* out = nullptr) {
    std::optional<ChartRequestEnvelope> envelope = ChartRequestEnvelope(); // must be cleared by the reader
    auto result = ChartIpcSerializer::TryDeserialize(text, envelope);
    EXPECT_EQ(envelope.has_value(), result == ChartRequestParseResult::Success) << text;
    if (out) *out = envelope;
    return result;
}

ChartRequestEnvelope ReadSuccess(const std::string& text) {
    std::optional<ChartRequestEnvelope> envelope;
    EXPECT_EQ(Read(text, &envelope), ChartRequestParseResult::Success) << text;
    // EXPECT_EQ does not end the test, so the throw keeps callers from using an empty envelope;
    // GoogleTest reports it as a failure.
    if (!envelope) throw std::runtime_error("not read: " + text);
    return *envelope;
}

// Makes balanced arrays, depth levels deep. Placed inside a root object they sit one level lower,
// so Nested(64) gives a text nested 65 deep.
std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

} // namespace

// NewerSchema needs text that is valid JSON and a version above 1 that is a plain 32-bit integer.
// Version 2 behind a comment or a byte-order mark is therefore Invalid, and so is a quoted "3" or
// 3.0 next to an unreadable request.
TEST(ChartIpcSerializer, VerdictsOfTheEdgeTable) {
    struct Case {
        const char* Name;
        std::string Text;
        ChartRequestParseResult Expected;
    };
    using R = ChartRequestParseResult;
    // The request object is not empty, yet it is refused: Params has to be there and be an object,
    // though that object may itself be empty, as in the minimal mundane row.
    const std::string paramsless = R"({"SchemaVersion":1,"Transit":{"Bodies":null}})";
    // The root object counts towards the depth limit: 63 arrays inside it make 64 levels and pass,
    // 64 make 65 and fail. The row with a million brackets, half opening and half closing, expects
    // an ordinary verdict where unbounded recursion could exhaust the stack.
    const Case cases[] = {
        {"the literal null", "null", R::Invalid},
        {"empty text", "", R::Invalid},
        {"not JSON", "chart please", R::Invalid},
        {"a top-level array", "[" + MundaneEnvelope() + "]", R::Invalid},
        {"a byte-order mark first", "\xEF\xBB\xBF" + MundaneEnvelope(), R::Invalid},
        {"a byte-order mark before a newer version", "\xEF\xBB\xBF{\"SchemaVersion\":2}", R::Invalid},
        {"no request", R"({"SchemaVersion":1})", R::Invalid},
        {"both requests null", R"({"SchemaVersion":1,"Transit":null,"Mundane":null})", R::Invalid},
        {"both requests", R"({"SchemaVersion":1,"Transit":{"Params":)" + TransitParamsJson() +
                              R"(},"Mundane":{"Params":)" + MundaneParamsJson() + "}}", R::Invalid},
        {"newer without request", R"({"SchemaVersion":2})", R::NewerSchema},
        {"newer with an unreadable request", R"({"SchemaVersion":3,"Transit":5})", R::NewerSchema},
        {"quoted newer version", R"({"SchemaVersion":"3","Transit":5})", R::Invalid},
        {"version beyond 32 bits", R"({"SchemaVersion":4294967296})", R::Invalid},
        {"version with a fraction", R"({"SchemaVersion":3.0,"Transit":5})", R::Invalid},
        {"transit without Params", paramsless, R::Invalid},
        {"transit with null Params", R"({"SchemaVersion":1,"Transit":{"Params":null}})", R::Invalid},
        {"mundane without Params", R"({"SchemaVersion":1,"Mundane":{}})", R::Invalid},
        {"newer without Params", R"({"SchemaVersion":2,"Transit":{}})", R::NewerSchema},
        {"display as text", MundaneEnvelope(R"("SchemaVersion":1,)", R"(,"ParallelAspectDisplay":"All")"), R::Invalid},
        {"quoted zodiac", R"({"Mundane":{"Params":{"ZodiacSystem":"0"}}})", R::Invalid},
        {"trailing content", MundaneEnvelope() + " {}", R::Invalid},
        {"a comment", "/* hi */" + MundaneEnvelope(), R::Invalid},
        {"a trailing comma", R"({"SchemaVersion":1,"Mundane":{"Params":{}},})", R::Invalid},
        {"newer behind a comment", R"({"SchemaVersion":2, /* x */ "Transit":5})", R::Invalid},
        {"a request that is not an object", R"({"SchemaVersion":1,"Mundane":[]})", R::Invalid},
        {"a body that is not an object", MundaneEnvelope(R"("SchemaVersion":1,)", R"(,"Bodies":[5])"), R::Invalid},
        {"an unreadable UTC moment", R"({"Mundane":{"Params":{"DateTimeUtc":"yesterday"}}})", R::Invalid},
        {"an unreadable date-time", R"({"Mundane":{"Params":{"LocalDateTime":"soon"}}})", R::Invalid},
        {"nested 65 deep", R"({"SchemaVersion":1,"Mundane":{"Params":{}},"x":)" + Nested(64) + "}", R::Invalid},
        {"nested 64 deep", R"({"SchemaVersion":1,"Mundane":{"Params":{}},"x":)" + Nested(63) + "}", R::Success},
        {"a million brackets", Nested(500'000), R::Invalid},
        {"minimal mundane", R"({"Mundane":{"Params":{}}})", R::Success},
        {"usable transit", TransitEnvelope(), R::Success},
    };
    // The row name is added to the message because Read reports only the text, which can be very
    // long or empty.
    for (const auto& c : cases) EXPECT_EQ(Read(c.Text), c.Expected) << c.Name;
}

// A missing version is read as 0, unlike an envelope built in code, which starts at 1. Versions
// below 1 are kept as sent, so a caller can still see them.
TEST(ChartIpcSerializer, AnOldOrMissingVersionIsStillReadAndKept) {
    EXPECT_EQ(ReadSuccess(MundaneEnvelope(R"("SchemaVersion":0,)")).SchemaVersion(), 0);
    EXPECT_EQ(ReadSuccess(MundaneEnvelope(R"("SchemaVersion":-3,)")).SchemaVersion(), -3);
    EXPECT_EQ(ReadSuccess(MundaneEnvelope("")).SchemaVersion(), 0);
    // A differently spelled member is a member the reader does not know.
    EXPECT_EQ(ReadSuccess(MundaneEnvelope(R"("schemaVersion":2,)")).SchemaVersion(), 0);
}

// 0 is also the answer for "no usable version", so it cannot be told from a written 0. The first
// row has a good version followed by broken JSON and still gives 0. The limits are those of a
// signed 32-bit integer: -2147483648 is read, 2147483648 is one too many. A version inside an
// array or an inner object is not looked for.
TEST(ChartIpcSerializer, ReadSchemaVersionTakesOnlyA32BitIntegerOfARootObject) {
    EXPECT_EQ(ChartIpcSerializer::ReadSchemaVersion(R"({"SchemaVersion":7,"Transit":[}")"), 0); // not JSON
    EXPECT_EQ(ChartIpcSerializer::ReadSchemaVersion(R"({"SchemaVersion":7,"Transit":5})"), 7);
    EXPECT_EQ(ChartIpcSerializer::ReadSchemaVersion(R"({"SchemaVersion":-2147483648})"), -2147483648);
    EXPECT_EQ(ChartIpcSerializer::ReadSchemaVersion(R"({"SchemaVersion":2147483648})"), 0);
    EXPECT_EQ(ChartIpcSerializer::ReadSchemaVersion(R"({"SchemaVersion":2e0})"), 0);
    EXPECT_EQ(ChartIpcSerializer::ReadSchemaVersion(R"({"SchemaVersion":null})"), 0);
    EXPECT_EQ(ChartIpcSerializer::ReadSchemaVersion(R"([{"SchemaVersion":5}])"), 0);
    EXPECT_EQ(ChartIpcSerializer::ReadSchemaVersion(R"({"Inner":{"SchemaVersion":5}})"), 0);
}

// A missing label and a null one both give nullopt, while an empty string stays an empty string.
// "Transit" on a mundane request is accepted, since the label does not choose the request, but a
// number in its place makes the text Invalid.
TEST(ChartIpcSerializer, TheLabelIsOptionalAndNeverInterpreted) {
    EXPECT_EQ(ReadSuccess(MundaneEnvelope(R"("SchemaVersion":1,)")).RequestType(), std::nullopt);
    EXPECT_EQ(ReadSuccess(MundaneEnvelope(R"("RequestType":null,)")).RequestType(), std::nullopt);
    EXPECT_EQ(ReadSuccess(MundaneEnvelope(R"("RequestType":"",)")).RequestType(), std::string());
    EXPECT_EQ(ReadSuccess(MundaneEnvelope(R"("RequestType":"Transit",)")).RequestType(), "Transit");
    EXPECT_EQ(Read(MundaneEnvelope(R"("RequestType":5,)")), ChartRequestParseResult::Invalid);
}

TEST(ChartIpcSerializer, ReadsATransitRequestWithItsListsAndDisplay) {
    const auto envelope = ReadSuccess(TransitEnvelope());
    // These ASSERT lines stop the test before a missing part is dereferenced below.
    ASSERT_TRUE(envelope.Transit());
    EXPECT_FALSE(envelope.Mundane());
    const auto& transit = *envelope.Transit();
    EXPECT_EQ(transit.Params().ZodiacSystem(), ZodiacSystem::Sidereal);
    ASSERT_TRUE(transit.Params().Location());
    EXPECT_EQ(transit.Params().Location()->Name(), "Berlin");
    ASSERT_TRUE(transit.Params().NatalRecord());
    EXPECT_EQ(transit.Params().NatalRecord()->Name(), "Ada");
    ASSERT_TRUE(transit.Params().DateTimeUtc());
    EXPECT_EQ(transit.Params().DateTimeUtc()->ToString(), "2024-03-20T09:15:30.000");
    ASSERT_TRUE(transit.Bodies());
    ASSERT_EQ(transit.Bodies()->size(), 1u);
    EXPECT_EQ(transit.Bodies()->at(0).Name, "Sun");
    // A list that was not given is a null pointer. An empty list is a valid pointer to an empty
    // vector, as the next test shows for the aspect angles.
    EXPECT_EQ(transit.NatalBodies(), nullptr);
    ASSERT_TRUE(transit.AspectAngles());
    EXPECT_EQ(*transit.AspectAngles(), (std::vector<double>{0, 90, 180}));
    EXPECT_EQ(transit.ParallelAspectDisplay(), ParallelAspectDisplay::Parallels);
}

TEST(ChartIpcSerializer, ListsMayBeEmptyAndUnknownMembersAreSkippedAtAnyLevel) {
    // The two pieces are pasted into the JSON as they stand: the first goes before the request and
    // ends with a comma, the second goes inside it and starts with one. Unknown members are placed
    // in the root, in the request and in a body, so skipping is tested at each of these levels.
    const auto envelope = ReadSuccess(MundaneEnvelope(
        R"("SchemaVersion":1,"Extra":{"deep":[1,2,{"x":null}]},)",
        R"(,"Bodies":[{"Nbr":4,"Colour":"red","Name":"Mars"}],"AspectAngles":[],"Future":true)"));
    const auto& mundane = *envelope.Mundane();
    ASSERT_TRUE(mundane.Bodies());
    EXPECT_EQ(mundane.Bodies()->at(0).Nbr, 4);
    EXPECT_EQ(mundane.Bodies()->at(0).ShortName, ""); // absent text in a body is empty
    ASSERT_TRUE(mundane.AspectAngles());
    EXPECT_TRUE(mundane.AspectAngles()->empty());
    EXPECT_EQ(mundane.ParallelAspectDisplay(), std::nullopt);
}

TEST(ChartIpcSerializer, ValuesAreNotCheckedOnlyTheirForm) {
    // 7 is kept as the raw number, hence the comparison as int. The same member written as "0" in
    // quotes is Invalid in the table above, because there the form is wrong.
    const auto noPlace = ReadSuccess(R"({"Mundane":{"Params":{"Location":null,"ZodiacSystem":7}}})");
    EXPECT_EQ(noPlace.Mundane()->Params().Location(), nullptr);
    EXPECT_EQ(static_cast<int>(noPlace.Mundane()->Params().ZodiacSystem()), 7);
    // A latitude of 500 passes, and so does a location with most of its members left out. Code
    // that uses a request has to check ranges itself.
    const auto farNorth = ReadSuccess(
        R"({"Mundane":{"Params":{"Location":{"Name":"x","Latitude":500}},"ParallelAspectDisplay":9}})");
    EXPECT_EQ(farNorth.Mundane()->Params().Location()->Latitude(), 500);
    EXPECT_EQ(static_cast<int>(*farNorth.Mundane()->ParallelAspectDisplay()), 9);
    EXPECT_EQ(ReadSuccess(MundaneEnvelope("", R"(,"ParallelAspectDisplay":1)")).Mundane()->ParallelAspectDisplay(),
              ParallelAspectDisplay::All);
}

TEST(ChartIpcSerializer, TheAmbiguousTimeChoiceReadsFromItsNameOrItsNumber) {
    auto read = [](const std::string& resolution) {
        // The argument is pasted in as JSON, so the caller supplies the quotes: "Later" with
        // quotes is a string, 2 is a number. The display member, by contrast, is refused when
        // written as a name.
        const std::string record = R"({"Name":"A","NatalDateTime":"1815-12-10T13:00:00","AmbiguousTimeResolution":)" +
                                   resolution + "}";
        // The return type drops any reference, so the record pointer is copied out before the
        // temporary envelope is destroyed at the end of this statement.
        return ReadSuccess(R"({"Transit":{"Params":{"NatalRecord":)" + record + "}}}").Transit()->Params().NatalRecord();
    };
    EXPECT_EQ(read(R"("Later")")->AmbiguousTimeResolution(), AmbiguousTimeResolution::Later);
    EXPECT_EQ(read("2")->AmbiguousTimeResolution(), AmbiguousTimeResolution::Later);
}

// 10:15:30+02:00 is 08:15:30 UTC, and the chart moment is that instant on the clock of the machine
// running the test. The natal time keeps 08:30 as written, and its offset is dropped.
TEST(ChartIpcSerializer, AnOffsetMovesTheChartMomentToLocalTimeButNotTheNatalClock) {
    const auto envelope = ReadSuccess(
        R"({"Transit":{"Params":{"LocalDateTime":"2024-03-20T10:15:30+02:00","NatalDateTime":"1990-06-01T08:30:00+02:00"}}})");
    const auto& params = envelope.Transit()->Params();
    // Qt works out the expected local time, so the test is not tied to one time zone. 7200 is the
    // offset of +02:00 in seconds.
    const QDateTime expected =
        QDateTime(QDate(2024, 3, 20), QTime(10, 15, 30), QTimeZone(7200)).toLocalTime();
    EXPECT_EQ(params.LocalDateTime().Year(), expected.date().year());
    EXPECT_EQ(params.LocalDateTime().Day(), expected.date().day());
    EXPECT_EQ(params.LocalDateTime().Hour(), expected.time().hour());
    EXPECT_EQ(params.LocalDateTime().Minute(), 15);
    EXPECT_EQ(params.NatalDateTime().Hour(), 8);
    EXPECT_EQ(params.NatalDateTime().Minute(), 30);
    // "Z" keeps the clock fields of the chart moment.
    EXPECT_EQ(ReadSuccess(R"({"Mundane":{"Params":{"LocalDateTime":"2024-03-20T10:15:30Z"}}})")
                  .Mundane()->Params().LocalDateTime().Hour(),
              10);
}

// A date-time that is left out gets a fixed value and not an empty one, so only year 1 hints that
// it was absent. The natal record and the UTC moment do have an empty state, and are null and
// nullopt here.
TEST(ChartIpcSerializer, AbsentDateTimesAreMidnightOfTheFirstDayOfYearOne) {
    const auto envelope = ReadSuccess(R"({"Transit":{"Params":{}}})");
    const auto& params = envelope.Transit()->Params();
    EXPECT_EQ(params.LocalDateTime().Year(), 1);
    EXPECT_EQ(params.LocalDateTime().Month(), 1);
    EXPECT_EQ(params.NatalDateTime().Day(), 1);
    EXPECT_EQ(params.NatalRecord(), nullptr);
    EXPECT_EQ(params.DateTimeUtc(), std::nullopt);
}

// The ü in the label shows that the QString is converted without loss. In the second call U+FEFF
// plays the part of the three-byte mark in the table and is refused in the same way.
TEST(ChartIpcSerializer, TheQStringFormReadsTheSameText) {
    std::optional<ChartRequestEnvelope> envelope;
    EXPECT_EQ(ChartIpcSerializer::TryDeserialize(QString::fromStdString(TransitEnvelope("Zürich")), envelope),
              ChartRequestParseResult::Success);
    EXPECT_EQ(envelope->RequestType(), "Zürich");
    EXPECT_EQ(ChartIpcSerializer::TryDeserialize(QString(QChar(0xFEFF)) + QString::fromStdString(MundaneEnvelope()), envelope),
              ChartRequestParseResult::Invalid);
}

TEST(ChartRequestRecords, DefaultsEqualityByListIdentityCopiesAndText) {
    ChartRequestEnvelope envelope;
    EXPECT_EQ(envelope.SchemaVersion(), 1);
    // A new envelope has an empty label, whereas one read from text without a label has nullopt.
    EXPECT_EQ(envelope.RequestType(), std::string());
    EXPECT_FALSE(envelope.Transit());
    EXPECT_FALSE(envelope.Mundane());

    OpenMundaneChartRequest empty;
    EXPECT_EQ(empty.Bodies(), nullptr);
    EXPECT_EQ(empty.Params().Location(), nullptr);
    EXPECT_EQ(OpenTransitChartRequest().ParallelAspectDisplay(), std::nullopt);

    // The same parameters go into each request below, so a difference can come only from the lists
    // or the display.
    const auto params = OpenMundaneChartRequest().Params();
    auto bodies = std::make_shared<const std::vector<Lumo::SwissEphemeris::Body>>();
    // Equal in content to the first list but a separate object. Lists are compared by pointer, so
    // a request holding this one is not equal to a, although both vectors are empty.
    auto sameContent = std::make_shared<const std::vector<Lumo::SwissEphemeris::Body>>();
    OpenMundaneChartRequest a(params, bodies, nullptr, ParallelAspectDisplay::All);
    OpenMundaneChartRequest copy(a);
    EXPECT_EQ(a, copy);
    // Equal requests must hash alike, or they would be lost as keys in an unordered container.
    EXPECT_EQ(a.Hash(), copy.Hash());
    EXPECT_NE(a, OpenMundaneChartRequest(params, sameContent, nullptr, ParallelAspectDisplay::All));
    EXPECT_NE(a, OpenMundaneChartRequest(params, bodies, nullptr, std::nullopt));

    ChartRequestEnvelope withRequest(1, "label", std::nullopt, a);
    EXPECT_EQ(withRequest, ChartRequestEnvelope(withRequest));
    // Differs from withRequest only in the label, nullopt against "label", which is enough to make
    // the two unequal.
    EXPECT_NE(withRequest, ChartRequestEnvelope(1, std::nullopt, std::nullopt, a));
    EXPECT_EQ(std::hash<ChartRequestEnvelope>{}(withRequest), std::hash<ChartRequestEnvelope>{}(ChartRequestEnvelope(withRequest)));
    const std::string text = withRequest.ToString();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The absent transit request prints as nothing after its equals sign.
    EXPECT_EQ(text.rfind("ChartRequestEnvelope { SchemaVersion = 1, RequestType = label, Transit = , Mundane = "
                         "OpenMundaneChartRequest { Params = MundaneChartParams {", 0), 0u) << text;
    // A list that is present prints as its type name without its elements, and a null list prints
    // as nothing.
    EXPECT_NE(text.find("Bodies = List<Body>, AspectAngles = , ParallelAspectDisplay = All }"), std::string::npos) << text;
}
