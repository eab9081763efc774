/*
 * Tests the collection services whose JSON file other programs may change between a load and a
 * save. A load remembers the file's items as the base; a save reads the file again, merges base,
 * the caller's list and the file, writes the result and then replaces the observable items. The
 * tests use real files in a temporary folder and play the other program by overwriting them. Short
 * token strings such as "A B=5" are turned into file text or item lists, and results are turned
 * back into the same notation for comparison. Natal records, at the end, go through the same steps
 * with their own file and fields.
 */
#include "AppServices.SwissEph/ReferenceData/LocationsDataService.h"
#include "AppServices.SwissEph/ReferenceData/LocationsSerializationContext.h"
#include "AppServices.SwissEph/ReferenceData/NatalRecordsDataService.h"
#include "GeoTimeZone/TimeZoneLookup.h"
#include "Infrastructure/AppDataService.h"
#include "Infrastructure/FileErrors.h"
#include "ReferenceTestSupport.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/TempDir.h"

#include <QCoreApplication>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <optional>
#include <sstream>

namespace {

using Lumo::AppServices::SwissEph::ReferenceData::LocationsDataService;
using Lumo::AppServices::SwissEph::ReferenceData::NatalRecordsDataService;
using Lumo::SwissEphemeris::AmbiguousTimeResolution;
using Lumo::SwissEphemeris::Location;
using Lumo::SwissEphemeris::NatalRecord;
using Lumo::SwissEphemeris::WallClockDateTime;
using TestSupport::Await;
using LocationList = std::vector<std::shared_ptr<Location>>;

// Items are written as "A" (latitude 10) or "A=12" (latitude 12): the same name with another
// latitude is an edited copy.
std::vector<std::string> SplitTokens(const std::string& text) {
    // Splits at any white space. Empty text gives no tokens, which is how the merge cases write an
    // empty list.
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    return tokens;
}

std::pair<std::string, int> TokenParts(const std::string& token) {
    auto eq = token.find('=');
    if (eq == std::string::npos) return {token, 10};
    // The text after the sign must start with an integer, otherwise the conversion throws and the
    // test fails.
    return {token.substr(0, eq), std::stoi(token.substr(eq + 1))};
}

// The file as another program would write it: indented differently, integers without fractions.
std::string FileText(const std::string& tokens) {
    std::string text = "[\n";
    bool first = true;
    for (const auto& token : SplitTokens(tokens)) {
        auto [name, latitude] = TokenParts(token);
        if (!first) text += ",\n";
        first = false;
        // The token "null" stands for a JSON null entry in the array. The separator has already
        // been added above, so such an entry can stand anywhere in the list.
        if (name == "null") {
            text += "  null";
            continue;
        }
        text += "  { \"Name\": \"" + name + "\", \"TimeZoneId\": \"Etc/UTC\", \"Latitude\": " +
                std::to_string(latitude) + ", \"Longitude\": 0, \"Height\": 0 }";
    }
    // Without tokens this is an array holding only line breaks, still valid JSON for an empty
    // list.
    return text + "\n]";
}

// Has no special case for "null": that token would become a place with this name, so it belongs in
// file text only.
LocationList Make(const std::string& tokens) {
    LocationList list;
    for (const auto& token : SplitTokens(tokens)) {
        auto [name, latitude] = TokenParts(token);
        // Zone, longitude and height must equal those in the generated file text. Items are merged
        // by their whole content, so a difference here would make the caller's "A" another item
        // than the file's "A".
        list.push_back(std::make_shared<Location>(name, "Etc/UTC", latitude, 0, 0));
    }
    return list;
}

std::string Describe(const std::string& name, double latitude) {
    // The reverse of the token notation: latitude 10 is left out. Other latitudes lose their
    // fraction, so 52.52 shows as 52 and -6.16 as -6.
    return latitude == 10 ? name : name + "=" + std::to_string(static_cast<int>(latitude));
}

// Takes any range of pointers to places, so the same notation describes a returned vector and the
// service's observable collection.
template <class Range>
std::string Describe(const Range& items) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : " ") + Describe(item->Name(), item->Latitude());
    return text;
}

// What the file holds, read with a plain JSON parser.
std::string DescribeFile(const std::filesystem::path& path) {
    // Goes around the service's own reader, so that a mistake shared by its reader and writer
    // cannot hide itself.
    auto document = nlohmann::json::parse(TestSupport::ReadFile(path));
    std::string text;
    for (const auto& item : document)
        text += (text.empty() ? "" : " ") +
                Describe(item["Name"].get<std::string>(), item["Latitude"].get<double>());
    return text;
}

