#pragma once
// Something the wheel can point at: a body, a sign, a house, a cusp or an aspect line. Two entities are
// equal only when they are of the same kind with equal members, so a house and the cusp of that house
// differ.
#include "Controls.Charts/Entities/AspectEntity.h"
#include "Controls.Charts/Entities/BodyEntity.h"
#include "Controls.Charts/Entities/CuspEntity.h"
#include "Controls.Charts/Entities/HouseEntity.h"
#include "Controls.Charts/Entities/SignEntity.h"

#include <string>
#include <variant>

namespace Lumo::Controls::Charts {

using ChartEntity = std::variant<BodyEntity, SignEntity, HouseEntity, CuspEntity, AspectEntity>;

// The record text form of the entity's kind.
inline std::string ToString(const ChartEntity& entity) {
    return std::visit([](const auto& kind) { return kind.ToString(); }, entity);
}

} // namespace Lumo::Controls::Charts
