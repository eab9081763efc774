#pragma once
// Commands that buttons, menu items and shortcuts bind to: a can-execute test, a change event that
// tells the binding to ask again, and the action. `P` is the parameter type (void for none).
//
// An asynchronous command reports itself unavailable while a run has not completed, so a second
// click on the same command does nothing until the first run ends.
#include "Common/Event.h"
#include "Common/LastResortHooks.h"
#include "Common/Logging.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace Lumo {

template <class P = void>
class ICommand {
public:
    using Parameter = std::conditional_t<std::is_void_v<P>, std::monostate, P>;

    virtual ~ICommand() = default;
    virtual bool CanExecute(const Parameter& parameter = Parameter{}) const = 0;
    // Runs the action. Nothing escapes: a failure is logged.
    virtual void Execute(const Parameter& parameter = Parameter{}) = 0;
    // Raised when the answer of CanExecute may have changed.
    Event<>& CanExecuteChanged() { return m_canExecuteChanged; }
    void NotifyCanExecuteChanged() { m_canExecuteChanged.Raise(); }

protected:
    ICommand() = default;

private:
    Event<> m_canExecuteChanged;
};

// A synchronous command.
template <class P = void>
class RelayCommand final : public ICommand<P> {
public:
    using Parameter = typename ICommand<P>::Parameter;

    explicit RelayCommand(std::function<void(const Parameter&)> execute,
                          std::function<bool(const Parameter&)> canExecute = nullptr,
                          std::shared_ptr<Logging::ILogger> logger = nullptr)
        : m_execute(std::move(execute)), m_canExecute(std::move(canExecute)),
          m_logger(logger ? std::move(logger) : Logging::NullLogger::Instance()) {}

    bool CanExecute(const Parameter& parameter = Parameter{}) const override {
        return !m_canExecute || m_canExecute(parameter);
    }
    void Execute(const Parameter& parameter = Parameter{}) override {
        try {
            m_execute(parameter);
        } catch (...) {
            m_logger->LogError(std::current_exception(), "A command failed");
        }
    }

private:
    std::function<void(const Parameter&)> m_execute;
    std::function<bool(const Parameter&)> m_canExecute;
    std::shared_ptr<Logging::ILogger> m_logger;
};

// An asynchronous command: busy (and unavailable) while a run is in progress.
template <class P = void>
class AsyncCommand final : public ICommand<P> {
public:
    using Parameter = typename ICommand<P>::Parameter;

    explicit AsyncCommand(std::function<QCoro::Task<void>(Parameter)> execute,
                          std::function<bool(const Parameter&)> canExecute = nullptr,
                          std::shared_ptr<Logging::ILogger> logger = nullptr)
        : m_execute(std::make_shared<const std::function<QCoro::Task<void>(Parameter)>>(std::move(execute))),
          m_canExecute(std::move(canExecute)), m_hasLogger(logger != nullptr),
          m_logger(logger ? std::move(logger) : Logging::NullLogger::Instance()) {}

    bool IsRunning() const { return m_running > 0; }
    // Raised when IsRunning changes.
    Event<>& IsRunningChanged() { return m_isRunningChanged; }

    bool CanExecute(const Parameter& parameter = Parameter{}) const override {
        if (m_running > 0) return false;
        return !m_canExecute || m_canExecute(parameter);
    }

    void Execute(const Parameter& parameter = Parameter{}) override { RunAndLog(parameter); }

    // Runs the action and completes when it has; its failure propagates to the awaiter.
    // A command destroyed while a run is awaited (its owner closed) is not touched when the run ends;
    // the run's outcome still reaches the awaiter.
    QCoro::Task<void> ExecuteAsync(Parameter parameter = Parameter{}) {
        const std::shared_ptr<const bool> alive = m_alive;
        // The action's function object (often a coroutine lambda whose frame refers to it) stays
        // alive with the run, not with the command.
        const auto execute = m_execute;
        ChangeRunning(+1);
        std::exception_ptr error;
        try {
            auto run = (*execute)(std::move(parameter));
            co_await run;
        } catch (...) {
            error = std::current_exception();
        }
        if (*alive) ChangeRunning(-1);
        if (error) std::rethrow_exception(error);
    }

    ~AsyncCommand() override { *m_alive = false; }

private:
    // Execute does not await the run: a failure is logged with the command's logger, or, when the
    // command has none, handed to the last-resort unobserved-task hook, so it is never lost.
    // The logger is held by the run itself, so a failure that ends after the command is gone is
    // still logged.
    QCoro::Task<void> RunAndLog(Parameter parameter) {
        const std::shared_ptr<Logging::ILogger> logger = m_hasLogger ? m_logger : nullptr;
        try {
            auto run = ExecuteAsync(std::move(parameter));
            co_await run;
        } catch (...) {
            if (logger)
                logger->LogError(std::current_exception(), "A command failed");
            else
                LastResortHooks::ReportUnobservedTaskException(std::current_exception());
        }
    }

    void ChangeRunning(int delta) {
        m_running += delta;
        m_isRunningChanged.Raise();
        this->NotifyCanExecuteChanged();
    }

    std::shared_ptr<const std::function<QCoro::Task<void>(Parameter)>> m_execute;
    std::function<bool(const Parameter&)> m_canExecute;
    bool m_hasLogger;
    std::shared_ptr<Logging::ILogger> m_logger;
    int m_running = 0; // runs in progress
    Event<> m_isRunningChanged;
    // Cleared by the destructor; runs still in flight check it before touching the command.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Lumo