// Each test gets its own temporary folder. Services made by one test share that folder and the
// logger, and the file path is the one the service itself uses.
class LocationsFixture : public ::testing::Test {
protected:
    // The hook is set through a free function and does not belong to the fixture. Clearing it here
    // keeps a test that ends early from making file operations fail in the next one.
    void TearDown() override { Lumo::Infrastructure::SetFileFaultHook(nullptr); }

    std::unique_ptr<LocationsDataService> MakeService(std::shared_ptr<const Lumo::GeoTimeZone::ITimeZoneLookup> lookup =
                                                          ReferenceTests::ConstantZone("Etc/UTC")) {
        return std::make_unique<LocationsDataService>(appData, std::move(lookup), logger);
    }
    std::filesystem::path FilePath() const { return temp.Path() / "LumoData" / "Locations.json"; }
    // Creates the folder first, because tests write the file before any service exists.
    void WriteTheFile(const std::string& text) {
        std::filesystem::create_directories(FilePath().parent_path());
        TestSupport::WriteFile(FilePath(), text);
    }

    // Must stay above the data service, whose initialiser reads this path. Being declared first,
    // it is also destroyed last, after the members that use the folder.
    TestSupport::TempDir temp;
    Lumo::Infrastructure::AppDataService appData{"Orrivel", std::string("LumoData"), temp.Path()};
    std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();
};

// The lists are in token notation. An empty string for the file means an empty array, which is not
// the same as a deleted file.
struct MergeCase {
    const char* Label;
    const char* Base;                  // the file when the service loads
    const char* Ours;                  // what the caller saves
    std::optional<const char*> Theirs; // the file when the save re-reads it; none: deleted meanwhile
    // The expected order follows from where the items come from. If the file only lost items, the
    // caller's order stays: "C B A" without B is "C A". Once items are taken from the file, the
    // result is sorted by name, and among equal names the caller's items come before the file's:
    // "M=1 A" with the file's M=2 gives "A M=1 M=2".
    const char* Expected;              // the merged list, in order
};

class SharedCollectionMerge : public LocationsFixture, public ::testing::WithParamInterface<MergeCase> {};

// Writes the base file and loads it, changes or deletes the file as another program would, then
// saves the caller's list. The returned list, the live items and the file must all show the same
// result.
TEST_P(SharedCollectionMerge, MergesBaseOursAndTheirs) {
    const auto& c = GetParam();
    WriteTheFile(FileText(c.Base));
    auto service = MakeService();
    Await(service->LoadAsync());
    // Stops the case here if the base is wrong, since the merge result would then mean nothing.
    ASSERT_EQ(Describe(service->Items()), Describe(Make(c.Base)));

    if (c.Theirs)
        WriteTheFile(FileText(*c.Theirs));
    else
        std::filesystem::remove(FilePath());

    const auto result = Await(service->SaveAsync(Make(c.Ours)));
    EXPECT_EQ(Describe(result), c.Expected);
    EXPECT_EQ(Describe(service->Items()), c.Expected);
    EXPECT_EQ(DescribeFile(FilePath()), c.Expected);
}

// The expectations count identical items, and changes are measured from the base. Changes in
// opposite directions add up: base 2, ours 1, theirs 3 gives 2 - 1 + 1 = 2. Changes in the same
// direction are taken once, at the larger size: base 1, ours 2, theirs 3 gives 3, and base 3, ours
// 1, theirs 2 gives 1. An edited item is a removal plus an addition, so two different edits of B
// remove the old B once and keep both new ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, SharedCollectionMerge,
    ::testing::Values(
        // base {A, B}; ours adds C (and reorders); theirs removes B and adds D: A 1, B 0, C 1, D 1, sorted.
        MergeCase{"WorkedExample", "A B", "C A B", "A D", "A C D"},
        MergeCase{"FileUnchangedKeepsOursInItsOrder", "B A", "X B A", "B A", "X B A"},
        MergeCase{"TheirRemovalIsTakenWithoutSorting", "A B", "C B A", "A", "C A"},
        MergeCase{"AdditionsOnBothSidesAreKept", "A", "A X", "A C", "A C X"},
        MergeCase{"BothEditsOfOneItemStay", "B", "B=1", "B=2", "B=1 B=2"},
        MergeCase{"OurEditAgainstTheirAddition", "A B", "A B=5", "A B C", "A B=5 C"},
        MergeCase{"DuplicatesFileEqualToBase", "A A", "A", "A A", "A"},
        MergeCase{"DuplicatesOneSideEach", "A A", "A", "A A A", "A A"},
        MergeCase{"DuplicatesBothSidesRemoved", "A A A", "A", "A A", "A"},
        MergeCase{"DuplicatesBothSidesAdded", "A", "A A", "A A A", "A A A"},
        MergeCase{"OurRemovalAgainstTheirAddition", "A", "", "A A", "A"},
        MergeCase{"NullEntriesOfTheFileAreSkipped", "A", "A X", "null A null C", "A C X"},
        MergeCase{"FileDeletedMeanwhileWritesOurs", "A B", "C B", std::nullopt, "C B"},
        MergeCase{"FileEmptiedMeanwhileIsNoChange", "", "B A", "", "B A"},
        MergeCase{"OrderOfEqualNamesIsStable", "A", "M=1 A", "A M=2", "A M=1 M=2"}),
    [](const auto& info) { return std::string(info.param.Label); });

