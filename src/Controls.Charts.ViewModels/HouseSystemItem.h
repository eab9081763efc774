#pragma once
// One choice of the house-system drop-downs (chart settings panels and the chart settings editor):
// a house system, or "None" for a chart without houses.
#include "Library/INamedItem.h"
#include "SwissEphemeris/HouseSystem.h"

#include <optional>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

class HouseSystemItem final : public Library::Interfaces::INamedItem {
public:
    HouseSystemItem(std::string name, std::optional<SwissEphemeris::HouseSystem> houseSystem)
        : m_name(std::move(name)), m_houseSystem(houseSystem) {}

    std::string Name() const override { return m_name; }
    const std::optional<SwissEphemeris::HouseSystem>& HouseSystem() const noexcept { return m_houseSystem; }

    // Both absent, or both present and equal.
    bool Matches(const std::optional<SwissEphemeris::HouseSystem>& houseSystem) const noexcept {
        return m_houseSystem == houseSystem;
    }

    // A new list: "None" first, then one item per house system ordered by display name (ordinal).
    static std::vector<HouseSystemItem> GetItems();

    // Same name and house system (the interface it implements holds nothing to compare).
    friend bool operator==(const HouseSystemItem& a, const HouseSystemItem& b) noexcept {
        return a.m_name == b.m_name && a.m_houseSystem == b.m_houseSystem;
    }

private:
    std::string m_name;
    std::optional<SwissEphemeris::HouseSystem> m_houseSystem;
};

} // namespace Lumo::Controls::Charts::ViewModels
