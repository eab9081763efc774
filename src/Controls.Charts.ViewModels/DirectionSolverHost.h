#pragma once
// Builds, holds and rebuilds the direction solver of one directed chart. A build runs through a
// coalescing operation, so a burst of invalidations costs one more build; callers of EnsureAsync
// wait for the build in progress rather than take the older solver; each new solver is announced
// through SolverChanged and comes with a lifetime token that fires when it is replaced.
//
// A failed build is stored and answered to later callers until the next build is requested, except
// for a failure the owner calls transient (the ephemeris pool not yet running at start-up, a build
// that gave up on its own): such a stored failure makes the next EnsureAsync build again, so a chart
// does not stay failed for an error that has already gone away.
//
// UI thread only. Waiters are never resumed inline in the code that completes them.
#include "Common/Event.h"
#include "Common/Exceptions.h"
#include "Common/TaskCompletionSource.h"
#include "Controls.Charts.ViewModels/CoalescingOperation.h"
#include "Controls.Charts/DirectionSolving/IDirectionSolver.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

// The held solver together with the token of its lifetime: the token fires when the host replaces the
// solver or is disposed, so work started against it stops.
struct HeldDirectionSolver {
    std::shared_ptr<IDirectionSolver> Solver;
    std::stop_token Lifetime;
};

// What the directions list reads of a host.
class IDirectionSolverHost {
public:
    virtual ~IDirectionSolverHost() = default;
    // The held solver with its lifetime token, or none.
    virtual std::optional<HeldDirectionSolver> Held() const = 0;
    // True when the host can ever hold a solver (it was given a build function).
    virtual bool IsEnabled() const = 0;
    // Raised after a new solver is held.
    Event<>& SolverChanged() { return m_solverChanged; }

protected:
    IDirectionSolverHost() = default;
    void RaiseSolverChanged() { m_solverChanged.Raise(); }

private:
    Event<> m_solverChanged;
};

// The build gave up with a cancellation of its own while nobody cancelled it (the service or the pool
// was shutting down): a failure of the transient kind.
class SolverBuildAbandonedException : public InvalidOperationException {
public:
    SolverBuildAbandonedException() : InvalidOperationException("The direction solver build was cancelled.") {}
    const char* TypeName() const noexcept override { return "SolverBuildAbandonedException"; }
};

template <class TSolver>
class DirectionSolverHost final : public IDirectionSolverHost {
public:
    using SolverPtr = std::shared_ptr<TSolver>;
    using BuildFunction = std::function<QCoro::Task<SolverPtr>(std::stop_token)>;
    using FailureReporter = std::function<void(std::exception_ptr)>;
    // True for a failure that must not be answered to later callers (see the header comment).
    using TransientFailureTest = std::function<bool(const std::exception_ptr&)>;

    static constexpr const char* NoBuildFunctionMessage =
        "This solver host was constructed without a build delegate, so it can never hold a solver. Check "
        "IsEnabled before awaiting one.";

    explicit DirectionSolverHost(BuildFunction build = nullptr, FailureReporter reporter = nullptr,
                                 TransientFailureTest isTransient = nullptr)
        : m_build(std::move(build)), m_reporter(std::move(reporter)), m_isTransient(std::move(isTransient)) {
        if (!m_build) return;
        m_operation = std::make_unique<CoalescingOperation<SolverPtr>>(
            [this](std::stop_token token) { return BuildStepAsync(m_build, token); },
            [this](SolverPtr solver) { ApplySolver(std::move(solver)); },
            [this](std::exception_ptr error) { ReportFailure(std::move(error)); });
    }
    ~DirectionSolverHost() override { Dispose(); }
    DirectionSolverHost(const DirectionSolverHost&) = delete;
    DirectionSolverHost& operator=(const DirectionSolverHost&) = delete;

    bool IsEnabled() const override { return m_operation != nullptr; }
    // The held solver (the older one while a rebuild runs), or none.
    const SolverPtr& Solver() const noexcept { return m_solver; }
    std::optional<HeldDirectionSolver> Held() const override {
        if (!m_solver || !m_lifetime) return std::nullopt;
        return HeldDirectionSolver{m_solver, m_lifetime->get_token()};
    }
    bool IsBuilding() const noexcept { return m_operation && m_operation->IsRunning(); }
    bool IsDisposed() const noexcept { return m_disposed; }
    std::int32_t RequestCount() const noexcept { return m_requestCount; }
    // The stored failure of the last current build, or null.
    const std::exception_ptr& LastFailure() const noexcept { return m_lastFailure; }

