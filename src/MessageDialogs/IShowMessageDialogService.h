#pragma once
// Every message box of the application is shown through this service. All operations run on the UI
// thread and complete there.
#include "MessageDialogs/MessageDialogResponse.h"

#include <qcoro/qcorotask.h>

#include <QString>

class QWidget;

namespace Lumo::MessageDialogs {

class IShowMessageDialogService {
public:
    virtual ~IShowMessageDialogService() = default;

    // An error box. With an owner it is modal to the owner and the task completes when it closes;
    // without one it opens as an ordinary window and the task completes at once.
    virtual QCoro::Task<void> ShowErrorDialogAsync(QString title, QString message, QWidget* owner) = 0;
    // An information box, modal to the owner; completes when it closes. A missing owner fails the
    // task with an ArgumentNullException naming "owner".
    virtual QCoro::Task<void> ShowInfoDialogAsync(QString title, QString message, QWidget* owner) = 0;
    // A Yes/No question, modal to the owner: Yes or No (closing without a button answers No).
    virtual QCoro::Task<MessageDialogResponse> ShowYesNoDialogAsync(QString title, QString message, QWidget* owner) = 0;
    // A Yes/No/Cancel question, modal to the owner: Yes, No or Cancel (closing without a button
    // answers Cancel).
    virtual QCoro::Task<MessageDialogResponse> ShowYesNoCancelDialogAsync(QString title, QString message,
                                                                          QWidget* owner) = 0;
};

} // namespace Lumo::MessageDialogs
