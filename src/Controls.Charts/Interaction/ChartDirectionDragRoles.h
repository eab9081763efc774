#pragma once
// Which bodies of a directed chart may be dragged, which may be dropped on, and in which group of
// points the significators stand. The view model rebuilds the record when its lists change; the sets
// compare by identity, so a rebuilt record is a new one even with equal contents.
#include "ChartEngine/ChartPointGroup.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace Lumo::Controls::Charts::Interaction {

using BodyNbrSet = std::shared_ptr<const std::set<std::int32_t>>;

struct ChartDirectionDragRoles {
    BodyNbrSet PromissorNbrs;
    BodyNbrSet SignificatorNbrs;
    ChartEngine::ChartPointGroup TargetGroup = ChartEngine::ChartPointGroup::Primary;

    bool IsPromissor(std::int32_t nbr) const { return PromissorNbrs && PromissorNbrs->contains(nbr); }
    bool IsSignificator(std::int32_t nbr) const { return SignificatorNbrs && SignificatorNbrs->contains(nbr); }

    std::string ToString() const;
    friend bool operator==(const ChartDirectionDragRoles&, const ChartDirectionDragRoles&) = default;
};

inline BodyNbrSet MakeBodyNbrSet(std::set<std::int32_t> nbrs) {
    return std::make_shared<const std::set<std::int32_t>>(std::move(nbrs));
}

} // namespace Lumo::Controls::Charts::Interaction