// A missing file is a normal start, not an error, and raises no notification at all, not even a
// reset. As no item comes from a file, the first save keeps the caller's order.
TEST_F(LocationsFixture, NoFileAtStartLeavesItemsEmptyAndTheFirstSaveWritesOursUnsorted) {
    auto service = MakeService();
    int notifications = 0;
    service->Items().CollectionChanged.Subscribe([&](const auto&) { ++notifications; });
    Await(service->LoadAsync());
    EXPECT_EQ(service->Items().Count(), 0u);
    EXPECT_EQ(notifications, 0);

    const auto result = Await(service->SaveAsync(Make("C A B")));
    EXPECT_EQ(Describe(result), "C A B");
    EXPECT_EQ(DescribeFile(FilePath()), "C A B");
}

// Fixes the sequence that list views see: two loaded items give three notifications, and the saved
// three give four. Each must arrive on the application's thread although file work runs elsewhere.
TEST_F(LocationsFixture, ReplacingItemsRaisesOneResetThenOneAdditionPerItem) {
    WriteTheFile(FileText("A B"));
    auto service = MakeService();
    std::vector<Lumo::ListChangeAction> actions;
    bool offThread = false;
    service->Items().CollectionChanged.Subscribe([&](const auto& change) {
        actions.push_back(change.Action);
        // Remembers a single wrong thread for good, so one check at the end covers the load and
        // the save.
        offThread = offThread || QThread::currentThread() != QCoreApplication::instance()->thread();
    });
    Await(service->LoadAsync());
    using enum Lumo::ListChangeAction;
    EXPECT_EQ(actions, (std::vector{Reset, Add, Add}));
    actions.clear();
    auto& itemsBefore = service->Items();
    Await(service->SaveAsync(Make("A B C")));
    EXPECT_EQ(actions, (std::vector{Reset, Add, Add, Add}));
    // The addresses are compared: the collection is refilled, never replaced, so subscribers and
    // references to it stay valid.
    EXPECT_EQ(&service->Items(), &itemsBefore);
    EXPECT_FALSE(offThread) << "Items changed on a worker thread";
}

// The file was good when loaded and is broken when the save reads it again. With nothing readable
// to merge, the caller's list is written in its own order, and the broken text survives unchanged
// in the backup.
TEST_F(LocationsFixture, AFileThatTurnedMalformedIsBackedUpAndOursWritten) {
    WriteTheFile(FileText("A B"));
    auto service = MakeService();
    Await(service->LoadAsync());
    WriteTheFile("[{\"Name\":\"A\"");
    EXPECT_EQ(Describe(Await(service->SaveAsync(Make("C A")))), "C A");
    EXPECT_EQ(TestSupport::ReadFile(FilePath().string() + ".bak"), "[{\"Name\":\"A\"");
    EXPECT_EQ(DescribeFile(FilePath()), "C A");
}

// The second load must not pick up B. After the first load, changes by other programs come in
// through a save.
TEST_F(LocationsFixture, LoadsOnlyOnce) {
    WriteTheFile(FileText("A"));
    auto service = MakeService();
    Await(service->LoadAsync());
    WriteTheFile(FileText("A B"));
    Await(service->LoadAsync());
    EXPECT_EQ(Describe(service->Items()), "A");
}

// After the first save the base is A B X. The file then lacks A, which counts as a removal by the
// other program, while Y is new on the caller's side: A drops out, B and X stay, Y is added.
TEST_F(LocationsFixture, SecondSaveMergesAgainstTheFirstSavesFile) {
    WriteTheFile(FileText("A B"));
    auto service = MakeService();
    Await(service->LoadAsync());
    Await(service->SaveAsync(Make("A B X")));
    // Another program removes A; the user, who saw A B X, adds Y.
    WriteTheFile(FileText("B X"));
    const auto result = Await(service->SaveAsync(Make("A B X Y")));
    EXPECT_EQ(Describe(result), "B X Y");
}

