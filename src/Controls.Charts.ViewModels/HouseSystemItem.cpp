/*
 * Builds a fresh list of house-system choices on each call from the enum's name-sorted items.
 */
#include "Controls.Charts.ViewModels/HouseSystemItem.h"

#include "Library/EnumItems.h"

namespace Lumo::Controls::Charts::ViewModels {

std::vector<HouseSystemItem> HouseSystemItem::GetItems() {
    std::vector<HouseSystemItem> items;
    // Added before the loop, so sorting cannot displace it.
    items.emplace_back("None", std::nullopt);
    for (const auto& item : Library::Enums::EnumItems::GetItemsSortedByName<SwissEphemeris::HouseSystem>())
        items.emplace_back(item.Name(), item.Value());
    return items;
}

} // namespace Lumo::Controls::Charts::ViewModels
