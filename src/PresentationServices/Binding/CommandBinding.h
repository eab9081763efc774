#pragma once
// Binding a button, a QAction or a menu item (a QAction too) to a command (Common/Command.h).
//
// Usage:
//   CommandBinding::Bind(saveButton, vm->SaveCmd());                          // ICommand<>&
//   CommandBinding::Bind(removeAction, vm->RemoveCmd(), [grid] { return grid->SelectedRows(); });
//   auto* binding = CommandBinding::Bind(...);  binding->Refresh();          // after the parameter changed
// The target is enabled exactly while the command can execute with the current parameter (an
// asynchronous command cannot while it runs), re-asked on every CanExecuteChanged. A click or a
// trigger executes the command with the current parameter when it can execute. The command's own
// failures are logged by the command; nothing reaches the event loop. The binding is a child of the
// target and ends with it; a command destroyed first simply leaves the target disabled.
#include "Common/Command.h"
#include "Common/Event.h"
#include "Common/LastResortHooks.h"

#include <QAbstractButton>
#include <QAction>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

namespace Lumo::PresentationServices {

class CommandBinding : public QObject {
    Q_OBJECT
public:
    template <class P>
    using ParameterSource = std::function<typename ICommand<P>::Parameter()>;

    template <class P>
    static CommandBinding* Bind(QAbstractButton* button, ICommand<P>& command, ParameterSource<P> parameter = nullptr) {
        QPointer<QAbstractButton> target = button;
        auto* binding = new CommandBinding(button, [target](bool enabled) {
            if (target) target->setEnabled(enabled);
        });
        binding->Attach<P>(command, std::move(parameter));
        QObject::connect(button, &QAbstractButton::clicked, binding, &CommandBinding::Invoke);
        binding->Refresh();
        return binding;
    }

    template <class P>
    static CommandBinding* Bind(QAction* action, ICommand<P>& command, ParameterSource<P> parameter = nullptr) {
        QPointer<QAction> target = action;
        auto* binding = new CommandBinding(action, [target](bool enabled) {
            if (target) target->setEnabled(enabled);
        });
        binding->Attach<P>(command, std::move(parameter));
        QObject::connect(action, &QAction::triggered, binding, &CommandBinding::Invoke);
        binding->Refresh();
        return binding;
    }

    // Asks the command again (call it when the parameter's source changed).
    void Refresh();
    // Executes when the command can execute (what a click does).
    void Invoke();

private:
    CommandBinding(QObject* target, std::function<void(bool)> setEnabled)
        : QObject(target), m_setEnabled(std::move(setEnabled)) {}

    template <class P>
    void Attach(ICommand<P>& command, ParameterSource<P> parameter) {
        using Parameter = typename ICommand<P>::Parameter;
        auto current = [parameter]() -> Parameter { return parameter ? parameter() : Parameter{}; };
        m_canExecute = [&command, current] { return command.CanExecute(current()); };
        m_execute = [&command, current] { command.Execute(current()); };
        m_subscription = EventSubscription<>(command.CanExecuteChanged(), [this] { Refresh(); });
    }
    // The command still exists: its event (and with it the subscription) dies with it.
    bool CommandAlive() const { return m_subscription.IsActive(); }

    std::function<void(bool)> m_setEnabled;
    std::function<bool()> m_canExecute;
    std::function<void()> m_execute;
    EventSubscription<> m_subscription;
};

} // namespace Lumo::PresentationServices
