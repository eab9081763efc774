/*
 * Runs the locations editor and the natal records editor over scripted services and compares rows,
 * selection, dialogs and written records. A typical test fills the fake collection, builds an
 * editor on it, edits rows through commands or setters, and then saves, imports, exports or
 * closes. The dirty state runs through it all: an edit sets it and a complete save clears it,
 * while a failed write, a nameless row with data or an edit made during the write keeps it.
 * Editors built in one test share the fixture's fakes, so loops over cases clear them first. The
 * last test uses the real natal records service on a temporary folder.
 */
#include "Dialogs.SwissEph/ViewModels/LocationsEditorViewModel.h"
#include "Dialogs.SwissEph/ViewModels/NatalRecordsEditorViewModel.h"

#include "AppServices.SwissEph/ReferenceData/NatalRecordsDataService.h"
#include "EditorFakes.h"
#include "Infrastructure/AppDataService.h"
#include "TestSupport/TempDir.h"
#include "TestSupport/Await.h"
#include "TestSupport/WindowTest.h"

#include <QDate>
#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Lumo;
using namespace Lumo::Dialogs::SwissEph;
using namespace Lumo::Dialogs::SwissEph::ViewModels;
using namespace EditorTests;
using Lumo::SwissEphemeris::AmbiguousTimeResolution;
using Lumo::SwissEphemeris::Location;
using Lumo::SwissEphemeris::NatalRecord;
using Lumo::SwissEphemeris::WallClockDateTime;
using Response = Services::AmbiguousTimeDialogResponse;

namespace {

// The default longitude lies in the part of the fake map that gives New York, so the stored zone
// and a looked-up one agree.
std::shared_ptr<Location> MakeLocation(const std::string& name, double longitude = -74) {
    return std::make_shared<Location>(name, "America/New_York", 40.7, longitude, 33);
}

// Noon on June 1, 1990 is neither skipped nor repeated in New York, so a record with the default
// time raises no question when it is saved.
std::shared_ptr<NatalRecord> MakeRecord(const std::string& name, WallClockDateTime when = {1990, 6, 1, 12, 0, 0}) {
    return std::make_shared<NatalRecord>(name, when, "America/New_York", "New York", 40.7, -74.0, 33.0);
}

// One editor of each kind over fake services, owned by a plain window.
struct EditorVmFixture : ::testing::Test {
    // Passed to the editors as a plain pointer and never shown; tests only check that message
    // boxes name it as their owner.
    QWidget owner;
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::shared_ptr<FakePicker> picker = std::make_shared<FakePicker>();
    std::shared_ptr<FakeZones> zones = std::make_shared<FakeZones>();
    std::shared_ptr<FakeLocations> locations = std::make_shared<FakeLocations>();
    std::shared_ptr<FakeLocationsExchange> locationsCsv = std::make_shared<FakeLocationsExchange>();
    std::shared_ptr<FakeNatalRecords> records = std::make_shared<FakeNatalRecords>();
    std::shared_ptr<FakeNatalRecordsExchange> recordsCsv = std::make_shared<FakeNatalRecordsExchange>();
    std::shared_ptr<FakeAmbiguousTime> ambiguous = std::make_shared<FakeAmbiguousTime>();

    // The question about a nonexistent time spells out dates and times, so its expected text needs
    // US English. The default is process-wide and is put back afterwards.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The names go into the shared collection before the editor is built, because the editor takes
    // its first rows from there. A second call in one test adds to what the first one put in.
    std::shared_ptr<LocationsEditorViewModel> Locations(std::vector<std::string> names = {}) {
        for (const auto& name : names) locations->Items().Add(MakeLocation(name));
        return std::make_shared<LocationsEditorViewModel>(&owner, locations, dialogs, locationsCsv, nullptr, zones,
                                                          picker);
    }
    std::shared_ptr<NatalRecordsEditorViewModel> Records(std::vector<std::shared_ptr<NatalRecord>> start = {}) {
        for (auto& record : start) records->Items().Add(record);
        return std::make_shared<NatalRecordsEditorViewModel>(&owner, records, dialogs, recordsCsv, ambiguous, nullptr,
                                                             zones, picker);
    }
    // True means more than "the file was written": the save also has to leave nothing behind. With
    // a nameless row that holds data, or an edit made during the write, the collection is saved
    // and the result is still false.
    template <class Vm>
    bool Save(Vm& vm) {
        return TestSupport::Await(vm.TrySaveItemsAsync());
    }
    // Waits for the whole command, including the boxes it shows, so it must not be used while a
    // question is held open.
    template <class Command>
    void Run(Command& command) {
        TestSupport::Await(command.ExecuteAsync());
    }
    static std::vector<std::string> NamesOf(const std::vector<std::shared_ptr<Location>>& list) {
        std::vector<std::string> names;
        for (const auto& item : list) names.push_back(item->Name());
        return names;
    }
    template <class Vm>
    static std::vector<std::string> RowNames(Vm& vm) {
        std::vector<std::string> names;
        for (const auto& row : vm.Items()) names.push_back(row->Name());
        return names;
    }
};

} // namespace