// A locations collection whose JSON writer notes whether it ran on the calling (UI) thread.
class WriterThreadCollection final
    : public Lumo::AppServices::SwissEph::ReferenceData::SharedCollectionDataService<Location> {
public:
    // The counter is shared with the test because the writer holding it is stored inside the
    // collection.
    WriterThreadCollection(Lumo::Infrastructure::Interfaces::IAppDataService& appData,
                           std::shared_ptr<std::atomic<int>> writesOnCaller)
        : SharedCollectionDataService(appData, "Locations.json", Contract(writesOnCaller)) {}

private:
    // Static because it runs while the base class's constructor arguments are worked out, before
    // the object exists.
    static Lumo::Infrastructure::JsonTypeInfo<LocationList> Contract(std::shared_ptr<std::atomic<int>> writesOnCaller) {
        auto contract = Lumo::AppServices::SwissEph::ReferenceData::LocationsSerializationContext::ListTypeInfo();
        // The original writer is copied into the lambda before the lambda takes its place; calling
        // through the contract instead would call the lambda itself again.
        contract.Write = [write = contract.Write, writesOnCaller](const LocationList& list) {
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) ++*writesOnCaller;
            return write(list);
        };
        return contract;
    }
    // Leaves items untouched, so this collection needs no zone lookup.
    void UpgradeItem(Location&) override {}
};

// The items' JSON texts (for the merge and the file) are worked out on workers, also when the file
// changed meanwhile and the merge takes items from it.
TEST_F(LocationsFixture, ASaveWritesNoJsonOnTheCallingThread) {
    WriteTheFile(FileText("A B"));
    auto writesOnCaller = std::make_shared<std::atomic<int>>(0);
    WriterThreadCollection service(appData, writesOnCaller);
    Await(service.LoadAsync());
    *writesOnCaller = 0;
    // Adding D makes the save take the merge path with an item from the file, not just the simple
    // path for an unchanged file. The counter was reset after the load, so it covers the save
    // alone.
    WriteTheFile(FileText("A B D"));

    const auto result = Await(service.SaveAsync(Make("A B C")));
    EXPECT_EQ(Describe(result), "A B C D");
    EXPECT_EQ(DescribeFile(FilePath()), "A B C D");
    EXPECT_EQ(Describe(service.Items().ToVector()), "A B C D");
    EXPECT_EQ(*writesOnCaller, 0);
}

// Both saves are started before either is awaited. The second has to find the first one's file and
// base, so it sees "A X" on both and adds only Y.
TEST_F(LocationsFixture, OverlappingSavesRunOneAfterTheOther) {
    WriteTheFile(FileText("A"));
    auto service = MakeService();
    Await(service->LoadAsync());
    auto first = service->SaveAsync(Make("A X"));
    auto second = service->SaveAsync(Make("A X Y")); // waits for the first save's file and base
    EXPECT_EQ(Describe(Await(first)), "A X");
    EXPECT_EQ(Describe(Await(second)), "A X Y");
    EXPECT_EQ(DescribeFile(FilePath()), "A X Y");
}

// A collection whose upgrade fails, standing in for any unexpected failure while loading.
class FailingUpgradeCollection final
    : public Lumo::AppServices::SwissEph::ReferenceData::SharedCollectionDataService<Location> {
public:
    explicit FailingUpgradeCollection(Lumo::Infrastructure::Interfaces::IAppDataService& appData)
        : SharedCollectionDataService(appData, "Locations.json",
                                      Lumo::AppServices::SwissEph::ReferenceData::LocationsSerializationContext::ListTypeInfo()) {}
    // Public so that the test can turn the failure off between two loads.
    bool Fail = true;

protected:
    void UpgradeItem(Location&) override {
        if (Fail) throw Lumo::IOException("upgrade failed");
    }
};

// The second load neither throws nor reads the item, even though the upgrade would now succeed.
// The items stay empty after the failure.
TEST_F(LocationsFixture, ALoadThatFailsStillCountsAsLoaded) {
    WriteTheFile(FileText("A"));
    FailingUpgradeCollection collection(appData);
    EXPECT_THROW(Await(collection.LoadAsync()), Lumo::IOException);
    EXPECT_EQ(collection.Items().Count(), 0u);
    collection.Fail = false;
    Await(collection.LoadAsync()); // not retried
    EXPECT_EQ(collection.Items().Count(), 0u);
}

