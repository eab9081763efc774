/*
 * Turns a body type into its fixed heading and builds a list group from that heading plus a
 * starting expansion state, with nothing stored between calls.
 */
#include "Controls.SwissEph/ViewModels/BodyGroupCatalog.h"

#include "Common/Exceptions.h"


namespace Lumo::Controls::SwissEph::ViewModels {

using SwissEphemeris::BodyType;

std::string BodyGroupCatalog::DisplayName(BodyType groupType) {
    switch (groupType) {
    case BodyType::Undefined: return "Other";
    case BodyType::DiurnalAngle: return "Diurnal Angles";
    case BodyType::Planet: return "Planets";
    case BodyType::LunarAxis: return "Lunar Axis";
    case BodyType::Barycenter: return "Barycenters";
    case BodyType::Asteroid: return "Asteroids";
    case BodyType::Centaur: return "Centaurs";
    case BodyType::Uranian: return "Uranians";
    case BodyType::MeanLunarAxis: return "Mean Lunar Axis";
    }
    // Reached when no case matched, since the switch has no default; the message then carries the
    // raw number.
    const auto value = std::to_string(static_cast<std::int32_t>(groupType));
    throw ArgumentOutOfRangeException("BodyType." + value + " has no group header in BodyGroupCatalog.", "groupType",
                                      {value});
}

std::shared_ptr<SelectableBodyGroup> BodyGroupCatalog::CreateGroup(BodyType groupType, bool groupHasSelection,
                                                                   bool listHasSelection) {
    // Planet gets no favour once something is selected: (Planet, false, true) gives false, while
    // (Planet, false, false) gives true.
    const bool expanded = listHasSelection ? groupHasSelection : groupType == BodyType::Planet;
    // An unlisted type throws in DisplayName, so no group is made.
    return std::make_shared<SelectableBodyGroup>(groupType, DisplayName(groupType), expanded);
}

} // namespace Lumo::Controls::SwissEph::ViewModels
