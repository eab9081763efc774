/*
 * Exercises the CSV import and export of natal records, from the parsers of a single cell up to
 * whole files. The parameterised suites call the static date and offset parsers directly, while
 * the fixture-based tests send text or real files through a service built on an actual time zone
 * lookup. On import the zone comes from the coordinates, and the written offset serves to pick
 * between the two occurrences of a repeated clock time. Export goes the other way and derives the
 * offset from the zone, time and resolution held in the record. The round-trip tests join both
 * directions by reading back the file just written.
 */
#include "AppServices.SwissEph/ReferenceData/NatalRecordsExchangeService.h"
#include "GeoTimeZone/TimeZoneLookup.h"
#include "ReferenceTestSupport.h"
#include "TestSupport/Await.h"
#include "TestSupport/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

using Lumo::AppServices::SwissEph::ReferenceData::NatalRecordsExchangeService;
using Lumo::SwissEphemeris::AmbiguousTimeResolution;
using Lumo::SwissEphemeris::NatalRecord;
using Lumo::SwissEphemeris::WallClockDateTime;
using TestSupport::Await;
using namespace std::chrono_literals;

// Has no line ending, so each test adds the one it needs. The export must write exactly this row,
// and the error for an unclear first line quotes it.
const std::string Header = "Name,Natal Date,UTC Offset,Location Name,Latitude,Longitude,Height";

class NatalCsv : public ::testing::Test {
protected:
    // Works in memory on the raw bytes, so non-ASCII test text has to be UTF-8 already. A
    // FormatException passes through to the caller.
    std::vector<std::shared_ptr<NatalRecord>> Import(const std::string& text) {
        return service.ReadCsvContent(QByteArray::fromStdString(text));
    }
    // Gives the message of the FormatException, or empty text when the import succeeds. A
    // comparison with a non-empty message therefore also fails when nothing was thrown. Exceptions
    // of other types are not caught here and fail the test.
    std::string ImportError(const std::string& text) {
        try {
            Import(text);
        } catch (const Lumo::FormatException& e) {
            return e.what();
        }
        return "";
    }

    // Holds the files of the export tests; Import and ImportError do not touch it.
    TestSupport::TempDir temp;
    // The real lookup: Berlin's coordinates give Europe/Berlin.
    NatalRecordsExchangeService service{std::make_shared<Lumo::GeoTimeZone::TimeZoneLookup>()};
};

// An Expected of nullopt means that the parser reports unreadable text through an empty result.
// Label becomes part of the test name, so it has to be unique in the suite and made of letters and
// digits.
struct DateCase {
    const char* Label;
    const char* Text;
    std::optional<WallClockDateTime> Expected;
};

class NatalDate : public ::testing::TestWithParam<DateCase> {};

// Both sides are optionals, so this one comparison covers accepted and rejected texts alike.
TEST_P(NatalDate, ReadsTheWrittenClockTime) {
    EXPECT_EQ(NatalRecordsExchangeService::ParseNatalDateTime(QString::fromUtf8(GetParam().Text)), GetParam().Expected);
}