TEST_F(EditorVmFixture, AFreshEditorIsCleanAndExportFollowsTheRowCount) {
    auto empty = Locations();
    // Checked before the second editor is built, since that one adds Paris to the collection both
    // share.
    EXPECT_FALSE(empty->IsDirty());
    EXPECT_FALSE(empty->SaveItemsCmd().CanExecute());
    EXPECT_FALSE(empty->ExportItemsCmd().CanExecute());
    EXPECT_EQ(empty->ChangeCounter(), 0);

    auto filled = Locations({"Paris"});
    EXPECT_FALSE(filled->IsDirty());
    EXPECT_TRUE(filled->ExportLocationsCmd().CanExecute());
    ASSERT_EQ(filled->Locations().Count(), 1u);
    EXPECT_EQ(filled->Locations()[0]->Name(), "Paris");
    // The stored zone is kept, not looked up again.
    EXPECT_EQ(filled->Locations()[0]->TimeZoneId(), "America/New_York");
}

TEST_F(EditorVmFixture, TheNounsOfBothEditors) {
    EXPECT_EQ(LocationsEditorViewModel::LocationsNouns().ToString(),
              "ReferenceDataNouns { Singular = location, Plural = locations, ShortSingular = location, ShortPlural = "
              "locations, TitlePlural = Locations, ExportTitlePlural = Locations, FileNameStem = Locations }");
    const auto& natal = NatalRecordsEditorViewModel::NatalRecordsNouns();
    EXPECT_EQ(natal.Singular, "natal record");
    // The short noun appears in the delete question, the long one in the import and export
    // messages.
    EXPECT_EQ(natal.ShortSingular, "record");
    EXPECT_EQ(natal.TitlePlural, "Records");
    EXPECT_EQ(natal.ExportTitlePlural, "Natal Records");
    EXPECT_EQ(natal.FileNameStem, "NatalRecords");
}

// A row nobody has touched holds nothing that could be lost. The save therefore succeeds and
// leaves the editor clean, although the row stays in the grid and is missing from what was
// written.
TEST_F(EditorVmFixture, AddSelectsABlankRowThatASaveLeavesOutWithoutAWord) {
    auto vm = Locations({"Paris"});
    int added = 0;
    vm->ItemAdded().Subscribe([&] { ++added; });
    vm->AddItemCmd().Execute();
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(vm->IsDirty());
    ASSERT_EQ(vm->Items().Count(), 2u);
    EXPECT_EQ(vm->SelectedLocation(), vm->Items()[1]);
    EXPECT_EQ(vm->Items()[1]->TimeZoneId(), "Etc/UTC"); // the zone of 0° N, 0° E

    EXPECT_TRUE(Save(*vm));
    ASSERT_EQ(locations->Saves.size(), 1u);
    EXPECT_EQ(NamesOf(locations->Saves[0]), std::vector<std::string>{"Paris"});
    EXPECT_EQ(vm->Items().Count(), 2u);
    EXPECT_FALSE(vm->IsDirty());
    EXPECT_TRUE(dialogs->Boxes.empty());
}

// A row with data but no name cannot be written, yet its data would be lost on closing. So the
// named rows are saved, the user is told once, and the save reports false and leaves the editor
// dirty.
TEST_F(EditorVmFixture, UnnamedRowsHoldingDataAreReportedAndKeepTheEditorDirty) {
    struct Case {
        int rows;
        QString title;
        QString text;
    };
    const Case cases[] = {
        {1, "Unnamed Row Not Saved",
         "1 location has no name, so it was left out of the save. Give it a name and save again, or it will be lost "
         "when this window closes."},
        {2, "Unnamed Rows Not Saved",
         "2 locations have no name, so they were left out of the save. Give them names and save again, or they will "
         "be lost when this window closes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        dialogs->Boxes.clear();
        locations->Saves.clear();
        auto vm = std::make_shared<LocationsEditorViewModel>(&owner, locations, dialogs, locationsCsv, nullptr, zones,
                                                             picker);
        for (int i = 0; i < c.rows; ++i) {
            vm->AddItemCmd().Execute();
            // One changed value is enough to make a blank row count as holding data; the rows get
            // latitudes 10 and 11.
            vm->Items()[vm->Items().Count() - 1]->SetLatitude(10 + i);
        }
        vm->AddItemCmd().Execute(); // untouched: not counted
        // Called directly rather than through the command because it returns the new row.
        auto named = vm->AddNewItem();
        named->SetName("Rome");
        EXPECT_FALSE(Save(*vm));
        ASSERT_EQ(locations->Saves.size(), 1u);
        EXPECT_EQ(NamesOf(locations->Saves[0]), std::vector<std::string>{"Rome"});
        EXPECT_TRUE(vm->IsDirty());
        // One box covers all the nameless rows; with two of them the text changes to the plural
        // and no second box follows.
        ASSERT_EQ(dialogs->OfKind("Info").size(), 1u);
        EXPECT_EQ(dialogs->Boxes[0].Title, c.title);
        EXPECT_EQ(dialogs->Boxes[0].Message, c.text);
        EXPECT_EQ(dialogs->Boxes[0].Owner, &owner);
    }
}

TEST_F(EditorVmFixture, SavesSortTheRecordsByNameOrdinally) {
    auto vm = Locations({"b", "C", "a"});
    // Makes the editor dirty, so that the save has a change to write.
    vm->Items()[0]->SetHeight(1);
    EXPECT_TRUE(Save(*vm));
    // Ordinal order compares character codes: C is 67, a is 97 and b is 98, so the capital comes
    // first. Ignoring case would give a, b, C.
    EXPECT_EQ(NamesOf(locations->Saves[0]), (std::vector<std::string>{"C", "a", "b"}));
    EXPECT_EQ(RowNames(*vm), (std::vector<std::string>{"b", "C", "a"})); // the grid order stays
}

TEST_F(EditorVmFixture, RowsRefuseValuesOutOfRangeWithoutANotification) {
    struct Case {
        const char* property;
        double value;
        bool accepted;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The limits themselves are accepted, ±90 for latitude and ±180 for longitude. Height has no
    // range here but must be finite, so −1200 passes while infinity and NaN do not.
    const Case cases[] = {{"Latitude", 95, false},   {"Latitude", -90, true},   {"Latitude", 90, true},
                          {"Latitude", -90.5, false}, {"Latitude", nan, false},  {"Longitude", 181, false},
                          {"Longitude", -180, true},  {"Longitude", 180, true},  {"Longitude", nan, false},
                          {"Height", inf, false},     {"Height", -inf, false},   {"Height", nan, false},
                          {"Height", -1200, true}};
    auto vm = Locations({"Paris"});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.value));
        auto row = vm->Items()[0];
        // All three values are reset to 1 before the listener is attached, so the reset is not
        // heard. No case sets 1, so an accepted value is always a real change and must be
        // announced.
        row->SetLatitude(1);
        row->SetLongitude(1);
        row->SetHeight(1);
        std::vector<std::string> heard;
        EventSubscription<std::string> listen(row->PropertyChanged(), [&](const std::string& n) { heard.push_back(n); });
        const std::string property = c.property;
        if (property == "Latitude") row->SetLatitude(c.value);
        if (property == "Longitude") row->SetLongitude(c.value);
        if (property == "Height") row->SetHeight(c.value);
        const double now = property == "Latitude" ? row->Latitude() : property == "Longitude" ? row->Longitude()
                                                                                               : row->Height();
        if (c.accepted) {
            EXPECT_EQ(now, c.value);
            ASSERT_FALSE(heard.empty());
            // Only the first name is compared, as a new coordinate may lead to further
            // notifications.
            EXPECT_EQ(heard[0], property);
        } else {
            EXPECT_EQ(now, 1.0);
            EXPECT_TRUE(heard.empty());
        }
    }
}

