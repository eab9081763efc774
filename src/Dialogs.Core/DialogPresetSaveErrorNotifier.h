#pragma once
// Tells the user, from any thread, that saving a preset failed: the failure is logged through the
// reporter ("Saving the preset failed: <message>", Warning) and the error box shows the message
// unchanged over the window the user is working in. The work runs on the UI thread; the call
// completes when the user has closed the box, without blocking the UI thread meanwhile.
#include "AppServices.Core/Interfaces/IPresetSaveErrorNotifier.h"
#include "Dialogs.Core/DialogConfirmationPrompt.h"
#include "MessageDialogs/IOperationFailureReporter.h"

#include <memory>

namespace Lumo::Dialogs::Core {

class DialogPresetSaveErrorNotifier final : public AppServices::Core::Interfaces::IPresetSaveErrorNotifier {
public:
    static inline const QString OperationPhrase = QStringLiteral("saving the preset");

    DialogPresetSaveErrorNotifier(std::shared_ptr<MessageDialogs::IOperationFailureReporter> reporter,
                                  OwnerProvider owner);

    QCoro::Task<void> NotifySaveFailureAsync(std::string message) override;

private:
    QCoro::Task<void> NotifyOnUiThreadAsync(QString message);

    std::shared_ptr<MessageDialogs::IOperationFailureReporter> m_reporter;
    OwnerProvider m_owner;
};

} // namespace Lumo::Dialogs::Core