// Fractions count units of 100 ns: .5 becomes 5'000'000 and .1234567 becomes 1'234'567, while an
// eighth digit is refused. A written offset is checked and then dropped, so 12:00+02:00 stays
// 12:00. The check allows at most 14 hours either way and also looks at the resulting instant:
// 0001-01-01 00:00+01:00 would fall at 23:00 on the day before year 1, and 9999-12-31 23:30-01:00
// at 00:30 in year 10000, so both are refused. Digits outside ASCII do not count as digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, NatalDate,
    ::testing::Values(
        DateCase{"MinutesOnly", "1792-05-17 10:00", WallClockDateTime(1792, 5, 17, 10, 0)},
        DateCase{"Seconds", "1792-05-17 10:00:42", WallClockDateTime(1792, 5, 17, 10, 0, 42)},
        DateCase{"OneDigitFraction", "2000-01-01 00:00:00.5", WallClockDateTime(2000, 1, 1, 0, 0, 0, 5'000'000)},
        DateCase{"SevenDigitFraction", "2000-01-01 00:00:00.1234567", WallClockDateTime(2000, 1, 1, 0, 0, 0, 1'234'567)},
        DateCase{"LetterT", "2000-01-01T23:59", WallClockDateTime(2000, 1, 1, 23, 59)},
        DateCase{"Zulu", "2000-01-01T12:00:00Z", WallClockDateTime(2000, 1, 1, 12, 0)},
        DateCase{"OffsetDropped", "2000-06-01 12:00+02:00", WallClockDateTime(2000, 6, 1, 12, 0)},
        DateCase{"QuotedAndSpaced", " \" 2000-06-01 12:00 \" ", WallClockDateTime(2000, 6, 1, 12, 0)},
        DateCase{"LeapDay", "2000-02-29 00:00", WallClockDateTime(2000, 2, 29)},
        DateCase{"FirstYear", "0001-01-01 00:00", WallClockDateTime(1, 1, 1)},
        DateCase{"OneDigitMonth", "2000-1-01 00:00", std::nullopt},
        DateCase{"DayFirst", "17-05-1792 10:00", std::nullopt},
        DateCase{"OffsetWithoutColon", "2000-01-01 00:00+0200", std::nullopt},
        DateCase{"DateOnly", "2000-01-01", std::nullopt},
        DateCase{"EightDigitFraction", "2000-01-01 00:00:00.12345678", std::nullopt},
        DateCase{"FractionWithoutSeconds", "2000-01-01 00:00.5", std::nullopt},
        DateCase{"LowerCaseT", "2000-01-01t00:00", std::nullopt},
        DateCase{"LowerCaseZ", "2000-01-01 00:00z", std::nullopt},
        DateCase{"TrailingText", "2000-01-01 00:00 UTC", std::nullopt},
        DateCase{"Month13", "2000-13-01 00:00", std::nullopt}, DateCase{"April31", "2000-04-31 00:00", std::nullopt},
        DateCase{"Feb29NonLeap", "1900-02-29 00:00", std::nullopt}, DateCase{"Year0", "0000-01-01 00:00", std::nullopt},
        DateCase{"Hour24", "2000-01-01 24:00", std::nullopt}, DateCase{"Second60", "2000-01-01 23:59:60", std::nullopt},
        DateCase{"ArabicDigits", "\xD9\xA2\xD9\xA0\xD9\xA0\xD9\xA0-01-01 00:00", std::nullopt},
        DateCase{"OffsetMinutes60", "2000-01-01 00:00+01:60", std::nullopt},
        DateCase{"OffsetBeyond14Hours", "2000-01-01 00:00+14:01", std::nullopt},
        DateCase{"Offset14Hours", "2000-01-01 00:00-14:00", WallClockDateTime(2000, 1, 1)},
        DateCase{"InstantBeforeYearOne", "0001-01-01 00:00+01:00", std::nullopt},
        DateCase{"InstantAfterYear9999", "9999-12-31 23:30-01:00", std::nullopt},
        DateCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.Label); });

// Tests the expression by itself, apart from the parser, including its two named groups. The clock
// group takes the fraction along, and the offset group keeps its sign.
TEST(NatalDatePattern, IsTheDocumentedExpression) {
    const QRegularExpression pattern(NatalRecordsExchangeService::IsoNatalDatePattern);
    ASSERT_TRUE(pattern.isValid());
    // With no options set, the text of the expression alone decides what matches.
    EXPECT_EQ(pattern.patternOptions(), QRegularExpression::NoPatternOption);
    const auto match = pattern.match(u"2000-01-02T03:04:05.6-07:30");
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(match.captured(u"clock"), u"2000-01-02T03:04:05.6");
    EXPECT_EQ(match.captured(u"offset"), u"-07:30");
    // In this regex dialect a bare $ also matches just before a final newline, so the expression
    // needs a stricter end to refuse this text.
    EXPECT_FALSE(pattern.match(u"2000-01-02 03:04\n").hasMatch());
}

// Text is UTF-16 so that a case can hold the Unicode minus sign U+2212 directly.
struct OffsetCase {
    const char* Label;
    const char16_t* Text;
    std::optional<std::chrono::seconds> Expected;
};

