#pragma once
// The aspect a transiting chart asks the wheel to highlight after an aspect jump. A new object is made
// for every request and the wheel compares by object, so highlighting the same aspect twice in a row
// highlights it again.
#include "ChartEngine/AspectHit.h"

#include <memory>

namespace Lumo::Controls::Charts {

class ChartAspectHighlight {
public:
    explicit ChartAspectHighlight(ChartEngine::AspectHit hit) : m_hit(std::move(hit)) {}
    const ChartEngine::AspectHit& Hit() const noexcept { return m_hit; }

private:
    ChartEngine::AspectHit m_hit;
};

using ChartAspectHighlightPtr = std::shared_ptr<const ChartAspectHighlight>;

} // namespace Lumo::Controls::Charts
