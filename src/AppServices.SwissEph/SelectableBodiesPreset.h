#pragma once
#include "AppServices.Core/PresetBase.h"
#include "AppServices.SwissEph/BodyListCategory.h"
#include "Controls.Contracts/Interfaces/ICategorizedPreset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo::AppServices::SwissEph {

// A saved list of bodies, by body number (0 the Sun, 1 the Moon, 1000 the Ascendant, ...), for one
// body list of a chart kind. The values are not checked.
class SelectableBodiesPreset : public AppServices::Core::PresetBase,
                               public Controls::Contracts::Interfaces::ICategorizedPreset {
public:
    SelectableBodiesPreset(std::string name, std::vector<std::int32_t> bodyNumbers, BodyListCategory category)
        : PresetBase(std::move(name)), m_bodyNumbers(std::move(bodyNumbers)), m_category(category) {}

    std::vector<std::int32_t>& BodyNumbers() { return m_bodyNumbers; }
    const std::vector<std::int32_t>& BodyNumbers() const { return m_bodyNumbers; }

    BodyListCategory Category() const { return m_category; }
    void SetCategory(BodyListCategory category) { SetProperty(m_category, category, "Category"); }

    // The numeric value of Category.
    std::int32_t CategoryId() const override { return static_cast<std::int32_t>(m_category); }

private:
    std::vector<std::int32_t> m_bodyNumbers;
    BodyListCategory m_category;
};

} // namespace Lumo::AppServices::SwissEph
