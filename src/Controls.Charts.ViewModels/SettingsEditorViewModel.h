#pragma once
// The commit cycle that the chart settings editor and the aspect settings editor share: every edit
// marks the editor dirty and restarts a 400 ms quiet period, after which the editor writes its whole
// state into the live settings documents (so every open chart follows once per burst of edits);
// Save writes the files and makes the saved state the baseline; a discard puts the baseline back;
// Reset puts the built-in defaults in and leaves the editor dirty; Close asks about unsaved edits.
//
// A derived editor supplies the document work (ApplyEdits, ApplyBaseline, ApplyDefaults,
// SaveDocumentsAsync, TakeBaselines) and its texts; this class owns the flags, the counters, the
// debounce, the commands and the questions. Everything runs on the UI thread except the entry of
// the documents' change handlers, which note the apply depth (an atomic, read on the raising
// thread) and move the rest to the UI thread.
#include "Common/Command.h"
#include "Common/Event.h"
#include "Common/Logging.h"
#include "Common/ObservableQObject.h"
#include "Common/TaskGuard.h"
#include "Common/Timers.h"
#include "Controls.Charts/IUnsavedChangesWindow.h"
#include "MessageDialogs/IOperationFailureReporter.h"
#include "MessageDialogs/IShowMessageDialogService.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace Lumo::Controls::Charts::ViewModels {

class SettingsEditorViewModel : public ObservableQObject {
public:
    static constexpr std::chrono::milliseconds DebounceDelay{400};
    static inline const QString ConfirmationTitle = QStringLiteral("Confirmation Request");
    static inline const QString UnsavedChangesTitle = QStringLiteral("Unsaved Changes");
    static inline const QString UnsavedChangesMessage = QStringLiteral("Would you like to save your changes before closing?");

    struct Collaborators {
        std::shared_ptr<MessageDialogs::IShowMessageDialogService> Dialogs;
        QWidget* Owner = nullptr;
        std::shared_ptr<Logging::ILogger> Logger;
        // Made from the dialogs and the logger when absent.
        std::shared_ptr<MessageDialogs::IOperationFailureReporter> FailureReporter;
        // The real timers when absent; tests pass a fake clock.
        ITimerFactory* Timers = nullptr;
    };

    ~SettingsEditorViewModel() override;

    bool IsDirty() const noexcept { return m_isDirty; }

    AsyncCommand<>& ResetToDefaultsCmd() { return *m_resetCmd; }
    AsyncCommand<>& SaveCmd() { return *m_saveCmd; }
    AsyncCommand<>& CloseWindowCmd() { return *m_closeCmd; }

    // No unsaved edits: Proceed. Otherwise asks Yes / No / Cancel over the owner window: Yes saves
    // and answers Proceed, or Cancel when the editor is still dirty afterwards; No answers Discard;
    // Cancel (or closing the box) answers Cancel.
    QCoro::Task<UnsavedChangesResolution> ResolveUnsavedChangesAsync();

    // Raised (sender: this editor) when the editor wants its window closed.
    Event<>& CloseRequested() { return m_closeRequested; }

    // Stops listening, cancels the pending edit and, when dirty, puts the baseline back without
    // asking (synchronously: the documents' own apply and save need no event loop). Once only. A
    // derived editor's destructor calls it.
    void Dispose();
    bool IsDisposed() const noexcept { return m_disposed; }

    QWidget* Owner() const { return m_owner.data(); }
    const std::shared_ptr<Logging::ILogger>& Logger() const { return m_logger; }

    // The edit is applied after the quiet period; every further edit restarts it.
    void ScheduleCommit();

    // Writes the editor's current state into the documents now (the quiet period's end, and the
    // first step of Save). Failures propagate.
    void ApplyToService();

protected:
    SettingsEditorViewModel(Collaborators collaborators, QObject* parent = nullptr);