// The selection stays at the same position where it can. Deleting row 2 of five brings d into that
// place and selects it; deleting row 4 leaves no such place, so the new last row is taken. With
// nothing selected beforehand the last row is taken as well.
TEST_F(EditorVmFixture, DeleteAsksWithTheRightNounAndMovesTheSelection) {
    struct Case {
        const char* name;
        std::vector<int> deleted;
        int selected; // -1: none
        MessageDialogResponse answer;
        std::vector<std::string> left;
        std::string selectedAfter; // "" for none
        QString question;
    };
    const Case cases[] = {
        {"middle of five", {2}, 2, MessageDialogResponse::Yes, {"a", "b", "d", "e"}, "d",
         "Delete the selected record?"},
        {"the last row", {4}, 4, MessageDialogResponse::Yes, {"a", "b", "c", "d"}, "d",
         "Delete the selected record?"},
        {"all rows", {0, 1, 2, 3, 4}, 0, MessageDialogResponse::Yes, {}, "", "Delete the selected records?"},
        {"no selection takes the last row", {1, 3}, -1, MessageDialogResponse::Yes, {"a", "c", "e"}, "e",
         "Delete the selected records?"},
        {"answer No", {0, 1}, 0, MessageDialogResponse::No, {"a", "b", "c", "d", "e"}, "a",
         "Delete the selected records?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from five fresh records; without clearing, they would pile up in the
        // shared collection.
        records->Items().Clear();
        dialogs->Boxes.clear();
        auto vm = Records({MakeRecord("a"), MakeRecord("b"), MakeRecord("c"), MakeRecord("d"), MakeRecord("e")});
        std::vector<std::shared_ptr<ObservableNatalRecord>> rows;
        for (int i : c.deleted) rows.push_back(vm->Items()[static_cast<std::size_t>(i)]);
        if (c.selected >= 0) vm->SetSelectedNatalRecord(vm->Items()[static_cast<std::size_t>(c.selected)]);
        int removals = 0;
        EventSubscription<ListChange<std::shared_ptr<ObservableNatalRecord>>> listen(
            vm->Items().CollectionChanged, [&](const auto& change) {
                if (change.Action == ListChangeAction::Remove) ++removals;
            });
        dialogs->YesNoAnswers = {c.answer};
        QVariantList parameter;
        // A variant hands back the pointer type it was given and does not convert a derived
        // pointer, so the rows go in as pointers to the base type that both editors' rows share.
        for (const auto& row : rows) parameter << QVariant::fromValue(std::static_pointer_cast<ObservableGeoItem>(row));
        // Checked with the same parameter that is executed next, since the command's availability
        // depends on it.
        ASSERT_TRUE(vm->DeleteItemCmd().CanExecute(std::any(QVariant(parameter))));
        TestSupport::Await(vm->DeleteItemCmd().ExecuteAsync(std::any(QVariant(parameter))));
        ASSERT_EQ(dialogs->Boxes.size(), 1u);
        EXPECT_EQ(dialogs->Boxes[0].Title, "Confirmation Request");
        EXPECT_EQ(dialogs->Boxes[0].Message, c.question);
        EXPECT_EQ(RowNames(*vm), c.left);
        EXPECT_EQ(vm->SelectedNatalRecord() ? vm->SelectedNatalRecord()->Name() : "", c.selectedAfter);
        EXPECT_EQ(vm->IsDirty(), c.answer == MessageDialogResponse::Yes);
        // One removal per contiguous block of rows.
        const int blocks = c.name == std::string("no selection takes the last row") ? 2
                           : c.answer == MessageDialogResponse::Yes                ? 1
                                                                                    : 0;
        EXPECT_EQ(removals, blocks);
    }
}

// Neither a missing parameter nor an empty list enables the command. A single row is accepted
// without being wrapped in a list.
TEST_F(EditorVmFixture, DeleteIsUnavailableWithoutRows) {
    auto vm = Locations({"a"});
    EXPECT_FALSE(vm->DeleteItemCmd().CanExecute(std::any()));
    EXPECT_FALSE(vm->DeleteItemCmd().CanExecute(std::any(QVariant(QVariantList{}))));
    EXPECT_TRUE(vm->DeleteItemCmd().CanExecute(
        std::any(QVariant::fromValue(std::static_pointer_cast<ObservableGeoItem>(vm->Items()[0])))));
}

TEST_F(EditorVmFixture, ImportAppendsTheFileAsOneRangeAndReportsTheCount) {
    auto vm = Locations({"Paris"});
    // Paris is already in the grid. An import does not match by name, so the row appears twice and
    // the message counts both rows of the file.
    locationsCsv->ToRead = {MakeLocation("Paris"), MakeLocation("Oslo")};
    picker->OpenAnswer = "/tmp/in.csv";
    int inserts = 0;
    // Counts change events, not rows: two imported rows must arrive in one event.
    EventSubscription<ListChange<std::shared_ptr<ObservableLocation>>> listen(
        vm->Items().CollectionChanged, [&](const auto& change) {
            if (change.Action == ListChangeAction::Add) ++inserts;
        });
    Run(vm->ImportLocationsCmd());
    EXPECT_EQ(RowNames(*vm), (std::vector<std::string>{"Paris", "Paris", "Oslo"}));
    EXPECT_EQ(inserts, 1);
    EXPECT_TRUE(vm->IsDirty());
    ASSERT_EQ(picker->Calls.size(), 1u);
    EXPECT_EQ(picker->Calls[0].Title, "Select CSV File to Import");
    ASSERT_EQ(picker->Calls[0].Filters.size(), 2);
    EXPECT_EQ(picker->Calls[0].Filters[0].Name, "CSV Files");
    EXPECT_EQ(picker->Calls[0].Filters[0].Pattern, "*.csv");
    EXPECT_EQ(picker->Calls[0].Filters[1].Name, "All Files");
    EXPECT_EQ(picker->Calls[0].Filters[1].Pattern, "*.*");
    EXPECT_EQ(locationsCsv->Read.at(0), std::filesystem::path("/tmp/in.csv"));
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Title, "Import Successful");
    EXPECT_EQ(dialogs->Boxes[0].Message, "Successfully imported 2 locations.");
}