class OffsetText : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(OffsetText, ReadsSignedHoursMinutesAndSeconds) {
    EXPECT_EQ(NatalRecordsExchangeService::ParseOffsetText(QString::fromUtf16(GetParam().Text)), GetParam().Expected);
}

// The sign is optional and may be a hyphen or U+2212. Minutes and seconds stop at 59, but hours
// are not held to a day or to the 14 hours of the date parser, so +100:00 is valid. The upper
// limit is 256204778:48:05, which is 922337203685 seconds, the most whole seconds that a signed
// 64-bit count of 100 ns units can hold. One second more is refused in either direction, and an
// hour number too long for 64 bits gives nullopt as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, OffsetText,
    ::testing::Values(OffsetCase{"Plus", u"+05:30", 5h + 30min}, OffsetCase{"Hyphen", u"-03:00", -3h},
                      OffsetCase{"UnicodeMinus", u"\u221203:00", -3h}, OffsetCase{"NoSign", u"01:00", 1h},
                      OffsetCase{"OneDigitHour", u"+5:30", 5h + 30min}, OffsetCase{"Seconds", u"+00:19:32", 19min + 32s},
                      OffsetCase{"NegativeSeconds", u"-00:00:01", -1s}, OffsetCase{"ZeroNegative", u"-00:00", 0s},
                      OffsetCase{"LargeHours", u"+100:00", 100h},
                      OffsetCase{"SpaceAfterColon", u"+05: 30", std::nullopt},
                      OffsetCase{"SixtyMinutes", u"+05:60", std::nullopt},
                      OffsetCase{"SixtySeconds", u"+05:00:60", std::nullopt},
                      OffsetCase{"NoColon", u"+0530", std::nullopt}, OffsetCase{"FourParts", u"+1:2:3:4", std::nullopt},
                      OffsetCase{"EmptyPart", u"+:30", std::nullopt}, OffsetCase{"TwoSigns", u"+-01:00", std::nullopt},
                      OffsetCase{"Word", u"UTC", std::nullopt}, OffsetCase{"Zulu", u"Z", std::nullopt},
                      OffsetCase{"ArabicDigits", u"+\u0660\u0661:00", std::nullopt},
                      OffsetCase{"TooLargeForATimeSpan", u"+99999999999999999999:00", std::nullopt},
                      OffsetCase{"HoursTooLarge", u"+256204779:00", std::nullopt},
                      OffsetCase{"JustInRange", u"+256204778:48:05", 256204778h + 48min + 5s},
                      OffsetCase{"OneSecondTooLarge", u"-256204778:48:06", std::nullopt}),
    [](const auto& info) { return std::string(info.param.Label); });

// The sign stands once in front and the parts are those of the magnitude, so minus 9 h 30 min 1 s
// becomes -09:30:01. Zero takes a plus. Seconds appear only when they are not zero, and hours are
// padded to two digits but do not wrap at 24.
TEST(OffsetTextFormat, WritesSignHoursMinutesAndSecondsWhenPresent) {
    EXPECT_EQ(NatalRecordsExchangeService::FormatOffsetText(5h + 30min), "+05:30");
    EXPECT_EQ(NatalRecordsExchangeService::FormatOffsetText(-3h), "-03:00");
    EXPECT_EQ(NatalRecordsExchangeService::FormatOffsetText(0s), "+00:00");
    EXPECT_EQ(NatalRecordsExchangeService::FormatOffsetText(19min + 32s), "+00:19:32");
    EXPECT_EQ(NatalRecordsExchangeService::FormatOffsetText(-(9h + 30min + 1s)), "-09:30:01");
    EXPECT_EQ(NatalRecordsExchangeService::FormatOffsetText(123h), "+123:00");
}

// Berlin, 29 October 2023: clocks go back from 03:00 CEST (+02:00) to 02:00 CET (+01:00), so 02:30
// happens twice.
struct AutumnCase {
    const char* Label;
    // Pasted into the CSV row unchanged, so a case can bring its own quotes, as QuotedEmpty does.
    const char* Offset;
    AmbiguousTimeResolution Expected;
};

