// Chart files on disk (the size cap, the encoding, atomic replacement) and saving a chart (when the
// picker is asked, where it starts, and that a failed save is reported once and loses nothing).
#include "App/Services/ChartFileService.h"
#include "App/Services/ChartFileStore.h"
#include "AppServices.SwissEph/ChartSettings.h"
#include "ChartFiles/ChartDocumentMapper.h"
#include "ChartFiles/ChartFileSerializer.h"
#include "Infrastructure/FileErrors.h"
#include "MessageDialogs/OperationFailureReporter.h"
#include "ShellFakes.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/TempDir.h"

#include "../../ChartFiles/SampleDocuments.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using Orrivel::ChartFiles::ChartFileParseResult;
using Orrivel::Services::ChartFileService;
using Orrivel::Services::ChartFileStore;
using TestSupport::Await;


// The natal sample as file text, padded with trailing blanks (still valid JSON) to `size` bytes.
std::string PaddedDocument(std::size_t size) {
    std::string text = Orrivel::ChartFiles::ChartFileSerializer::Serialize(ChartFilesTests::NatalDocument());
    EXPECT_LE(text.size(), size);
    text.append(size - text.size(), ' ');
    return text;
}

class ChartFileStoreTest : public ::testing::Test {
protected:
    TestSupport::TempDir dir;
    std::shared_ptr<TestSupport::RecordingLogger> logger = std::make_shared<TestSupport::RecordingLogger>();
    ChartFileStore store{logger};
};

TEST_F(ChartFileStoreTest, AFileOfExactlyTheCapIsReadAndOneByteMoreIsNot) {
    const auto atCap = dir / "at-cap.orrivel";
    const auto overCap = dir / "over-cap.orrivel";
    constexpr auto Cap = static_cast<std::size_t>(ChartFileStore::MaxBytes);
    TestSupport::WriteFile(atCap, PaddedDocument(Cap));
    TestSupport::WriteFile(overCap, PaddedDocument(Cap + 1));

    auto read = Await(store.ReadAsync(atCap.string()));
    EXPECT_EQ(read.Outcome, ChartFileParseResult::Success);
    ASSERT_TRUE(read.Document.has_value());
    EXPECT_EQ(Orrivel::ChartFiles::ChartFileSerializer::Serialize(*read.Document),
              Orrivel::ChartFiles::ChartFileSerializer::Serialize(ChartFilesTests::NatalDocument()));
    EXPECT_TRUE(logger->Entries().empty());

    auto refused = Await(store.ReadAsync(overCap.string()));
    EXPECT_EQ(refused.Outcome, ChartFileParseResult::Invalid);
    EXPECT_FALSE(refused.Document.has_value());
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_EQ(logger->Entries()[0].Message, "Chart file " + overCap.string() + " is " + std::to_string(Cap + 1) +
                                                 " bytes, over the " + std::to_string(Cap) + "-byte cap; not a chart file");
}

TEST_F(ChartFileStoreTest, AByteOrderMarkIsSkippedOnReadingAndNeverWritten) {
    const auto path = dir / "bom.orrivel";
    TestSupport::WriteFile(
        path, "\xEF\xBB\xBF" + Orrivel::ChartFiles::ChartFileSerializer::Serialize(ChartFilesTests::NatalDocument()));
    auto read = Await(store.ReadAsync(path.string()));
    ASSERT_EQ(read.Outcome, ChartFileParseResult::Success);

    const auto written = dir / "written.orrivel";
    Await(store.WriteAsync(written.string(), *read.Document));
    const std::string bytes = TestSupport::ReadFile(written);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes, Orrivel::ChartFiles::ChartFileSerializer::Serialize(ChartFilesTests::NatalDocument()));
}

TEST_F(ChartFileStoreTest, VerdictsOtherThanSuccessAreLoggedByName) {
    struct Case {
        const char* Text;
        ChartFileParseResult Outcome;
        const char* Name;
    };
    for (const Case& c : {Case{"not json", ChartFileParseResult::Invalid, "Invalid"},
                          Case{R"({"SchemaVersion":7})", ChartFileParseResult::NewerSchema, "NewerSchema"}}) {
        const auto path = dir / (std::string(c.Name) + ".orrivel");
        TestSupport::WriteFile(path, c.Text);
        auto read = Await(store.ReadAsync(path.string()));
        EXPECT_EQ(read.Outcome, c.Outcome) << c.Text;
        EXPECT_FALSE(read.Document.has_value());
        EXPECT_TRUE(logger->Contains("Chart file " + path.string() + " could not be opened: " + c.Name)) << c.Name;
    }
}