// A file that was not UTF-8 was read as Windows-1252: the result says so, once, with the count.
TEST_F(EditorVmFixture, AnImportReadAsWindows1252SaysSo) {
    auto vm = Records({});
    // The two escapes are the UTF-8 bytes of ü. A hex escape runs on over any hex digit that
    // follows; it ends here only because r is not one.
    recordsCsv->ToRead = {MakeRecord("Z\xC3\xBCrich")};
    // The fake returns text that is already decoded; the flag alone has to bring up the note about
    // the encoding.
    recordsCsv->ReadAsWindows1252 = true;
    picker->OpenAnswer = "/tmp/latin1.csv";
    Run(vm->ImportNatalRecordsCmd());
    EXPECT_EQ(RowNames(*vm), (std::vector<std::string>{"Z\xC3\xBCrich"}));
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Title, "Import Successful");
    EXPECT_EQ(dialogs->Boxes[0].Message,
              "Successfully imported 1 natal records.\n\nThe file was not UTF-8 text, so it was read as Windows-1252 "
              "(Western European), the encoding many spreadsheets save in. Check that the names read as they should.");
}

// The two cases differ in what the user sees. A cancelled picker ends without a word and before
// any read, while an empty file is still reported with a count of 0. Neither adds a row, so the
// editor stays clean.
TEST_F(EditorVmFixture, AnEmptyImportChangesNothingAndACancelledPickerReadsNothing) {
    auto vm = Records({MakeRecord("a")});
    picker->OpenAnswer.reset();
    Run(vm->ImportNatalRecordsCmd());
    EXPECT_TRUE(recordsCsv->Read.empty());
    EXPECT_TRUE(dialogs->Boxes.empty());

    picker->OpenAnswer = "/tmp/empty.csv";
    Run(vm->ImportNatalRecordsCmd());
    EXPECT_FALSE(vm->IsDirty());
    EXPECT_EQ(vm->Items().Count(), 1u);
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Message, "Successfully imported 0 natal records.");
}

TEST_F(EditorVmFixture, AFailedImportKeepsTheRowsAndShowsTheReadersMessage) {
    auto vm = Records({MakeRecord("a")});
    // The reader's text has to reach the user unchanged, after a fixed sentence. A single box also
    // shows that no success message follows the error.
    recordsCsv->ReadFailure = "Error parsing CSV at line 3: too few fields.";
    picker->OpenAnswer = "/tmp/bad.csv";
    Run(vm->ImportNatalRecordsCmd());
    EXPECT_EQ(RowNames(*vm), std::vector<std::string>{"a"});
    EXPECT_FALSE(vm->IsDirty());
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Kind, "Error");
    EXPECT_EQ(dialogs->Boxes[0].Title, "Error");
    EXPECT_EQ(dialogs->Boxes[0].Message, "The following error occurred while importing natal records:\r\n\r\n"
                                         "Error parsing CSV at line 3: too few fields.");
    EXPECT_EQ(dialogs->Boxes[0].Owner, &owner);
}

