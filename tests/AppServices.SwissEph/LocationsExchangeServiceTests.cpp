/*
 * Pins the import and export of places as CSV: the exact bytes written, the lines that become
 * places, and the wording of errors. Most tests import from memory through ReadCsvContent; those
 * about paths, replacement and refusal go through files in a temporary folder. Bad input has two
 * outcomes: a blank name or a place off the globe is skipped silently, while a malformed line ends
 * the whole import with a FormatException that gives its line number. The file has no zone column,
 * so the zone of an imported place comes from the lookup handed to the service.
 */
#include "AppServices.SwissEph/ReferenceData/CsvFiles.h"
#include "AppServices.SwissEph/ReferenceData/LocationsExchangeService.h"
#include "GeoTimeZone/TimeZoneLookup.h"
#include "ReferenceTestSupport.h"
#include "Infrastructure/BoundedFileRead.h"
#include "TestSupport/Await.h"
#include "TestSupport/NotPlainFiles.h"
#include "TestSupport/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Lumo::AppServices::SwissEph::ReferenceData::LocationsExchangeService;
using Lumo::SwissEphemeris::Location;
using TestSupport::Await;

// The UTF-8 byte order mark. Exports start with it, and imports take text with or without it.
const std::string Bom = "\xEF\xBB\xBF";

class LocationsCsv : public ::testing::Test {
protected:
    // The message of the error the import of `text` ends with ("" when it succeeds).
    std::string ImportError(const std::string& text) {
        // Only FormatException becomes a message; another type passes through and fails the test.
        // A successful import returns "", which cannot match an expected message.
        try {
            service.ReadCsvContent(QByteArray::fromStdString(text));
        } catch (const Lumo::FormatException& e) {
            return e.what();
        }
        return "";
    }
    std::vector<std::shared_ptr<Location>> Import(const std::string& text) {
        return service.ReadCsvContent(QByteArray::fromStdString(text));
    }
    std::vector<std::string> Names(const std::string& text) {
        std::vector<std::string> names;
        for (const auto& item : Import(text)) names.push_back(item->Name());
        return names;
    }

    TestSupport::TempDir temp;
    // Must be declared before service, whose initializer uses it: members are built in the order
    // of declaration. The constant zone keeps these tests independent of real boundary data.
    std::shared_ptr<ReferenceTests::FakeTimeZoneLookup> lookup = ReferenceTests::ConstantZone("Etc/UTC");
    LocationsExchangeService service{lookup};
};

TEST_F(LocationsCsv, ANameWithCommaQuoteAndLineBreakRoundTrips) {
    // The real lookup gives the zone of the imported place.
    LocationsExchangeService real(std::make_shared<Lumo::GeoTimeZone::TimeZoneLookup>());
    const auto path = temp.Path() / "out" / "places.csv";
    std::vector<std::shared_ptr<Location>> places{
        std::make_shared<Location>("Paris, \"Ville\"\r\nLumi\xC3\xA8re", "Europe/Paris", 48.8566, 2.3522, 115),
        std::make_shared<Location>("", "Etc/UTC", 0, 0, 0),
        std::make_shared<Location>("Tiny", "Etc/UTC", -0.00001, 1e15, -12.5)};
    // The export filters nothing: all three places reach the file, though the import below keeps
    // one. Nothing here creates the folder "out", so the write has to.
    Await(real.WriteCsvAsync(path, places));

    EXPECT_EQ(TestSupport::ReadFile(path), Bom +
                                               "Name,Latitude,Longitude,Height\r\n"
                                               "\"Paris, \"\"Ville\"\" Lumi\xC3\xA8re\",48.8566,2.3522,115\r\n"
                                               "\"\",0,0,0\r\n"
                                               "\"Tiny\",-1E-05,1E+15,-12.5\r\n");

    const auto read = Await(real.ReadCsvAsync(path)).Items;
    ASSERT_EQ(read.size(), 1u); // the blank name is skipped, the longitude 1E+15 is off the globe
    // The name is not quite the one written: its CR LF went out as one space, and a space is what
    // comes back.
    EXPECT_EQ(read[0]->Name(), "Paris, \"Ville\" Lumi\xC3\xA8re");
    EXPECT_EQ(read[0]->Latitude(), 48.8566);
    EXPECT_EQ(read[0]->Longitude(), 2.3522);
    EXPECT_EQ(read[0]->Height(), 115);
    // The zone was never in the file; it is looked up again from 48.8566, 2.3522.
    EXPECT_EQ(read[0]->TimeZoneId(), "Europe/Paris");
}