TEST_F(ChartFileStoreTest, WhatIsNotARegularFileIsNotAChartFileAndIsNeverWaitedOn) {
    // A pipe without a writer would block an unguarded open, a device never ends: each is refused
    // as not a chart file, without reading.
    const auto fifo = dir / "pipe.orrivel";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto zero = dir / "zero.orrivel";
    std::filesystem::create_symlink("/dev/zero", zero);
    for (const auto& path : {fifo.string(), zero.string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        auto read = Await(store.ReadAsync(path));
        EXPECT_EQ(read.Outcome, ChartFileParseResult::Invalid);
        EXPECT_FALSE(read.Document.has_value());
        EXPECT_TRUE(logger->Contains("Chart file " + path + " is not a regular file; not a chart file"));
    }
}

TEST_F(ChartFileStoreTest, AFileWhoseSizeSaysNothingIsReadNoFurtherThanTheCap) {
    // The kernel's symbol table: a regular file of size 0 that reads as several megabytes.
    if (!std::ifstream("/proc/kallsyms").good()) GTEST_SKIP() << "no /proc/kallsyms";
    auto read = Await(store.ReadAsync("/proc/kallsyms"));
    EXPECT_EQ(read.Outcome, ChartFileParseResult::Invalid);
    EXPECT_FALSE(read.Document.has_value());
}

// A secondary-progressions chart whose directions list has `rows` rows (all alike, so that every
// row takes the same bytes in the file).
Orrivel::ChartFiles::ChartDocument ProgressionsWithRows(std::size_t rows) {
    auto document = ChartFilesTests::SecondaryProgressionsDocument();
    const auto row = ChartFilesTests::Directions()[1];
    document.SecondaryProgressions->Directions = std::vector<Lumo::ChartContracts::DirectionTuple>(rows, row);
    return document;
}

std::size_t FileBytes(const Orrivel::ChartFiles::ChartDocument& document) {
    return Orrivel::ChartFiles::ChartFileSerializer::Serialize(document).size();
}

// How the file of such a chart grows: its bytes with one row, and the bytes each further row adds.
struct RowBytes {
    std::size_t One;
    std::size_t Row;
    std::size_t BytesFor(std::size_t rows) const { return One + (rows - 1) * Row; }
    // The most rows a chart file may hold.
    std::size_t MostRows() const { return (static_cast<std::size_t>(ChartFileStore::MaxBytes) - One) / Row + 1; }
};

RowBytes MeasureRows() {
    const std::size_t one = FileBytes(ProgressionsWithRows(1));
    return RowBytes{one, FileBytes(ProgressionsWithRows(2)) - one};
}

// The document as a file holds it, its directions list left out (compared on its own): the natal
// record is compared by identity in memory, so a document read back is compared as text.
std::string WithoutDirections(Orrivel::ChartFiles::ChartDocument document) {
    document.SecondaryProgressions->Directions.reset();
    return Orrivel::ChartFiles::ChartFileSerializer::Serialize(document);
}

// Regression: a tertiary-progressions chart of 6,074 rows was written as 2,189,174 bytes without a
// word, and File > Open then called it not a chart file (over a 1,000,000-byte cap). The largest
// list the writer takes is read back whole.
TEST_F(ChartFileStoreTest, TheLargestChartTheWriterTakesIsReadBackEqual) {
    const RowBytes bytes = MeasureRows();
    const std::size_t rows = bytes.MostRows();
    // Far more than the longest tertiary list.
    EXPECT_GT(rows, 150'000u);
    const auto document = ProgressionsWithRows(rows);
    const auto path = dir / "largest.orrivel";
    Await(store.WriteAsync(path.string(), document));
    EXPECT_EQ(std::filesystem::file_size(path), bytes.BytesFor(rows));
    EXPECT_GT(bytes.BytesFor(rows + 1), static_cast<std::size_t>(ChartFileStore::MaxBytes));

    auto read = Await(store.ReadAsync(path.string()));
    ASSERT_EQ(read.Outcome, ChartFileParseResult::Success);
    ASSERT_TRUE(read.Document.has_value() && read.Document->SecondaryProgressions.has_value());
    EXPECT_EQ(read.Document->SecondaryProgressions->Directions->size(), rows);
    EXPECT_TRUE(read.Document->SecondaryProgressions->Directions == document.SecondaryProgressions->Directions);
    EXPECT_EQ(WithoutDirections(*read.Document), WithoutDirections(document));
    EXPECT_TRUE(logger->Entries().empty());
}

// One row more than the reader takes: refused before any file is touched, saying why.
TEST_F(ChartFileStoreTest, AChartTooLargeToReopenIsNotWritten) {
    const auto path = dir / "chart.orrivel";
    TestSupport::WriteFile(path, "the previous chart");
    const RowBytes bytes = MeasureRows();
    const auto document = ProgressionsWithRows(bytes.MostRows() + 1);
    try {
        Await(store.WriteAsync(path.string(), document));
        FAIL() << "the chart was written";
    } catch (const Lumo::IOException& e) {
        EXPECT_EQ(e.Message(), "The chart was not saved: its file would take " +
                                   std::to_string(bytes.BytesFor(bytes.MostRows() + 1)) +
                                   " bytes, more than the " + std::to_string(ChartFileStore::MaxBytes) +
                                   " bytes a chart file may hold. Shorten its directions list (fewer years, bodies or "
                                   "aspects) and save again.");
    }
    EXPECT_EQ(TestSupport::ReadFile(path), "the previous chart");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST_F(ChartFileStoreTest, AMissingFileRaisesToTheCaller) {
    EXPECT_ANY_THROW(Await(store.ReadAsync((dir / "absent.orrivel").string())));
}

class ChartFileServiceTest : public ChartFileStoreTest {
protected:
    std::shared_ptr<ShellTesting::FakeMessageDialogs> dialogs = std::make_shared<ShellTesting::FakeMessageDialogs>();
    std::shared_ptr<ShellTesting::FakeStorageProvider> pickers = std::make_shared<ShellTesting::FakeStorageProvider>();
    std::shared_ptr<TestSupport::RecordingLogger> reportLog = std::make_shared<TestSupport::RecordingLogger>();
    std::shared_ptr<Lumo::MessageDialogs::OperationFailureReporter> reporter =
        std::make_shared<Lumo::MessageDialogs::OperationFailureReporter>(dialogs, reportLog);
    bool offerPickers = true;

    std::shared_ptr<Orrivel::Services::Interfaces::IChartFileStore> fileStore =
        std::make_shared<ChartFileStore>(logger);

    ChartFileService Service() {
        return ChartFileService(fileStore, reporter,
                                [this](QWidget*) -> std::shared_ptr<Orrivel::Services::Interfaces::IStorageProvider> {
                                    return offerPickers ? pickers : nullptr;
                                });
    }

    static Lumo::Controls::Charts::ChartSaveRequest Request(std::optional<std::string> path, bool prompt) {
        auto state = Orrivel::ChartFiles::ChartDocumentMapper::ToState(
            ChartFilesTests::NatalDocument(), Lumo::AppServices::SwissEph::ChartSettings{}, nullptr);
        return Lumo::Controls::Charts::ChartSaveRequest(std::move(state), std::move(path), "Jane Doe", prompt);
    }
};

TEST_F(ChartFileServiceTest, AChartWithAFileIsSavedThereWithoutAPicker) {
    const auto path = (dir / "chart.orrivel").string();
    auto service = Service();
    auto saved = Await(service.SaveAsync(Request(path, false), nullptr, {}));
    EXPECT_EQ(saved, path);
    EXPECT_TRUE(pickers->SaveRequests.empty());
    std::optional<Orrivel::ChartFiles::ChartDocument> document;
    EXPECT_EQ(Orrivel::ChartFiles::ChartFileSerializer::TryDeserialize(TestSupport::ReadFile(path), document),
              ChartFileParseResult::Success);
}

TEST_F(ChartFileServiceTest, SaveAsStartsInTheFilesFolderAndSuggestsTheName) {
    const auto chosen = (dir / "other.orrivel").string();
    pickers->Answer = QString::fromStdString(chosen);
    auto service = Service();
    auto saved = Await(service.SaveAsync(Request((dir / "chart.orrivel").string(), true), nullptr, {}));
    EXPECT_EQ(saved, chosen);
    ASSERT_EQ(pickers->SaveRequests.size(), 1u);
    const auto& options = pickers->SaveRequests[0];
    EXPECT_EQ(options.Title, "Save Chart");
    EXPECT_EQ(options.SuggestedFileName, "Jane Doe");
    EXPECT_EQ(options.SuggestedStartFolder, QString::fromStdString(dir.Path().string()));
    EXPECT_EQ(options.DefaultExtension, "orrivel");
    EXPECT_EQ(options.FileType.Name, "Orrivel Chart Files");
    EXPECT_EQ(options.FileType.Patterns, QStringList{"*.orrivel"});
    EXPECT_EQ(options.FileType.MimeTypes, QStringList{"application/json"});
    EXPECT_TRUE(std::filesystem::exists(chosen));
}

TEST_F(ChartFileServiceTest, ACancelledOrMissingPickerSavesNothingAndSaysNothing) {
    auto service = Service();
    EXPECT_EQ(Await(service.SaveAsync(Request(std::nullopt, false), nullptr, {})), std::nullopt);
    offerPickers = false;
    EXPECT_EQ(Await(service.SaveAsync(Request(std::nullopt, true), nullptr, {})), std::nullopt);
    EXPECT_TRUE(dialogs->Boxes.empty());
}

// A write that fails at each of its steps (made to fail through the file-fault hook, so that it
// fails for every user, root included): the previous file stays, one box is shown, and it names the
// file the user chose, never the temporary file beside it.
struct FailedWriteCase {
    const char* Name;
    Lumo::Infrastructure::FileOperation Operation;
    int Error;
    const char* Reason;  // the message's start, before the quoted path
};

class ChartFileFailedWriteTest : public ChartFileServiceTest, public ::testing::WithParamInterface<FailedWriteCase> {
protected:
    ~ChartFileFailedWriteTest() override { Lumo::Infrastructure::SetFileFaultHook(nullptr); }
};

TEST_P(ChartFileFailedWriteTest, KeepsTheOldFileAndShowsOneBoxNamingTheChosenFile) {
    const FailedWriteCase& c = GetParam();
    const auto path = dir / "chart.orrivel";
    TestSupport::WriteFile(path, "the previous chart");
    Lumo::Infrastructure::SetFileFaultHook(
        [&c](Lumo::Infrastructure::FileOperation operation, const std::filesystem::path&) {
            return operation == c.Operation ? c.Error : 0;
        });
    auto service = Service();
    auto saved = Await(service.SaveAsync(Request(path.string(), false), nullptr, {}));
    Lumo::Infrastructure::SetFileFaultHook(nullptr);
    EXPECT_EQ(saved, std::nullopt);
    EXPECT_EQ(TestSupport::ReadFile(path), "the previous chart");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Title, "Error");
    EXPECT_EQ(dialogs->Boxes[0].Message.toStdString(),
              "The following error occurred while saving the chart:\r\n" + std::string(c.Reason) + "'" + path.string() + "'" +
                  (c.Error == EACCES ? " is denied." : ""));
    EXPECT_TRUE(reportLog->Contains("Saving the chart failed"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ChartFileFailedWriteTest,
    ::testing::Values(
        FailedWriteCase{"CreatingTheTemporaryFile", Lumo::Infrastructure::FileOperation::CreateTemporary, EACCES,
                        "Access to the path "},
        FailedWriteCase{"FlushingIt", Lumo::Infrastructure::FileOperation::FlushTemporary, ENOSPC,
                        "No space left on device : "},
        FailedWriteCase{"ReplacingTheFile", Lumo::Infrastructure::FileOperation::Replace, EACCES, "Access to the path "}),
    [](const auto& info) { return std::string(info.param.Name); });

// Regression: a save into a folder that no longer exists named the temporary file
// ("…/chart.orrivel.p1qvps0f.rv4.tmp"), a name the user never saw.
TEST_F(ChartFileServiceTest, ASaveIntoAMissingFolderNamesTheChosenFile) {
    const auto path = dir / "gone" / "chart.orrivel";
    auto service = Service();
    EXPECT_EQ(Await(service.SaveAsync(Request(path.string(), false), nullptr, {})), std::nullopt);
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Message.toStdString(),
              "The following error occurred while saving the chart:\r\nCould not find a part of the path '" + path.string() +
                  "'.");
}

TEST_F(ChartFileServiceTest, AFailingStoreIsReportedOnceAndTheSaveGivesNone) {
    auto failing = std::make_shared<ShellTesting::FakeChartFileStore>();
    failing->ThrowOnWrite = true;
    fileStore = failing;
    auto service = Service();
    auto saved = Await(service.SaveAsync(Request("/charts/chart.orrivel", false), nullptr, {}));
    EXPECT_EQ(saved, std::nullopt);
    EXPECT_EQ(failing->Writes, (std::vector<std::string>{"/charts/chart.orrivel"}));
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Message, "The following error occurred while saving the chart:\r\nThe disk is full.");
}

} // namespace