// Export keeps the grid order b, a, where a save would sort by name. The third row has no name and
// is left out, so two records are written and counted.
TEST_F(EditorVmFixture, ExportWritesTheNamedRowsInGridOrder) {
    auto vm = Records({MakeRecord("b"), MakeRecord("a")});
    vm->AddItemCmd().Execute();
    picker->SaveAnswer = "/tmp/out.csv";
    // Adding the blank row made the editor dirty. Export is not a save, so this state must be the
    // same afterwards.
    const bool dirty = vm->IsDirty();
    Run(vm->ExportNatalRecordsCmd());
    ASSERT_EQ(recordsCsv->Written.size(), 1u);
    EXPECT_EQ(recordsCsv->Written[0].first, std::filesystem::path("/tmp/out.csv"));
    ASSERT_EQ(recordsCsv->Written[0].second.size(), 2u);
    EXPECT_EQ(recordsCsv->Written[0].second[0]->Name(), "b");
    ASSERT_EQ(picker->Calls.size(), 1u);
    EXPECT_EQ(picker->Calls[0].Title, "Export Natal Records to CSV");
    // The suggested name has no extension; that is passed separately.
    EXPECT_EQ(picker->Calls[0].SuggestedFileName,
              "NatalRecords_" + QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(picker->Calls[0].DefaultExtension, "csv");
    EXPECT_EQ(picker->Calls[0].Filters.at(0).Pattern, "*.csv");
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Title, "Export Successful");
    EXPECT_EQ(dialogs->Boxes[0].Message, "Successfully exported 2 natal records to:\n/tmp/out.csv");
    EXPECT_EQ(vm->IsDirty(), dirty);
}

// The check for named rows comes before the picker, so the user is not asked for a file that would
// stay empty. Naming the same row then lets the export get as far as the failing write.
TEST_F(EditorVmFixture, ExportWithoutNamedRowsOpensNoPickerAndAFailedWriteShowsTheError) {
    auto vm = Records();
    vm->AddItemCmd().Execute();
    Run(vm->ExportNatalRecordsCmd());
    EXPECT_TRUE(picker->Calls.empty());
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Title, "No Records to Export");
    EXPECT_EQ(dialogs->Boxes[0].Message, "There are no valid natal records to export. Records must have names.");

    dialogs->Boxes.clear();
    vm->Items()[0]->SetName("x");
    picker->SaveAnswer = "/nonexistent/out.csv";
    recordsCsv->WriteFailure = "Access to the path '/nonexistent/out.csv' is denied.";
    Run(vm->ExportNatalRecordsCmd());
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Message, "The following error occurred while exporting natal records:\r\n\r\n"
                                         "Access to the path '/nonexistent/out.csv' is denied.");
    EXPECT_EQ(vm->Items().Count(), 1u);
}

// The list returned by the save is applied to the grid. From a, b, c it becomes a, c, z, and since
// the selected b is gone, the selection moves to c, which took its place. Taking over another
// program's changes does not count as an edit, so the editor ends clean.
TEST_F(EditorVmFixture, ASaveFollowsWhatAnotherProgramDeletedAndAdded) {
    auto vm = Locations({"a", "b", "c"});
    vm->SetSelectedLocation(vm->Items()[1]);
    vm->Items()[0]->SetHeight(5);
    locations->DeletedElsewhere = {"b"};
    locations->AddedElsewhere = {MakeLocation("z")};
    int inserts = 0;
    EventSubscription<ListChange<std::shared_ptr<ObservableLocation>>> listen(
        vm->Items().CollectionChanged, [&](const auto& change) {
            if (change.Action == ListChangeAction::Add) ++inserts;
        });
    EXPECT_TRUE(Save(*vm));
    EXPECT_EQ(RowNames(*vm), (std::vector<std::string>{"a", "c", "z"}));
    EXPECT_EQ(vm->SelectedLocation()->Name(), "c");
    EXPECT_FALSE(vm->IsDirty());
    // Only z is inserted. Rebuilding the grid from the saved list would raise more events.
    EXPECT_EQ(inserts, 1);
}

TEST_F(EditorVmFixture, AnEditWhileTheCollectionIsWrittenKeepsTheEditorDirty) {
    auto vm = Locations({"a"});
    vm->Items()[0]->SetHeight(5);
    // Set before the save starts, because the fake looks at the gate as soon as it has noted the
    // items.
    locations->Gate.emplace();
    auto save = vm->TrySaveItemsAsync();
    // Lets the save run as far as the gate; the next line makes sure that it got there before the
    // edit is made.
    TestSupport::ProcessEvents();
    ASSERT_EQ(locations->Saves.size(), 1u);
    vm->Items()[0]->SetHeight(6); // the user goes on editing while the file is written
    locations->Gate->SetResult();
    // The write itself succeeded, but with the height 5 it was given. The 6 is not saved yet, so
    // the result is false.
    EXPECT_FALSE(TestSupport::Await(save));
    EXPECT_TRUE(vm->IsDirty());
    EXPECT_TRUE(vm->SaveItemsCmd().CanExecute());
}