struct FirstLineCase {
    const char* Label;
    const char* Text;
    std::vector<std::string> Names;
};

// The fixture is already a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class LocationsCsvFirstLine : public LocationsCsv, public ::testing::WithParamInterface<FirstLineCase> {};

// The first line that is not blank is judged by its three number columns: if none of them parses
// it is a header, whatever its words, and if all parse it is data. This is why
// Nom,Breite,Länge,Höhe is dropped while A,1,2,3 is kept.
TEST_P(LocationsCsvFirstLine, TellsHeaderFromData) { EXPECT_EQ(Names(GetParam().Text), GetParam().Names); }

// The later rows fix which lines are skipped. A blank name is seen before the numbers are read, so
// ",x,y,z" is no error. The limits of the globe are inclusive: 90 and -180 stay, 91 and 180.1 go.
// NaN and Infinity do parse as numbers, so such a line counts as data and is then skipped because
// it has no usable place.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocationsCsvFirstLine,
    ::testing::Values(
        FirstLineCase{"ExactHeader", "Name,Latitude,Longitude,Height\nA,1,2,3", {"A"}},
        FirstLineCase{"HeaderInOtherCaseSpacedAndQuoted", "NAME , \"latitude\",  Longitude ,\" HEIGHT \"\nA,1,2,3", {"A"}},
        FirstLineCase{"ForeignWordsAreAHeader", "Nom,Breite,L\xC3\xA4nge,H\xC3\xB6he\nA,1,2,3", {"A"}},
        FirstLineCase{"NameAndThreeNumbersIsData", "A,1,2,3\nB,4,5,6", {"A", "B"}},
        FirstLineCase{"LeadingBlankLinesSkipped", "\n  \n\"A\",1,2,3", {"A"}},
        FirstLineCase{"OnlyBlankLines", "\n \r\n\t\n", {}}, FirstLineCase{"Empty", "", {}},
        FirstLineCase{"OnlyHeader", "Name,Latitude,Longitude,Height\r\n", {}},
        FirstLineCase{"BlankLinesBetweenAreSkipped", "A,1,2,3\n\n   \nB,1,2,3\n", {"A", "B"}},
        FirstLineCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBFName,Latitude,Longitude,Height\nA,1,2,3", {"A"}},
        FirstLineCase{"CrOnlyLineEnds", "Name,Latitude,Longitude,Height\rA,1,2,3\rB,1,2,3", {"A", "B"}},
        FirstLineCase{"QuotedNumbersAreNumbers", "\"A\",\"1\",\" 2 \",\"3\"", {"A"}},
        FirstLineCase{"BlankNameSkipped", "  ,1,2,3\n\"\",1,2,3\n\" \",1,2,3\nA,1,2,3", {"A"}},
        FirstLineCase{"BlankNameSkippedBeforeItsNumbersAreRead", "A,1,2,3\n,x,y,z", {"A"}},
        FirstLineCase{"OffTheGlobeSkipped", "A,91,0,0\nB,-90.5,0,0\nC,0,180.1,0\nD,0,0,NaN\nE,0,0,Infinity\nF,90,-180,0",
                      {"F"}},
        FirstLineCase{"NaNLatitudeSkipped", "A,NaN,0,0\nB,1,2,3", {"B"}}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(LocationsCsv, AMixedFirstLineStopsTheImportAtLineOne) {
    EXPECT_EQ(ImportError("\nA,1,x,3\nB,1,2,3"),
              "Error parsing CSV at line 2: some of its fields carry the type their column expects and some do not, so "
              "it cannot be told apart from a column header and would otherwise be discarded without a word. Correct "
              "the line, or remove it.\nExpected header: Name,Latitude,Longitude,Height\nLine content: A,1,x,3");
    EXPECT_THAT(ImportError("A,1,x,3"), ::testing::StartsWith("Error parsing CSV at line 1: some of its fields"));
}

TEST_F(LocationsCsv, AWrongFieldCountNamesTheLine) {
    EXPECT_EQ(ImportError("Name,Latitude,Longitude,Height\nA,1,2\n"),
              "Error parsing CSV at line 2: Expected 4 fields but found 3\nLine content: A,1,2");
    EXPECT_EQ(ImportError("A,1,2,3,4"), "Error parsing CSV at line 1: Expected 4 fields but found 5\nLine content: A,1,2,3,4");
    // A first line of one field is data, and then too short.
    EXPECT_EQ(ImportError("Berlin\n"), "Error parsing CSV at line 1: Expected 4 fields but found 1\nLine content: Berlin");
}

TEST_F(LocationsCsv, ANumberThatIsNotOneNamesTheColumnAndTheFieldAsWritten) {
    // A good data line comes first on purpose: a bad number in the first line would give the
    // mixed-line error instead. The comma in " 2,5 " is quoted and does not split the field, but a
    // decimal comma is not a number. The message shows the field with its quotes and spaces, not
    // the trimmed text that was parsed.
    EXPECT_EQ(ImportError("A,1,2,3\nB,1,\" 2,5 \",3\n"),
              "Error parsing CSV at line 2: Unable to parse longitude: \" 2,5 \"\nLine content: B,1,\" 2,5 \",3");
    EXPECT_EQ(ImportError("A,1,2,3\nB,1,2,3 feet"),
              "Error parsing CSV at line 2: Unable to parse height: 3 feet\nLine content: B,1,2,3 feet");
    EXPECT_EQ(ImportError("A,1,2,3\nB,north,2,3"),
              "Error parsing CSV at line 2: Unable to parse latitude: north\nLine content: B,north,2,3");
}

TEST_F(LocationsCsv, AnImportFailsAsAWhole) {
    try {
        Import("A,1,2,3\nB,1,2,3\nC,1,2\nD,1,2,3");
        FAIL() << "no error";
    } catch (const Lumo::FormatException& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith("Error parsing CSV at line 3: "));
        // The outer exception adds the line number and keeps the cause inside. The check must be
        // fatal, because rethrowing a null exception_ptr is undefined.
        ASSERT_TRUE(e.InnerException());
        EXPECT_THROW(std::rethrow_exception(e.InnerException()), Lumo::FormatException);
    }
}

