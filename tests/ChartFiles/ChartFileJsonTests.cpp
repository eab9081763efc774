// The value forms of chart-file records and the strict reader.
#include "ChartFiles/ChartFileJson.h"

#include "SwissEphemeris/AmbiguousTimeResolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using Orrivel::ChartFiles::ChartFileJson;
using namespace Lumo::SwissEphemeris;
using namespace Lumo::ChartContracts;
using json = ChartFileJson::json;
using ordered_json = ChartFileJson::ordered_json;

// Goes through the strict reader, so each test input must first pass the rules for chart files.
// Text that the writer itself produced is read back with plain json::parse in several tests below,
// where those rules are not the subject.
json P(const std::string& text) {
    return ChartFileJson::Parse(text);
}

// An ordered_json object keeps its keys in the order of insertion, so the result is the order in
// the file. Comparing it with a full list catches a missing, an extra and a misplaced key at once.
// A plain json object would give the keys sorted.
std::vector<std::string> Keys(const ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// The resolution is a parameter because the writer leaves its key out at Default. Tests that want
// the key in the text pass Later.
std::shared_ptr<NatalRecord> SampleRecord(AmbiguousTimeResolution resolution = AmbiguousTimeResolution::Default) {
    return std::make_shared<NatalRecord>("Ada", WallClockDateTime(1815, 12, 10, 13, 0, 0), "Europe/London", "London",
                                         51.5074, -0.1278, 35.0, resolution);
}

PrimaryDirectionSettings PrimarySettings() {
    // Every value here is written as something other than zero. Absent keys are read as zero, so a
    // key that the writer or reader forgot would change the result and not slip through as an
    // equal value. The user-defined key also needs its rate, here 1.25, to be accepted.
    return PrimaryDirectionSettings(DirectionMethod::PositionCircle, DirectionFrame::Mundane,
                                    DirectionLatitudeMode::Both, ConverseDefinition::Modern, DirectionKey::UserDefined,
                                    1.25, YearReckoning::Prophetic);
}

// ---- The strict reader -------------------------------------------------------------------------------

TEST(ChartFileJsonParse, RefusesWhatAChartFileMayNotHold) {
    // The groups are empty text, trailing commas, comments, text after the value, numbers too
    // large for a double, half a surrogate pair, bytes that are not UTF-8, and spellings that JSON
    // does not have. The zero-byte case gives its length, 8, explicitly: a string built from the
    // pointer alone would end at the zero byte and leave valid JSON.
    const std::vector<std::string> refused = {
        "",
        "{\"a\":1,}",
        "[1,2,]",
        "{\"a\":1} // note",
        "/* note */ {\"a\":1}",
        "{\"a\":1} x",
        "{\"a\":1e400}",
        "{\"a\":-1e400}",
        "{\"a\":\"\\ud800\"}",
        std::string("{\"a\":\"\xC3\x28\"}"),
        std::string("{\"a\":1}\0", 8),
        "{'a':1}",
        "{\"a\":NaN}",
        "{\"a\":Infinity}",
    };
    for (const auto& text : refused)
        EXPECT_THROW(P(text), Lumo::JsonException) << text;
}

// The limit counts open brackets outside strings, 64 being the last depth allowed. The final case
// puts 200 brackets and an escaped quote into a string, so a counter that ignores strings would
// wrongly refuse it.
TEST(ChartFileJsonParse, NestingIsLimitedTo64Levels) {
    const auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    EXPECT_NO_THROW(P(nested(64)));
    EXPECT_THROW(P(nested(65)), Lumo::JsonException);
    // Far beyond the limit, the reader must still answer with its own exception. A parser that
    // recursed once per level without a limit could run out of stack on such input.
    EXPECT_THROW(P(nested(100000)), Lumo::JsonException);
    // Brackets inside strings are text, not nesting.
    EXPECT_NO_THROW(P("{\"a\":\"" + std::string(200, '[') + "\\\"" + "\"}"));
}

TEST(ChartFileJsonParse, KeysAreExactAndLastDuplicateWins) {
    // The key occurs twice with the exact spelling, 2 and then 1, and once in lower case with 5.
    // Reading gives 1, so the later duplicate replaces the earlier one and the lower-case key is a
    // different key.
    const auto j = P("{\"SchemaVersion\":2,\"SchemaVersion\":1,\"schemaversion\":5}");
    EXPECT_EQ(ChartFileJson::ReadInt32(*ChartFileJson::Member(j, "SchemaVersion"), "v"), 1);
    // Member returns a null pointer for a key that is not there, so callers must test the result
    // before they dereference it.
    EXPECT_EQ(ChartFileJson::Member(j, "schemaVersion"), nullptr);
}

TEST(ChartFileJsonValues, IntegersOnlyFromIntegerLiteralsIn32Bits) {
    struct Case {
        const char* Text;
        bool Accepted;
        std::int32_t Value;
    };
    // The accepted range ends exactly at the 32-bit limits, with one step beyond refused on each
    // side. The next two are 2 to the power 63 and 64, too large for signed and unsigned 64-bit
    // integers, and show that nothing is wrapped or cut. 1.0 and 1e2 are whole numbers but are
    // written as reals, so they are refused too.
    const Case cases[] = {
        {"0", true, 0},
        {"-0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"9223372036854775808", false, 0},
        {"18446744073709551616", false, 0},
        {"1.0", false, 0},
        {"1e2", false, 0},
        {"\"1\"", false, 0},
        {"null", false, 0},
        {"true", false, 0},
    };
    for (const auto& c : cases) {
        // The element is copied out of the temporary array. Binding it by reference would leave j
        // pointing into an object that is gone after this line.
        const auto j = P(std::string("[") + c.Text + "]")[0];
        if (c.Accepted)
            EXPECT_EQ(ChartFileJson::ReadInt32(j, "n"), c.Value) << c.Text;
        else
            EXPECT_THROW(ChartFileJson::ReadInt32(j, "n"), Lumo::JsonException) << c.Text;
    }
}

TEST(ChartFileJsonValues, RealsFromAnyNumberAndNeverWrittenWhenNotFinite) {
    // Reals are more lenient than integers: 52 is accepted without a decimal point. The next
    // value, 2 to the power 63, does not fit a signed 64-bit integer but is exact as a double.
    EXPECT_EQ(ChartFileJson::ReadReal(P("[52]")[0], "r"), 52.0);
    EXPECT_EQ(ChartFileJson::ReadReal(P("[9223372036854775808]")[0], "r"), 9223372036854775808.0);
    EXPECT_EQ(ChartFileJson::ReadReal(P("[1.5e3]")[0], "r"), 1500.0);
    EXPECT_THROW(ChartFileJson::ReadReal(P("[\"1\"]")[0], "r"), Lumo::JsonException);
    EXPECT_THROW(ChartFileJson::ReadReal(P("[null]")[0], "r"), Lumo::JsonException);
    // JSON has no spelling for these values, so the writer throws before such a value can reach a
    // file that the strict reader would then refuse.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        EXPECT_THROW(ChartFileJson::WriteReal(bad, "Latitude"), Lumo::ArgumentException);
    // A real written reads back to the same 64-bit value.
    const double value = 0.1 + 0.2;
    // The sum is 0.30000000000000004 and not 0.3, so a writer that rounded to fewer digits would
    // give back a different number.
    EXPECT_EQ(ChartFileJson::ReadReal(P("[" + ChartFileJson::WriteReal(value, "r").dump() + "]")[0], "r"), value);
}

// The reader checks that the value is a 32-bit integer, not that the enumeration has such a
// member. 7 comes through as it is, so code that uses the value later has to cope with unknown
// members.
TEST(ChartFileJsonValues, EnumerationsTakeAny32BitIntegerButNoText) {
    EXPECT_EQ(ChartFileJson::ReadEnum<ZodiacSystem>(P("[7]")[0], "ZodiacSystem"), static_cast<ZodiacSystem>(7));
    EXPECT_THROW(ChartFileJson::ReadEnum<ZodiacSystem>(P("[\"1\"]")[0], "ZodiacSystem"), Lumo::JsonException);
    EXPECT_THROW(ChartFileJson::ReadEnum<ZodiacSystem>(P("[1.0]")[0], "ZodiacSystem"), Lumo::JsonException);
    EXPECT_THROW(ChartFileJson::ReadEnum<ZodiacSystem>(P("[null]")[0], "ZodiacSystem"), Lumo::JsonException);
}

// ---- Date-times --------------------------------------------------------------------------------------

TEST(ChartFileJsonDateTimes, WrittenWithFractionOnlyWhenNotZero) {
    EXPECT_EQ(ChartFileJson::DateTimeText(WallClockDateTime(2024, 3, 20, 10, 15, 30)), "2024-03-20T10:15:30");
    // The last argument counts ten-millionths of a second: 2,500,000 of them are 0.25 s, written
    // as .25 with the trailing zeros cut.
    EXPECT_EQ(ChartFileJson::DateTimeText(WallClockDateTime(2024, 3, 20, 10, 15, 30, 2'500'000)),
              "2024-03-20T10:15:30.25");
    // The smallest step needs all seven digits, so zeros in front of the first other digit must be
    // kept, as must the padding of the year to four digits.
    EXPECT_EQ(ChartFileJson::DateTimeText(WallClockDateTime(1, 1, 1, 0, 0, 0, 1)), "0001-01-01T00:00:00.0000001");
}

TEST(ChartFileJsonDateTimes, ProfileAcceptsDateAloneAndOptionalParts) {
    struct Case {
        const char* Text;
        WallClockDateTime Expected;
    };
    // Missing parts count as zero, so a date alone means midnight. Of eight fraction digits the
    // last is cut and not rounded: .12345678 gives 1,234,567 units, where rounding would give
    // 1,234,568. A final Z leaves the clock time as written.
    const Case cases[] = {
        {"2024-03-20", WallClockDateTime(2024, 3, 20)},
        {"2024-03-20T10:15", WallClockDateTime(2024, 3, 20, 10, 15)},
        {"2024-03-20T10:15:30", WallClockDateTime(2024, 3, 20, 10, 15, 30)},
        {"2024-03-20T10:15:30.1234567", WallClockDateTime(2024, 3, 20, 10, 15, 30, 1'234'567)},
        {"2024-03-20T10:15:30.12345678", WallClockDateTime(2024, 3, 20, 10, 15, 30, 1'234'567)},
        {"2024-03-20T10:15:30Z", WallClockDateTime(2024, 3, 20, 10, 15, 30)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChartFileJson::ReadDateTime(json(c.Text)), c.Expected) << c.Text;
}

TEST(ChartFileJsonDateTimes, RefusesTextsThatAreNoDateTime) {
    // The list covers dates missing from the calendar (2023 is not a leap year), an hour of 24 and
    // a second of 60, a point with no digits after it, missing padding or separators, an offset of
    // 15 hours, an offset without a colon, and the year 0.
    for (const char* text : {"2024-02-30", "2023-02-29T00:00:00", "2024-03-20T24:00:00", "2024-03-20T10:15:60",
                             "2024-03-20T10:15:30.", "2024-3-20", "20240320", "2024-03-20 10:15:30",
                             "2024-03-20T10:15:30+15:00", "2024-03-20T10:15:30+0200", "0000-01-01", "x", ""})
        EXPECT_THROW(ChartFileJson::ReadDateTime(json(text)), Lumo::JsonException) << text;
    EXPECT_THROW(ChartFileJson::ReadDateTime(json(nullptr)), Lumo::JsonException);
    EXPECT_THROW(ChartFileJson::ReadDateTime(json(20240320)), Lumo::JsonException);
    // The wall-clock reader is another entry point, and it must refuse the same bad date with a
    // message that does not depend on the input.
    try {
        ChartFileJson::ReadWallClockDateTime(json("2024-02-30"));
        FAIL();
    } catch (const Lumo::JsonException& e) {
        EXPECT_EQ(e.Message(), "The JSON value is not a date and time.");
    }
}

TEST(ChartFileJsonDateTimes, OffsetGivesTheMachinesLocalTimeButWallClockKeepsTheWrittenTime) {
    const char* old = std::getenv("TZ");
    // The old value is copied into a string because the pointer from getenv may no longer be valid
    // once setenv has changed the variable.
    const std::string saved = old ? old : "";
    ::setenv("TZ", "Asia/Tokyo", 1); // UTC+9 all year
    // Noon at +02:00 is 10:00 UTC, which is 19:00 in Tokyo, and the half second is kept. The
    // result of ReadDateTime thus depends on the time zone of the machine whenever the text has an
    // offset.
    EXPECT_EQ(ChartFileJson::ReadDateTime(json("2024-01-01T12:00:00.5+02:00")),
              WallClockDateTime(2024, 1, 1, 19, 0, 0, 5'000'000));
    // Noon at -03:30 is 15:30 UTC, and nine hours more pass midnight, so the date moves to 2
    // January.
    EXPECT_EQ(ChartFileJson::ReadDateTime(json("2024-01-01T12:00:00-03:30")), WallClockDateTime(2024, 1, 2, 0, 30));
    // The wall-clock reader drops the offset and keeps 12:00. Chart times must be read this way,
    // or a file would show another local time on a machine in another zone.
    EXPECT_EQ(ChartFileJson::ReadWallClockDateTime(json("2024-01-01T12:00:00+02:00")),
              WallClockDateTime(2024, 1, 1, 12, 0));
    EXPECT_EQ(ChartFileJson::ReadWallClockDateTime(json("2024-01-01T12:00:00Z")), WallClockDateTime(2024, 1, 1, 12, 0));
    // A variable that was not set is removed again and not set to an empty text. The checks above
    // are EXPECTs, which let the test go on after a mismatch, so this restoring step is still
    // reached and later tests see their old time zone.
    if (old) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
}

TEST(ChartFileJsonDateTimes, UtcMomentsUseTheirTextForm) {
    // This form needs the fraction: the same moment without .000 is refused further down. Clock
    // times are different, as they omit a zero fraction.
    const auto moment = ChartFileJson::ReadUtcMoment(json("2024-03-20T03:06:21.000"));
    EXPECT_EQ(moment.Hour(), 3);
    EXPECT_EQ(ChartFileJson::WriteUtcMoment(moment), "2024-03-20T03:06:21.000");
    // Only the optional versions take null as no moment. The plain reader throws on null, so the
    // choice of function decides whether a key may be null.
    EXPECT_FALSE(ChartFileJson::ReadOptionalUtcMoment(json(nullptr)).has_value());
    EXPECT_EQ(ChartFileJson::WriteOptionalUtcMoment(std::nullopt), nullptr);
    try {
        ChartFileJson::ReadUtcMoment(json("2024-03-20T03:06:21"));
        FAIL();
    } catch (const Lumo::JsonException& e) {
        EXPECT_EQ(e.Message(), "Could not parse \"2024-03-20T03:06:21\" as a DateTimeUTC timestamp.");
    }
    EXPECT_THROW(ChartFileJson::ReadUtcMoment(json(nullptr)), Lumo::JsonException);
    EXPECT_THROW(ChartFileJson::ReadUtcMoment(json(5)), Lumo::JsonException);
}

// ---- Records -----------------------------------------------------------------------------------------

TEST(ChartFileJsonRecords, BodyTypeFollowsTheNumberAndOnlyFourKeysAreWritten) {
    // The stored type 1 is overruled: number 10 is known and gives MeanLunarAxis. The unknown key
    // is skipped together with its nested content, and the missing name becomes an empty text.
    const Body moonNode = ChartFileJson::ReadBody(P(R"({"Nbr":10,"BodyType":1,"Extra":[1,{"x":2}]})"));
    EXPECT_EQ(moonNode.Nbr, 10);
    EXPECT_EQ(moonNode.BodyType, BodyType::MeanLunarAxis);
    EXPECT_EQ(moonNode.Name, "");
    EXPECT_FALSE(moonNode.GoesRetrograde);
    const Body unknown = ChartFileJson::ReadBody(P(R"({"Nbr":1004,"Name":null,"BodyType":2})"));
    EXPECT_EQ(unknown.BodyType, static_cast<BodyType>(2)); // an unknown number keeps the type as stored
    // Even an empty object is a body: the number falls back to 0, which belongs to a planet. A
    // missing number is therefore not reported as an error.
    const Body empty = ChartFileJson::ReadBody(P("{}"));
    EXPECT_EQ(empty.Nbr, 0);
    EXPECT_EQ(empty.BodyType, BodyType::Planet);

    Body mercury;
    mercury.Nbr = 2;
    mercury.Name = "Mercury";
    mercury.ShortName = "Mer";
    mercury.BodyType = BodyType::Planet;
    mercury.GoesRetrograde = true;
    const auto written = ChartFileJson::WriteBody(mercury);
    EXPECT_EQ(written.dump(), R"({"Nbr":2,"Name":"Mercury","ShortName":"Mer","BodyType":1})");
    // The retrograde flag is not among the four keys written, yet it comes back true, because the
    // reader derives it from number 2. Changing the flag on a known body does not survive a save.
    EXPECT_TRUE(ChartFileJson::ReadBody(json::parse(written.dump())).GoesRetrograde);

    // Each text is wrapped in an array and taken out again, so one loop can cover bare values and
    // objects. 2.0 is refused as a body number, and a name may be null, as above, but not a
    // number.
    for (const char* bad : {"null", "[]", "5", R"({"Nbr":"2"})", R"({"Nbr":2.0})", R"({"Name":5})"})
        EXPECT_THROW(ChartFileJson::ReadBody(P(std::string("[") + bad + "]")[0]), Lumo::JsonException) << bad;
}

// A missing place or natal record is a null pointer in memory and null in the file, in both
// directions. Callers must check the pointer that a reader returns.
TEST(ChartFileJsonRecords, LocationAndNatalRecordMayBeNull) {
    EXPECT_EQ(ChartFileJson::ReadLocation(json(nullptr)), nullptr);
    EXPECT_EQ(ChartFileJson::ReadNatalRecord(json(nullptr)), nullptr);
    EXPECT_EQ(ChartFileJson::WriteLocation(nullptr), nullptr);
    EXPECT_EQ(ChartFileJson::WriteNatalRecord(nullptr), nullptr);
    const Location berlin("Berlin", "Europe/Berlin", 52.52, 13.405, 112);
    // The height was given as the integer 112 but is held as a double, so it is written as 112.0.
    // Comparing whole texts here also fixes the order of the keys.
    EXPECT_EQ(ChartFileJson::WriteLocation(&berlin).dump(),
              R"({"Name":"Berlin","TimeZoneId":"Europe/Berlin","Latitude":52.52,"Longitude":13.405,"Height":112.0})");
    const auto read = ChartFileJson::ReadLocation(P(R"({"Height":3,"Name":null,"Latitude":1.5})"));
    EXPECT_EQ(read->Name(), "");
    EXPECT_EQ(read->Latitude(), 1.5);
    EXPECT_EQ(read->Height(), 3.0);
    // Null is accepted for a text such as the name but not for a number: a latitude may be absent,
    // but if it is there it must be a number.
    EXPECT_THROW(ChartFileJson::ReadLocation(P(R"({"Latitude":null})")), Lumo::JsonException);
}

TEST(ChartFileJsonRecords, AmbiguousTimeResolutionIsLeftOutAtDefaultAndWrittenByName) {
    // Seven keys and no eighth at Default, so records without a special resolution look the same
    // as if the key did not exist. The reader turns the missing key back into Default.
    const auto plain = ChartFileJson::WriteNatalRecord(SampleRecord().get());
    EXPECT_EQ(Keys(plain), (std::vector<std::string>{"Name", "NatalDateTime", "TimeZoneId", "LocationName", "Latitude",
                                                     "Longitude", "Height"}));
    EXPECT_EQ(ChartFileJson::ReadNatalRecord(json::parse(plain.dump()))->AmbiguousTimeResolution(),
              AmbiguousTimeResolution::Default);
    const auto later = ChartFileJson::WriteNatalRecord(SampleRecord(AmbiguousTimeResolution::Later).get());
    EXPECT_EQ(later["AmbiguousTimeResolution"], "Later");
    EXPECT_EQ(Keys(later).back(), "AmbiguousTimeResolution");
    // The reader takes either the number or the name, here 2 and Later for the same member, while
    // the writer uses the name. Names must match in case, so later is refused, and so is null.
    EXPECT_EQ(ChartFileJson::ReadNatalRecord(P(R"({"AmbiguousTimeResolution":2})"))->AmbiguousTimeResolution(),
              AmbiguousTimeResolution::Later);
    EXPECT_EQ(ChartFileJson::ReadNatalRecord(P(R"({"AmbiguousTimeResolution":"Earlier"})"))->AmbiguousTimeResolution(),
              AmbiguousTimeResolution::Earlier);
    EXPECT_THROW(ChartFileJson::ReadNatalRecord(P(R"({"AmbiguousTimeResolution":"later"})")), Lumo::JsonException);
    EXPECT_THROW(ChartFileJson::ReadNatalRecord(P(R"({"AmbiguousTimeResolution":null})")), Lumo::JsonException);
    // A natal time written with an offset keeps its clock time.
    const auto record = ChartFileJson::ReadNatalRecord(P(R"({"NatalDateTime":"1815-12-10T13:00:00+05:00"})"));
    EXPECT_EQ(record->NatalDateTime(), WallClockDateTime(1815, 12, 10, 13, 0));
    EXPECT_EQ(ChartFileJson::ReadNatalRecord(P("{}"))->NatalDateTime(), WallClockDateTime());
}

// A missing occurrence means 1, the first, and not the zero that other missing numbers become.
// Values below 1 raise ArgumentOutOfRangeException, not JsonException, so a caller that wants to
// report any bad file must handle both.
TEST(ChartFileJsonRecords, DirectionOccurrenceDefaultsToOneAndBelowOneIsRefused) {
    const auto direction = ChartFileJson::ReadDirectionTuple(P(R"({"Promissor":{"Nbr":4},"Aspect":90,"Mode":1})"));
    EXPECT_EQ(direction.Occurrence(), 1);
    EXPECT_EQ(direction.Promissor().Nbr, 4);
    // A missing significator gives a default body with number 0, but a promissor that is present
    // and null is refused below: absent and null are not the same for bodies inside a direction.
    EXPECT_EQ(direction.Significator().Nbr, 0);
    EXPECT_EQ(direction.Mode(), DirectionMode::Converse);
    EXPECT_THROW(ChartFileJson::ReadDirectionTuple(P(R"({"Occurrence":0})")), Lumo::ArgumentOutOfRangeException);
    EXPECT_THROW(ChartFileJson::ReadDirectionTuple(P(R"({"Occurrence":-3})")), Lumo::ArgumentOutOfRangeException);
    EXPECT_THROW(ChartFileJson::ReadDirectionTuple(P(R"({"Promissor":null})")), Lumo::JsonException);
    const auto written = ChartFileJson::WriteDirectionTuple(direction);
    EXPECT_EQ(Keys(written), (std::vector<std::string>{"Promissor", "Significator", "Aspect", "Mode", "Occurrence"}));
    // A direction with a NaN aspect can exist in memory, and only writing it throws. Lists with
    // such entries must be cleaned before a save.
    const DirectionTuple nanAspect(Body{}, Body{}, std::nan(""), DirectionMode::Direct);
    EXPECT_THROW(ChartFileJson::WriteDirectionTuple(nanAspect), Lumo::ArgumentException);
}

TEST(ChartFileJsonRecords, TechniqueSettingsReadAbsentKeysAsZeroAndKeepTheRateCheck) {
    // A missing user rate is read as 0, which is fine as long as the chosen rate is not the
    // user-defined one.
    const auto zero = ChartFileJson::ReadSecondaryProgressionSettings(P(R"({"Rate":0})"));
    EXPECT_EQ(zero.UserRate(), 0.0);
    // 3 is the user-defined rate, and the missing user rate then counts as 0, which is not a
    // usable rate. The other two techniques follow the same rule: -1 is refused for solar arcs,
    // and for primary directions the user-defined key is number 6.
    EXPECT_THROW(ChartFileJson::ReadSecondaryProgressionSettings(P(R"({"Rate":3})")), Lumo::ArgumentOutOfRangeException);
    EXPECT_THROW(ChartFileJson::ReadSolarArcDirectionSettings(P(R"({"Rate":3,"UserRate":-1})")),
                 Lumo::ArgumentOutOfRangeException);
    EXPECT_THROW(ChartFileJson::ReadPrimaryDirectionSettings(P(R"({"Key":6})")), Lumo::ArgumentOutOfRangeException);
    EXPECT_THROW(ChartFileJson::ReadPrimaryDirectionSettings(P("null")), Lumo::JsonException);

    // Enumerations are written as numbers, so renumbering a member would change the meaning of
    // existing files. The ambiguous-time resolution, written by name, is the exception.
    EXPECT_EQ(ChartFileJson::WritePrimaryDirectionSettings(PrimarySettings()).dump(),
              R"({"Method":1,"Frame":1,"LatitudeMode":1,"ConverseDefinition":1,"Key":6,"UserKeyRate":1.25,"YearReckoning":1})");
    // Settings hold plain values and no shared places, so they can be compared directly after a
    // round trip.
    EXPECT_EQ(ChartFileJson::ReadPrimaryDirectionSettings(json::parse(
                  ChartFileJson::WritePrimaryDirectionSettings(PrimarySettings()).dump())),
              PrimarySettings());
    const SecondaryProgressionSettings progression(SecondaryProgressionRate::UserDefined, 2.5,
                                                   ProgressionDayType::Q1Bija,
                                                   ProgressedAngleMethod::NaibodRightAscension, YearReckoning::Prophetic);
    EXPECT_EQ(ChartFileJson::WriteSecondaryProgressionSettings(progression).dump(),
              R"({"Rate":3,"UserRate":2.5,"DayType":1,"AngleMethod":3,"YearReckoning":1})");
    const SolarArcDirectionSettings solarArc(SolarArcRate::Naibod, 0.0, ProgressionDayType::Q2Standard,
                                             ArcMultiple::NegativeHalf, YearReckoning::Tropical);
    EXPECT_EQ(ChartFileJson::WriteSolarArcDirectionSettings(solarArc).dump(),
              R"({"Rate":1,"UserRate":0.0,"DayType":0,"ArcMultiple":4,"YearReckoning":0})");
    // Only the rate is checked on reading. An unknown arc multiple such as 99 passes through as it
    // is, like other enumerated values.
    EXPECT_EQ(ChartFileJson::ReadSolarArcDirectionSettings(P(R"({"ArcMultiple":99})")).ArcMultiple(),
              static_cast<ArcMultiple>(99));
}

// ---- Parameter records -------------------------------------------------------------------------------

// Writes, reads back and writes again: the two texts must be equal (the records compare places by
// identity, so the texts are what can be compared).
template <class Write, class Read> std::string RoundTrip(const std::string& first, Write write, Read read) {
    // The first text comes from the writer, so a key that the reader ignores comes back with its
    // default and makes the second text differ. A key that the writer never writes would be
    // missing from both texts, which is why the tests also compare the key lists.
    return write(read(json::parse(first))).dump();
}

// The natal parameters built first are reused for all the directed kinds. Each kind is checked
// twice, once for its keys in order and once through RoundTrip, since neither check alone would
// find every lost field.
TEST(ChartFileJsonParams, EachKindWritesItsKeysInOrderAndReadsBack) {
    const auto location = std::make_shared<Location>("Berlin", "Europe/Berlin", 52.52, 13.405, 112);
    const auto utc = DateTimeUTC(2024, 3, 20, 3, 6, 21.5);
    const WallClockDateTime local(2024, 3, 20, 4, 6, 21, 5'000'000);
    const WallClockDateTime natal(1815, 12, 10, 13, 0);
    // Uses Sidereal and the resolution Later, which differ from what absent keys give, so losing
    // one of those keys on the way shows up as a changed text.
    const NatalChartParams natalParams(SampleRecord(AmbiguousTimeResolution::Later), natal, ZodiacSystem::Sidereal,
                                       CoordinateOrigin::Topocentric, ReferencePlane::Equatorial, utc);

    const MundaneChartParams mundane(local, location, ZodiacSystem::Sidereal, CoordinateOrigin::Heliocentric,
                                     ReferencePlane::Equatorial, utc);
    const auto m = ChartFileJson::WriteMundaneChartParams(mundane);
    EXPECT_EQ(Keys(m), (std::vector<std::string>{"LocalDateTime", "DateTimeUtc", "Location", "ZodiacSystem",
                                                 "CoordinateOrigin", "ReferencePlane"}));
    // Both moments end in half a second but are written differently: the clock time trims the
    // fraction to .5, and the UTC moment has three digits, .500.
    EXPECT_EQ(m["LocalDateTime"], "2024-03-20T04:06:21.5");
    EXPECT_EQ(m["DateTimeUtc"], "2024-03-20T03:06:21.500");
    EXPECT_EQ(RoundTrip(m.dump(), ChartFileJson::WriteMundaneChartParams, ChartFileJson::ReadMundaneChartParams),
              m.dump());

    const TransitChartParams transit(local, location, ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                     ReferencePlane::Ecliptic, SampleRecord(), natal);
    const auto t = ChartFileJson::WriteTransitChartParams(transit);
    EXPECT_EQ(Keys(t), (std::vector<std::string>{"LocalDateTime", "DateTimeUtc", "Location", "ZodiacSystem",
                                                 "CoordinateOrigin", "ReferencePlane", "NatalRecord", "NatalDateTime"}));
    // A missing UTC moment is written as null and its key stays in place, so the set of keys does
    // not depend on the values.
    EXPECT_EQ(t["DateTimeUtc"], nullptr);
    EXPECT_EQ(RoundTrip(t.dump(), ChartFileJson::WriteTransitChartParams, ChartFileJson::ReadTransitChartParams),
              t.dump());

    const auto n = ChartFileJson::WriteNatalChartParams(natalParams);
    EXPECT_EQ(Keys(n), (std::vector<std::string>{"NatalRecord", "NatalDateTime", "DateTimeUtc", "ZodiacSystem",
                                                 "CoordinateOrigin", "ReferencePlane"}));
    EXPECT_EQ(RoundTrip(n.dump(), ChartFileJson::WriteNatalChartParams, ChartFileJson::ReadNatalChartParams),
              n.dump());

    const PrimaryDirectionsChartParams primary(natalParams, PrimarySettings());
    // The natal parameters are nested in memory but flat in the file: their keys stand beside
    // Settings, with no Natal object around them.
    const auto p = ChartFileJson::WritePrimaryDirectionsChartParams(primary);
    EXPECT_EQ(Keys(p), (std::vector<std::string>{"NatalRecord", "NatalDateTime", "DateTimeUtc", "ZodiacSystem",
                                                 "CoordinateOrigin", "ReferencePlane", "Settings"}));
    EXPECT_EQ(RoundTrip(p.dump(), ChartFileJson::WritePrimaryDirectionsChartParams,
                        ChartFileJson::ReadPrimaryDirectionsChartParams),
              p.dump());

    const SecondaryProgressionsChartParams progressions(
        natalParams,
        SecondaryProgressionSettings(SecondaryProgressionRate::Tertiary, 0, ProgressionDayType::Q1Bija,
                                     ProgressedAngleMethod::NaibodLongitude, YearReckoning::Tropical),
        local, utc);
    const auto s = ChartFileJson::WriteSecondaryProgressionsChartParams(progressions);
    // Two pairs of times stand side by side, the natal one first and the progressed one after it.
    // Mixing up the two UTC keys would be seen here, because only the progressed names carry the
    // prefix.
    EXPECT_EQ(Keys(s), (std::vector<std::string>{"NatalRecord", "NatalDateTime", "DateTimeUtc", "ProgressedDateTime",
                                                 "ProgressedDateTimeUtc", "ZodiacSystem", "CoordinateOrigin",
                                                 "ReferencePlane", "Settings"}));
    EXPECT_EQ(RoundTrip(s.dump(), ChartFileJson::WriteSecondaryProgressionsChartParams,
                        ChartFileJson::ReadSecondaryProgressionsChartParams),
              s.dump());

    // The moment of direction is given without its UTC form, so this round trip also covers a null
    // DirectedDateTimeUtc next to a natal UTC moment that is present.
    const SolarArcDirectionsChartParams solarArc(
        natalParams,
        SolarArcDirectionSettings(SolarArcRate::UserDefined, 1.5, ProgressionDayType::Q2Standard, ArcMultiple::Double,
                                  YearReckoning::Prophetic),
        local, std::nullopt);
    const auto a = ChartFileJson::WriteSolarArcDirectionsChartParams(solarArc);
    EXPECT_EQ(Keys(a), (std::vector<std::string>{"NatalRecord", "NatalDateTime", "DateTimeUtc", "DirectedDateTime",
                                                 "DirectedDateTimeUtc", "ZodiacSystem", "CoordinateOrigin",
                                                 "ReferencePlane", "Settings"}));
    EXPECT_EQ(RoundTrip(a.dump(), ChartFileJson::WriteSolarArcDirectionsChartParams,
                        ChartFileJson::ReadSolarArcDirectionsChartParams),
              a.dump());
}

// Null is the same as absent only for the place and the UTC moment, which can be missing in memory
// too. For the local time, the enumerations and the settings an absent key gives a default, but
// null is refused.
TEST(ChartFileJsonParams, AbsentAndNullKeysTakeTheirDefaults) {
    const auto mundane = ChartFileJson::ReadMundaneChartParams(P(R"({"Location":null,"DateTimeUtc":null})"));
    EXPECT_EQ(mundane.Location(), nullptr);
    EXPECT_FALSE(mundane.DateTimeUtc().has_value());
    EXPECT_EQ(mundane.LocalDateTime(), WallClockDateTime());
    EXPECT_EQ(mundane.ZodiacSystem(), ZodiacSystem::Tropical);
    const auto natal = ChartFileJson::ReadNatalChartParams(P("{}"));
    EXPECT_EQ(natal.NatalRecord(), nullptr);
    const auto primary = ChartFileJson::ReadPrimaryDirectionsChartParams(P("{}"));
    // Missing settings are read as if the object were empty: the key becomes Ptolemy and the user
    // rate 0, a pair that the rate check accepts.
    EXPECT_EQ(primary.Settings().Key(), DirectionKey::Ptolemy);
    EXPECT_EQ(primary.Settings().UserKeyRate(), 0.0);
    EXPECT_THROW(ChartFileJson::ReadPrimaryDirectionsChartParams(P(R"({"Settings":null})")), Lumo::JsonException);
    EXPECT_THROW(ChartFileJson::ReadMundaneChartParams(P("null")), Lumo::JsonException);
    EXPECT_THROW(ChartFileJson::ReadMundaneChartParams(P(R"({"LocalDateTime":null})")), Lumo::JsonException);
    EXPECT_THROW(ChartFileJson::ReadMundaneChartParams(P(R"({"ZodiacSystem":null})")), Lumo::JsonException);
}

TEST(ChartFileJsonParams, KeysAreExactAnyOrderReadsTheSameAndANatalKeyIsSkipped) {
    // The key differs only in its first letter, so it is ignored and not reported. Had it been
    // matched, the result would be Sidereal, which is 1, and not Tropical.
    const auto lower = ChartFileJson::ReadNatalChartParams(P(R"({"zodiacSystem":1})"));
    EXPECT_EQ(lower.ZodiacSystem(), ZodiacSystem::Tropical);
    EXPECT_THROW(ChartFileJson::ReadNatalChartParams(P(R"({"ZodiacSystem":"1"})")), Lumo::JsonException);
    EXPECT_THROW(ChartFileJson::ReadNatalChartParams(P(R"({"ZodiacSystem":1.0})")), Lumo::JsonException);

    const std::string forward =
        R"({"NatalDateTime":"2000-01-01T12:00:00","ZodiacSystem":1,"CoordinateOrigin":2,"Settings":{"Key":1}})";
    // The same values in reverse order, plus a Natal object whose zodiac is 0, against the 1
    // outside it. The outer value must win, so the nested object may not be searched.
    const std::string backward =
        R"({"Natal":{"ZodiacSystem":0,"bogus":[]},"Settings":{"Key":1},"CoordinateOrigin":2,"ZodiacSystem":1,"NatalDateTime":"2000-01-01T12:00:00"})";
    const auto a = ChartFileJson::ReadPrimaryDirectionsChartParams(P(forward));
    const auto b = ChartFileJson::ReadPrimaryDirectionsChartParams(P(backward));
    // Neither text has a natal record, so there are no separate objects that would make equal
    // content compare as different.
    EXPECT_EQ(a, b);
    EXPECT_EQ(b.ZodiacSystem(), ZodiacSystem::Sidereal);
    // Having skipped the object on reading, the mapper of values does not write it back, so it
    // disappears with the next save.
    EXPECT_EQ(ChartFileJson::WritePrimaryDirectionsChartParams(b).count("Natal"), 0u);
}

TEST(ChartFileJsonParams, LocalTimeWithZKeepsItsClockTimeAndNatalSuffixesAreDropped) {
    // Both times carry a suffix, one Z and one -04:00, and both keep the hour as written. The
    // suffix is gone when the chart is written again, so the text changes once and then stays the
    // same.
    const auto transit = ChartFileJson::ReadTransitChartParams(
        P(R"({"LocalDateTime":"2024-05-01T08:30:00Z","NatalDateTime":"1990-07-04T06:00:00-04:00"})"));
    EXPECT_EQ(transit.LocalDateTime(), WallClockDateTime(2024, 5, 1, 8, 30));
    EXPECT_EQ(transit.NatalDateTime(), WallClockDateTime(1990, 7, 4, 6, 0));
    EXPECT_EQ(ChartFileJson::WriteTransitChartParams(transit)["NatalDateTime"], "1990-07-04T06:00:00");
}

// A list has three states: null for absent, empty for present without entries, and filled. Null
// inside a list is refused, because an element has no absent form.
TEST(ChartFileJsonLists, NullIsAbsentAndElementsMayNotBeNull) {
    EXPECT_FALSE(ChartFileJson::ReadBodyList(json(nullptr)).has_value());
    EXPECT_EQ(ChartFileJson::WriteBodyList(std::nullopt), nullptr);
    EXPECT_EQ(ChartFileJson::ReadRealList(P("[0, 90.5, 120]"), "AspectAngles"), (std::vector<double>{0, 90.5, 120}));
    EXPECT_THROW(ChartFileJson::ReadRealList(P("[0, null]"), "AspectAngles"), Lumo::JsonException);
    EXPECT_THROW(ChartFileJson::ReadBodyList(P("[null]")), Lumo::JsonException);
    EXPECT_THROW(ChartFileJson::ReadDirectionList(P("[null]")), Lumo::JsonException);
    EXPECT_THROW(ChartFileJson::ReadBodyList(P("{}")), Lumo::JsonException);
    // One bad number is enough to stop the whole list from being written, so no file is left with
    // a gap among its aspect angles.
    EXPECT_THROW(ChartFileJson::WriteRealList(std::vector<double>{1, std::nan("")}, "AspectAngles"),
                 Lumo::ArgumentException);
    EXPECT_EQ(ChartFileJson::ReadDirectionList(P("[]"))->size(), 0u);
}

} // namespace
