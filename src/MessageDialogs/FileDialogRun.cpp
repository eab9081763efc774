/*
 * Shows a file dialog, waits for its finished signal and turns the selection into a local path.
 */
#include "MessageDialogs/FileDialogRun.h"

#include <qcoro/qcorosignal.h>

#include <QFileDialog>
#include <QPointer>
#include <QUrl>

namespace Lumo::MessageDialogs {

QCoro::Task<std::optional<QString>> RunFileDialogAsync(QFileDialog* dialog) {
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    // The dialog may be destroyed during the wait; the guard is then null and the raw pointer must
    // not be used.
    if (!guard) co_return std::nullopt;
    const QList<QUrl> urls = dialog->selectedUrls();
    dialog->deleteLater();
    if (result != QDialog::Accepted || urls.isEmpty() || !urls.first().isLocalFile()) co_return std::nullopt;
    co_return urls.first().toLocalFile();
}

} // namespace Lumo::MessageDialogs
