/*
 * Creates a dialog, waits for it to close, and reads the answer before scheduling its deletion. A
 * failure while showing is held back until that cleanup is done, then passed to the caller.
 */
#include "Dialogs.SwissEph/Services/ShowAmbiguousTimeDialogService.h"

#include "Dialogs.SwissEph/AmbiguousTimeDialog.h"

#include <QPointer>

namespace Lumo::Dialogs::SwissEph::Services {

ShowAmbiguousTimeDialogService::ShowAmbiguousTimeDialogService(Placement placement)
    : m_placement(std::move(placement)) {}

QCoro::Task<AmbiguousTimeDialogResponse>
ShowAmbiguousTimeDialogService::ShowAmbiguousTimeDialogAsync(QWidget* owner, QString name,
                                                             SwissEphemeris::WallClockDateTime localDateTime,
                                                             SwissEphemeris::LocalTimeInspection inspection) {
    // Created without a parent, so this method has to delete it. The QPointer tells whether it was
    // destroyed during the wait.
    QPointer<AmbiguousTimeDialog> dialog = new AmbiguousTimeDialog(name, localDateTime, inspection);
    if (m_placement) dialog->SetStartupLocation(m_placement(owner));
    std::exception_ptr failure;
    try {
        auto show = DialogServices::DialogWindow::ShowDialogAsync(
            QPointer<DialogServices::DialogWindow>(dialog.data()), owner);
        co_await show;
    } catch (...) {
        failure = std::current_exception();
    }
    // A dialog that is gone counts as Cancel, so no occurrence is chosen for the user.
    const AmbiguousTimeDialogResponse response = dialog ? dialog->Response() : AmbiguousTimeDialogResponse::Cancel;
    // Deferred deletion, since this coroutine may resume from inside one of the dialog's own event
    // handlers.
    if (dialog) dialog->deleteLater();
    if (failure) std::rethrow_exception(failure);
    co_return response;
}

} // namespace Lumo::Dialogs::SwissEph::Services