TEST_F(LocationsFixture, AByteOrderMarkBeforeTheArrayIsRead) {
    // Some editors put these three bytes in front of UTF-8 text.
    WriteTheFile("\xEF\xBB\xBF" + FileText("A B"));
    auto service = MakeService();
    Await(service->LoadAsync());
    EXPECT_EQ(Describe(service->Items()), "A B");
}

// The load reports the problem in the log and goes on with an empty list. The next save must copy
// the unreadable text to the backup before overwriting it, so that no data is lost.
TEST_F(LocationsFixture, AMalformedFileLoadsAsEmptyAndIsBackedUpBeforeTheNextSave) {
    const std::string malformed = "[{\"Name\":\"A\",\"TimeZoneId\":\"Etc/UTC\",\"Latitude\":\"10\"}]"; // quoted number
    WriteTheFile(malformed);
    auto service = MakeService();
    Await(service->LoadAsync());
    EXPECT_EQ(service->Items().Count(), 0u);
    EXPECT_TRUE(logger->Contains("malformed"));

    const auto result = Await(service->SaveAsync(Make("X")));
    EXPECT_EQ(Describe(result), "X");
    EXPECT_EQ(TestSupport::ReadFile(FilePath().string() + ".bak"), malformed);
    EXPECT_EQ(DescribeFile(FilePath()), "X");
}

struct MalformedCollectionCase {
    const char* Label;
    const char* Text;
};

// Runs one body over many kinds of broken text. Each must act like a missing file: no exception
// and no items.
class MalformedLocationsFile : public LocationsFixture, public ::testing::WithParamInterface<MalformedCollectionCase> {};

TEST_P(MalformedLocationsFile, LoadsAsAbsentWithoutThrowing) {
    WriteTheFile(GetParam().Text);
    auto service = MakeService();
    EXPECT_NO_THROW(Await(service->LoadAsync()));
    EXPECT_EQ(service->Items().Count(), 0u);
}

