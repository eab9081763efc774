#pragma once
// Makes a push button act like a repeat button: its command runs when the button goes down (not on
// release), again after 400 ms and then every 40 ms while it is held. The button is enabled exactly
// while its command can execute.
//
// The timers come from an ITimerFactory, so tests move a fake clock instead of waiting; without one
// the real Qt timers are used. UI thread only.
#include "Common/Command.h"
#include "Common/Event.h"
#include "Common/Timers.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

class QAbstractButton;

namespace Lumo::Controls::Charts {

class PressRepeater final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds Delay{400};
    static constexpr std::chrono::milliseconds Interval{40};

    // The repeater is a child of the button and ends with it.
    explicit PressRepeater(QAbstractButton* button);
    ~PressRepeater() override;

    // The command to run; none leaves the button disabled.
    void SetCommand(std::shared_ptr<ICommand<>> command);
    const std::shared_ptr<ICommand<>>& Command() const { return m_command; }
    // None: real timers. Takes effect from the next press.
    void SetTimers(std::shared_ptr<ITimerFactory> timers);
    bool IsRepeating() const;

private:
    void OnPressed();
    void OnReleased();
    void Tick();
    // Runs the command when it can run; false when it could not (the repeat then stops).
    bool Fire();
    void RefreshEnabled();

    QPointer<QAbstractButton> m_button;
    std::shared_ptr<ICommand<>> m_command;
    EventSubscription<> m_canExecuteChanged;
    std::shared_ptr<ITimerFactory> m_timers;
    std::unique_ptr<ITimer> m_timer;
};

} // namespace Lumo::Controls::Charts
