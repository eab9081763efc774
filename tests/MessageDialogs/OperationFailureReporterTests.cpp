/*
 * Checks how a failed operation becomes a log entry and an error box, using a logger and a dialog
 * service that only record what they are given. The fixture hands one RecordingLogger to both the
 * reporter and RecordingDialogs, so each recorded box also carries the number of entries written
 * up to then, which is how the tests prove that logging comes first. The last tests build their
 * own reporter to cover a missing logger and a logger that throws.
 */
#include "MessageDialogs/OperationFailureReporter.h"

#include "Common/Exceptions.h"
#include "TestSupport/Await.h"
#include "TestSupport/RecordingLogger.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Lumo::MessageDialogs;
using Lumo::Logging::LogLevel;
using TestSupport::Await;
using TestSupport::RecordingLogger;

namespace {

// Records the boxes asked for instead of showing them.
class RecordingDialogs final : public IShowMessageDialogService {
public:
    // Owner is kept for comparing addresses only; the record neither owns the widget nor reads
    // through it.
    struct Box {
        QString Title;
        QString Message;
        QWidget* Owner;
    };
    // Grows in step with EntriesBeforeBox, so one index means the same box in both vectors.
    std::vector<Box> ErrorBoxes;
    // How many log entries existed when each box was asked for.
    std::vector<size_t> EntriesBeforeBox;
    // May stay null, as in the tests that make their own dialogs; the recorded count is then 0.
    std::shared_ptr<RecordingLogger> Logger;

    QCoro::Task<void> ShowErrorDialogAsync(QString title, QString message, QWidget* owner) override {
        // Counted at the moment of the request: 1 means the entry was already there, 0 would mean
        // the box came first.
        EntriesBeforeBox.push_back(Logger ? Logger->Entries().size() : 0);
        ErrorBoxes.push_back({title, message, owner});
        co_return;
    }
    QCoro::Task<void> ShowInfoDialogAsync(QString, QString, QWidget*) override { co_return; }
    QCoro::Task<MessageDialogResponse> ShowYesNoDialogAsync(QString, QString, QWidget*) override {
        co_return MessageDialogResponse::No;
    }
    QCoro::Task<MessageDialogResponse> ShowYesNoCancelDialogAsync(QString, QString, QWidget*) override {
        co_return MessageDialogResponse::Cancel;
    }
};

class OperationFailureReporterTest : public ::testing::Test {
protected:
    // The order of these members matters. They are initialised from top to bottom, the initialiser
    // of dialogs reads logger, and the reporter takes both.
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::shared_ptr<RecordingDialogs> dialogs = [this] {
        auto d = std::make_shared<RecordingDialogs>();
        d->Logger = logger;
        return d;
    }();
    OperationFailureReporter reporter{dialogs, logger};
    QWidget owner;
};

// An exception_ptr cannot be inspected directly, so it is rethrown and caught to get at its text.
// It must not be null, and something not derived from std::exception would pass on to the caller.
std::string MessageOf(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    }
}

} // namespace

// One phrase serves two places: it is capitalised for the log entry and left in lower case in the
// middle of the sentence in the box.
TEST_F(OperationFailureReporterTest, ReportWithAnExceptionLogsAnErrorThenShowsTheComposedBox) {
    auto failure = std::make_exception_ptr(Lumo::IOException("Disk full."));
    Await(reporter.ReportAsync(failure, "saving the chart", &owner));

    const auto entries = logger->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Level, LogLevel::Error);
    // The template keeps its placeholder while the message has it filled in, so checking both
    // shows that the phrase travels as an argument and is not pasted into the template.
    EXPECT_EQ(entries[0].Template, "{Operation} failed");
    EXPECT_EQ(entries[0].Message, "Saving the chart failed");
    // Stops the test here if there is no exception, because MessageOf must not be given a null
    // pointer.
    ASSERT_TRUE(entries[0].Exception);
    EXPECT_EQ(MessageOf(entries[0].Exception), "Disk full.");

    ASSERT_EQ(dialogs->ErrorBoxes.size(), 1u);
    EXPECT_EQ(dialogs->ErrorBoxes[0].Title, "Error");
    EXPECT_EQ(dialogs->ErrorBoxes[0].Message, "The following error occurred while saving the chart:\r\nDisk full.");
    EXPECT_EQ(dialogs->ErrorBoxes[0].Owner, &owner);
    // The entry is written before the box is asked for.
    EXPECT_EQ(dialogs->EntriesBeforeBox[0], 1u);
}

// With a plain reason there is no exception to attach, so the reason becomes a second argument of
// the entry and the level is Warning instead of Error. The box has the same form as for an
// exception, with the reason in place of the exception's text.
TEST_F(OperationFailureReporterTest, ReportWithAReasonLogsAWarningThenShowsTheComposedBox) {
    Await(reporter.ReportAsync("opening the documentation", "No browser is installed.", nullptr));

    const auto entries = logger->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Level, LogLevel::Warning);
    EXPECT_EQ(entries[0].Template, "{Operation} failed: {Reason}");
    EXPECT_EQ(entries[0].Message, "Opening the documentation failed: No browser is installed.");
    EXPECT_FALSE(entries[0].Exception);

    ASSERT_EQ(dialogs->ErrorBoxes.size(), 1u);
    EXPECT_EQ(dialogs->ErrorBoxes[0].Message,
              "The following error occurred while opening the documentation:\r\nNo browser is installed.");
    EXPECT_EQ(dialogs->ErrorBoxes[0].Owner, nullptr);
    EXPECT_EQ(dialogs->EntriesBeforeBox[0], 1u);
}

