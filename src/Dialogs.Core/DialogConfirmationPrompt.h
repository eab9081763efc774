#pragma once
// The preset machinery's yes-or-no question, asked over the window the user is working in.
#include "AppServices.Core/Interfaces/IConfirmationPrompt.h"
#include "MessageDialogs/IShowMessageDialogService.h"

#include <functional>
#include <memory>

class QWidget;

namespace Lumo::Dialogs::Core {

// Called at the moment of each question: the window to own it (none when there is no window).
using OwnerProvider = std::function<QWidget*()>;

class DialogConfirmationPrompt final : public AppServices::Core::Interfaces::IConfirmationPrompt {
public:
    DialogConfirmationPrompt(std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs, OwnerProvider owner);

    // True only when the user answers Yes; No and a close without a button give false. UI thread
    // only. Without any owner window the question fails with the service's missing-owner error.
    QCoro::Task<bool> ConfirmAsync(std::string title, std::string message) override;

private:
    std::shared_ptr<MessageDialogs::IShowMessageDialogService> m_dialogs;
    OwnerProvider m_owner;
};

} // namespace Lumo::Dialogs::Core
