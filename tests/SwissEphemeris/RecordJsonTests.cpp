// The JSON forms of bodies, times, locations, natal records and technique settings: what is
// written, that it reads back, and how unusual documents are read or refused.
#include "SharedTestValues.h"
#include "Common/Exceptions.h"
#include "Common/Json.h"
#include "SwissEphemeris/JsonConverters/BodyJsonConverter.h"
#include "SwissEphemeris/JsonConverters/DateTimeUTCJsonConverter.h"
#include "SwissEphemeris/JsonConverters/LocationJson.h"
#include "SwissEphemeris/JsonConverters/TechniqueSettingsJson.h"
#include "SwissEphemeris/JsonConverters/WallClockDateTimeJsonConverter.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Lumo::SwissEphemeris;
using namespace Lumo::SwissEphemeris::JsonConverters;
using Lumo::JsonException;
using Lumo::Json::json;
using Lumo::Json::ordered_json;

// ---- written form ----------------------------------------------------------------------------------

TEST(RecordJsonTest, LocationIsWrittenWithItsMembersInDeclarationOrder) {
    // Neither 52.52 nor 13.405 is an exact binary fraction. The expected text holds because the
    // JSON library prints the shortest digits that read back to the same double, so no rounding is
    // needed before writing.
    const Location berlin("Berlin", "Europe/Berlin", 52.52, 13.405, 112.5);
    // Comparing the whole compact dump pins member names, their order and the number format at
    // once. The order can only be kept by an ordered document; the plain json type sorts its
    // members by name.
    EXPECT_EQ(LocationJson::Write(berlin).dump(),
              R"({"Name":"Berlin","TimeZoneId":"Europe/Berlin","Latitude":52.52,"Longitude":13.405,"Height":112.5})");
}

// One record goes through three resolutions: Default must leave no trace in the document, while
// Later and Earlier must each appear by name.
TEST(RecordJsonTest, NatalRecordLeavesOutADefaultResolutionAndNamesAnyOther) {
    auto record = NatalRecord::Default();
    // The text ends at Height, with no resolution member. A whole height is still written as 15.0,
    // so it stays a floating-point number in the document.
    EXPECT_EQ(NatalRecordJson::Write(*record).dump(),
              R"({"Name":"NYSE Buttonwood Agreement","NatalDateTime":"1792-05-17T10:00:00",)"
              R"("TimeZoneId":"America/New_York","LocationName":"New York City","Latitude":40.70617,)"
              R"("Longitude":-74.00782,"Height":15.0})");
    // The same object is changed in place, so the documents below differ from the first one by the
    // resolution alone.
    record->SetAmbiguousTimeResolution(AmbiguousTimeResolution::Later);
    EXPECT_EQ(NatalRecordJson::Write(*record)["AmbiguousTimeResolution"], "Later");
    record->SetAmbiguousTimeResolution(AmbiguousTimeResolution::Earlier);
    // back() is the value of the last member in insertion order, so this checks position and value
    // together. It also shows that an explicit Earlier is not folded into Default, although the
    // two choose the same instant.
    EXPECT_EQ(NatalRecordJson::Write(*record).back(), "Earlier") << "written last";
}

TEST(RecordJsonTest, BodyIsWrittenWithoutItsRetrogradeFlag) {
    // The final true is the retrograde flag. It has no member in either expected text below; on
    // reading, the flag is worked out from the body number instead.
    const Body chiron{15, "Chiron", "Chi", BodyType::Centaur, true};
    EXPECT_EQ(BodyJsonConverter::Write(chiron).dump(), R"({"Nbr":15,"Name":"Chiron","ShortName":"Chi","BodyType":6})");
    // Constructing a json from the body goes through the library's conversion hook rather than
    // through Write directly. This document type sorts its members, hence BodyType before Name and
    // Nbr.
    EXPECT_EQ(json(chiron).dump(), R"({"BodyType":6,"Name":"Chiron","Nbr":15,"ShortName":"Chi"})")
        << "the hook also serves unordered documents";
}