// Both cases pass the same message text. It reaches the entry only when there is no exception;
// otherwise the exception is attached and the text appears nowhere.
TEST_F(OperationFailureReporterTest, LogWritesOnlyTheEntryAndDropsTheMessageWhenAnExceptionIsGiven) {
    struct Case {
        const char* name;
        bool withException;
        LogLevel level;
        const char* tmpl;
        const char* message;
    };
    const Case cases[] = {
        {"with exception", true, LogLevel::Error, "{Operation} failed", "Saving the preset failed"},
        {"without exception", false, LogLevel::Warning, "{Operation} failed: {Message}",
         "Saving the preset failed: The file is locked."},
    };
    for (const Case& c : cases) {
        // A new logger for each case keeps the expected count at one; a shared one would hold two
        // entries in the second round. The dialogs are shared, so the check after the loop covers
        // both cases.
        auto log = std::make_shared<RecordingLogger>();
        OperationFailureReporter r(dialogs, log);
        r.Log("saving the preset", "The file is locked.",
              c.withException ? std::make_exception_ptr(std::runtime_error("locked")) : nullptr);
        const auto entries = log->Entries();
        ASSERT_EQ(entries.size(), 1u) << c.name;
        EXPECT_EQ(entries[0].Level, c.level) << c.name;
        EXPECT_EQ(entries[0].Template, c.tmpl) << c.name;
        EXPECT_EQ(entries[0].Message, c.message) << c.name;
        EXPECT_EQ(static_cast<bool>(entries[0].Exception), c.withException) << c.name;
    }
    EXPECT_TRUE(dialogs->ErrorBoxes.empty());
}

// Unlike the reports, this path adds no introductory sentence and keeps the line break as given, a
// bare \n and not \r\n.
TEST_F(OperationFailureReporterTest, ShowErrorShowsTheMessageUnchangedAndLogsNothing) {
    Await(reporter.ShowErrorAsync("Saving the preset failed.\nTry again.", &owner));
    EXPECT_TRUE(logger->Entries().empty());
    ASSERT_EQ(dialogs->ErrorBoxes.size(), 1u);
    EXPECT_EQ(dialogs->ErrorBoxes[0].Title, "Error");
    EXPECT_EQ(dialogs->ErrorBoxes[0].Message, "Saving the preset failed.\nTry again.");
    EXPECT_EQ(dialogs->ErrorBoxes[0].Owner, &owner);
}

TEST_F(OperationFailureReporterTest, AnEmptyPhraseGivesAnEmptyFirstArgumentAndTheColonRightAfterTheBeginning) {
    Await(reporter.ReportAsync(std::make_exception_ptr(std::runtime_error("boom")), "", nullptr));
    ASSERT_EQ(logger->Entries().size(), 1u);
    EXPECT_EQ(logger->Entries()[0].Message, " failed");
    // Reading with at(0) throws if no box was recorded, which fails the test instead of reading
    // past the end of the vector.
    EXPECT_EQ(dialogs->ErrorBoxes.at(0).Message, "The following error occurred while :\r\nboom");
}

TEST(OperationFailureReporterSentence, UpperCasesOnlyTheFirstCharacterByTheInvariantRules) {
    // The accented letters are written as UTF-8 bytes: C3 A9 must become C3 89, while the C3 A8
    // further on stays as it is. The pair "sAVING" and "SAVING" shows that the remaining letters
    // are not lowered.
    const std::pair<QString, QString> cases[] = {
        {"opening the chart", "Opening the chart"},
        {QString::fromUtf8("\xC3\xA9tablir le th\xC3\xA8me"), QString::fromUtf8("\xC3\x89tablir le th\xC3\xA8me")},
        {QString::fromUtf8("\xC3\x9F"), QString::fromUtf8("\xC3\x9F")}, // sharp s has no one-letter capital
        {"1st save", "1st save"},
        {"Saving", "Saving"},
        {"sAVING", "SAVING"},
        {"", ""},
        {"x", "X"},
    };
    for (const auto& [phrase, expected] : cases) {
        EXPECT_EQ(OperationFailureReporter::AsSentence(phrase), expected) << phrase.toStdString();
    }
}

// Three calls are made but two boxes are expected, because Log shows none; it only has to get
// through without a logger.
TEST(OperationFailureReporterLogger, WithoutALoggerTheBoxIsStillShown) {
    auto dialogs = std::make_shared<RecordingDialogs>();
    auto reporter = OperationFailureReporter::CreateFrom(dialogs);
    Await(reporter->ReportAsync(std::make_exception_ptr(std::runtime_error("gone")), "opening the chart", nullptr));
    Await(reporter->ReportAsync("saving the chart", "read-only", nullptr));
    reporter->Log("saving the chart", "read-only", nullptr);
    ASSERT_EQ(dialogs->ErrorBoxes.size(), 2u);
    EXPECT_EQ(dialogs->ErrorBoxes[0].Message, "The following error occurred while opening the chart:\r\ngone");
}

// The report logs before it asks for the box, so an exception from the logger ends the report
// early and comes out of Await to the caller.
TEST(OperationFailureReporterLogger, AFailingLoggerFailsTheReportAndNoBoxIsShown) {
    class ThrowingLogger final : public Lumo::Logging::ILogger {
    public:
        // Answers true so that a caller asking first still goes on to Write, where the failure is
        // raised.
        bool IsEnabled(LogLevel) const override { return true; }
        void Write(LogLevel, std::string_view, std::string_view, std::exception_ptr) override {
            throw std::runtime_error("log file gone");
        }
    };
    auto dialogs = std::make_shared<RecordingDialogs>();
    OperationFailureReporter reporter(dialogs, std::make_shared<ThrowingLogger>());
    EXPECT_THROW(Await(reporter.ReportAsync("saving the chart", "read-only", nullptr)), std::runtime_error);
    EXPECT_TRUE(dialogs->ErrorBoxes.empty());
}