TEST_F(LocationsCsv, AMissingFileIsNamed) {
    const auto path = temp.Path() / "none.csv";
    try {
        Await(service.ReadCsvAsync(path));
        FAIL() << "no error";
    } catch (const Lumo::FileNotFoundException& e) {
        EXPECT_EQ(std::string(e.what()), "The file '" + path.string() + "' was not found.");
    }
    // A folder is reported like a missing file.
    EXPECT_THROW(Await(service.ReadCsvAsync(temp.Path())), Lumo::FileNotFoundException);
}

TEST_F(LocationsCsv, ReadsOtherByteOrderMarks) {
    // "Name,Latitude,Longitude,Height\nA,1,2,3" in UTF-16 LE with its mark.
    const QString text = QStringLiteral("Name,Latitude,Longitude,Height\nA\u00e9,1,2,3");
    QByteArray bytes("\xFF\xFE", 2);
    // size() counts UTF-16 units, so the byte length is twice that. utf16() gives the units in the
    // machine's own byte order, which matches the FF FE mark on a little-endian machine.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const auto read = service.ReadCsvContent(bytes);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->Name(), "A\xC3\xA9");
}

// Regression: a file that is not UTF-8 (a spreadsheet's Latin-1 export) imported its accented
// letters as replacement characters behind a success message, and a save then stored them. Such a
// file is read as Windows-1252, in which every byte is a character, and the result says so.
struct EncodingCase {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Names;  // UTF-8
    bool ReadAsWindows1252;
};

