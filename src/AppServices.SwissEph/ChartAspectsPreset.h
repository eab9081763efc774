#pragma once
#include "AppServices.Core/PresetBase.h"
#include "AppServices.SwissEph/AspectListCategory.h"
#include "Controls.Contracts/Interfaces/ICategorizedPreset.h"
#include "Controls.Contracts/Interfaces/INumericPreset.h"

#include <string>
#include <vector>

namespace Lumo::AppServices::SwissEph {

// A saved list of aspect angles (degrees, in the user's order) for one category of charts. The
// values are not checked.
class ChartAspectsPreset : public AppServices::Core::PresetBase,
                           public Controls::Contracts::Interfaces::ICategorizedPreset,
                           public Controls::Contracts::Interfaces::INumericPreset<double> {
public:
    ChartAspectsPreset(std::string name, std::vector<double> items, AspectListCategory category)
        : PresetBase(std::move(name)), m_items(std::move(items)), m_category(category) {}

    std::vector<double>& Items() override { return m_items; }
    const std::vector<double>& Items() const override { return m_items; }

    AspectListCategory Category() const { return m_category; }
    void SetCategory(AspectListCategory category) { SetProperty(m_category, category, "Category"); }

    // The numeric value of Category.
    std::int32_t CategoryId() const override { return static_cast<std::int32_t>(m_category); }

private:
    std::vector<double> m_items;
    AspectListCategory m_category;
};

} // namespace Lumo::AppServices::SwissEph