// Some texts are not JSON at all, others are valid JSON of the wrong shape, such as an object
// instead of an array or a number as a name. Trailing commas and comments, which lenient parsers
// accept, are refused too. 1e999 lies beyond the range of a double, and the byte C3 must be
// followed by a continuation byte, which 28 is not. A single bad value rejects the whole file, not
// just its item.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedLocationsFile,
    ::testing::Values(MalformedCollectionCase{"NotJson", "Name,Latitude\nA,1"}, MalformedCollectionCase{"Object", "{\"Name\":\"A\"}"},
                      MalformedCollectionCase{"NumberEntry", "[1]"}, MalformedCollectionCase{"TrailingComma", "[{\"Name\":\"A\"},]"},
                      MalformedCollectionCase{"Comment", "[/* x */{\"Name\":\"A\"}]"},
                      MalformedCollectionCase{"QuotedNumber", "[{\"Name\":\"A\",\"Height\":\"3\"}]"},
                      MalformedCollectionCase{"NameIsANumber", "[{\"Name\":5}]"},
                      MalformedCollectionCase{"NumberTooLarge", "[{\"Name\":\"A\",\"Latitude\":1e999}]"},
                      MalformedCollectionCase{"Truncated", "[{\"Name\":\"A\",\"Lat"},
                      MalformedCollectionCase{"InvalidUtf8", "[{\"Name\":\"\xC3\x28\"}]"},
                      MalformedCollectionCase{"DeepNesting", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["}),
    [](const auto& info) { return std::string(info.param.Label); });

// Members may come in any order, unknown ones are skipped even when they hold arrays, and the
// integer 33 is read as a double. The null entry at the end produces no item, hence the count of
// 2.
TEST_F(LocationsFixture, ReadsTheFilesOwnMembersAndIgnoresOthers) {
    WriteTheFile("[{\"Extra\":[1,2],\"Height\":33,\"Longitude\":-74.00597,\"Latitude\":40.71278,"
                 "\"TimeZoneId\":\"America/New_York\",\"Name\":\"New York\"},{\"name\":\"lower\"},null]");
    auto service = MakeService();
    Await(service->LoadAsync());
    ASSERT_EQ(service->Items().Count(), 2u);
    const auto& place = *service->Items()[0];
    EXPECT_EQ(place.Name(), "New York");
    EXPECT_EQ(place.TimeZoneId(), "America/New_York");
    EXPECT_DOUBLE_EQ(place.Latitude(), 40.71278);
    EXPECT_DOUBLE_EQ(place.Longitude(), -74.00597);
    EXPECT_DOUBLE_EQ(place.Height(), 33);
    // Member names are matched exactly: "name" is not "Name".
    EXPECT_EQ(service->Items()[1]->Name(), "");
}

// Pins the exact bytes, since other programs read this file: no white space, non-ASCII letters
// escaped, angle brackets left alone, and whole numbers such as 1340 without a fraction.
TEST_F(LocationsFixture, WritesOneCompactArrayWithTheMembersInFileOrder) {
    auto service = MakeService();
    Await(service->LoadAsync());
    Await(service->SaveAsync({std::make_shared<Location>("Zürich <1>", "Europe/Zurich", 47.5, 8.5, 1340)}));
    EXPECT_EQ(TestSupport::ReadFile(FilePath()),
              "[{\"Name\":\"Z\\u00fcrich <1>\",\"TimeZoneId\":\"Europe/Zurich\",\"Latitude\":47.5,\"Longitude\":8.5,"
              "\"Height\":1340}]");
}

TEST_F(LocationsFixture, AnEmptyZoneIsFilledFromTheCoordinatesOnLoadAndSave) {
    // The real lookup, with the boundary data beside the test executable.
    auto lookup = std::make_shared<Lumo::GeoTimeZone::TimeZoneLookup>();
    // Covers both ways of having no zone, null and an empty string. The third place has Berlin's
    // coordinates but a zone of its own, which must not be replaced.
    WriteTheFile("[{\"Name\":\"Berlin\",\"TimeZoneId\":null,\"Latitude\":52.52,\"Longitude\":13.405,\"Height\":112},"
                 "{\"Name\":\"Tokyo\",\"TimeZoneId\":\"\",\"Latitude\":35.68,\"Longitude\":139.69,\"Height\":130},"
                 "{\"Name\":\"Kept\",\"TimeZoneId\":\"Etc/GMT-3\",\"Latitude\":52.52,\"Longitude\":13.405,\"Height\":0}]");
    auto service = MakeService(lookup);
    Await(service->LoadAsync());
    ASSERT_EQ(service->Items().Count(), 3u);
    EXPECT_EQ(service->Items()[0]->TimeZoneId(), "Europe/Berlin");
    EXPECT_EQ(service->Items()[1]->TimeZoneId(), "Asia/Tokyo");
    EXPECT_EQ(service->Items()[2]->TimeZoneId(), "Etc/GMT-3");

    // The file still lacks the zones, but its upgraded items equal the loaded ones: the file counts
    // as unchanged, so ours stands in the caller's order.
    auto ours = service->Items().ToVector();
    // Given no zone, to show that the save fills in the caller's items as well. Put first although
    // it would sort last, so the result reveals whether the list was sorted.
    ours.insert(ours.begin(), std::make_shared<Location>("Zanzibar", "", -6.16, 39.2, 0));
    const auto result = Await(service->SaveAsync(ours));
    EXPECT_EQ(Describe(result), "Zanzibar=-6 Berlin=52 Tokyo=35 Kept=52");
    EXPECT_EQ(result[0]->TimeZoneId(), "Africa/Dar_es_Salaam");
    // The filled-in zone reaches the file, although the file as last read still lacked it.
    EXPECT_THAT(TestSupport::ReadFile(FilePath()), ::testing::HasSubstr("\"TimeZoneId\":\"Europe/Berlin\""));
}

// The lookup throws for every place it is asked about, and the second place has a latitude beyond
// 90 degrees. Neither may fail the load or the save: the items stay, the zone stays empty, and the
// log names the place.
TEST_F(LocationsFixture, AFailedZoneLookupKeepsTheItemAndIsLogged) {
    WriteTheFile("[{\"Name\":\"Berlin\",\"TimeZoneId\":\"\",\"Latitude\":52.52,\"Longitude\":13.405,\"Height\":0},"
                 "{\"Name\":\"Off the globe\",\"TimeZoneId\":\"\",\"Latitude\":200,\"Longitude\":0,\"Height\":0}]");
    auto service = MakeService(ReferenceTests::MissingData());
    Await(service->LoadAsync());
    ASSERT_EQ(service->Items().Count(), 2u);
    EXPECT_EQ(service->Items()[0]->TimeZoneId(), "");
    EXPECT_TRUE(logger->Contains("Berlin"));
    const auto result = Await(service->SaveAsync(service->Items().ToVector()));
    EXPECT_EQ(result.size(), 2u);
}

TEST_F(LocationsFixture, AFailedWriteLeavesItemsAndBaseAsTheyWere) {
    WriteTheFile(FileText("A B"));
    auto service = MakeService();
    Await(service->LoadAsync());
    // Denies only the creation of the temporary file; returning 0 lets the other file operations
    // go on normally.
    Lumo::Infrastructure::SetFileFaultHook([](Lumo::Infrastructure::FileOperation operation, const auto&) {
        return operation == Lumo::Infrastructure::FileOperation::CreateTemporary ? EACCES : 0;
    });
    EXPECT_ANY_THROW(Await(service->SaveAsync(Make("A B C"))));
    Lumo::Infrastructure::SetFileFaultHook(nullptr);
    EXPECT_EQ(Describe(service->Items()), "A B");
    EXPECT_EQ(DescribeFile(FilePath()), "A B");

    // The base is still the loaded file: another program's removal of A is still recognised.
    WriteTheFile(FileText("B"));
    // The base is still A B and the file now holds B, so A counts as removed by the other program
    // and C as the caller's addition. Had the failed save moved the base to A B C, C would look
    // removed from the file as well.
    EXPECT_EQ(Describe(Await(service->SaveAsync(Make("A B C")))), "B C");
    // And the gate was released: one more save goes through.
    EXPECT_EQ(Describe(Await(service->SaveAsync(Make("B")))), "B");
}

// JSON has no form for NaN. The failure must come while the items are turned into text, before any
// file is written, so both the file and the live items keep their old state.
TEST_F(LocationsFixture, AnItemThatJsonCannotHoldFailsTheSaveBeforeTheFileIsTouched) {
    WriteTheFile(FileText("A"));
    auto service = MakeService();
    Await(service->LoadAsync());
    auto bad = Make("A N");
    bad[1]->SetHeight(std::numeric_limits<double>::quiet_NaN());
    EXPECT_THROW(Await(service->SaveAsync(bad)), Lumo::JsonException);
    EXPECT_EQ(DescribeFile(FilePath()), "A");
    EXPECT_EQ(Describe(service->Items()), "A");
}

TEST_F(LocationsFixture, TheFileLivesInTheSharedFolder) {
    auto service = MakeService();
    // Creating the service is enough to create the folder; nothing has been loaded or saved yet.
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "LumoData"));
    // Saving without an earlier load is allowed.
    Await(service->SaveAsync(Make("A")));
    EXPECT_TRUE(std::filesystem::exists(FilePath()));
}