    // Invalidates the solver: counts the request and asks the build operation for a (re)build. Does
    // nothing for a host without a build function or after disposal.
    void RequestBuild() {
        if (!m_operation || m_disposed) return;
        ++m_requestCount;
        m_operation->Request();
    }

    // The current solver: at once when one is held and no build runs, else after the build in
    // progress (started here when none runs). Fails with the stored failure, with
    // ObjectDisposedException after disposal, with InvalidOperationException (NoBuildFunctionMessage)
    // without a build function, and with OperationCanceledException when `token` fires (the build
    // goes on for the others).
    QCoro::Task<SolverPtr> EnsureAsync(std::stop_token token = {}) {
        if (m_disposed) throw ObjectDisposedException("Cannot access a disposed object. Object name: 'DirectionSolverHost'.");
        if (!m_operation) throw InvalidOperationException(NoBuildFunctionMessage);
        if (!m_operation->IsRunning()) {
            if (m_lastFailure && m_lastFailureIsTransient) {
                // The cause has likely gone: build again instead of answering the old error.
                m_lastFailure = nullptr;
                m_lastFailureIsTransient = false;
            }
            if (m_lastFailure) std::rethrow_exception(m_lastFailure);
            // A copy: co_return moves from what it is handed, and the host keeps holding its solver.
            if (m_solver) co_return SolverPtr(m_solver);
        }
        TaskCompletionSource<SolverPtr> waiter;
        m_waiters.push_back(waiter);
        if (!m_operation->IsRunning()) RequestBuild();
        // The caller's cancellation abandons only its own wait; the stop callback may fire on any
        // thread, which the completion source allows.
        std::optional<std::stop_callback<std::function<void()>>> onCancel;
        if (token.stop_possible()) onCancel.emplace(token, std::function<void()>([waiter]() mutable { waiter.TrySetCanceled(); }));
        co_return co_await waiter;
    }

    // Once: no further builds, the held solver dropped (its lifetime token fires), waiters cancelled.
    void Dispose() {
        if (m_disposed) return;
        m_disposed = true;
        if (m_operation) m_operation->Dispose();
        if (m_lifetime) m_lifetime->request_stop();
        m_lifetime.reset();
        m_solver.reset();
        auto waiters = std::exchange(m_waiters, {});
        for (auto& waiter : waiters) waiter.TrySetCanceled();
    }

private:
    // The build step of the operation: clears the stored failure, notes which request it serves and
    // runs the build function with the operation's token.
    QCoro::Task<SolverPtr> BuildStepAsync(BuildFunction build, std::stop_token token) {
        m_lastFailure = nullptr;
        m_lastFailureIsTransient = false;
        m_buildGeneration = m_requestCount;
        try {
            auto run = build(token);
            co_return co_await std::move(run);
        } catch (const OperationCanceledException&) {
            if (token.stop_requested()) throw;
        }
        throw SolverBuildAbandonedException();
    }

    void ApplySolver(SolverPtr solver) {
        if (m_lifetime) m_lifetime->request_stop();
        m_lifetime.emplace();
        m_solver = std::move(solver);
        auto waiters = std::exchange(m_waiters, {});
        for (auto& waiter : waiters) waiter.TrySetResult(m_solver);
        RaiseSolverChanged();
    }

    void ReportFailure(std::exception_ptr error) {
        if (m_requestCount == m_buildGeneration) {
            m_lastFailure = error;
            m_lastFailureIsTransient = IsTransient(error);
            auto waiters = std::exchange(m_waiters, {});
            for (auto& waiter : waiters) waiter.TrySetException(error);
        }
        if (m_reporter) m_reporter(error);
    }

    bool IsTransient(const std::exception_ptr& error) const {
        try {
            std::rethrow_exception(error);
        } catch (const SolverBuildAbandonedException&) {
            return true;
        } catch (...) {
        }
        try {
            return m_isTransient && m_isTransient(error);
        } catch (...) {
            return false;
        }
    }

    BuildFunction m_build;
    FailureReporter m_reporter;
    TransientFailureTest m_isTransient;
    SolverPtr m_solver;
    std::optional<std::stop_source> m_lifetime;
    std::vector<TaskCompletionSource<SolverPtr>> m_waiters;
    std::exception_ptr m_lastFailure;
    bool m_lastFailureIsTransient = false;
    std::int32_t m_requestCount = 0;
    std::int32_t m_buildGeneration = 0;
    bool m_disposed = false;
    // Last: destroyed first, so its handlers never see the members above gone.
    std::unique_ptr<CoalescingOperation<SolverPtr>> m_operation;
};

} // namespace Lumo::Controls::Charts::ViewModels
