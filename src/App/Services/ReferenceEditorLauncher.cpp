/*
 * Shows the locations and natal-records editors as dialogs over the main window. Both methods
 * refuse a null owner, build a fresh view from the stored services and pass it to ShowAndForget,
 * which waits for the dialog and then disposes of it. An error from the dialog reaches the caller
 * only after that clean-up.
 */
#include "App/Services/ReferenceEditorLauncher.h"

#include "Common/Exceptions.h"
#include "Dialogs.SwissEph/LocationsEditorView.h"
#include "Dialogs.SwissEph/NatalRecordsEditorView.h"

#include <QPointer>

namespace Orrivel::Services {

using Lumo::DialogServices::DialogWindow;

namespace {

// The window is taken as a QPointer because it can be destroyed while the dialog is awaited, for
// instance together with its parent.
QCoro::Task<void> ShowAndForget(QPointer<DialogWindow> window, QWidget* mainWindow) {
    std::exception_ptr failure;
    try {
        auto show = DialogWindow::ShowDialogAsync(window, mainWindow);
        co_await show;
    } catch (...) {
        // Kept instead of rethrown at once, so that success and failure share the same clean-up
        // below.
        failure = std::current_exception();
    }
    // Deletion waits for the event loop, since the window's own handlers may still be on the stack
    // when the await resumes.
    if (window) window->deleteLater();
    if (failure) std::rethrow_exception(failure);
}

} // namespace

ReferenceEditorLauncher::ReferenceEditorLauncher(Dependencies services) : m_services(std::move(services)) {}

QCoro::Task<void> ReferenceEditorLauncher::ShowLocationsEditor(QWidget* mainWindow) {
    // Checked before the view is created, so a refused call leaves no window behind.
    if (!mainWindow) throw Lumo::ArgumentNullException("Value cannot be null.", "owner");
    QPointer<DialogWindow> window = new Lumo::Dialogs::SwissEph::LocationsEditorView(
        m_services.Locations, m_services.MessageDialogs, m_services.LocationsExchange, m_services.FailureReporter,
        m_services.TimeZones, m_services.FilePicker);
    auto show = ShowAndForget(window, mainWindow);
    co_await show;
}

QCoro::Task<void> ReferenceEditorLauncher::ShowNatalRecordsEditor(QWidget* mainWindow) {
    if (!mainWindow) throw Lumo::ArgumentNullException("Value cannot be null.", "owner");
    QPointer<DialogWindow> window = new Lumo::Dialogs::SwissEph::NatalRecordsEditorView(
        m_services.NatalRecords, m_services.MessageDialogs, m_services.NatalRecordsExchange, m_services.AmbiguousTime,
        m_services.FailureReporter, m_services.TimeZones, m_services.FilePicker);
    auto show = ShowAndForget(window, mainWindow);
    co_await show;
}

} // namespace Orrivel::Services