class LocationsCsvEncoding : public LocationsCsv, public ::testing::WithParamInterface<EncodingCase> {};

// The choice of encoding holds for the whole file, and the flag reports it to the caller along
// with the items. ReadCsvBytes is used because the plain list from ReadCsvContent has no place for
// that flag.
TEST_P(LocationsCsvEncoding, ReadsTextThatIsNotUtf8AsWindows1252) {
    const EncodingCase& c = GetParam();
    const auto read = service.ReadCsvBytes(QByteArray::fromStdString(c.Bytes));
    std::vector<std::string> names;
    for (const auto& item : read.Items) names.push_back(item->Name());
    EXPECT_EQ(names, c.Names);
    EXPECT_EQ(read.ReadAsWindows1252, c.ReadAsWindows1252);
}

// The byte FC cannot occur in UTF-8, so the Latin1 text is read as Windows-1252, where FC is ü,
// stored as C3 BC. A UTF-8 mark at the start is dropped but does not force UTF-8 on bytes that are
// not. Literals are split before "Caf" because its C, a and f are hex digits and would extend the
// escape.
INSTANTIATE_TEST_SUITE_P(
    Files, LocationsCsvEncoding,
    ::testing::Values(
        EncodingCase{"Latin1", "Name,Latitude,Longitude,Height\nZ\xFCrich,47.37,8.54,408\r\nS\xE3o Paulo,-23.55,-46.63,2500",
                     {"Z\xC3\xBCrich", "S\xC3\xA3o Paulo"}, true},
        // The bytes 0x80 to 0x9F are where Windows-1252 differs from Latin-1: the euro sign, curly quotes.
        EncodingCase{"Windows1252Only", "\x93" "Caf\xE9\x94 \x80,1,2,3", {"\xE2\x80\x9C" "Caf\xC3\xA9\xE2\x80\x9D \xE2\x82\xAC"}, true},
        EncodingCase{"UndefinedCodesKeepTheirControlCharacters", "A\x81,1,2,3", {"A\xC2\x81"}, true},
        EncodingCase{"AUtf8MarkOnALatin1File", "\xEF\xBB\xBFZ\xFCrich,1,2,3", {"Z\xC3\xBCrich"}, true},
        EncodingCase{"Utf8", "Z\xC3\xBCrich,1,2,3", {"Z\xC3\xBCrich"}, false},
        EncodingCase{"Utf8WithMark", "\xEF\xBB\xBFZ\xC3\xBCrich,1,2,3", {"Z\xC3\xBCrich"}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Regression: an 8,000,000-character name imported and was saved. A field longer than any real
// name or place stops the import at its line, with a message that stays readable.
TEST_F(LocationsCsv, AFieldLongerThanAnyRealNameStopsTheImportAtItsLine) {
    // The limit is inclusive: 1000 characters still import.
    const std::string longest(1000, 'n');
    EXPECT_EQ(Names(longest + ",1,2,3"), std::vector<std::string>{longest});

    const std::string tooLong(1001, 'n');
    // The limit counts the name without its quotes, but the quoted line does count them: 1001
    // letters, 2 quotes and the 6 characters of ",1,2,3" make 1009. The message shows the first 24
    // characters, a quote and 23 letters, then an ellipsis.
    EXPECT_EQ(ImportError("Name,Latitude,Longitude,Height\nA,1,2,3\n\"" + tooLong + "\",1,2,3"),
              "Error parsing CSV at line 3: The Name field holds 1001 characters; a field may hold at most 1000\n"
              "Line content: \"" + std::string(23, 'n') + "\xE2\x80\xA6 (1009 characters)");
    // The limit holds for number columns too and is checked before the value is used. Otherwise
    // 1001 ones would overflow to Infinity and the line would be skipped without a message.
    EXPECT_THAT(ImportError("A,1,2," + std::string(1001, '1')),
                ::testing::StartsWith("Error parsing CSV at line 1: The Height field holds 1001 characters"));
}

// Regression: a name that a spreadsheet takes for a formula ("=HYPERLINK(...)") was exported as it
// was, and ran when the export was opened there. The export puts an apostrophe before it (the
// spreadsheets' own mark for "this is text"), the import takes it off: a round trip stays exact.
struct FormulaCase {
    const char* Label;
    std::string Name;
    std::string Written;  // the name's field in the file
};

class LocationsCsvFormula : public LocationsCsv, public ::testing::WithParamInterface<FormulaCase> {};

// Checks the file's bytes as well as the name read back, because a round trip alone would also
// pass if no apostrophe were written.
TEST_P(LocationsCsvFormula, IsNeutralisedOnExportAndRestoredOnImport) {
    const FormulaCase& c = GetParam();
    const auto path = temp.Path() / "places.csv";
    Await(service.WriteCsvAsync(path, {std::make_shared<Location>(c.Name, "Etc/UTC", 1, 2, 3)}));
    EXPECT_EQ(TestSupport::ReadFile(path), Bom + "Name,Latitude,Longitude,Height\r\n" + c.Written + ",1,2,3\r\n");
    const auto read = Await(service.ReadCsvAsync(path)).Items;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->Name(), c.Name);
}

// A name that already has an apostrophe before a formula sign gets a second one: '=1 is written as
// ''=1, and the import takes one off, giving '=1 again. In 's-Hertogenbosch no sign follows the
// apostrophe, so neither side touches it. A leading tab counts as a formula start; a minus inside
// a name does not.
INSTANTIATE_TEST_SUITE_P(Names, LocationsCsvFormula,
                         ::testing::Values(FormulaCase{"Equals", "=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
                                           FormulaCase{"Plus", "+49 Berlin", "\"'+49 Berlin\""},
                                           FormulaCase{"Minus", "-2+3", "\"'-2+3\""},
                                           FormulaCase{"At", "@SUM(A1)", "\"'@SUM(A1)\""},
                                           FormulaCase{"Tab", "\t=1", "\"'\t=1\""},
                                           FormulaCase{"ApostropheBeforeFormula", "'=1", "\"''=1\""},
                                           FormulaCase{"ApostropheBeforeText", "'s-Hertogenbosch", "\"'s-Hertogenbosch\""},
                                           FormulaCase{"InnerSign", "Saint-Denis", "\"Saint-Denis\""}),
                         [](const auto& info) { return std::string(info.param.Label); });

// What a spreadsheet or a hand-made file holds: an apostrophe only comes off before a formula sign.
TEST_F(LocationsCsv, AnImportedApostropheComesOffOnlyBeforeAFormulaSign) {
    // At most one apostrophe comes off, and the run of apostrophes is looked past to find the
    // sign: ''-1 becomes '-1, while 'Abc stays whole. Unquoted fields follow the same rule as
    // quoted ones.
    EXPECT_EQ(Names("\"'=1\",1,2,3\n'@x,1,2,3\n'Abc,1,2,3\n''-1,1,2,3"),
              (std::vector<std::string>{"=1", "@x", "'Abc", "'-1"}));
}

TEST_F(LocationsCsv, AFailedZoneLookupKeepsThePlaceWithoutAZone) {
    LocationsExchangeService broken(ReferenceTests::MissingData());
    const auto read = broken.ReadCsvContent("A,1,2,3\nB,4,5,6");
    // Both places must arrive, so a failed lookup on the first line neither ends the import nor
    // drops the line. An empty zone id marks the failure.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1]->TimeZoneId(), "");
}

TEST_F(LocationsCsv, TheLookupIsAskedForTheLinesCoordinates) {
    // The fake puts its arguments into the zone id, so swapped coordinates would show up as
    // "-34/12".
    auto recording = std::make_shared<ReferenceTests::FakeTimeZoneLookup>(
        [](double latitude, double longitude) { return std::to_string(static_cast<int>(latitude)) + "/" +
                                                       std::to_string(static_cast<int>(longitude)); });
    LocationsExchangeService exchange(recording);
    const auto read = exchange.ReadCsvContent("A,12,-34,0");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->TimeZoneId(), "12/-34");
}

TEST_F(LocationsCsv, WritingReplacesAnExistingFile) {
    const auto path = temp.Path() / "places.csv";
    // The old content is far longer than the header line, so a write that did not cut the file
    // would leave a visible tail of x.
    TestSupport::WriteFile(path, std::string(10000, 'x'));
    // An empty list still writes the byte order mark and the header.
    Await(service.WriteCsvAsync(path, {}));
    EXPECT_EQ(TestSupport::ReadFile(path), Bom + "Name,Latitude,Longitude,Height\r\n");
}

TEST_F(LocationsCsv, WritingIntoAFolderThatCannotBeCreatedFails) {
    const auto blocker = temp.Path() / "file";
    // A regular file stands where a folder is needed, so "sub" cannot be created below it. This
    // fails without relying on access rights.
    TestSupport::WriteFile(blocker, "x");
    EXPECT_THROW(Await(service.WriteCsvAsync(blocker / "sub" / "places.csv", {})), Lumo::Exception);
}

TEST_F(LocationsCsv, HeaderLineNumbersAndTypedColumns) {
    EXPECT_EQ(service.HeaderLine(), "Name,Latitude,Longitude,Height");
    EXPECT_EQ(service.FieldCount(), 4);
    // Indices count from zero. Column 0, the name, is left out because any text fits it, so it
    // cannot help to tell a header from data.
    EXPECT_EQ(service.TypedFieldIndices(), (std::vector<int>{1, 2, 3}));
}

} // namespace

// Regression: importing a named pipe left Import disabled for as long as the program ran, and held
// its closing until the pipe got a writer. A pipe, a device and a file over the import's limit are
// refused at once, naming the file.
class LocationsCsvNotPlain : public LocationsCsv, public ::testing::WithParamInterface<TestSupport::NotPlainFile> {};

// The kind of file decides which exception must come: FileTooLargeException for the file over the
// limit, NotARegularFileException for the other two. The check at the top of each handler ties
// type to kind, so a right-looking message from the wrong branch still fails.
TEST_P(LocationsCsvNotPlain, IsRefusedAtOnce) {
    using Lumo::AppServices::SwissEph::ReferenceData::detail::MaxCsvFileBytes;
    const auto path = temp.Path() / "places.csv";
    TestSupport::MakeNotPlainFile(path, GetParam(), MaxCsvFileBytes);
    try {
        Await(service.ReadCsvAsync(path));
        FAIL() << "the import went through";
    } catch (const Lumo::Infrastructure::FileTooLargeException& e) {
        EXPECT_EQ(GetParam(), TestSupport::NotPlainFile::OverCap);
        EXPECT_EQ(std::string(e.what()), "'" + path.string() + "' holds more than " + std::to_string(MaxCsvFileBytes) +
                                             " bytes, more than a file of its kind can hold; it was not read.");
    } catch (const Lumo::Infrastructure::NotARegularFileException& e) {
        EXPECT_NE(GetParam(), TestSupport::NotPlainFile::OverCap);
        // The link to the zero device is reported as a device, so the check follows the link, yet
        // the message names the path that was asked for.
        EXPECT_EQ(std::string(e.what()),
                  "'" + path.string() + "' is not a regular file (it is " +
                      (GetParam() == TestSupport::NotPlainFile::NamedPipe ? "a named pipe" : "a device") + ").");
    }
}

// The kinds cover two ways a read might never end, a pipe without a writer and a device without an
// end, and one that is merely too long.
INSTANTIATE_TEST_SUITE_P(Kinds, LocationsCsvNotPlain,
                         ::testing::Values(TestSupport::NotPlainFile::NamedPipe, TestSupport::NotPlainFile::LinkToDevZero,
                                           TestSupport::NotPlainFile::OverCap),
                         [](const auto& info) { return TestSupport::NameOf(info.param); });
