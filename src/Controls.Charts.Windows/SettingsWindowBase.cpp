/*
 * Frames a settings editor in a window that owns it and guards the way out. SetEditor has to come
 * before BuildButtonBar, which binds the buttons only when an editor is there. A user's close goes
 * through closeEvent, which commits open edits and leaves a dirty editor's close to the editor's
 * own command; the editor's CloseRequested then comes back, queued, to CloseAfterViewModelRequest,
 * which closes without asking. OnClosed drops the subscriptions and disposes the editor, and the
 * destructor does the same when no close took place.
 */
#include "Controls.Charts.Windows/SettingsWindowBase.h"

#include "PresentationServices/Binding/DescriptorUse.h"
#include "Controls.Charts.Panels/SettingsPanelRows.h"
#include "Controls.Charts.Windows/ColorView.h"
#include "Controls.Charts.Windows/OwnedWindows.h"
#include "Controls.Core/NumericTextBox.h"
#include "Controls.Core/PositiveIntegerTextBox.h"
#include "DialogServices/ThemedIcon.h"
#include "PresentationServices/Styling/StyleClasses.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QCloseEvent>

#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace Lumo::Controls::Charts::Windows {

using ViewModels::SettingsEditorViewModel;

SettingsWindowBase::SettingsWindowBase(const QString& automationId, const QString& iconGeometryKey, QSize size,
                                       QSize minimumSize, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    Panels::SetAutomationId(*this, automationId);
    // Qt deletes the window later, not inside close(), so CloseAfterViewModelRequest can still
    // write its flag after close() returns.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(size);
    setMinimumSize(minimumSize);
    DialogServices::ThemedIcon::SetGeometry(this, iconGeometryKey);
}

SettingsWindowBase::~SettingsWindowBase() {
    // The handlers go first, so that nothing the editor raises while it is disposed reaches a
    // window that is being destroyed.
    m_subscriptions.clear();
    if (!m_closed && m_editor) {
        // Destroyed without a close (the owner went away): the editor still drops its unsaved edits.
        try {
            m_editor->Dispose();
        } catch (...) {
            // An exception that left a destructor would end the program, so it is logged here.
            Log("Disposing a settings editor failed", std::current_exception());
        }
    }
}

void SettingsWindowBase::SetEditor(std::unique_ptr<SettingsEditorViewModel> editor) {
    m_editor = std::move(editor);
    if (!m_editor) return;
    auto closeRequested = std::make_shared<EventSubscription<>>(m_editor->CloseRequested(), [this] {
        // Later, not inside the command's run: the close disposes the editor whose command this is.
        QMetaObject::invokeMethod(this, [self = QPointer<SettingsWindowBase>(this)] {
            if (self) self->CloseAfterViewModelRequest();
        }, Qt::QueuedConnection);
    });
    m_subscriptions.push_back(closeRequested);
}

QWidget* SettingsWindowBase::BuildButtonBar(const QString& prefix, int topMargin, const ButtonBarCommands& commands) {
    auto* bar = new QWidget(this);
    auto* layout = new QGridLayout(bar);
    layout->setContentsMargins(0, topMargin, 0, 0);
    layout->setHorizontalSpacing(0);
    const auto button = [&](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, bar);
        Panels::SetAutomationId(*b, name);
        PresentationServices::StyleClasses::Add(b, QStringLiteral("regularButton"));
        return b;
    };
    QPushButton* reset = button(QStringLiteral("Reset") + prefix + QStringLiteral("Button"), QStringLiteral("Reset"));
    QPushButton* save = button(QStringLiteral("Save") + prefix + QStringLiteral("Button"), QStringLiteral("Save"));
    QPushButton* close = button(QStringLiteral("Close") + prefix + QStringLiteral("Button"), QStringLiteral("Close"));
    auto* left = new QHBoxLayout();
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(reset);
    left->addStretch(1);
    auto* right = new QHBoxLayout();
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(7);
    right->addStretch(1);
    right->addWidget(save);
    right->addWidget(close);
    layout->addLayout(left, 0, 0);
    layout->addLayout(right, 0, 1);
    layout->setColumnStretch(1, 1);
    if (m_editor) {
        const auto bind = [&](QPushButton* target, const PropertyDescriptorPtr& property) {
            // The value converts to null when the property does not hold an AsyncCommand pointer;
            // the button is then disabled instead of bound.
            auto* command = PresentationServices::DescriptorUse::Read(EditorSource(), {property}).value<AsyncCommand<>*>();
            if (command) BindCommand(target, *command);
            else target->setEnabled(false);
        };
        bind(reset, commands.ResetToDefaults);
        bind(save, commands.Save);
        bind(close, commands.CloseWindow);
    }
    return bar;
}

QVariant SettingsWindowBase::EditorSource() const {
    return m_editor ? QVariant::fromValue(static_cast<QObject*>(m_editor.get())) : QVariant();
}

void SettingsWindowBase::Follow(ObservableObject& source, std::initializer_list<const char*> names,
                                std::function<void()> refresh) {
    m_subscriptions.push_back(Subscribe(source, names, std::move(refresh)));
}

std::shared_ptr<void> SettingsWindowBase::Subscribe(ObservableObject& source, std::initializer_list<const char*> names,
                                                    std::function<void()> refresh) {
    std::vector<std::string> watched(names.begin(), names.end());
    // The first refresh runs before the subscription exists, so the target shows the current value
    // without waiting for a change.
    refresh();
    return std::make_shared<EventSubscription<std::string>>(
        source.PropertyChanged(), [watched = std::move(watched), refresh = std::move(refresh)](const std::string& name) {
            // An empty name from the source counts as a change of everything, and an empty list
            // watches every name. With the names A and B, a change of B refreshes and a change of
            // C does not.
            if (name.empty() || watched.empty() || std::find(watched.begin(), watched.end(), name) != watched.end())
                refresh();
        });
}