// The refusal comes from creating the service, not from the first item that needs a zone.
TEST_F(LocationsFixture, ANullLookupIsRefused) {
    EXPECT_THROW(MakeService(nullptr), Lumo::ArgumentNullException);
}

// Natal records: the ambiguity choice in the file.
class NatalRecordsFixture : public LocationsFixture {
protected:
    // Lies beside the locations file in the same shared folder.
    std::filesystem::path NatalPath() const { return temp.Path() / "LumoData" / "NatalRecords.json"; }
};

// The default choice leaves no member in the file, and another one is written as its name, not its
// number. The time is written without an offset and always with seconds, so 02:30 becomes
// 02:30:00.
TEST_F(NatalRecordsFixture, TheAmbiguityChoiceIsLeftOutWhenDefaultAndWrittenByName) {
    NatalRecordsDataService service(appData, ReferenceTests::ConstantZone("Europe/Berlin"), logger);
    Await(service.LoadAsync());
    auto plain = std::make_shared<NatalRecord>("Plain", WallClockDateTime(2000, 1, 2, 3, 4, 5), "Europe/Berlin", "B",
                                               52.5, 13.4, 34);
    // On this date clocks in Berlin went back from 03:00 to 02:00, so 02:30 happened twice and the
    // choice matters.
    auto later = std::make_shared<NatalRecord>("Later", WallClockDateTime(2023, 10, 29, 2, 30), "Europe/Berlin", "B",
                                               52.5, 13.4, 34, AmbiguousTimeResolution::Later);
    Await(service.SaveAsync({plain, later}));
    EXPECT_EQ(TestSupport::ReadFile(NatalPath()),
              "[{\"Name\":\"Plain\",\"NatalDateTime\":\"2000-01-02T03:04:05\",\"TimeZoneId\":\"Europe/Berlin\","
              "\"LocationName\":\"B\",\"Latitude\":52.5,\"Longitude\":13.4,\"Height\":34},"
              "{\"Name\":\"Later\",\"NatalDateTime\":\"2023-10-29T02:30:00\",\"TimeZoneId\":\"Europe/Berlin\","
              "\"LocationName\":\"B\",\"Latitude\":52.5,\"Longitude\":13.4,\"Height\":34,"
              "\"AmbiguousTimeResolution\":\"Later\"}]");
}

