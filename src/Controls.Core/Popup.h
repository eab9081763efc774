#pragma once
// A pop-up that opens below its placement target and closes on a click outside it (light dismiss) or
// on Escape. It is a window of its own (Qt::Popup), so it is not clipped by the target's window.
#include <QFrame>
#include <QPointer>

namespace Lumo::Controls::Core {

class Popup : public QFrame {
    Q_OBJECT
public:
    explicit Popup(QWidget* placementTarget);

    bool IsOpen() const { return isVisible(); }
    void Open();
    void Close();
    // A press on this widget that dismisses the pop-up is not passed on to it, so a button that
    // toggles the pop-up does not open it again at once.
    void SetDismissTarget(QWidget* widget) { m_dismissTarget = widget; }
    // The pop-up of a picker's drop-down: below `owner`, named `name`, holding `content` and always
    // exactly as large as it, and not reopened by a press on `toggle`, the button that opens it.
    static Popup* ForDropDown(QWidget* owner, const QString& name, QWidget* toggle, QWidget* content);

signals:
    void Opened();
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_dismissTarget;
};

} // namespace Lumo::Controls::Core
