#pragma once
// What the chart settings window and the aspect settings window share: the frame (title, icon,
// background, size), the Reset / Save / Close button bar bound to the editor's commands, the user
// close guard that turns a close with unsaved edits into the editor's close question, the shut-down
// question of the close coordinator, and the end: once closed, the window disposes its editor (which
// puts the baseline back when still dirty) and tells its manager.
//
// The window owns its editor. Bindings are small subscriptions kept by the window (Follow) and end
// with it.
#include "Common/Command.h"
#include "Common/Event.h"
#include "Common/ObservableObject.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.Charts.ViewModels/SettingsEditorViewModel.h"
#include "Controls.Charts/IUnsavedChangesWindow.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QHBoxLayout;

namespace Lumo::Controls::Charts::Windows {

class SettingsWindowBase : public QWidget, public IUnsavedChangesWindow {
    Q_OBJECT
public:
    ~SettingsWindowBase() override;

    // --- IUnsavedChangesWindow ---
    QCoro::Task<UnsavedChangesResolution> TryResolveUnsavedChangesAsync() override;
    bool IsCloseConfirmed() const override { return m_isCloseConfirmed; }
    void SetIsCloseConfirmed(bool value) override { m_isCloseConfirmed = value; }

    // Closes the window without the unsaved-changes guard (the editor asked for it).
    void CloseAfterViewModelRequest();
    bool IsClosed() const { return m_closed; }

    // Brings the window to the front.
    void BringToFront();

    // Turns what the user typed into a box without committing it (no Enter, the focus still in
    // the box) into the editor's value, as leaving the box would: a close asks about it then.
    void CommitOpenEdits();

    // Shows a new window modeless: owned by `owner` when there is one. When showing fails the window
    // is destroyed (disposing its editor) and the failure propagates.
    static void Present(SettingsWindowBase* window, QWidget* owner);

signals:
    // Raised once, after the window closed and before its editor is disposed.
    void Closed();

protected:
    SettingsWindowBase(const QString& automationId, const QString& iconGeometryKey, QSize size, QSize minimumSize,
                       QWidget* parent = nullptr);

    // Takes the editor (once, before the window shows) and binds the button bar to its commands.
    void SetEditor(std::unique_ptr<ViewModels::SettingsEditorViewModel> editor);
    ViewModels::SettingsEditorViewModel* Editor() const { return m_editor.get(); }

    // The editor's three commands as the window's own view model class declares them.
    struct ButtonBarCommands {
        PropertyDescriptorPtr ResetToDefaults;
        PropertyDescriptorPtr Save;
        PropertyDescriptorPtr CloseWindow;
    };
    // The button bar: Reset on the left, Save and Close on the right, named with `prefix`
    // ("ResetChartSettingsButton" for "ChartSettings"), bound to the commands read through `commands`.
    QWidget* BuildButtonBar(const QString& prefix, int topMargin, const ButtonBarCommands& commands);
    // The editor as the root of the window's bindings.
    QVariant EditorSource() const;

    // Calls `refresh` now and whenever `source` raises one of `names` (every name when empty), for
    // as long as the window is open.
    void Follow(ObservableObject& source, std::initializer_list<const char*> names, std::function<void()> refresh);
    // The same, for as long as the returned subscription is kept.
    static std::shared_ptr<void> Subscribe(ObservableObject& source, std::initializer_list<const char*> names,
                                           std::function<void()> refresh);
    // Binds a button's enabling to a command and its click to the command.
    void BindCommand(QPushButton* button, ICommand<>& command);

    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Logs through the editor's logger; nothing without an editor.
    void Log(const char* message, std::exception_ptr failure) const;

private:
    void OnClosed();

    std::unique_ptr<ViewModels::SettingsEditorViewModel> m_editor;
    std::vector<std::shared_ptr<void>> m_subscriptions;
    bool m_isCloseConfirmed = false;
    bool m_closingProgrammatically = false;
    bool m_closed = false;
};

} // namespace Lumo::Controls::Charts::Windows
