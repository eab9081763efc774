/*
 * Runs a command while a button is held. OnPressed runs it at once and arms a timer, and each Tick
 * runs it again and arms the next shot. Fire is the gate for both, so a missing command, a
 * disabled button or a refusing command ends the chain. RefreshEnabled keeps the button in step
 * with the command and stops the timer when it cannot run.
 */
#include "Controls.Charts.Windows/PressRepeater.h"

#include <QAbstractButton>

namespace Lumo::Controls::Charts {

PressRepeater::PressRepeater(QAbstractButton* button) : QObject(button), m_button(button) {
    // Qt's own auto-repeat fires on release first; the repeat is ours.
    button->setAutoRepeat(false);
    connect(button, &QAbstractButton::pressed, this, &PressRepeater::OnPressed);
    connect(button, &QAbstractButton::released, this, &PressRepeater::OnReleased);
    RefreshEnabled();
}

PressRepeater::~PressRepeater() {
    if (m_timer) m_timer->Stop();
}

void PressRepeater::SetCommand(std::shared_ptr<ICommand<>> command) {
    if (m_timer) m_timer->Stop();
    m_command = std::move(command);
    m_canExecuteChanged =
        m_command ? EventSubscription<>(m_command->CanExecuteChanged(), [this] { RefreshEnabled(); }) : EventSubscription<>();
    RefreshEnabled();
}

void PressRepeater::SetTimers(std::shared_ptr<ITimerFactory> timers) {
    if (m_timer) m_timer->Stop();
    // Dropping the timer makes the next press create one from the new factory.
    m_timer.reset();
    m_timers = std::move(timers);
}

bool PressRepeater::IsRepeating() const { return m_timer && m_timer->IsActive(); }

void PressRepeater::OnPressed() {
    if (!Fire()) return;
    if (!m_timer) m_timer = (m_timers ? *m_timers : static_cast<ITimerFactory&>(QtTimerFactory::Instance())).CreateTimer();
    m_timer->Start(Delay, [this] { Tick(); });
}

void PressRepeater::OnReleased() {
    if (m_timer) m_timer->Stop();
}

void PressRepeater::Tick() {
    // The next shot is armed only after Fire has returned, so ticks do not pile up behind a slow
    // command.
    if (!m_button || !m_button->isDown() || !Fire()) return;
    m_timer->Start(Interval, [this] { Tick(); });
}

bool PressRepeater::Fire() {
    if (!m_command || !m_button || !m_button->isEnabled() || !m_command->CanExecute()) return false;
    // The command logs its own failures; nothing reaches the event loop.
    m_command->Execute();
    return true;
}

void PressRepeater::RefreshEnabled() {
    if (!m_button) return;
    const bool enabled = m_command && m_command->CanExecute();
    m_button->setEnabled(enabled);
    if (!enabled && m_timer) m_timer->Stop();
}

} // namespace Lumo::Controls::Charts