// Takes the parameter through WithParamInterface because NatalCsv already derives from
// testing::Test; TestWithParam would add a second Test base.
class NatalCsvAutumnOverlap : public NatalCsv, public ::testing::WithParamInterface<AutumnCase> {};

TEST_P(NatalCsvAutumnOverlap, TheOffsetChoosesTheOccurrence) {
    const auto read = Import("\"Night\",2023-10-29 02:30:00," + std::string(GetParam().Offset) +
                             ",\"Berlin\",52.52,13.405,112");
    // Stops the test here on a wrong count, since the next lines index into the list.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->TimeZoneId(), "Europe/Berlin");
    EXPECT_EQ(read[0]->AmbiguousTimeResolution(), GetParam().Expected);
}

// At +02:00 the clock has not yet gone back, so 02:30 is the first occurrence; at +01:00 it is the
// second. An offset that fits neither, such as +03:00, is no error and leaves Default. The Unicode
// minus literal is split in two because a hex escape takes in every hex digit that follows it,
// here the 0 and 1 of 01:00.
INSTANTIATE_TEST_SUITE_P(Cases, NatalCsvAutumnOverlap,
                         ::testing::Values(AutumnCase{"AfterTheChange", "+01:00", AmbiguousTimeResolution::Later},
                                           AutumnCase{"BeforeTheChange", "+02:00", AmbiguousTimeResolution::Earlier},
                                           AutumnCase{"UnicodeMinusNeither", "\xE2\x88\x92" "01:00", AmbiguousTimeResolution::Default},
                                           AutumnCase{"Empty", "", AmbiguousTimeResolution::Default},
                                           AutumnCase{"QuotedEmpty", "\"\"", AmbiguousTimeResolution::Default},
                                           AutumnCase{"MatchingNeither", "+03:00", AmbiguousTimeResolution::Default},
                                           AutumnCase{"WithSeconds", "+01:00:00", AmbiguousTimeResolution::Later}),
                         [](const auto& info) { return std::string(info.param.Label); });

// Berlin has only one 12:00 on that day. Even an offset that matches it exactly leaves Default,
// because there is no second occurrence to choose.
TEST_F(NatalCsv, AnOffsetOnAnUnambiguousTimeGivesDefault) {
    const auto read = Import("Noon,2023-07-01 12:00,+02:00,Berlin,52.52,13.405,112");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->AmbiguousTimeResolution(), AmbiguousTimeResolution::Default);
}

// The Unicode minus case of the Berlin suite ends in Default, which shows only that the text is
// accepted. Here the sign decides the result: Later can come out only if the value was read as
// minus five hours.
TEST_F(NatalCsv, AUnicodeMinusOffsetIsRead) {
    // New York, 5 November 2023: 01:30 happens at -04:00 and again at -05:00.
    const auto read = Import("NY,2023-11-05 01:30,\xE2\x88\x92" "05:00,New York,40.71278,-74.00597,33");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->TimeZoneId(), "America/New_York");
    EXPECT_EQ(read[0]->AmbiguousTimeResolution(), AmbiguousTimeResolution::Later);
}

