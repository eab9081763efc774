/*
 * Each Bind overload sets the control's enabled state at once, connects its trigger, and passes
 * Keep a refresh to run on the command's CanExecuteChanged. The subscriptions live in this object,
 * while the trigger connections last as long as the control. The parameter is copied, but the
 * command is held by reference and must outlive both.
 */
#pragma once
// Binds buttons, menu actions and shortcuts to view-model commands: the control runs the command
// when triggered (only while the command can execute) and follows its enabled state.
#include "Common/Command.h"
#include "Common/Event.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>

#include <memory>
#include <vector>

namespace Orrivel::Views {

class CommandBindings {
public:
    template <class P>
    void Bind(QAction* action, Lumo::ICommand<P>& command, typename Lumo::ICommand<P>::Parameter parameter = {}) {
        // The refresh is kept by this object and can outlast the action, so it goes through this
        // pointer, which Qt sets to null when the action is destroyed.
        QPointer<QAction> guard(action);
        action->setEnabled(command.CanExecute(parameter));
        QObject::connect(action, &QAction::triggered, action, [&command, parameter] {
            if (command.CanExecute(parameter)) command.Execute(parameter);
        });
        Keep(command, [guard, &command, parameter] {
            if (guard) guard->setEnabled(command.CanExecute(parameter));
        });
    }

    template <class P>
    void Bind(QAbstractButton* button, Lumo::ICommand<P>& command, typename Lumo::ICommand<P>::Parameter parameter = {}) {
        QPointer<QAbstractButton> guard(button);
        button->setEnabled(command.CanExecute(parameter));
        QObject::connect(button, &QAbstractButton::clicked, button, [&command, parameter] {
            if (command.CanExecute(parameter)) command.Execute(parameter);
        });
        Keep(command, [guard, &command, parameter] {
            if (guard) guard->setEnabled(command.CanExecute(parameter));
        });
    }

private:
    template <class P>
    void Keep(Lumo::ICommand<P>& command, std::function<void()> refresh) {
        // The unique_ptr keeps each subscription at a fixed address when the vector grows.
        m_subscriptions.push_back(std::make_unique<Lumo::EventSubscription<>>(command.CanExecuteChanged(), std::move(refresh)));
    }

    std::vector<std::unique_ptr<Lumo::EventSubscription<>>> m_subscriptions;
};

} // namespace Orrivel::Views
