#pragma once
// The window every dialog of the application is built on: a QDialog that cannot be resized (each view
// fixes its size, most to their content), whose cancel button answers the Escape key (a dialog
// without one ignores it), whose background is drawn from a palette key (following the theme), and
// that is shown either modally over an owner (awaitable until it closes) or as an ordinary window
// without an owner.
#include "DialogServices/WindowStartupLocation.h"

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QVBoxLayout;

namespace Lumo::DialogServices {

class DialogWindow : public QDialog {
    Q_OBJECT
public:
    explicit DialogWindow(QWidget* parent = nullptr);
    ~DialogWindow() override;

    // Where the window appears when shown; CenterOwner unless set.
    WindowStartupLocation StartupLocation() const { return m_startupLocation; }
    void SetStartupLocation(WindowStartupLocation location) { m_startupLocation = location; }

    // The button that answers Escape (clicked as by the user); none by default, and then Escape
    // leaves the dialog open.
    void SetCancelButton(QAbstractButton* button);
    QAbstractButton* CancelButton() const { return m_cancelButton; }

    // The window's content area, built once by the view: a "RootGrid" widget filling the window that
    // plays the dialog entrance, laid out top to bottom with `padding` around and no spacing. With
    // `fitContent` the window takes the size of its content.
    struct ContentArea {
        QWidget* Root = nullptr;
        QVBoxLayout* Layout = nullptr;
    };
    ContentArea BuildContentArea(const QMargins& padding, bool fitContent);

    // The palette key of the window background; empty keeps the application's window background.
    void SetBackgroundKey(const QString& colorKey);
    const QString& BackgroundKey() const { return m_backgroundKey; }

    // Shows the window modal to the owner and completes when it has closed (also when it is
    // destroyed while open, e.g. with its owner). A null owner is refused with an
    // ArgumentNullException naming "owner" before anything is shown. The caller keeps the window
    // alive while it waits.
    static QCoro::Task<void> ShowDialogAsync(QPointer<DialogWindow> window, QWidget* owner);
    // Shows the window as an ordinary window without an owner; it deletes itself when closed.
    void ShowModeless();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    WindowStartupLocation m_startupLocation = WindowStartupLocation::CenterOwner;
    QPointer<QAbstractButton> m_cancelButton;
    QString m_backgroundKey;
};

} // namespace Lumo::DialogServices
