#include "AppServices.SwissEph/ReferenceData/LocationsExchangeService.h"
#include "GeoTimeZone/TimeZoneLookup.h"
#include "ReferenceTestSupport.h"
#include "TestSupport/Await.h"
#include "TestSupport/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Lumo::AppServices::SwissEph::ReferenceData::LocationsExchangeService;
using Lumo::SwissEphemeris::Location;
using TestSupport::Await;

const std::string Bom = "\xEF\xBB\xBF";

class LocationsCsv : public ::testing::Test {
protected:
    // The message of the error the import of `text` ends with ("" when it succeeds).
    std::string ImportError(const std::string& text) {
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
    Await(real.WriteCsvAsync(path, places));

    EXPECT_EQ(TestSupport::ReadFile(path), Bom +
                                               "Name,Latitude,Longitude,Height\r\n"
                                               "\"Paris, \"\"Ville\"\" Lumi\xC3\xA8re\",48.8566,2.3522,115\r\n"
                                               "\"\",0,0,0\r\n"
                                               "\"Tiny\",-1E-05,1E+15,-12.5\r\n");

    const auto read = Await(real.ReadCsvAsync(path));
    ASSERT_EQ(read.size(), 1u); // the blank name is skipped, the longitude 1E+15 is off the globe
    EXPECT_EQ(read[0]->Name(), "Paris, \"Ville\" Lumi\xC3\xA8re");
    EXPECT_EQ(read[0]->Latitude(), 48.8566);
    EXPECT_EQ(read[0]->Longitude(), 2.3522);
    EXPECT_EQ(read[0]->Height(), 115);
    EXPECT_EQ(read[0]->TimeZoneId(), "Europe/Paris");
}

struct FirstLineCase {
    const char* Label;
    const char* Text;
    std::vector<std::string> Names;
};

class LocationsCsvFirstLine : public LocationsCsv, public ::testing::WithParamInterface<FirstLineCase> {};

TEST_P(LocationsCsvFirstLine, TellsHeaderFromData) { EXPECT_EQ(Names(GetParam().Text), GetParam().Names); }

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
    EXPECT_THROW(Await(service.ReadCsvAsync(temp.Path())), Lumo::FileNotFoundException);
}

TEST_F(LocationsCsv, ReadsOtherByteOrderMarks) {
    // "Name,Latitude,Longitude,Height\nA,1,2,3" in UTF-16 LE with its mark.
    const QString text = QStringLiteral("Name,Latitude,Longitude,Height\nA\u00e9,1,2,3");
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const auto read = service.ReadCsvContent(bytes);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->Name(), "A\xC3\xA9");
}

TEST_F(LocationsCsv, InvalidUtf8ReadsAsReplacementCharacters) {
    const auto read = Import("A\xFF,1,2,3");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->Name(), "A\xEF\xBF\xBD");
}

TEST_F(LocationsCsv, AFailedZoneLookupKeepsThePlaceWithoutAZone) {
    LocationsExchangeService broken(ReferenceTests::MissingData());
    const auto read = broken.ReadCsvContent("A,1,2,3\nB,4,5,6");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1]->TimeZoneId(), "");
}

TEST_F(LocationsCsv, TheLookupIsAskedForTheLinesCoordinates) {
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
    TestSupport::WriteFile(path, std::string(10000, 'x'));
    Await(service.WriteCsvAsync(path, {}));
    EXPECT_EQ(TestSupport::ReadFile(path), Bom + "Name,Latitude,Longitude,Height\r\n");
}

TEST_F(LocationsCsv, WritingIntoAFolderThatCannotBeCreatedFails) {
    const auto blocker = temp.Path() / "file";
    TestSupport::WriteFile(blocker, "x");
    EXPECT_THROW(Await(service.WriteCsvAsync(blocker / "sub" / "places.csv", {})), Lumo::Exception);
}

TEST_F(LocationsCsv, HeaderLineNumbersAndTypedColumns) {
    EXPECT_EQ(service.HeaderLine(), "Name,Latitude,Longitude,Height");
    EXPECT_EQ(service.FieldCount(), 4);
    EXPECT_EQ(service.TypedFieldIndices(), (std::vector<int>{1, 2, 3}));
}

} // namespace