TEST_F(EditorVmFixture, AFailedWriteIsReportedAndChangesNothing) {
    auto vm = Locations({"a"});
    vm->Items()[0]->SetHeight(5);
    locations->Failure = "The disk is full.";
    // Gives the fake something to merge, so the unchanged rows show that a failed save applies
    // nothing.
    locations->AddedElsewhere = {MakeLocation("z")};
    EXPECT_FALSE(Save(*vm));
    EXPECT_TRUE(vm->IsDirty());
    EXPECT_EQ(RowNames(*vm), std::vector<std::string>{"a"});
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Message,
              "The following error occurred while saving the location data:\r\n\r\nThe disk is full.");
}

TEST_F(EditorVmFixture, CloseFlows) {
    struct Case {
        const char* name;
        bool dirty;
        std::optional<MessageDialogResponse> answer;
        bool saveFails;
        bool closes;
        std::size_t saves;
    };
    // The failing save still counts as one, because the fake records the attempt before it throws.
    // The window then stays open, as it does after Cancel.
    const Case cases[] = {
        {"clean closes at once", false, std::nullopt, false, true, 0},
        {"No closes without writing", true, MessageDialogResponse::No, false, true, 0},
        {"Cancel keeps everything", true, MessageDialogResponse::Cancel, false, false, 0},
        {"Yes saves and closes", true, MessageDialogResponse::Yes, false, true, 1},
        {"Yes with a failing save stays", true, MessageDialogResponse::Yes, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shared fakes are emptied for each case, and the failure is reset so that it cannot
        // leak from one case into the next.
        locations->Items().Clear();
        locations->Saves.clear();
        locations->Failure.reset();
        if (c.saveFails) locations->Failure = "locked";
        dialogs->Boxes.clear();
        auto vm = Locations({"a"});
        if (c.dirty) vm->Items()[0]->SetHeight(9);
        if (c.answer) dialogs->YesNoCancelAnswers = {*c.answer};
        int closeRequests = 0;
        vm->CloseRequested.Subscribe([&] { ++closeRequests; });
        Run(vm->CloseWindowCmd());
        EXPECT_EQ(closeRequests, c.closes ? 1 : 0);
        EXPECT_EQ(locations->Saves.size(), c.saves);
        EXPECT_EQ(dialogs->OfKind("YesNoCancel").size(), c.dirty ? 1u : 0u);
        if (c.dirty) {
            // The question is always the first box; when the save fails, an error box comes after
            // it.
            EXPECT_EQ(dialogs->Boxes[0].Title, "Unsaved Changes");
            EXPECT_EQ(dialogs->Boxes[0].Message, "Would you like to save your changes before closing?");
        }
        // Only a successful save cleans the editor. Answering No closes the window with the editor
        // still dirty.
        EXPECT_EQ(vm->IsDirty(), c.dirty && !(c.answer == MessageDialogResponse::Yes && !c.saveFails));
    }
}

TEST_F(EditorVmFixture, AddThenCloseWithYesClosesWithoutAWordAboutTheBlankRow) {
    auto vm = Locations({"a"});
    // The blank row makes the editor dirty, which is why the question appears at all; the save
    // then leaves the row out and still counts as complete.
    vm->AddItemCmd().Execute();
    dialogs->YesNoCancelAnswers = {MessageDialogResponse::Yes};
    int closeRequests = 0;
    vm->CloseRequested.Subscribe([&] { ++closeRequests; });
    Run(vm->CloseWindowCmd());
    EXPECT_EQ(closeRequests, 1);
    EXPECT_EQ(dialogs->Boxes.size(), 1u); // the question only
}

// --- Natal records -------------------------------------------------------------------------------

TEST_F(EditorVmFixture, ClockChangesInNewYorkAreFlagged) {
    struct Case {
        WallClockDateTime when;
        bool ambiguous;
        bool nonexistent;
    };
    // On March 14 the clocks jump from 2:00 to 3:00, so 2:30 is skipped. On November 7 they go
    // back from 2:00 to 1:00: 1:30 happens twice, but 2:30 only once.
    const Case cases[] = {
        {{2021, 3, 14, 2, 30, 0}, false, true},
        {{2021, 11, 7, 1, 30, 0}, true, false},
        {{2021, 11, 7, 2, 30, 0}, false, false},
        {{2021, 7, 1, 12, 0, 0}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when.ToString());
        // Built straight from a record, without an editor, so the flags come from the record's own
        // zone and time.
        ObservableNatalRecord row(zones, *MakeRecord("x", c.when));
        EXPECT_EQ(row.IsAmbiguousTime(), c.ambiguous);
        EXPECT_EQ(row.IsNonexistentTime(), c.nonexistent);
        EXPECT_EQ(row.IsTimeFlagged(), c.ambiguous || c.nonexistent);
    }
    // A zone the database does not know flags nothing.
    NatalRecord unknown("x", {2021, 11, 7, 1, 30, 0}, "Nowhere/Nothing", "", 0, 0, 0);
    // The same moment is repeated in New York, so only the unknown zone can explain that nothing
    // is flagged.
    EXPECT_FALSE(ObservableNatalRecord(zones, unknown).IsTimeFlagged());
}

TEST_F(EditorVmFixture, EditingTheMomentOrTheZoneForgetsTheChosenOccurrence) {
    auto row = std::make_shared<ObservableNatalRecord>(zones, *MakeRecord("x", {2021, 11, 7, 1, 30, 0}));
    std::vector<std::string> heard;
    EventSubscription<std::string> listen(row->PropertyChanged(), [&](const std::string& n) { heard.push_back(n); });

    row->SetAmbiguousTimeResolution(AmbiguousTimeResolution::Later);
    // The fake gives New York for everything up to −60, so −75 changes the place but not the zone.
    // Longitude 10 gives UTC, where no hour repeats and the choice has no meaning left.
    row->SetLongitude(-75); // same zone: the choice stays
    EXPECT_EQ(row->AmbiguousTimeResolution(), AmbiguousTimeResolution::Later);
    row->SetLongitude(10); // another zone
    EXPECT_EQ(row->TimeZoneId(), "Etc/UTC");
    EXPECT_EQ(row->AmbiguousTimeResolution(), AmbiguousTimeResolution::Default);
    EXPECT_FALSE(row->IsAmbiguousTime());

    // Back in New York, 1:30 is repeated again, so there is a choice for the next edit to reset.
    row->SetLongitude(-74);
    row->SetAmbiguousTimeResolution(AmbiguousTimeResolution::Earlier);
    // Drops the earlier notifications, so the list below holds only those of the one time change.
    heard.clear();
    row->SetNatalTime(std::chrono::hours(2) + std::chrono::minutes(30));
    EXPECT_EQ(row->AmbiguousTimeResolution(), AmbiguousTimeResolution::Default);
    // The edited property comes first, then the reset choice, then the flags. The list is compared
    // whole, so both order and number matter; IsNonexistentTime is announced although it stays
    // false.
    EXPECT_EQ(heard, (std::vector<std::string>{"NatalTime", "AmbiguousTimeResolution", "IsAmbiguousTime",
                                               "IsNonexistentTime", "IsTimeFlagged"}));
    // The time is still 2:30 from the edit above, which New York skipped on this date.
    row->SetNatalDate(QDate(2021, 3, 14));
    EXPECT_TRUE(row->IsNonexistentTime());
    // Dates a record cannot hold are refused.
    row->SetNatalDate(QDate());
    // An invalid date and one in the year 10000 leave the row as it was, so the date set before is
    // still there.
    row->SetNatalDate(QDate(10000, 1, 1));
    EXPECT_EQ(row->NatalDate(), QDate(2021, 3, 14));
}

TEST_F(EditorVmFixture, TheRowsRecordCarriesEveryField) {
    // The last number is a fraction in units of 100 ns and must come back with all seven digits.
    // The fake map would give UTC for longitude −0.12, so London surviving shows that the zone is
    // carried over and not looked up.
    NatalRecord source("Ada", {1815, 12, 10, 13, 5, 7, 1234567}, "Europe/London", "London", 51.5, -0.12, 40,
                       AmbiguousTimeResolution::Later);
    ObservableNatalRecord row(zones, source);
    EXPECT_EQ(ObservableNatalRecord::FormatTime(row.NatalTime()), "13:05:07.1234567");
    const auto back = row.ToNatalRecord();
    EXPECT_EQ(back->Name(), "Ada");
    EXPECT_EQ(back->NatalDateTime(), source.NatalDateTime());
    EXPECT_EQ(back->TimeZoneId(), "Europe/London");
    EXPECT_EQ(back->LocationName(), "London");
    EXPECT_EQ(back->Latitude(), 51.5);
    EXPECT_EQ(back->Longitude(), -0.12);
    EXPECT_EQ(back->Height(), 40);
    EXPECT_EQ(back->AmbiguousTimeResolution(), AmbiguousTimeResolution::Later);
}

TEST_F(EditorVmFixture, TimesOfDayReadAndWritten) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> seconds;
    };
    // Seconds may be left out: 14:30 is 14 × 3600 + 30 × 60 = 52200. The last accepted time is
    // 23:59:59, or 86399; hour 24, minute 60, a character that is no digit and empty text give no
    // value.
    const Case cases[] = {{"14:30:00", 52200}, {"14:30", 52200}, {"0:00:01", 1},  {"23:59:59", 86399},
                          {"24:00:00", {}},    {"12:60:00", {}}, {"1_:30:00", {}}, {"", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ObservableNatalRecord::ParseTime(c.text);
        // Stops on a mismatch, so the values below are read only when both are present.
        ASSERT_EQ(parsed.has_value(), c.seconds.has_value());
        if (parsed) {
            EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(*parsed).count(), *c.seconds);
        }
    }
}

