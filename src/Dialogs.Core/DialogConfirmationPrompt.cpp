/*
 * Turns the message dialog service's yes-or-no box into a plain bool: the constructor insists on a
 * service, and a question finds its owner window, awaits the answer and compares it with Yes.
 */
#include "Dialogs.Core/DialogConfirmationPrompt.h"

#include "Common/Exceptions.h"

namespace Lumo::Dialogs::Core {

DialogConfirmationPrompt::DialogConfirmationPrompt(std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs,
                                                   OwnerProvider owner)
    : m_dialogs(std::move(dialogs)), m_owner(std::move(owner)) {
    if (!m_dialogs) throw ArgumentNullException("A message dialog service is required.", "dialogs");
}

QCoro::Task<bool> DialogConfirmationPrompt::ConfirmAsync(std::string title, std::string message) {
    // An empty provider is allowed and counts as no owner.
    QWidget* owner = m_owner ? m_owner() : nullptr;
    auto question = m_dialogs->ShowYesNoDialogAsync(QString::fromStdString(title), QString::fromStdString(message), owner);
    const auto response = co_await question;
    co_return response == MessageDialogs::MessageDialogResponse::Yes;
}

} // namespace Lumo::Dialogs::Core
