// Chart files on disk (the size cap, the encoding, atomic replacement) and saving a chart (when the
// picker is asked, where it starts, and that a failed save is reported once and loses nothing).
#include "App/Services/ChartFileService.h"
#include "App/Services/ChartFileStore.h"
#include "AppServices.SwissEph/ChartSettings.h"
#include "ChartFiles/ChartDocumentMapper.h"
#include "ChartFiles/ChartFileSerializer.h"
#include "MessageDialogs/OperationFailureReporter.h"
#include "ShellFakes.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"
#include "TestSupport/TempDir.h"

#include "../../ChartFiles/SampleDocuments.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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
    TestSupport::WriteFile(atCap, PaddedDocument(1'000'000));
    TestSupport::WriteFile(overCap, PaddedDocument(1'000'001));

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
    EXPECT_EQ(logger->Entries()[0].Message,
              "Chart file " + overCap.string() + " is 1000001 bytes, over the 1000000-byte cap; not a chart file");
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

TEST_F(ChartFileStoreTest, AFileWhoseSizeSaysNothingIsReadNoFurtherThanTheCap) {
    // A pseudo-file reports size 0 and holds megabytes, a device never ends, a pipe without a writer
    // would block an unguarded open: each is refused as not a chart file, after reading at most one
    // byte past the cap.
    const auto fifo = dir / "pipe.orrivel";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string Path;
        std::string Warning;
    };
    auto overCap = [](const std::string& path) {
        return Case{path, "Chart file " + path + " is 1000001 bytes, over the 1000000-byte cap; not a chart file"};
    };
    std::vector<Case> cases{overCap("/dev/zero"),
                            Case{fifo.string(), "Chart file " + fifo.string() + " could not be opened: Invalid"}};
    // The kernel's symbol table: a regular file of size 0 that reads as several megabytes.
    if (std::ifstream("/proc/kallsyms").good()) cases.push_back(overCap("/proc/kallsyms"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        auto read = Await(store.ReadAsync(c.Path));
        EXPECT_EQ(read.Outcome, ChartFileParseResult::Invalid);
        EXPECT_FALSE(read.Document.has_value());
        EXPECT_TRUE(logger->Contains(c.Warning));
    }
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

TEST_F(ChartFileServiceTest, AFailedWriteKeepsTheOldFileAndShowsOneBox) {
    const auto folder = dir / "charts";
    std::filesystem::create_directories(folder);
    const auto path = folder / "chart.orrivel";
    TestSupport::WriteFile(path, "the previous chart");
    // A real write that cannot replace the file: the folder refuses new files.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    auto service = Service();
    auto saved = Await(service.SaveAsync(Request(path.string(), false), nullptr, {}));
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(saved, std::nullopt);
    EXPECT_EQ(TestSupport::ReadFile(path), "the previous chart");
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Title, "Error");
    EXPECT_TRUE(dialogs->Boxes[0].Message.startsWith("The following error occurred while saving the chart:\r\n"))
        << dialogs->Boxes[0].Message.toStdString();
    EXPECT_TRUE(reportLog->Contains("Saving the chart failed"));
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