TEST(RecordJsonTest, TechniqueSettingsWriteEnumerationsAsIntegers) {
    // The integers in the expected text are the stored form of the enumerators: PromissorOnly is 3
    // and UserDefined is 6. Renumbering an enumerator would change the meaning of stored
    // documents, and this comparison would then fail.
    const PrimaryDirectionSettings settings(DirectionMethod::PositionCircle, DirectionFrame::Mundane,
                                            DirectionLatitudeMode::PromissorOnly, ConverseDefinition::Modern,
                                            DirectionKey::UserDefined, 1.5, YearReckoning::Prophetic);
    EXPECT_EQ(PrimaryDirectionSettingsJson::Write(settings).dump(),
              R"({"Method":1,"Frame":1,"LatitudeMode":3,"ConverseDefinition":1,"Key":6,"UserKeyRate":1.5,)"
              R"("YearReckoning":1})");
    // The rate of 0.0 is allowed here because OneDegreePerYear does not use it. It is written all
    // the same, so the document has the same members whichever rate is chosen.
    const SolarArcDirectionSettings arc(SolarArcRate::OneDegreePerYear, 0.0, ProgressionDayType::Q1Bija,
                                        ArcMultiple::NegativeDouble, YearReckoning::Tropical);
    EXPECT_EQ(SolarArcDirectionSettingsJson::Write(arc).dump(),
              R"({"Rate":2,"UserRate":0.0,"DayType":1,"ArcMultiple":5,"YearReckoning":0})");
}

// One row that is checked in both directions, so Text must be exactly what Value produces and not
// merely something that reads as Value.
struct WallClockTextCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest accepts in a name.
    const char* Name;
    // The optional seventh number counts steps of 100 ns within the second: 5'000'000 is half a
    // second and 9'999'999 is the largest value.
    WallClockDateTime Value;
    const char* Text;
};

// The fixture has no state; it ties the row type to the suite name shared by the test and its
// table.
class WallClockText : public ::testing::TestWithParam<WallClockTextCase> {};

TEST_P(WallClockText, IsIsoWithoutOffsetAndWithTheFractionOnlyWhenNotZero) {
    // The fraction is the tick count padded to seven digits with trailing zeros dropped: 5'000'000
    // gives ".5", 1 gives ".0000001" and 0 gives no fraction, not even the point.
    EXPECT_EQ(WallClockDateTimeJsonConverter::ToText(GetParam().Value), GetParam().Text);
    // json(...) wraps the text as a JSON string value without parsing it, which is why the rows
    // carry no inner quotes.
    EXPECT_EQ(WallClockDateTimeJsonConverter::Read(json(GetParam().Text)), GetParam().Value);
}

