/*
 * Routes closing and Ctrl+S to the commands of the attached editor. Until AttachEditor has run,
 * m_editor is null and both events go on to DialogWindow, a close still raising Closing first. A
 * close with unsaved edits is refused and followed by a posted CloseWindowCmd. When the installed
 * close action runs, it sets m_closeConfirmed and closes the window again, and this second pass
 * skips the check for edits.
 */
#include "Dialogs.SwissEph/ReferenceDataEditorWindow.h"

#include "Common/Exceptions.h"
#include "Common/UiThread.h"
#include "Controls.Core/DataContext.h"
#include "Controls.Core/EditingDataGrid.h"
#include "DialogServices/CloseOnRequest.h"
#include "DialogServices/ICloseRequester.h"
#include "DialogServices/WindowDataContext.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace Lumo::Dialogs::SwissEph {

namespace {

// __cxa_demangle allocates the text with malloc, hence free rather than delete. When it fails it
// gives null, so the raw type name is used, and freeing null does nothing.
std::string TypeNameOf(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

} // namespace

ReferenceDataEditorWindow::ReferenceDataEditorWindow(QWidget* parent) : DialogWindow(parent) {
    // Unlike the other dialogs, the editors are resized freely.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setSizeGripEnabled(true);
}

ReferenceDataEditorWindow::~ReferenceDataEditorWindow() = default;

void ReferenceDataEditorWindow::AttachEditor(
    std::shared_ptr<Controls::Contracts::ViewModels::IEditorViewModel> viewModel, QObject* viewModelObject) {
    if (!viewModel) throw ArgumentNullException("Value cannot be null.", "viewModel");
    if (!dynamic_cast<DialogServices::ICloseRequester*>(viewModel.get())) {
        // typeid on a reference to a polymorphic object gives the class of the object itself, so
        // the message names the concrete view model and not IEditorViewModel.
        const auto& model = *viewModel;
        throw ArgumentException(TypeNameOf(typeid(model)) +
                                    " must implement ICloseRequester, or its close request reaches no window.",
                                "viewModel");
    }
    // Stored only after both checks, so a throw leaves the window's former editor in place.
    m_editor = std::move(viewModel);
    Controls::Core::DataContext::Set(*this, m_editor);
    DialogServices::WindowDataContext::Set(this, viewModelObject);
    // The QPointer turns null when the window is destroyed, so an action run later does nothing.
    // The flag is set before close() because close() delivers closeEvent, which reads it, before
    // returning.
    DialogServices::CloseOnRequest::SetActionAndEnable(this, [window = QPointer<ReferenceDataEditorWindow>(this)] {
        if (!window) return;
        window->m_closeConfirmed = true;
        window->close();
    });
}

void ReferenceDataEditorWindow::SetInitialSize(const QSize& size) {
    m_initialSize = size;
    resize(size);
}

QSize ReferenceDataEditorWindow::sizeHint() const {
    // A default QSize is -1 by -1 and so invalid, which leaves the base hint in force until
    // SetInitialSize has given a valid size.
    return m_initialSize.isValid() ? m_initialSize : DialogWindow::sizeHint();
}

void ReferenceDataEditorWindow::CommitOpenCellEdits() {
    for (auto* grid : findChildren<Controls::Core::EditingDataGrid*>()) grid->CommitEdit();
}

void ReferenceDataEditorWindow::keyPressEvent(QKeyEvent* event) {
    try {
        if (event->key() == Qt::Key_S && event->modifiers() == Qt::ControlModifier && m_editor) {
            // Committed before CanExecute is asked, so that the answer takes the text just typed
            // into account.
            CommitOpenCellEdits();
            auto& save = m_editor->SaveItemsCmd();
            if (save.CanExecute() && !save.IsRunning()) {
                save.Execute();
                event->accept();
                return;
            }
            // With no save possible, or one already running, the key is left to the parent widget
            // and does not reach DialogWindow.
            event->ignore();
            return;
        }
    } catch (const std::exception& e) {
        qWarning("The save shortcut failed: %s", e.what());
        return;
    }
    DialogWindow::keyPressEvent(event);
}

void ReferenceDataEditorWindow::closeEvent(QCloseEvent* event) {
    try {
        WindowClosingArgs args;
        // Subscribers write to args by reference, and directly connected slots have finished when
        // emit returns, so Cancel can be read on the next line. Confirmed closes pass through here
        // too.
        emit Closing(args);
        if (args.Cancel) {
            event->ignore();
            return;
        }
        if (!m_closeConfirmed && m_editor) {
            CommitOpenCellEdits();
            if (m_editor->IsDirty()) {
                event->ignore();
                // A close command already under way will settle the matter, so another close
                // attempt is refused without starting a second one.
                if (m_editor->CloseWindowCmd().IsRunning()) return;
                // Started after this close event has ended: a question answered at once would
                // otherwise close the window from inside its own close, which Qt ignores.
                UiThread::Post([window = QPointer<ReferenceDataEditorWindow>(this)] {
                    // Two quick close attempts can both post this before either runs. The second
                    // then finds the command running and does nothing, and a window destroyed in
                    // the meantime is skipped.
                    if (!window || !window->m_editor) return;
                    auto& close = window->m_editor->CloseWindowCmd();
                    if (!close.IsRunning()) close.Execute();
                });
                return;
            }
        }
    } catch (const std::exception& e) {
        // The window stays open rather than dropping edits it could not check.
        qWarning("Closing the editor failed: %s", e.what());
        event->ignore();
        return;
    }
    DialogWindow::closeEvent(event);
}

} // namespace Lumo::Dialogs::SwissEph