TEST_F(NatalCsv, ExportWritesSecondsDropsFractionsAndTheOffsetOfTheRecord) {
    const auto path = temp.Path() / "natal.csv";
    // The first record has quotes to double, a comma inside its place and a fraction one unit
    // short of a full second, which must be cut to 15 seconds and not rounded up to 16. Its Later
    // resolution makes the export write +01:00 instead of +02:00. The second needs an offset with
    // seconds and has an empty place, and the third has a half-hour offset.
    std::vector<std::shared_ptr<NatalRecord>> records{
        std::make_shared<NatalRecord>("A \"B\"", WallClockDateTime(2023, 10, 29, 2, 30, 15, 9'999'999), "Europe/Berlin",
                                      "Berlin, DE", 52.52, 13.405, 112, AmbiguousTimeResolution::Later),
        std::make_shared<NatalRecord>("Old", WallClockDateTime(1850, 1, 1, 12, 0), "Europe/Berlin", "", 52.52, 13.405,
                                      0),
        std::make_shared<NatalRecord>("Kolkata", WallClockDateTime(2000, 1, 1, 0, 0), "Asia/Kolkata", "Kolkata", 22.57,
                                      88.36, 30)};
    Await(service.WriteCsvAsync(path, records));
    // Berlin's local mean time before 1893 is +00:53:28 (tz database).
    EXPECT_EQ(TestSupport::ReadFile(path), "\xEF\xBB\xBF" + Header +
                                               "\r\n"
                                               "\"A \"\"B\"\"\",2023-10-29 02:30:15,+01:00,\"Berlin, DE\",52.52,13.405,112\r\n"
                                               "\"Old\",1850-01-01 12:00:00,+00:53:28,\"\",52.52,13.405,0\r\n"
                                               "\"Kolkata\",2000-01-01 00:00:00,+05:30,\"Kolkata\",22.57,88.36,30\r\n");

    // The file has no column for the zone or the resolution. The import must regain the zone from
    // the coordinates and Later from the written +01:00.
    const auto read = Await(service.ReadCsvAsync(path)).Items;
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0]->Name(), "A \"B\"");
    // The fraction was lost in the export, so the time that comes back ends at whole seconds.
    EXPECT_EQ(read[0]->NatalDateTime(), WallClockDateTime(2023, 10, 29, 2, 30, 15));
    EXPECT_EQ(read[0]->AmbiguousTimeResolution(), AmbiguousTimeResolution::Later);
    EXPECT_EQ(read[0]->LocationName(), "Berlin, DE");
    // An empty place is kept as empty text and does not cause the line to be skipped, unlike a
    // blank name.
    EXPECT_EQ(read[1]->LocationName(), "");
    EXPECT_EQ(read[2]->TimeZoneId(), "Asia/Kolkata");
}

TEST_F(NatalCsv, ARecordWhoseOffsetCannotBeFoundFailsTheExportBeforeTheFileIsTouched) {
    const auto path = temp.Path() / "natal.csv";
    // Serves as a marker: opening the file for writing too early would empty or replace this text.
    TestSupport::WriteFile(path, "previous export");
    // The valid record comes first on purpose. An export that wrote line by line would already
    // have changed the file when it reached the unknown zone, so all offsets have to be found
    // before the file is opened.
    std::vector<std::shared_ptr<NatalRecord>> records{
        NatalRecord::Default(), std::make_shared<NatalRecord>("X", WallClockDateTime(2000, 1, 1), "Nowhere/Atlantis",
                                                              "", 0, 0, 0)};
    EXPECT_THROW(Await(service.WriteCsvAsync(path, records)), Lumo::ArgumentException);
    EXPECT_EQ(TestSupport::ReadFile(path), "previous export");
    // The braces make a list with one null entry. It too must be refused before anything is
    // written.
    EXPECT_THROW(Await(service.WriteCsvAsync(path, {nullptr})), Lumo::ArgumentNullException);
    EXPECT_EQ(TestSupport::ReadFile(path), "previous export");
}

TEST_F(NatalCsv, LineErrorsNameTheColumn) {
    const std::string first = "A,2000-01-01 00:00,,x,1,2,3\n";
    EXPECT_EQ(ImportError(first + "B,17.05.1792,,x,1,2,3"),
              "Error parsing CSV at line 2: Unable to parse natal date time: 17.05.1792. A natal date is written "
              "year-month-day, as the export writes it: yyyy-MM-dd HH:mm:ss\nLine content: B,17.05.1792,,x,1,2,3");
    // The message shows the field without its quotes, while the line content repeats the row as it
    // was written.
    EXPECT_EQ(ImportError(first + "B,2000-01-01 00:00,\"+05: 30\",x,1,2,3"),
              "Error parsing CSV at line 2: Unable to parse UTC offset: +05: 30\nLine content: "
              "B,2000-01-01 00:00,\"+05: 30\",x,1,2,3");
    EXPECT_EQ(ImportError(first + "B,2000-01-01 00:00,+05:60,x,1,2,3"),
              "Error parsing CSV at line 2: Unable to parse UTC offset: +05:60\nLine content: B,2000-01-01 00:00,+05:60,x,1,2,3");
    EXPECT_EQ(ImportError(first + "B,2000-01-01 00:00,,x,1,2,high"),
              "Error parsing CSV at line 2: Unable to parse height: high\nLine content: B,2000-01-01 00:00,,x,1,2,high");
    EXPECT_EQ(ImportError(first + "B,2000-01-01 00:00,,x,1,2"),
              "Error parsing CSV at line 2: Expected 7 fields but found 6\nLine content: B,2000-01-01 00:00,,x,1,2");
}

