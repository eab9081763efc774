/*
 * Stands in for the dialogs, settings, files and other services that the shell calls, so tests can
 * drive it without real windows or disk access. Results and failure switches are public fields
 * that a test sets beforehand, and calls are logged in counters and lists that it reads
 * afterwards. Most methods are coroutines that finish without waiting; a failure in one of these
 * is kept in its task and surfaces when the caller awaits it. The plain methods throw straight
 * into the caller instead. Usually the call is recorded before the failure is raised, so a failed
 * attempt still counts.
 */
#pragma once
// Fakes of the services around the shell: each records what it was asked and answers as the test
// sets it up.
#include "App/Services/Interfaces/IChartFileStore.h"
#include "App/Services/Interfaces/IChartWindowOpener.h"
#include "App/Services/Interfaces/IShowWindowService.h"
#include "App/Services/Interfaces/IStorageProvider.h"
#include "App/Services/Interfaces/IWindowSettingsService.h"
#include "Common/TaskCompletionSource.h"
#include "Infrastructure/Interfaces/IThemeSettingsService.h"
#include "Infrastructure/Interfaces/IUpdateCheckService.h"
#include "MessageDialogs/IShowMessageDialogService.h"

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ShellTesting {

// One message as it was requested. The owner is a borrowed pointer, meant for comparing; it may
// dangle once that window is gone.
struct ShownBox {
    QString Title;
    QString Message;
    QWidget* Owner;
};

// Message boxes that close at once, unless the test holds them open.
class FakeMessageDialogs final : public Lumo::MessageDialogs::IShowMessageDialogService {
public:
    // Errors and infos share this list in the order they were shown, so a test that needs to tell
    // them apart has to go by the text.
    std::vector<ShownBox> Boxes;
    // While set, each error box stays open until the test completes its source.
    bool HoldBoxes = false;
    // One source per held error box, oldest first. Entries are not removed when a box closes, so
    // an index stays valid for the whole test.
    std::vector<Lumo::TaskCompletionSource<void>> Open;

    QCoro::Task<void> ShowErrorDialogAsync(QString title, QString message, QWidget* owner) override {
        // Recorded before any waiting, so a test can see the box while it is still open.
        Boxes.push_back({title, message, owner});
        if (!HoldBoxes) co_return;
        Lumo::TaskCompletionSource<void> closed;
        // Stored before the wait begins; afterwards the coroutine is suspended and the test would
        // have no way to reach the source. The stored copy and the local one must share their
        // state, or completing one would not wake the other.
        Open.push_back(closed);
        co_await closed.Task();
    }
    // Info boxes ignore HoldBoxes and finish at once.
    QCoro::Task<void> ShowInfoDialogAsync(QString title, QString message, QWidget* owner) override {
        Boxes.push_back({title, message, owner});
        co_return;
    }
    // The answer is fixed and the question is not recorded, unlike the three-way question below.
    QCoro::Task<Lumo::MessageDialogs::MessageDialogResponse> ShowYesNoDialogAsync(QString, QString, QWidget*) override {
        co_return Lumo::MessageDialogs::MessageDialogResponse::No;
    }
    // The questions asked, and the answer every Yes/No/Cancel question gets.
    std::vector<ShownBox> Questions;
    // Cancel is the default, so a test that expects anything to be saved or dropped has to say so.
    Lumo::MessageDialogs::MessageDialogResponse YesNoCancelAnswer = Lumo::MessageDialogs::MessageDialogResponse::Cancel;
    QCoro::Task<Lumo::MessageDialogs::MessageDialogResponse> ShowYesNoCancelDialogAsync(QString title, QString message,
                                                                                        QWidget* owner) override {
        Questions.push_back({title, message, owner});
        co_return YesNoCancelAnswer;
    }
};

// Keeps the settings in memory. Each save changes the current values and also adds to a history,
// so a test can check how often and in what order saves came, not just the last state.
class FakeWindowSettings final : public Orrivel::Services::Interfaces::IWindowSettingsService {
public:
    Orrivel::Services::WindowSettings Settings;
    std::vector<bool> KeepOnTopSaves;
    std::vector<std::pair<int, int>> PositionSaves;
    // Hands out a reference to the one object, not a copy. What a test writes into Settings
    // beforehand is what the caller reads, and later saves show through the same reference.
    Orrivel::Services::WindowSettings& Load() override { return Settings; }
    QCoro::Task<void> UpdateKeepOnTop(bool keepOnTop) override {
        Settings.KeepOnTop = keepOnTop;
        KeepOnTopSaves.push_back(keepOnTop);
        co_return;
    }
    QCoro::Task<void> SaveOnShutdownAsync(std::int32_t x, std::int32_t y) override {
        Settings.X = x;
        Settings.Y = y;
        // The history keeps repeated saves of the same position, which Settings alone would hide.
        PositionSaves.emplace_back(x, y);
        co_return;
    }
};

// Loading and saving are independent: a save is added to Saves but leaves Stored alone, so a later
// load still returns what the test put there.
class FakeThemeSettings final : public Lumo::Infrastructure::Interfaces::IThemeSettingsService {
public:
    std::string Stored = "Dark";
    bool ThrowOnLoad = false;
    std::vector<std::string> Saves;
    std::string LoadTheme() override {
        // LoadTheme is not a coroutine, so this exception leaves the call directly and the caller
        // needs a try block around the call itself.
        if (ThrowOnLoad) throw std::runtime_error("theme file unreadable");
        return Stored;
    }
    QCoro::Task<void> SaveThemeAsync(std::string theme) override {
        Saves.push_back(theme);
        co_return;
    }
};

class FakeWindows final : public Orrivel::Services::Interfaces::IShowWindowService {
public:
    // Empty by default, which is the result of a picker closed without choosing a file.
    std::optional<QString> PickedPath;
    bool ThrowOnPick = false;
    int Picks = 0;
    std::vector<std::string> SavedChartsShown;
    bool ThrowOnShowSavedChart = false;
    int AboutShown = 0;

    // Both overloads return an empty string inside a filled optional, which a caller can tell
    // apart from no value at all.
    QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync() override { co_return std::string(); }
    QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync(std::string) override { co_return std::string(); }
    QCoro::Task<std::optional<QString>>
    ShowOpenFileDialogAsync(Orrivel::Services::Interfaces::FilePickerOpenOptions options) override {
        // Counted and remembered before the possible failure, so Picks includes attempts that
        // threw.
        ++Picks;
        LastOptions = options;
        if (ThrowOnPick) throw std::runtime_error("picker broke");
        co_return PickedPath;
    }
    void ShowSavedChart(const Orrivel::ChartFiles::ChartDocument&, const std::string& path) override {
        // Here the check comes first: a chart that could not be shown is not added to the list.
        if (ThrowOnShowSavedChart) throw std::runtime_error("launcher broke");
        SavedChartsShown.push_back(path);
    }
    QCoro::Task<void> ShowLocationsEditor() override { co_return; }
    QCoro::Task<void> ShowNatalRecordsEditor() override { co_return; }
    QCoro::Task<void> ShowAboutDialog() override {
        ++AboutShown;
        co_return;
    }
    // Only the latest options are kept; a second pick overwrites those of the first.
    Orrivel::Services::Interfaces::FilePickerOpenOptions LastOptions;
};

// Answers without touching the disk. Each read gives the same Result whatever the path, and
// cancellation through the stop token is ignored.
class FakeChartFileStore final : public Orrivel::Services::Interfaces::IChartFileStore {
public:
    Orrivel::Services::Interfaces::ChartFileReadResult Result;
    bool ThrowOnRead = false;
    bool ThrowOnWrite = false;
    std::vector<std::string> Reads;
    std::vector<std::string> Writes;
    QCoro::Task<Orrivel::Services::Interfaces::ChartFileReadResult> ReadAsync(std::string path,
                                                                              std::stop_token) override {
        // The path is noted before the failure, so a test can tell a read that failed from one
        // that was never tried.
        Reads.push_back(path);
        if (ThrowOnRead) throw std::runtime_error("The file vanished.");
        co_return Result;
    }
    // Only the path is kept. The document is dropped, so a test cannot check through this fake
    // what was written.
    QCoro::Task<void> WriteAsync(std::string path, Orrivel::ChartFiles::ChartDocument, std::stop_token) override {
        Writes.push_back(path);
        if (ThrowOnWrite) throw std::runtime_error("The disk is full.");
        co_return;
    }
};

class FakeDocumentation final : public Orrivel::Services::Interfaces::IDocumentHandlerService {
public:
    int Opened = 0;
    bool Throw = false;
    void OpenDocumentation() override {
        // Counts the attempt even when opening then fails.
        ++Opened;
        if (Throw) throw std::runtime_error("no browser");
    }
};

// The state is whatever the test sets. Running the check only counts the call and changes neither
// UpToDate nor Latest.
class FakeUpdateCheck final : public Lumo::Infrastructure::Interfaces::IUpdateCheckService {
public:
    bool UpToDate = true;
    std::string Latest;
    int Checks = 0;
    QCoro::Task<void> CheckForUpdatesAsync() override {
        ++Checks;
        co_return;
    }
    bool IsUpToDate() const override { return UpToDate; }
    std::string LatestVersion() const override { return Latest; }
    std::string DownloadPageUrl() const override {
        return "https://docs.example.com/downloads/orrivel/download-and-install";
    }
};

class FakeStorageProvider final : public Orrivel::Services::Interfaces::IStorageProvider {
public:
    // One answer serves both the open and the save picker, and empty means that nothing was
    // chosen. Only save requests are recorded.
    std::optional<QString> Answer;
    std::vector<Orrivel::Services::Interfaces::FilePickerSaveOptions> SaveRequests;
    QCoro::Task<std::optional<QString>>
    OpenFilePickerAsync(Orrivel::Services::Interfaces::FilePickerOpenOptions) override {
        co_return Answer;
    }
    QCoro::Task<std::optional<QString>>
    SaveFilePickerAsync(Orrivel::Services::Interfaces::FilePickerSaveOptions options) override {
        SaveRequests.push_back(options);
        co_return Answer;
    }
    // Accepts any path that is not empty, whether or not such a folder exists.
    bool CanUseFolder(const QString& localPath) const override { return !localPath.isEmpty(); }
};

class FakeCloseCoordinator final : public Orrivel::Services::Interfaces::IChartWindowCloseCoordinator {
public:
    // Consent is the default, so closing goes ahead unless a test refuses it. The value is read at
    // each call and can be changed between two attempts.
    bool Answer = true;
    int Calls = 0;
    QCoro::Task<bool> TryResolveUnsavedChangesAsync(QWidget*) override {
        ++Calls;
        co_return Answer;
    }
};

} // namespace ShellTesting