void SettingsWindowBase::BindCommand(QPushButton* button, ICommand<>& command) {
    button->setEnabled(command.CanExecute());
    // The command is held by reference and has to outlive this subscription. OnClosed and the
    // destructor therefore clear the subscriptions before they dispose the editor.
    m_subscriptions.push_back(std::make_shared<EventSubscription<>>(
        command.CanExecuteChanged(), [button = QPointer<QPushButton>(button), &command] {
            if (button) button->setEnabled(command.CanExecute());
        }));
    connect(button, &QPushButton::clicked, this, [this, &command] {
        // Between the close and the deferred delete the button still exists; m_closed keeps a late
        // click away from the commands of a disposed editor.
        if (m_closed || !command.CanExecute()) return;
        command.Execute(); // logs its own failures; nothing escapes
    });
}

void SettingsWindowBase::closeEvent(QCloseEvent* event) {
    try {
        // Only the user's close of this very window is questioned: our own close after the editor's
        // request goes through, and so does a close the coordinator confirmed at shut-down. Qt
        // delivers every close as if the window system sent it, so our own is told by a flag.
        SettingsEditorViewModel* editor = m_editor.get();
        const bool asked = !m_closed && !m_closingProgrammatically && !m_isCloseConfirmed && editor;
        // This has to come before IsDirty is read: text that is still only in a box would
        // otherwise not count as an edit, and the window would close without asking.
        if (asked) CommitOpenEdits();
        if (!asked || !editor->IsDirty()) {
            event->accept();
            // A second close event on a closed window is accepted too, but must not raise Closed
            // or dispose the editor again.
            if (!m_closed) OnClosed();
            return;
        }
        // The window stays open for now. If the editor decides to close, its CloseRequested brings
        // the close back with the flag set.
        event->ignore();
        if (editor->CloseWindowCmd().IsRunning()) return; // the running close flow decides
        editor->CloseWindowCmd().Execute();
    } catch (...) {
        event->ignore();
        Log("Closing a settings window failed", std::current_exception());
    }
}

void SettingsWindowBase::CommitOpenEdits() {
    if (!m_editor || m_closed) return;
    // Only a box the user typed into since it last showed its value holds an open edit; the others
    // are left alone, so that a close never rewrites a stored value with its rounded text.
    for (auto* box : findChildren<Controls::Core::NumericTextBox*>())
        if (box->isModified()) box->CommitText();
    for (auto* box : findChildren<Controls::Core::PositiveIntegerTextBox*>())
        if (box->isModified()) box->CommitText();
    for (auto* color : findChildren<ColorView*>())
        if (color->HexTextBox()->isModified()) color->CommitText();
}

void SettingsWindowBase::CloseAfterViewModelRequest() {
    // close() delivers closeEvent before it returns, so the flag covers just this one close. It is
    // reset so that, if the window is still open, the user's next close is questioned again.
    m_closingProgrammatically = true;
    close();
    m_closingProgrammatically = false;
}

void SettingsWindowBase::Present(SettingsWindowBase* window, QWidget* owner) {
    try {
        if (owner)
            OwnedWindows::ShowOwned(window, owner);
        else
            window->show();
    } catch (...) {
        // The destructor disposes the editor, since no close happened. The caller must not use the
        // pointer after a throw.
        delete window;
        throw;
    }
}

void SettingsWindowBase::BringToFront() {
    // Raising and activating do not restore a minimized window, so that comes first.
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

QCoro::Task<UnsavedChangesResolution> SettingsWindowBase::TryResolveUnsavedChangesAsync() {
    // The close is already confirmed, so the edits are given up without another question.
    if (m_isCloseConfirmed) co_return UnsavedChangesResolution::Discard;
    CommitOpenEdits();
    SettingsEditorViewModel* editor = m_editor.get();
    if (!editor || !editor->IsDirty()) co_return UnsavedChangesResolution::Proceed;
    BringToFront();
    // A question from the user's own close is still open; this one is answered with Cancel instead
    // of asking twice.
    if (editor->CloseWindowCmd().IsRunning()) co_return UnsavedChangesResolution::Cancel;
    auto resolve = editor->ResolveUnsavedChangesAsync();
    const UnsavedChangesResolution resolution = co_await resolve;
    co_return resolution;
}

void SettingsWindowBase::OnClosed() {
    // Set before the signal, so that a handler of Closed that closes the window again does not
    // enter OnClosed a second time.
    m_closed = true;
    emit Closed();
    // The handlers go after Closed but before Dispose, so changes the editor makes while it is
    // disposed refresh nothing here.
    m_subscriptions.clear();
    if (!m_editor) return;
    try {
        m_editor->Dispose();
    } catch (...) {
        Log("Disposing a settings editor failed", std::current_exception());
    }
}

void SettingsWindowBase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor background = palette().color(QPalette::Window);
    if (auto* theme = PresentationServices::ThemeManager::Current()) {
        try {
            background = theme->Color(this, QStringLiteral("SolidBackgroundFillColorSecondary"));
        } catch (const std::exception&) {
            // A palette without the key keeps the platform's window colour.
        }
    }
    painter.fillRect(rect(), background);
}

void SettingsWindowBase::Log(const char* message, std::exception_ptr failure) const {
    if (m_editor && m_editor->Logger()) m_editor->Logger()->LogError(std::move(failure), message);
}

} // namespace Lumo::Controls::Charts::Windows
