/*
 * Offers error, information and question boxes as coroutines that callers await for the user's
 * answer.
 */
#pragma once
#include "DialogServices/WindowStartupLocation.h"
#include "MessageDialogs/IShowMessageDialogService.h"
#include "MessageDialogs/MessageDialogType.h"

#include <functional>

namespace Lumo::MessageDialogs {

class ShowMessageDialogService final : public IShowMessageDialogService {
public:
    // From an owner window to the dialog's start-up location.
    using PlacementRule = std::function<DialogServices::WindowStartupLocation(QWidget* owner)>;

    // Without a rule, dialogs open centred on their owner.
    explicit ShowMessageDialogService(PlacementRule placement = {});

    // With an owner the task ends when the box is answered; with a null owner it ends once the box
    // is shown.
    QCoro::Task<void> ShowErrorDialogAsync(QString title, QString message, QWidget* owner) override;
    QCoro::Task<void> ShowInfoDialogAsync(QString title, QString message, QWidget* owner) override;
    // Gives Yes or No, with No also standing for a close without a button.
    QCoro::Task<MessageDialogResponse> ShowYesNoDialogAsync(QString title, QString message, QWidget* owner) override;
    QCoro::Task<MessageDialogResponse> ShowYesNoCancelDialogAsync(QString title, QString message,
                                                                  QWidget* owner) override;

private:
    // Shared path of the boxes with an owner; a null owner throws ArgumentNullException.
    QCoro::Task<MessageDialogResponse> ShowModalAsync(QString title, QString message, MessageDialogType type,
                                                      QWidget* owner);

    // May be empty, so it is tested before each use: calling an empty std::function throws.
    PlacementRule m_placement;
};

} // namespace Lumo::MessageDialogs