// The rows sit at the edges of the format: no fraction, dropped trailing zeros, kept leading
// zeros, all seven digits, a leap day in a century year, and a year that needs padding to four
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, WallClockText,
    ::testing::Values(WallClockTextCase{"Whole", {1792, 5, 17, 10, 0, 0}, "1792-05-17T10:00:00"},
                      WallClockTextCase{"Half", {1792, 5, 17, 10, 0, 0, 5'000'000}, "1792-05-17T10:00:00.5"},
                      WallClockTextCase{"OneTick", {2000, 2, 29, 23, 59, 59, 1}, "2000-02-29T23:59:59.0000001"},
                      WallClockTextCase{
                          "AllTicks", {9999, 12, 31, 23, 59, 59, 9'999'999}, "9999-12-31T23:59:59.9999999"},
                      WallClockTextCase{"FirstDay", {1, 1, 1, 0, 0, 0}, "0001-01-01T00:00:00"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- round trips -------------------------------------------------------------------------------------

// Write, serialise to text, parse, read, and write again: the second text equals the first.
template <class Read, class Write> std::string RoundTrip(const std::string& first, Read read, Write write) {
    // Returning the second text instead of comparing it here lets the caller's EXPECT_EQ report
    // its own line. What `read` returns goes straight to `write`, so the two must agree on whether
    // a record travels as a pointer or a value.
    return write(read(Lumo::Json::Parse(first))).dump();
}

TEST(RecordJsonRoundTripTest, EveryRecordReadsBackToTheSameValue) {
    // The name mixes a two-byte UTF-8 character with quotation marks, so both non-ASCII text and
    // escaping have to survive. The hex escape ends before the "o" because that is not a hex
    // digit.
    const Location location("S\xC3\xA3o Paulo \"SP\"", "America/Sao_Paulo", -23.55, -46.633, 2493.0);
    const auto locationText = LocationJson::Write(location).dump();
    const auto locationBack = LocationJson::Read(Lumo::Json::Parse(locationText));
    // Snapshots are compared rather than the pointer, since reading creates a new object whose
    // address always differs from the original's.
    EXPECT_EQ(locationBack->Snapshot(), location.Snapshot());
    EXPECT_EQ(locationBack->Name(), location.Name());
    // LocationJson::Read is passed by name, which compiles only while it has a single overload.
    // The lambda bridges the two signatures: Read yields a pointer, Write takes the record itself.
    EXPECT_EQ(RoundTrip(locationText, LocationJson::Read, [](const auto& l) { return LocationJson::Write(*l); }),
              locationText);

    // The tick count 1'234'567 uses all seven fraction digits, and Later makes the writer emit its
    // optional member, so this record takes the paths that the default record misses.
    const NatalRecord natal("Birth", WallClockDateTime(1969, 7, 20, 20, 17, 40, 1'234'567), "Europe/London", "London",
                            51.5072, -0.1276, 36.0, AmbiguousTimeResolution::Later);
    const auto natalText = NatalRecordJson::Write(natal).dump();
    const auto natalBack = NatalRecordJson::Read(Lumo::Json::Parse(natalText));
    EXPECT_EQ(natalBack->NatalDateTime(), natal.NatalDateTime());
    EXPECT_EQ(natalBack->AmbiguousTimeResolution(), AmbiguousTimeResolution::Later);
    EXPECT_EQ(natalBack->LocationName(), "London");
    EXPECT_EQ(natalBack->Snapshot(), natal.Snapshot());
    EXPECT_EQ(RoundTrip(natalText, NatalRecordJson::Read, [](const auto& r) { return NatalRecordJson::Write(*r); }),
              natalText);

    // The default record is written without a resolution member, so the value found after reading
    // must come from the rule for a missing member and not from the text.
    const auto defaultText = NatalRecordJson::Write(*NatalRecord::Default()).dump();
    EXPECT_EQ(NatalRecordJson::Read(Lumo::Json::Parse(defaultText))->AmbiguousTimeResolution(),
              AmbiguousTimeResolution::Default);

    // The key is UserDefined so that the rate is in use and passes through the check for a
    // positive number on reading.
    const PrimaryDirectionSettings primary(DirectionMethod::SemiArc, DirectionFrame::Zodiacal,
                                           DirectionLatitudeMode::Both, ConverseDefinition::Classical,
                                           DirectionKey::UserDefined, 0.98564733, YearReckoning::Tropical);
    // The comparison is exact, rate included. That works because the digits written for a double
    // are enough to restore the same double.
    EXPECT_EQ(
        PrimaryDirectionSettingsJson::Read(Lumo::Json::Parse(PrimaryDirectionSettingsJson::Write(primary).dump())),
        primary);
    // 1.0 / 3.0 has no finite decimal form, which makes it a strict probe: a writer that cut the
    // number to fewer digits would give back a different double and the records would differ.
    const SolarArcDirectionSettings arc(SolarArcRate::UserDefined, 1.0 / 3.0, ProgressionDayType::Q1Bija,
                                        ArcMultiple::Half, YearReckoning::Prophetic);
    EXPECT_EQ(SolarArcDirectionSettingsJson::Read(Lumo::Json::Parse(SolarArcDirectionSettingsJson::Write(arc).dump())),
              arc);
    const SecondaryProgressionSettings progression(
        SecondaryProgressionRate::UserDefined, 27.321661, ProgressionDayType::Q2Standard,
        ProgressedAngleMethod::NaibodRightAscension, YearReckoning::Tropical);
    EXPECT_EQ(SecondaryProgressionSettingsJson::Read(
                  Lumo::Json::Parse(SecondaryProgressionSettingsJson::Write(progression).dump())),
              progression);

    // Pluto carries a true retrograde flag, which the document leaves out. A reader that merely
    // left the flag at false would be caught by the last check on this body.
    const Body pluto{9, "Pluto", "Plu", BodyType::Planet, true};
    const Body back = BodyJsonConverter::Read(Lumo::Json::Parse(BodyJsonConverter::Write(pluto).dump()));
    EXPECT_EQ(back.Nbr, 9);
    EXPECT_EQ(back.Name, "Pluto");
    EXPECT_EQ(back.ShortName, "Plu");
    EXPECT_EQ(back.BodyType, BodyType::Planet);
    EXPECT_TRUE(back.GoesRetrograde);

    // 21.125 seconds is exact in binary and has just three decimals, so the millisecond text loses
    // nothing and the moment can be compared for equality afterwards.
    const DateTimeUTC moment(2024, 3, 20, 3, 6, 21.125);
    const auto momentText = DateTimeUTCJsonConverter::Write(moment).dump();
    // The quotation marks belong to the expected text, because dump() gives a JSON string with its
    // quotes. Unlike the wall clock form, the fraction keeps three digits even when it is zero, as
    // the noon value in the next test shows.
    EXPECT_EQ(momentText, R"("2024-03-20T03:06:21.125")");
    EXPECT_EQ(DateTimeUTCJsonConverter::Read(Lumo::Json::Parse(momentText)), moment);
}

TEST(RecordJsonRoundTripTest, ListsAndOptionalMembersConvertThroughTheLibraryHooks) {
    const std::vector<std::shared_ptr<Location>> locations{Location::Default(),
                                                           std::make_shared<Location>("B", "UTC", 1.0, 2.0, 3.0)};
    // The assignment converts a vector of shared pointers without naming a converter, so it
    // depends on the hooks being visible to the library for the pointer type as well.
    const ordered_json written = locations;
    const auto back = LocationJson::ReadList(Lumo::Json::Parse(written.dump()));
    // An ASSERT is needed because the lines below index the second element, which must exist.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1]->Snapshot(), locations[1]->Snapshot());
    // Comparing two shared pointers compares addresses, so this holds even though the snapshots
    // are equal.
    EXPECT_NE(back[1], locations[1]) << "reading makes new objects";

    // The library turns a braced list of pairs that start with text into an object, not an array.
    // An empty optional keeps its member and becomes null.
    const ordered_json withOptional = {{"When", std::optional<DateTimeUTC>()},
                                       {"At", std::optional<DateTimeUTC>(DateTimeUTC(2000, 1, 1, 12, 0, 0.0))}};
    EXPECT_EQ(withOptional.dump(), R"({"When":null,"At":"2000-01-01T12:00:00.000"})");
    // This line reads through json and the next through ordered_json, so the hooks must work for
    // both document types. An optional target accepts null as "no value".
    EXPECT_EQ(json::parse(withOptional.dump())["When"].get<std::optional<DateTimeUTC>>(), std::nullopt);
    EXPECT_EQ(ordered_json::parse(withOptional.dump())["At"].get<DateTimeUTC>(), DateTimeUTC(2000, 1, 1, 12, 0, 0.0));
    // The minute and second left out of the constructor count as zero, so four numbers equal the
    // full text 10:00:00.
    EXPECT_EQ(ordered_json("1792-05-17T10:00:00").get<WallClockDateTime>(), WallClockDateTime(1792, 5, 17, 10));
}

TEST(RecordJsonTest, NumbersJsonCannotHoldAreRefusedOnWriting) {
    // JSON has no form for NaN, and the library's dump would print null in its place. Reading
    // refuses a null number, as the row LocationNullNumber shows, so the writer has to throw
    // before such a document exists.
    const Location nowhere("Nowhere", "UTC", NaN, 0.0, 0.0);
    EXPECT_THROW((void)LocationJson::Write(nowhere), JsonException);
    const auto natal = NatalRecord::Default();
    // Infinity needs its own check because a test for NaN alone would let it through.
    natal->SetHeight(std::numeric_limits<double>::infinity());
    EXPECT_THROW((void)NatalRecordJson::Write(*natal), JsonException);
    // A NaN rate is a valid setting while the key is not user-defined, but has no JSON form.
    const PrimaryDirectionSettings naibod(DirectionMethod::SemiArc, DirectionFrame::Zodiacal,
                                          DirectionLatitudeMode::None, ConverseDefinition::Classical,
                                          DirectionKey::Naibod, NaN, YearReckoning::Tropical);
    // The settings object itself is accepted with a NaN rate, so the refusal has to come from the
    // writer.
    EXPECT_THROW((void)PrimaryDirectionSettingsJson::Write(naibod), JsonException);
    // A null pointer in a list becomes a JSON null instead of being dereferenced. The way back
    // differs for natal records: the row NatalRecordListWithANullEntry expects such an entry to be
    // refused.
    std::vector<std::shared_ptr<Location>> withNull{nullptr};
    EXPECT_EQ(ordered_json(withNull).dump(), "[null]");
}

// ---- reading rules -----------------------------------------------------------------------------------

struct ReadCase {
    // Also the last part of the test's name, so it must be unique among the rows and made of
    // letters, digits or underscores.
    const char* Name;
    // A row that expects an error needs no checks in this function, because the read should throw
    // before any could run.
    std::function<void(const json&)> Read; // reads the document and checks what it read
    const char* Document;
    const char* ExpectedError; // nullptr: the read succeeds; otherwise the exact JsonException message
};

class RecordJsonReading : public ::testing::TestWithParam<ReadCase> {};

// A row takes one of two paths: without an expected error the read runs unguarded and does its own
// checks; with one, the read must throw a JsonException whose message matches exactly.
TEST_P(RecordJsonReading, FollowsTheReadingRules) {
    const auto& c = GetParam();
    // Parsing stays outside the try block, so a document that is malformed as JSON fails the test
    // instead of passing for an expected refusal.
    const json document = Lumo::Json::Parse(c.Document);
    if (!c.ExpectedError) {
        // An exception here is left to escape, and GoogleTest reports it as a failure of the row.
        c.Read(document);
        return;
    }
    try {
        c.Read(document);
        // Reached when the read returned normally. An exception of another type is not caught
        // below and fails the row too.
        FAIL() << "expected a JsonException for " << c.Document;
    } catch (const JsonException& e) {
        // The message is compared whole, so rewording an error in a converter means changing the
        // rows that quote it.
        EXPECT_EQ(e.Message(), c.ExpectedError);
    }
}

// The expected type and flag can differ from what the document stores, since both may be derived
// from the number. The short name is not compared, so a row cannot rely on this helper for it.
void ExpectBody(const json& j, std::int32_t nbr, const std::string& name, BodyType type, bool retrograde) {
    const Body body = BodyJsonConverter::Read(j);
    EXPECT_EQ(body.Nbr, nbr);
    EXPECT_EQ(body.Name, name);
    EXPECT_EQ(body.BodyType, type);
    EXPECT_EQ(body.GoesRetrograde, retrograde);
}

// Taking the expected value as a WallClockDateTime lets a row pass a bare braced list such as
// {2000, 6, 1, 12, 0, 0}.
void ExpectClock(const json& j, WallClockDateTime expected) {
    EXPECT_EQ(WallClockDateTimeJsonConverter::Read(j), expected);
}

// Goes through a whole natal record, because the resolution is read as a member of one and the
// rule for a missing member can be seen only there.
void ExpectResolution(const json& j, AmbiguousTimeResolution expected) {
    EXPECT_EQ(NatalRecordJson::Read(j)->AmbiguousTimeResolution(), expected);
}

// This and the following wrappers give the converters the one signature that a row stores. They
// drop the result, since the rows that use them expect the read to throw.
void ReadPrimary(const json& j) {
    (void)PrimaryDirectionSettingsJson::Read(j);
}
void ReadSolarArc(const json& j) {
    (void)SolarArcDirectionSettingsJson::Read(j);
}
void ReadProgression(const json& j) {
    (void)SecondaryProgressionSettingsJson::Read(j);
}
void ReadUtc(const json& j) {
    (void)DateTimeUTCJsonConverter::Read(j);
}
void ReadClock(const json& j) {
    (void)WallClockDateTimeJsonConverter::Read(j);
}
void ReadBody(const json& j) {
    (void)BodyJsonConverter::Read(j);
}
void ReadLocation(const json& j) {
    (void)LocationJson::Read(j);
}
void ReadNatal(const json& j) {
    (void)NatalRecordJson::Read(j);
}

// The same message covers wrong text, a number and null, so these rows cannot tell the causes
// apart. The UTC reader differs: it quotes the text that it could not parse.
constexpr const char* NotADate = "The JSON value is not a date and time.";

// For a body the stored type counts only when the number is unknown: Nbr 15 with BodyType 1 reads
// as Centaur and Nbr 0 with BodyType 7 as Planet, while Nbr 1004 with BodyType 0 stays
// DiurnalAngle. Integers must fit in 32 bits and are refused, not cut: 4294967298 is 2^32 + 2,
// which cut to 32 bits would silently become body 2, and 2147483648 is one more than the largest
// allowed value.
INSTANTIATE_TEST_SUITE_P(
    Rules, RecordJsonReading,
    ::testing::Values(
        // Body: the number decides the type and the retrograde flag.
        ReadCase{"StoredPlanetTypeOfChironReadsAsCentaur",
                 [](const json& j) { ExpectBody(j, 15, "Chiron", BodyType::Centaur, true); },
                 R"({"Nbr":15,"Name":"Chiron","ShortName":"Chi","BodyType":1})", nullptr},
        ReadCase{"NumberOnlyReadsAsCentaur", [](const json& j) { ExpectBody(j, 15, "", BodyType::Centaur, true); },
                 R"({"Nbr":15,"BodyType":1})", nullptr},
        ReadCase{"StoredTypeCountsForAnUnknownNumber",
                 [](const json& j) { ExpectBody(j, 1004, "Vertex", BodyType::DiurnalAngle, false); },
                 R"({"Nbr":1004,"Name":"Vertex","BodyType":0})", nullptr},
        ReadCase{"SunNeverTurns", [](const json& j) { ExpectBody(j, 0, "Sun", BodyType::Planet, false); },
                 R"({"BodyType":7,"Nbr":0,"Name":"Sun"})", nullptr},
        ReadCase{"NamesAreCaseSensitiveAndUnknownMembersSkipped",
                 [](const json& j) { ExpectBody(j, 0, "", BodyType::Planet, false); },
                 R"({"nbr":3,"NAME":"x","Extra":{"deep":[1,{"a":null}]}})", nullptr},
        ReadCase{"NullNamesReadAsEmpty", [](const json& j) { ExpectBody(j, 2, "", BodyType::Planet, true); },
                 R"({"Nbr":2,"Name":null,"ShortName":null})", nullptr},
        ReadCase{"FractionalNumber", ReadBody, R"({"Nbr":2.5})", "Expected an integer for Nbr, found number."},
        ReadCase{"NumberBeyond32Bits", ReadBody, R"({"Nbr":4294967298})",
                 "The value 4294967298 for Nbr does not fit in a 32-bit integer."},
        ReadCase{"QuotedNumber", ReadBody, R"({"Nbr":"2"})", "Expected an integer for Nbr, found string."},
        // Regression: a stored type without a member (2, or one from a newer version) refused the body.
        ReadCase{"StoredTypeWithoutAMemberReadsForAKnownNumber",
                 [](const json& j) { ExpectBody(j, 15, "Chiron", BodyType::Centaur, true); },
                 R"({"Nbr":15,"Name":"Chiron","BodyType":2})", nullptr},
        ReadCase{"StoredTypeWithoutAMemberIsKeptForAnUnknownNumber",
                 [](const json& j) {
                     const Body body = BodyJsonConverter::Read(j);
                     // No enumerator has the value 99, so the comparison is made on the integer.
                     EXPECT_EQ(static_cast<int>(body.BodyType), 99);
                     // Writing the unknown type back unchanged means that reading and saving a
                     // document does not lose a type this program does not know.
                     EXPECT_EQ(BodyJsonConverter::Write(body)["BodyType"], 99);
                 },
                 R"({"Nbr":5000,"Name":"New","BodyType":99})", nullptr},
        ReadCase{"StoredTypeBeyond32Bits", ReadBody, R"({"Nbr":15,"BodyType":2147483648})",
                 "The value 2147483648 for BodyType does not fit in a 32-bit integer."},
        ReadCase{"StoredTypeAsText", ReadBody, R"({"Nbr":15,"BodyType":"Centaur"})",
                 "Expected an integer for BodyType, found string."},
        ReadCase{"NameOfTheWrongKind", ReadBody, R"({"Nbr":2,"Name":7})", "Expected a string for Name, found number."},
        ReadCase{"BodyThatIsNotAnObject", ReadBody, "[15]", "Expected an object for Body, found array."},
        // DateTimeUTC: text only, parse failures named.
        ReadCase{"UtcAsNumberFailsInTheReader", ReadUtc, "2460000.5",
                 "Expected a string for DateTimeUTC, found number."},
        ReadCase{"UtcMonth13", ReadUtc, R"("2024-13-01T00:00:00.000")",
                 R"(Could not parse "2024-13-01T00:00:00.000" as a DateTimeUTC timestamp.)"},
        ReadCase{"UtcNullIsEmptyText", ReadUtc, "null", R"(Could not parse "" as a DateTimeUTC timestamp.)"},
        ReadCase{"UtcGarbage", ReadUtc, R"("yesterday at noon")",
                 R"(Could not parse "yesterday at noon" as a DateTimeUTC timestamp.)"},
        // Wall clock: an offset is dropped, the clock time kept.
        ReadCase{"OffsetDropped",
                 [](const json& j) {
                     // The offset is ignored, not applied: converting to UTC would have given
                     // 10:00.
                     ExpectClock(j, {2000, 6, 1, 12, 0, 0});
                 },
                 R"("2000-06-01T12:00:00+02:00")", nullptr},
        ReadCase{"NegativeOffsetDropped",
                 [](const json& j) {
                     // Applying the offset of -05:30 would move this time to 05:15 on 2 June, so
                     // the row would catch a change of day as well as of hour.
                     ExpectClock(j, {2000, 6, 1, 23, 45, 0});
                 },
                 R"("2000-06-01T23:45:00-05:30")", nullptr},
        ReadCase{"ZuluDropped",
                 [](const json& j) {
                     // The fraction must survive when the suffix is removed: .5 is 5'000'000 ticks
                     // of 100 ns.
                     ExpectClock(j, {1792, 5, 17, 10, 0, 0, 5'000'000});
                 },
                 R"("1792-05-17T10:00:00.5Z")", nullptr},
        ReadCase{"DateOnly",
                 [](const json& j) {
                     // A date without a time reads as midnight at the start of that day.
                     ExpectClock(j, {1999, 12, 31, 0, 0, 0});
                 },
                 R"("1999-12-31")", nullptr},
        ReadCase{"NoSeconds",
                 [](const json& j) {
                     // Seconds may be left out and count as zero.
                     ExpectClock(j, {1999, 12, 31, 8, 15, 0});
                 },
                 R"("1999-12-31T08:15")", nullptr},
        ReadCase{"LongFractionCutTo100ns",
                 [](const json& j) {
                     // The nine digits stand for 1'234'567.89 ticks. Cutting gives 1'234'567,
                     // where rounding would give 1'234'568. Cutting also cannot carry into the
                     // next second.
                     ExpectClock(j, {2000, 1, 1, 0, 0, 0, 1'234'567});
                 },
                 R"("2000-01-01T00:00:00.123456789")", nullptr},
        ReadCase{"DayThatDoesNotExist", ReadClock, R"("2001-02-29T00:00:00")", NotADate},
        ReadCase{"HourTwentyFour", ReadClock, R"("2001-02-28T24:00:00")", NotADate},
        ReadCase{"SpaceInsteadOfT", ReadClock, R"("2001-02-28 10:00:00")", NotADate},
        ReadCase{"OffsetBeyondFourteenHours", ReadClock, R"("2001-02-28T10:00:00+15:00")", NotADate},
        ReadCase{"TrailingText", ReadClock, R"("2001-02-28T10:00:00 ")", NotADate},
        ReadCase{"EmptyFraction", ReadClock, R"("2001-02-28T10:00:00.")", NotADate},
        ReadCase{"ClockAsNumber", ReadClock, "17920517", NotADate}, ReadCase{"ClockNull", ReadClock, "null", NotADate},
        // Natal records: the resolution by name or integer, missing means Default.
        ReadCase{"ResolutionByName", [](const json& j) { ExpectResolution(j, AmbiguousTimeResolution::Later); },
                 R"({"Name":"A","AmbiguousTimeResolution":"Later"})", nullptr},
        ReadCase{"ResolutionByInteger", [](const json& j) { ExpectResolution(j, AmbiguousTimeResolution::Later); },
                 R"({"Name":"A","AmbiguousTimeResolution":2})", nullptr},
        ReadCase{"ResolutionMissing", [](const json& j) { ExpectResolution(j, AmbiguousTimeResolution::Default); },
                 R"({"Name":"A"})", nullptr},
        // Regression: an integer without a member made the whole record file unreadable. It is kept
        // as read (and means the earlier instant, like every value but Later).
        ReadCase{"ResolutionUnknownIntegerIsKept",
                 [](const json& j) {
                     const auto record = NatalRecordJson::Read(j);
                     // The value 3 matches no enumerator, so it is compared as an integer.
                     EXPECT_EQ(static_cast<int>(record->AmbiguousTimeResolution()), 3);
                     // A known resolution is written by name, but this one has none, so the
                     // integer itself is written and a later read finds the same value.
                     EXPECT_EQ(NatalRecordJson::Write(*record)["AmbiguousTimeResolution"], 3);
                 },
                 R"({"AmbiguousTimeResolution":3})", nullptr},
        ReadCase{"ResolutionBeyond32Bits", ReadNatal, R"({"AmbiguousTimeResolution":4294967296})",
                 "The value 4294967296 for AmbiguousTimeResolution does not fit in a 32-bit integer."},
        ReadCase{"ResolutionWrongCase", ReadNatal, R"({"AmbiguousTimeResolution":"LATER"})",
                 "The text \"LATER\" is not a member of AmbiguousTimeResolution."},
        ReadCase{"NatalDateTimeWithOffsetKeepsTheClock",
                 [](const json& j) {
                     const auto record = NatalRecordJson::Read(j);
                     // The clock stays at 06:30 even inside a record. The zone comes from the
                     // separate TimeZoneId member, not from the offset in the text.
                     EXPECT_EQ(record->NatalDateTime(), WallClockDateTime(1990, 4, 1, 6, 30, 0));
                     // The offset is gone after writing, so such a document does not come back as
                     // the same text.
                     EXPECT_EQ(NatalRecordJson::Write(*record)["NatalDateTime"], "1990-04-01T06:30:00");
                 },
                 R"({"NatalDateTime":"1990-04-01T06:30:00+02:00","TimeZoneId":"Europe/Berlin"})", nullptr},
        ReadCase{"MissingMembersReadAsEmptyZeroAndYearOne",
                 [](const json& j) {
                     // A document with no known member still gives a complete record; text becomes
                     // empty, numbers zero.
                     const auto record = NatalRecordJson::Read(j);
                     EXPECT_EQ(record->Name(), "");
                     EXPECT_EQ(record->TimeZoneId(), "");
                     EXPECT_EQ(record->Latitude(), 0.0);
                     // A default-constructed WallClockDateTime stands for the missing date, so a
                     // caller cannot tell it from a stored first day of year one.
                     EXPECT_EQ(record->NatalDateTime(), WallClockDateTime());
                 },
                 R"({"Unrelated":true})", nullptr},
        ReadCase{"NatalDateTimeNotADate", ReadNatal, R"({"NatalDateTime":"soon"})", NotADate},
        // Locations: numbers must be numbers; nothing is range-checked.
        ReadCase{"LocationOutOfRangeKept",
                 [](const json& j) {
                     const auto location = LocationJson::Read(j);
                     // A latitude beyond 90 degrees is kept as read, so code that uses a location
                     // cannot take the range for granted.
                     EXPECT_EQ(location->Latitude(), 200.0);
                     // Null counts as empty for text but is refused for a number, as the row
                     // LocationNullNumber shows.
                     EXPECT_EQ(location->TimeZoneId(), "");
                 },
                 R"({"Name":"Odd","TimeZoneId":null,"Latitude":200})", nullptr},
        ReadCase{"LocationQuotedNumber", ReadLocation, R"({"Latitude":"52.5"})",
                 "Expected a number for Latitude, found string."},
        ReadCase{"LocationNullNumber", ReadLocation, R"({"Height":null})", "Expected a number for Height, found null."},
        ReadCase{"LocationThatIsNotAnObject", ReadLocation, "null", "Expected an object for Location, found null."},
        ReadCase{"LocationListThatIsNotAnArray", [](const json& j) { (void)LocationJson::ReadList(j); },
                 R"({"Name":"A"})", "Expected an array of Location, found object."},
        ReadCase{"NatalRecordListWithANullEntry", [](const json& j) { (void)NatalRecordJson::ReadList(j); },
                 R"([{"Name":"A"},null])", "Expected an object for NatalRecord, found null."},
        // Technique settings: enumerations refuse unknown values, user-defined rates must be positive.
        ReadCase{"UnknownMethod", ReadPrimary, R"({"Method":7,"Key":0})",
                 "The value 7 is not a valid DirectionMethod."},
        ReadCase{"UserDefinedKeyRateZero", ReadPrimary, R"({"Key":6,"UserKeyRate":0})",
                 "The user-defined key rate must be a positive number of degrees of arc per year."},
        ReadCase{"UserDefinedKeyRateMissing", ReadPrimary, R"({"Key":6})",
                 "The user-defined key rate must be a positive number of degrees of arc per year."},
        ReadCase{"UserDefinedArcRateNegative", ReadSolarArc, R"({"Rate":3,"UserRate":-1})",
                 "The user-defined rate must be a positive number of degrees of arc per year."},
        ReadCase{"UserDefinedDaysRateZero", ReadProgression, R"({"Rate":3,"UserRate":0.0})",
                 "The user-defined rate must be a positive number of progressed days per year of life."},
        ReadCase{"UnknownArcMultiple", ReadSolarArc, R"({"ArcMultiple":6})", "The value 6 is not a valid ArcMultiple."},
        ReadCase{"EnumerationAsName", ReadProgression, R"({"AngleMethod":"NaibodLongitude"})",
                 "Expected an integer for ProgressedAngleMethod, found string."},
        ReadCase{"MissingMembersReadAsZero",
                 [](const json& j) {
                     // Zero is a member of each enumeration here, so an empty document gives valid
                     // settings. The rate of zero passes because Secondary does not use it; with
                     // the user-defined rate the same zero is refused.
                     EXPECT_EQ(SecondaryProgressionSettingsJson::Read(j),
                               SecondaryProgressionSettings(
                                   SecondaryProgressionRate::Secondary, 0.0, ProgressionDayType::Q2Standard,
                                   ProgressedAngleMethod::SolarArcLongitude, YearReckoning::Tropical));
                 },
                 "{}", nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RecordJsonTest, AnUnparsableUtcTextKeepsTheParseFailureAsInnerError) {
    try {
        (void)DateTimeUTCJsonConverter::Read(json("2024-13-01T00:00:00.000"));
        // FAIL returns from the test, so a read that succeeds does not go on to the checks below.
        FAIL() << "expected a JsonException";
    } catch (const JsonException& e) {
        // The ASSERT guards the rethrow below, which must not be given an empty exception pointer.
        ASSERT_TRUE(e.InnerException());
        try {
            // An exception pointer cannot be inspected directly; rethrowing it is how its type and
            // message are reached.
            std::rethrow_exception(e.InnerException());
        } catch (const Lumo::Exception& inner) {
            EXPECT_FALSE(inner.Message().empty());
            // The handler catches by base class, so the cast has to rule out another
            // JsonException. The inner error is then the parser's own and not a second wrapper.
            EXPECT_EQ(dynamic_cast<const JsonException*>(&inner), nullptr);
        }
    }
}

TEST(RecordJsonTest, ARefusedRateKeepsTheRecordsOwnErrorAsInnerError) {
    try {
        (void)SolarArcDirectionSettingsJson::Read(json::parse(R"({"Rate":3,"UserRate":0})"));
        FAIL() << "expected a JsonException";
    } catch (const JsonException& e) {
        // The rate of 0 is refused by the record, and the reader wraps that refusal in a
        // JsonException. Callers can handle one exception type and still reach the original cause.
        ASSERT_TRUE(e.InnerException());
        EXPECT_THROW(std::rethrow_exception(e.InnerException()), Lumo::ArgumentOutOfRangeException);
    }
}

} // namespace