// The number 2 and the name "Earlier" are both accepted, and a record without the member gets the
// default. The clock time is kept as written: 02:30 with +01:00 stays 02:30 and is not converted.
// A record with no date gets the empty date value.
TEST_F(NatalRecordsFixture, TheAmbiguityChoiceReadsFromNamesOrIntegers) {
    std::filesystem::create_directories(NatalPath().parent_path());
    TestSupport::WriteFile(NatalPath(),
                           "[{\"Name\":\"Two\",\"NatalDateTime\":\"2023-10-29T02:30:00+01:00\",\"TimeZoneId\":null,"
                           "\"Latitude\":52.5,\"Longitude\":13.4,\"AmbiguousTimeResolution\":2},"
                           "{\"Name\":\"Named\",\"NatalDateTime\":\"2023-10-29T02:30:00\",\"AmbiguousTimeResolution\":\"Earlier\"},"
                           "{\"Name\":\"Missing\"}]");
    NatalRecordsDataService service(appData, ReferenceTests::ConstantZone("Europe/Berlin"), logger);
    Await(service.LoadAsync());
    ASSERT_EQ(service.Items().Count(), 3u);
    EXPECT_EQ(service.Items()[0]->AmbiguousTimeResolution(), AmbiguousTimeResolution::Later);
    EXPECT_EQ(service.Items()[0]->NatalDateTime(), WallClockDateTime(2023, 10, 29, 2, 30)); // offset dropped
    EXPECT_EQ(service.Items()[0]->TimeZoneId(), "Europe/Berlin");                          // filled in
    EXPECT_EQ(service.Items()[1]->AmbiguousTimeResolution(), AmbiguousTimeResolution::Earlier);
    EXPECT_EQ(service.Items()[2]->AmbiguousTimeResolution(), AmbiguousTimeResolution::Default);
    EXPECT_EQ(service.Items()[2]->NatalDateTime(), WallClockDateTime());
}

// One unknown name makes the whole file unreadable, so the list is empty instead of holding a
// record with a guessed choice.
TEST_F(NatalRecordsFixture, AnUnknownAmbiguityNameMakesTheFileMalformed) {
    std::filesystem::create_directories(NatalPath().parent_path());
    TestSupport::WriteFile(NatalPath(), "[{\"Name\":\"X\",\"AmbiguousTimeResolution\":\"Latest\"}]");
    NatalRecordsDataService service(appData, ReferenceTests::ConstantZone("Europe/Berlin"), logger);
    Await(service.LoadAsync());
    EXPECT_EQ(service.Items().Count(), 0u);
}

TEST_F(NatalRecordsFixture, MergesNatalRecordsByTheirWholeText) {
    NatalRecordsDataService service(appData, ReferenceTests::ConstantZone("Europe/Berlin"), logger);
    // Everything except the name and the choice is the same, so two records called A differ in the
    // choice alone.
    auto record = [](const char* name, AmbiguousTimeResolution resolution) {
        return std::make_shared<NatalRecord>(name, WallClockDateTime(2023, 10, 29, 2, 30), "Europe/Berlin", "B", 52.5,
                                             13.4, 34, resolution);
    };
    Await(service.LoadAsync());
    Await(service.SaveAsync({record("A", AmbiguousTimeResolution::Default)}));
    // Another program resolves A as Later; the user adds B.
    TestSupport::WriteFile(NatalPath(), "[{\"Name\":\"A\",\"NatalDateTime\":\"2023-10-29T02:30:00\",\"TimeZoneId\":"
                                        "\"Europe/Berlin\",\"LocationName\":\"B\",\"Latitude\":52.5,\"Longitude\":13.4,"
                                        "\"Height\":34,\"AmbiguousTimeResolution\":\"Later\"}]");
    // The default A is in the base and in the caller's list but not in the file, so it is dropped,
    // and the file's A with Later is taken as an addition. B is the caller's addition. Taking an
    // item from the file sorts the result, so A comes first although the caller listed B first.
    const auto result =
        Await(service.SaveAsync({record("B", AmbiguousTimeResolution::Default), record("A", AmbiguousTimeResolution::Default)}));
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0]->Name(), "A");
    EXPECT_EQ(result[0]->AmbiguousTimeResolution(), AmbiguousTimeResolution::Later);
    EXPECT_EQ(result[1]->Name(), "B");
}

} // namespace