    // --- what a derived editor supplies ---
    // Writes the editor's state into the documents (the snapshot is taken on the UI thread).
    virtual void ApplyEdits() = 0;
    // Writes the baseline into the documents.
    virtual void ApplyBaseline() = 0;
    // Writes the built-in defaults into the documents.
    virtual void ApplyDefaults() = 0;
    // Rebuilds the editor's rows and values from the documents.
    virtual void Populate() = 0;
    // Writes the documents to their files.
    virtual QCoro::Task<void> SaveDocumentsAsync() = 0;
    // The documents become the baseline.
    virtual void TakeBaselines() = 0;
    // After a revert (asynchronous) or a disposal's revert (synchronous): the chart editor rewrites
    // the file that an outside writer may have saved with this editor's applied edits.
    virtual QCoro::Task<void> AfterRevertAsync() { co_return; }
    virtual void AfterDisposeRevert() {}
    // After a successful save, before the baseline is taken.
    virtual void OnSaved() {}
    // Stops listening to the documents (disposal's first step).
    virtual void Detach() = 0;
    // Disposal's last step.
    virtual void AfterDispose() {}
    // "chart settings" / "aspect settings": the texts of logs and boxes.
    virtual QString SettingsPhrase() const = 0;
    virtual QString ResetQuestion() const = 0;

    // A derived editor's change handler, for a document change raised on any thread: notes whether
    // the change is the editor's own and runs `onUiThread(wasOwn)` on the UI thread while the editor
    // lives and is not disposed.
    void HandleDocumentChanged(std::function<void(bool wasOwnApply)> onUiThread);

    // Stays current while the editor lives: a coroutine checks it after each co_await.
    RunToken Lifetime() const { return m_tasks.Lifetime(); }
    bool IsApplying() const noexcept { return m_applyDepth.load() > 0; }
    bool IsCommitPending() const noexcept { return m_commitPending; }

    // Raises the changing and changed notifications of IsDirty and tells SaveCmd.
    void SetDirty(bool value);
    void CancelPendingCommit();

    // Holds the apply depth above 0 while the editor itself writes to the documents.
    class ApplyScope {
    public:
        explicit ApplyScope(SettingsEditorViewModel& editor) : m_depth(editor.m_applyDepth) { ++m_depth; }
        ~ApplyScope() { --m_depth; }
        ApplyScope(const ApplyScope&) = delete;
        ApplyScope& operator=(const ApplyScope&) = delete;

    private:
        std::atomic<int>& m_depth;
    };

    const std::shared_ptr<MessageDialogs::IShowMessageDialogService>& Dialogs() const { return m_dialogs; }
    const std::shared_ptr<MessageDialogs::IOperationFailureReporter>& FailureReporter() const { return m_failureReporter; }

private:
    QCoro::Task<void> ApplyAfterDebounceAsync(RunToken run);
    QCoro::Task<void> ExecuteSaveCmdAsync();
    QCoro::Task<void> ExecuteResetToDefaultsCmdAsync();
    QCoro::Task<void> ExecuteCloseWindowCmdAsync();
    QCoro::Task<void> RevertToBaselineAsync();

    std::shared_ptr<MessageDialogs::IShowMessageDialogService> m_dialogs;
    QPointer<QWidget> m_owner;
    std::shared_ptr<Logging::ILogger> m_logger;
    std::shared_ptr<MessageDialogs::IOperationFailureReporter> m_failureReporter;
    ITimerFactory* m_timers;

    bool m_isDirty = false;
    bool m_commitPending = false;
    bool m_disposed = false;
    std::int64_t m_editCount = 0;
    // Written on the UI thread, read by change handlers on whatever thread raised the change.
    std::atomic<int> m_applyDepth{0};

    std::unique_ptr<AsyncCommand<>> m_resetCmd;
    std::unique_ptr<AsyncCommand<>> m_saveCmd;
    std::unique_ptr<AsyncCommand<>> m_closeCmd;
    Event<> m_closeRequested;

    TaskGuard m_tasks;
    RunSequence m_debounce{m_tasks};
};

} // namespace Lumo::Controls::Charts::ViewModels