// Four columns have a type: date, latitude, longitude and height. If none of them can be read the
// line is a header, and if all can it is data. A mixture is an error, because taking it for a
// header would silently lose a record.
TEST_F(NatalCsv, TheFirstLineIsClassifiedByItsDateAndNumberColumns) {
    EXPECT_EQ(Import(Header + "\n").size(), 0u);
    EXPECT_EQ(Import("name,natal date,utc offset,location name,latitude,longitude,height\nA,2000-01-01 00:00,,x,1,2,3").size(),
              1u);
    // Offset and location name are not typed: words there do not make a line a header.
    EXPECT_THAT(ImportError("A,2000-01-01 00:00,soon,x,1,2,3"),
                ::testing::StartsWith("Error parsing CSV at line 1: Unable to parse UTC offset: soon"));
    // The column names themselves are not compared, so a translated header works too. The literal
    // is split because the c of the next part would otherwise join the hex escape.
    EXPECT_EQ(Import("Nom,Date,D\xC3\xA9" "calage,Lieu,Latitude,Longitude,Altitude\nA,2000-01-01 00:00,,x,1,2,3").size(), 1u);
    // The date is unreadable here but 1, 2 and 3 are valid numbers, which makes the line a
    // mixture.
    EXPECT_THAT(ImportError("A,01/01/2000,,x,1,2,3"),
                ::testing::StartsWith("Error parsing CSV at line 1: some of its fields carry the type"));
    EXPECT_THAT(ImportError("A,01/01/2000,,x,1,2,3"),
                ::testing::HasSubstr("\nExpected header: " + Header + "\nLine content: A,01/01/2000,,x,1,2,3"));
}

TEST_F(NatalCsv, ABlankNameSkipsTheLineBeforeItsDateIsReadAndAPlaceOffTheGlobeIsSkipped) {
    // The first row would fail on its date if the name were not checked before it. B has latitude
    // 91, beyond the pole at 90, and is dropped without an error, so only C remains.
    const auto read = Import(Header + "\n\"  \",garbage,,x,1,2,3\nB,2000-01-01 00:00,,x,91,2,3\nC,2000-01-01 00:00,,x,1,2,3");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->Name(), "C");
}

} // namespace

// Both text columns of a natal record are kept from running as formulas in a spreadsheet, and come
// back exactly; the numbers and the offset (a negative longitude, a "-" offset) are written as
// they are.
TEST_F(NatalCsv, FormulaLookingNamesAndPlacesRoundTrip) {
    const auto path = temp.Path() / "natal.csv";
    // Spreadsheets can take a leading = or @ as the start of a formula. The export puts an
    // apostrophe in front of such text, and the import takes it away again.
    std::vector<std::shared_ptr<NatalRecord>> records{std::make_shared<NatalRecord>(
        "=1+2", WallClockDateTime(2000, 1, 1, 12, 0), "America/Sao_Paulo", "@S\xC3\xA3o Paulo", -23.55, -46.63, 2500)};
    Await(service.WriteCsvAsync(path, records));
    // In January 2000 Sao Paulo was on summer time at -02:00, not its standard -03:00, so the
    // offset has to be looked up for the date of the record.
    EXPECT_EQ(TestSupport::ReadFile(path),
              "\xEF\xBB\xBF" + Header + "\r\n\"'=1+2\",2000-01-01 12:00:00,-02:00,\"'@S\xC3\xA3o Paulo\",-23.55,-46.63,2500\r\n");
    const auto read = Await(service.ReadCsvAsync(path)).Items;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->Name(), "=1+2");
    EXPECT_EQ(read[0]->LocationName(), "@S\xC3\xA3o Paulo");
}