TEST_F(EditorVmFixture, ANonexistentTimeIsConfirmedAtEverySave) {
    auto vm = Records({MakeRecord("Gap", {2021, 3, 14, 2, 30, 0}), MakeRecord("Plain")});
    // Changes the other row, so the editor is dirty for a reason that has nothing to do with the
    // skipped time.
    vm->Items()[1]->SetHeight(1);
    dialogs->YesNoAnswers = {MessageDialogResponse::No};
    EXPECT_FALSE(Save(*vm));
    // Answering No stops the save before anything reaches the collection, and the row in question
    // is selected for the user to correct.
    EXPECT_TRUE(records->Saves.empty());
    EXPECT_EQ(vm->SelectedNatalRecord(), vm->Items()[0]);
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Title, "Nonexistent Time");
    EXPECT_EQ(dialogs->Boxes[0].Message,
              "The time 2:30 AM on March 14, 2021 did not exist in America/New_York — clocks jumped from 2:00 AM to "
              "3:00 AM, skipping over it. Keep this time for “Gap” anyway? (It will be treated as 3:30 AM.)");

    dialogs->YesNoAnswers = {MessageDialogResponse::Yes};
    EXPECT_TRUE(Save(*vm));
    ASSERT_EQ(records->Saves.size(), 1u);
    // The time is stored as entered, not moved to 3:30. Gap sorts before Plain, so it is the first
    // record.
    EXPECT_EQ(records->Saves[0][0]->NatalDateTime(), WallClockDateTime(2021, 3, 14, 2, 30, 0));

    vm->Items()[1]->SetHeight(2);
    dialogs->YesNoAnswers = {MessageDialogResponse::Yes};
    EXPECT_TRUE(Save(*vm));
    // Three saves, three questions: the answer is not remembered with the row, unlike the choice
    // between two occurrences.
    EXPECT_EQ(dialogs->OfKind("YesNo").size(), 3u); // asked again
}

