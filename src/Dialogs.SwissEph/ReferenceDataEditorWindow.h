#pragma once
// The window of a reference-data editor. Ctrl+S (exactly Control) saves when the editor's save
// command can run; any close of the window with unsaved edits is turned into the editor's close
// command, which asks whether to save and then closes the window through its close action. Cell
// edits still open are committed first, so that text typed into a cell counts.
#include "Controls.Contracts/ViewModels/IEditorViewModel.h"
#include "DialogServices/DialogWindow.h"

#include <memory>

class QCloseEvent;
class QKeyEvent;
class QObject;

namespace Lumo::Dialogs::SwissEph {

// What a closing subscriber sees; setting Cancel keeps the window open.
struct WindowClosingArgs {
    bool Cancel = false;
};

class ReferenceDataEditorWindow : public DialogServices::DialogWindow {
    Q_OBJECT
public:
    explicit ReferenceDataEditorWindow(QWidget* parent = nullptr);
    ~ReferenceDataEditorWindow() override;

    // Keeps the view model as the window's editor and installs the close action that the view
    // model's close request runs. `viewModelObject` is the same view model as a QObject (the
    // window's data context). Throws ArgumentException naming "viewModel" when it is no close
    // requester.
    void AttachEditor(std::shared_ptr<Controls::Contracts::ViewModels::IEditorViewModel> viewModel,
                      QObject* viewModelObject);
    const std::shared_ptr<Controls::Contracts::ViewModels::IEditorViewModel>& Editor() const { return m_editor; }
    bool IsCloseConfirmed() const { return m_closeConfirmed; }

    // Commits the open edit of every data grid in the window.
    void CommitOpenCellEdits();

    // The size the window opens with (placing a dialog fits it to its size hint, which this is).
    void SetInitialSize(const QSize& size);
    QSize sizeHint() const override;

signals:
    // Raised first on every close; a subscriber may cancel it.
    void Closing(Lumo::Dialogs::SwissEph::WindowClosingArgs& args);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::shared_ptr<Controls::Contracts::ViewModels::IEditorViewModel> m_editor;
    bool m_closeConfirmed = false;
    QSize m_initialSize;
};

} // namespace Lumo::Dialogs::SwissEph
