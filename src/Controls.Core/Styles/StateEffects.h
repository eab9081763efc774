#pragma once
// The parts of the control looks that a Qt style sheet cannot draw, drawn over the sheet's own
// painting by one application-wide event filter:
// - bordered push buttons ("regularButton", "repeatButton", "runButton"): the class size of 80 x 26
//   unless the view gave the button a size of its own (before or after the class), a frame 1.5 wide
//   while focused, the whole button shrunk to 0.95 about its centre while pressed, and drawn at 0.9
//   opacity while disabled;
// - toolbar buttons ("toolbarButton", "dropDownToolbarButton"): the same focus frame, press scale
//   and disabled opacity, at the size their views give them;
// - regular text boxes ("regularTextBox", not "readOnlyTextBox"): the accent frame 1.5 wide while
//   focused.
// The looks change at once; the short fades between states are not played.
#include <QObject>
#include <QSet>

class QLineEdit;
class QPaintEvent;
class QPushButton;
class QWidget;

namespace Lumo::Controls::Core {

class StateEffects : public QObject {
    Q_OBJECT
public:
    static constexpr double FocusFrameWidth = 1.5;
    static constexpr double PressedScale = 0.95;
    static constexpr double DisabledOpacity = 0.9;
    static constexpr double ButtonCornerRadius = 5;

    // Installs itself as an event filter of the application.
    explicit StateEffects(QObject* parent = nullptr);
    ~StateEffects() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintButton(QPushButton* button);
    static void ApplyClassSize(QPushButton* button);
    void PaintTextBox(QLineEdit* box, QPaintEvent* event);

    QSet<QWidget*> m_painting;
};

} // namespace Lumo::Controls::Core