TEST_F(EditorVmFixture, ARepeatedTimeIsAskedUntilTheOccurrenceIsChosen) {
    auto vm = Records({MakeRecord("Repeat", {2021, 11, 7, 1, 30, 0}), MakeRecord("Plain")});
    // The other row is selected first, so the move of the selection to the repeated time can be
    // seen.
    vm->SetSelectedNatalRecord(vm->Items()[1]);
    vm->Items()[1]->SetHeight(1);
    ambiguous->Answers = {Response::Cancel};
    EXPECT_FALSE(Save(*vm));
    EXPECT_TRUE(records->Saves.empty());
    EXPECT_EQ(vm->SelectedNatalRecord(), vm->Items()[0]);

    ambiguous->Answers = {Response::Later};
    EXPECT_TRUE(Save(*vm));
    // The chosen occurrence is kept in the row as well as in the written record, which is what
    // spares the user the question next time.
    EXPECT_EQ(vm->Items()[0]->AmbiguousTimeResolution(), AmbiguousTimeResolution::Later);
    ASSERT_EQ(records->Saves.size(), 1u);
    const auto saved = std::find_if(records->Saves[0].begin(), records->Saves[0].end(),
                                    [](const auto& r) { return r->Name() == "Repeat"; });
    EXPECT_EQ((*saved)->AmbiguousTimeResolution(), AmbiguousTimeResolution::Later);
    EXPECT_FALSE(vm->IsDirty());

    vm->Items()[1]->SetHeight(2);
    EXPECT_TRUE(Save(*vm));
    // Two questions for three saves: the cancelled one and the answered one. The last save finds
    // the choice already made.
    EXPECT_EQ(ambiguous->AskedFor, (std::vector<QString>{"Repeat", "Repeat"}));
}

TEST_F(EditorVmFixture, UnnamedFlaggedRowsAreNotAsked) {
    auto vm = Records({MakeRecord("Plain")});
    vm->AddItemCmd().Execute();
    auto blank = vm->Items()[1];
    blank->SetNatalDate(QDate(2021, 11, 7));
    // Ninety minutes after midnight is 1:30, the repeated time on this date.
    blank->SetNatalTime(std::chrono::minutes(90));
    // The new row starts in UTC; this longitude brings it to New York, and only there is the time
    // repeated.
    blank->SetLongitude(-74);
    // Without a flagged row the check for missing questions would prove nothing, so the test stops
    // here if the flag is not set.
    ASSERT_TRUE(blank->IsAmbiguousTime());
    EXPECT_FALSE(Save(*vm)); // left out for its missing name, without a question about its time
    EXPECT_TRUE(ambiguous->AskedFor.empty());
}

// The real collection writes its file on worker threads while the UI thread goes on: an edit made
// then must keep the editor dirty, and what reached the file must be the state before the edit.
TEST_F(EditorVmFixture, AnEditDuringARealWriteKeepsTheEditorDirty) {
    // Declared first so that it is destroyed last, after the service and the editor that use the
    // folder.
    TestSupport::TempDir folder;
    Infrastructure::AppDataService appData("Orrivel", std::string("LumoData"), folder.Path());
    auto collection = std::make_shared<AppServices::SwissEph::ReferenceData::NatalRecordsDataService>(appData, zones);
    auto vm = std::make_shared<NatalRecordsEditorViewModel>(&owner, collection, dialogs, recordsCsv, ambiguous,
                                                            nullptr, zones, picker);
    for (int i = 0; i < 200; ++i) vm->AddNewItem()->SetName("Person " + std::to_string(i));
    // The call runs on this thread until it first suspends, and by then it has taken the rows as
    // they are. The rename on the next line therefore comes too late for this write.
    auto save = vm->TrySaveItemsAsync();
    vm->Items()[0]->SetName("Renamed while writing");
    EXPECT_FALSE(TestSupport::Await(save));
    EXPECT_TRUE(vm->IsDirty());
    // Read only after the save has been awaited, so the write is finished.
    const std::string file = TestSupport::ReadFile(appData.GetSharedDataFolder() / "NatalRecords.json");
    // The numbers are not padded, so this text occurs in the first row's old name only. Finding
    // it, and not the new name, shows that the file holds the state before the edit.
    EXPECT_NE(file.find("Person 0"), std::string::npos);
    EXPECT_EQ(file.find("Renamed while writing"), std::string::npos);
    // The next save writes the edit and leaves the editor clean.
    EXPECT_TRUE(Save(*vm));
    EXPECT_FALSE(vm->IsDirty());
    EXPECT_NE(TestSupport::ReadFile(appData.GetSharedDataFolder() / "NatalRecords.json").find("Renamed while writing"),
              std::string::npos);
}
