/*
 * Gives dialogs their shared window behaviour: a content area, a painted background, Escape
 * handling and two ways of being shown. The background colour is looked up on each paint, so a
 * theme change or a new key needs only a repaint. The start-up location has to be set before a
 * modal showing, because placement is applied just before the window appears. A modal showing
 * suspends its caller until the window finishes or is destroyed; a modeless one returns at once.
 */
#include "DialogServices/DialogWindow.h"

#include "Common/Exceptions.h"
#include "Common/TaskCompletionSource.h"
#include "DialogServices/WindowPlacement.h"
#include "PresentationServices/Styling/StyleClasses.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <exception>

namespace Lumo::DialogServices {

using PresentationServices::ThemeManager;

DialogWindow::DialogWindow(QWidget* parent) : QDialog(parent) {
    // No size grip and no resizing: the layout fixes the window to its content.
    setSizeGripEnabled(false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    if (ThemeManager* theme = ThemeManager::Current()) {
        connect(theme, &ThemeManager::VariantChanged, this, [this] { update(); });
    }
}

DialogWindow::~DialogWindow() = default;

void DialogWindow::SetCancelButton(QAbstractButton* button) {
    m_cancelButton = button;
}

void DialogWindow::SetBackgroundKey(const QString& colorKey) {
    m_backgroundKey = colorKey;
    update();
}

DialogWindow::ContentArea DialogWindow::BuildContentArea(const QMargins& padding, bool fitContent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // SetFixedSize ties the window to the layout's size hint, so it also follows later content
    // changes; without it the view has to set the size.
    if (fitContent) outer->setSizeConstraint(QLayout::SetFixedSize);
    ContentArea area;
    area.Root = new QWidget(this);
    area.Root->setObjectName(QStringLiteral("RootGrid"));
    PresentationServices::StyleClasses::Add(area.Root, QStringLiteral("dialogEntrance"));
    outer->addWidget(area.Root);
    area.Layout = new QVBoxLayout(area.Root);
    area.Layout->setContentsMargins(padding);
    area.Layout->setSpacing(0);
    return area;
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape answers the cancel button; a dialog without one stays open.
        if (m_cancelButton && m_cancelButton->isEnabled() && m_cancelButton->isVisible()) m_cancelButton->click();
        // Accepted even when no button was clicked, because QDialog's own handler would reject the
        // dialog on Escape.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (m_backgroundKey.isEmpty()) return;
    const ThemeManager* theme = ThemeManager::Current();
    if (!theme) return;
    try {
        QPainter painter(this);
        painter.fillRect(rect(), theme->Color(this, m_backgroundKey));
    } catch (const std::exception& e) {
        // Nothing leaves a paint event: the application's window background stays.
        qWarning("Dialog background %s could not be drawn: %s", qPrintable(m_backgroundKey), e.what());
    }
}

QCoro::Task<void> DialogWindow::ShowDialogAsync(QPointer<DialogWindow> window, QWidget* owner) {
    // In a coroutine these exceptions are stored in the returned task, so the caller sees them
    // when awaiting it.
    if (!owner) throw ArgumentNullException("Value cannot be null.", "owner");
    if (!window) throw ArgumentNullException("Value cannot be null.", "window");
    // Owned by the owner's window: modal to it, drawn above it, and gone with it.
    QWidget* ownerWindow = owner->window();
    // The flags are passed along because setParent without them would turn the window into a plain
    // child widget inside the owner. Modality is set before show, as it has no effect on a visible
    // window.
    window->setParent(ownerWindow, window->windowFlags() | Qt::Dialog);
    window->setWindowModality(Qt::WindowModal);
    WindowPlacement::Apply(window, window->m_startupLocation, ownerWindow);

    TaskCompletionSource<void> closed;
    // Both signals can arrive for one window, finished on closing and destroyed later, so each one
    // only tries to complete the wait.
    connect(window, &QDialog::finished, window, [closed]() mutable { closed.TrySetResult(); });
    connect(window, &QObject::destroyed, [closed]() mutable { closed.TrySetResult(); });
    window->show();
    co_await closed.Task();
}

void DialogWindow::ShowModeless() {
    // The window must have been created with new, and plain pointers to it dangle once it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    WindowPlacement::Apply(this, WindowStartupLocation::CenterScreen, nullptr);
    show();
}

} // namespace Lumo::DialogServices
