#pragma once
// A direction solver host whose solver the test or benchmark sets by hand, for a directions list
// without a chart: Hold ends the lifetime of the solver held before (as a real host does when it
// replaces one), holds the new solver and announces it.
#include "Controls.Charts.ViewModels/DirectionSolverHost.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

namespace TestSupport {

template <class TSolver = Lumo::Controls::Charts::IDirectionSolver>
class HeldSolverHost : public Lumo::Controls::Charts::ViewModels::IDirectionSolverHost {
public:
    std::shared_ptr<TSolver> Solver;
    std::stop_source Lifetime;

    std::optional<Lumo::Controls::Charts::ViewModels::HeldDirectionSolver> Held() const override {
        if (!Solver) return std::nullopt;
        return Lumo::Controls::Charts::ViewModels::HeldDirectionSolver{Solver, Lifetime.get_token()};
    }
    bool IsEnabled() const override { return true; }
    void Hold(std::shared_ptr<TSolver> solver) {
        Lifetime.request_stop();
        Lifetime = std::stop_source();
        Solver = std::move(solver);
        RaiseSolverChanged();
    }
};

} // namespace TestSupport
