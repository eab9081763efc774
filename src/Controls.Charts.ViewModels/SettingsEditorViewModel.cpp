/*
 * Runs a settings editor whose edits take effect before they are saved. An edit marks the editor
 * dirty and is applied after a quiet period; a save writes the documents and takes a new baseline,
 * while a discard or a disposal applies the old baseline again. These paths share the dirty flag,
 * the debounce run and an edit counter, which is noted before a wait and compared afterwards to
 * notice edits made meanwhile. Coroutines test a token after a wait before they use members again.
 */
#include "Controls.Charts.ViewModels/SettingsEditorViewModel.h"

#include "Common/Exceptions.h"
#include "Common/UiThread.h"
#include "MessageDialogs/OperationFailureReporter.h"

namespace Lumo::Controls::Charts::ViewModels {

using MessageDialogs::MessageDialogResponse;

SettingsEditorViewModel::SettingsEditorViewModel(Collaborators collaborators, QObject* parent)
    : ObservableQObject(parent), m_dialogs(std::move(collaborators.Dialogs)), m_owner(collaborators.Owner),
      m_logger(collaborators.Logger ? std::move(collaborators.Logger) : Logging::NullLogger::Instance()),
      m_timers(collaborators.Timers ? collaborators.Timers : &QtTimerFactory::Instance()) {
    // Tests the member because the collaborator has already been moved from.
    if (!m_dialogs) throw ArgumentNullException("Value cannot be null.", "messageDialogService");
    // The fallback reporter is built from m_dialogs and m_logger, so it has to come after both are
    // set and checked.
    m_failureReporter = collaborators.FailureReporter
                            ? std::move(collaborators.FailureReporter)
                            : MessageDialogs::OperationFailureReporter::CreateFrom(m_dialogs, m_logger);
    m_resetCmd = std::make_unique<AsyncCommand<>>([this](auto) { return ExecuteResetToDefaultsCmdAsync(); }, nullptr,
                                                  m_logger);
    m_saveCmd = std::make_unique<AsyncCommand<>>([this](auto) { return ExecuteSaveCmdAsync(); },
                                                 [this](const auto&) { return m_isDirty; }, m_logger);
    m_closeCmd = std::make_unique<AsyncCommand<>>([this](auto) { return ExecuteCloseWindowCmdAsync(); }, nullptr,
                                                  m_logger);
}

SettingsEditorViewModel::~SettingsEditorViewModel() { m_tasks.Abandon(); }

void SettingsEditorViewModel::SetDirty(bool value) {
    if (m_isDirty == value) return;
    RaisePropertyChanging("IsDirty");
    m_isDirty = value;
    RaisePropertyChanged("IsDirty");
    // The save command's condition reads m_isDirty, so it is asked again only after the flag has
    // its new value.
    m_saveCmd->NotifyCanExecuteChanged();
}

void SettingsEditorViewModel::ScheduleCommit() {
    if (m_disposed) return;
    SetDirty(true);
    ++m_editCount;
    m_commitPending = true;
    // Each edit starts a new debounce run that replaces the one before, so three quick edits lead
    // to one apply, after the last of them.
    TaskGuard::Detach(ApplyAfterDebounceAsync(m_debounce.Next()));
}

void SettingsEditorViewModel::CancelPendingCommit() {
    m_debounce.Cancel();
    m_commitPending = false;
}

QCoro::Task<void> SettingsEditorViewModel::ApplyAfterDebounceAsync(RunToken run) {
    // A cancelled wait ends silently (the detached task swallows the cancellation).
    auto wait = m_timers->DelayAsync(DebounceDelay, run.StopToken());
    co_await wait;
    // A wait may finish although a newer edit or a cancel has already replaced its run; such a run
    // must not apply.
    if (!run.IsCurrent()) co_return;
    try {
        ApplyToService();
    } catch (...) {
        // Nothing awaits the detached task, so a failure is logged here. The editor stays dirty
        // and a later save applies the edits again.
        m_logger->LogError(std::current_exception(), "Applying the {Settings} edit failed", SettingsPhrase().toStdString());
    }
}

void SettingsEditorViewModel::ApplyToService() {
    m_commitPending = false;
    // The scope marks document changes raised during the apply as the editor's own, which
    // HandleDocumentChanged reports to its callback.
    ApplyScope applying(*this);
    ApplyEdits();
}

QCoro::Task<void> SettingsEditorViewModel::ExecuteSaveCmdAsync() {
    const RunToken alive = m_tasks.Lifetime();
    const std::int64_t noted = m_editCount;
    CancelPendingCommit();
    // C++ does not allow co_await inside a catch block, so the exception is carried out and
    // reported below.
    std::exception_ptr failure;
    try {
        // Edits still waiting for the quiet period go in first; a failure here is a failed save.
        ApplyToService();
        auto save = SaveDocumentsAsync();
        co_await save;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.IsOwnerAlive()) co_return;
    if (failure) {
        const QString message = QStringLiteral("The %1 could not be saved: %2")
                                    .arg(SettingsPhrase(), MessageDialogs::OperationFailureReporter::MessageOf(failure));
        m_failureReporter->Log(QStringLiteral("saving the ") + SettingsPhrase(), message, failure);
        auto box = m_failureReporter->ShowErrorAsync(message, m_owner.data());
        co_await box;
        co_return;
    }
    OnSaved();
    // For example, noted at 7 and now 8: the written documents lack the last edit, so clearing the
    // flag would hide it.
    if (m_editCount != noted) co_return; // an edit overtook the save: stay dirty, keep the baseline
    TakeBaselines();
    SetDirty(false);
}

QCoro::Task<void> SettingsEditorViewModel::ExecuteResetToDefaultsCmdAsync() {
    const RunToken alive = m_tasks.Lifetime();
    auto question = m_dialogs->ShowYesNoDialogAsync(ConfirmationTitle, ResetQuestion(), m_owner.data());
    const MessageDialogResponse answer = co_await question;
    if (!alive.IsOwnerAlive() || m_disposed || answer != MessageDialogResponse::Yes) co_return;
    CancelPendingCommit();
    std::exception_ptr failure;
    try {
        {
            // The inner block ends the scope before Populate, so only the change of the documents
            // counts as an apply.
            ApplyScope applying(*this);
            ApplyDefaults();
        }
        Populate();
    } catch (...) {
        failure = std::current_exception();
    }
    // Even a reset that failed half-way may have changed the documents: the editor is dirty, so a
    // discard puts the baseline back.
    SetDirty(true);
    // Counts as an edit, so a save or revert that was waiting meanwhile does not clear the dirty
    // flag.
    ++m_editCount;
    if (failure) {
        auto report = m_failureReporter->ReportAsync(failure, QStringLiteral("resetting the ") + SettingsPhrase(),
                                                     m_owner.data());
        co_await report;
    }
}

QCoro::Task<UnsavedChangesResolution> SettingsEditorViewModel::ResolveUnsavedChangesAsync() {
    if (!m_isDirty) co_return UnsavedChangesResolution::Proceed;
    const RunToken alive = m_tasks.Lifetime();
    auto question = m_dialogs->ShowYesNoCancelDialogAsync(UnsavedChangesTitle, UnsavedChangesMessage, m_owner.data());
    const MessageDialogResponse answer = co_await question;
    if (!alive.IsOwnerAlive()) co_return UnsavedChangesResolution::Cancel;
    switch (answer) {
    case MessageDialogResponse::Yes: {
        auto save = ExecuteSaveCmdAsync();
        co_await save;
        if (!alive.IsOwnerAlive()) co_return UnsavedChangesResolution::Cancel;
        // A failed save reports its own error and returns normally, so the dirty flag is the only
        // sign of the outcome. An edit made during the save also keeps it set, and the close is
        // then cancelled.
        co_return m_isDirty ? UnsavedChangesResolution::Cancel : UnsavedChangesResolution::Proceed;
    }
    case MessageDialogResponse::Cancel:
        co_return UnsavedChangesResolution::Cancel;
    // Every answer other than Yes and Cancel ends here as a discard.
    default:
        co_return UnsavedChangesResolution::Discard;
    }
}

QCoro::Task<void> SettingsEditorViewModel::RevertToBaselineAsync() {
    const RunToken alive = m_tasks.Lifetime();
    const std::int64_t noted = m_editCount;
    CancelPendingCommit();
    {
        ApplyScope applying(*this);
        ApplyBaseline();
    }
    auto after = AfterRevertAsync();
    co_await after;
    if (!alive.IsOwnerAlive()) co_return;
    // An edit made during the wait keeps the editor dirty, because its value is not part of the
    // baseline just applied.
    if (m_editCount == noted) SetDirty(false);
}

QCoro::Task<void> SettingsEditorViewModel::ExecuteCloseWindowCmdAsync() {
    const RunToken alive = m_tasks.Lifetime();
    auto resolve = ResolveUnsavedChangesAsync();
    const UnsavedChangesResolution resolution = co_await resolve;
    if (!alive.IsOwnerAlive() || resolution == UnsavedChangesResolution::Cancel) co_return;
    if (resolution == UnsavedChangesResolution::Discard) {
        auto revert = RevertToBaselineAsync();
        co_await revert;
        if (!alive.IsOwnerAlive()) co_return;
    }
    m_closeRequested.Raise();
}

void SettingsEditorViewModel::HandleDocumentChanged(std::function<void(bool wasOwnApply)> onUiThread) {
    // Sampled on the calling thread, because the apply may be over by the time the UI thread runs
    // the callback.
    const bool wasOwn = m_applyDepth.load() > 0;
    const RunToken alive = m_tasks.Lifetime();
    UiThread::RunOnUIThread([this, alive, wasOwn, onUiThread = std::move(onUiThread)] {
        // The editor may have been destroyed or disposed while the call was queued, so the token
        // is tested before any member.
        if (!alive.IsOwnerAlive() || m_disposed) return;
        onUiThread(wasOwn || IsApplying());
    });
}

void SettingsEditorViewModel::Dispose() {
    if (m_disposed) return;
    // Detaches and cancels first, so that no pending commit puts the edits back after the baseline
    // is applied.
    Detach();
    CancelPendingCommit();
    if (m_isDirty) {
        try {
            {
                ApplyScope applying(*this);
                ApplyBaseline();
            }
            AfterDisposeRevert();
            SetDirty(false);
        } catch (...) {
            // A failed revert is logged and disposal goes on, leaving the dirty flag set.
            m_logger->LogError(std::current_exception(), "Discarding the {Settings} editor's unsaved edits failed",
                               SettingsPhrase().toStdString());
        }
    }
    m_disposed = true;
    AfterDispose();
}

} // namespace Lumo::Controls::Charts::ViewModels
