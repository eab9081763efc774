/*
 * Creates message boxes, shows them and hands back their answers as coroutine results. The calls
 * with an owner go through ShowModalAsync, which builds the dialog, places it, waits for it to
 * end, reads its response and then disposes of it. An error box without an owner takes a separate
 * path that does not wait.
 */
#include "MessageDialogs/ShowMessageDialogService.h"

#include "Common/Exceptions.h"
#include "MessageDialogs/MessageDialog.h"

#include <QPointer>

#include <memory>

namespace Lumo::MessageDialogs {

ShowMessageDialogService::ShowMessageDialogService(PlacementRule placement) : m_placement(std::move(placement)) {}

QCoro::Task<MessageDialogResponse> ShowMessageDialogService::ShowModalAsync(QString title, QString message,
                                                                            MessageDialogType type, QWidget* owner) {
    // The modal show refuses a missing owner before anything is built or shown.
    if (!owner) throw ArgumentNullException("Value cannot be null.", "owner");
    // The QPointer becomes null if the dialog is destroyed during the wait, which the code after
    // it relies on.
    QPointer<MessageDialog> dialog = new MessageDialog(title, message, type);
    if (m_placement) dialog->SetStartupLocation(m_placement(owner));
    std::exception_ptr failure;
    try {
        auto show = DialogServices::DialogWindow::ShowDialogAsync(dialog.data(), owner);
        co_await show;
    } catch (...) {
        // Kept rather than passed on at once, so the dialog is disposed of on failure as well.
        failure = std::current_exception();
    }
    // A dialog destroyed with its owner while open ended without a button.
    const MessageDialogResponse response = dialog ? dialog->Response() : MessageDialog::ClosedResponse(type);
    // Deferred deletion lets any of the dialog's own code still on the call stack finish first.
    if (dialog) dialog->deleteLater();
    if (failure) std::rethrow_exception(failure);
    co_return response;
}

QCoro::Task<void> ShowMessageDialogService::ShowErrorDialogAsync(QString title, QString message, QWidget* owner) {
    if (owner) {
        auto box = ShowModalAsync(title, message, MessageDialogType::Error, owner);
        co_await box;
        co_return;
    }
    // Without an owner the box is an ordinary window that stays open on its own until answered.
    auto* dialog = new MessageDialog(title, message, MessageDialogType::Error);
    // The task completes right after this call, so awaiting it does not mean the user has
    // answered.
    dialog->ShowModeless();
}

QCoro::Task<void> ShowMessageDialogService::ShowInfoDialogAsync(QString title, QString message, QWidget* owner) {
    auto box = ShowModalAsync(title, message, MessageDialogType::Ok, owner);
    co_await box;
}

// A close without a button arrives as No, so callers cannot tell it from a click on No.
QCoro::Task<MessageDialogResponse> ShowMessageDialogService::ShowYesNoDialogAsync(QString title, QString message,
                                                                                  QWidget* owner) {
    auto box = ShowModalAsync(title, message, MessageDialogType::YesNo, owner);
    co_return co_await box;
}

QCoro::Task<MessageDialogResponse> ShowMessageDialogService::ShowYesNoCancelDialogAsync(QString title, QString message,
                                                                                        QWidget* owner) {
    auto box = ShowModalAsync(title, message, MessageDialogType::YesNoCancel, owner);
    co_return co_await box;
}

} // namespace Lumo::MessageDialogs
