/*
 * Derives the group's automation id once, at construction, so it stays fixed while the row is
 * folded and unfolded; only space characters are dropped.
 */
#include "Controls.SwissEph/ViewModels/SelectableBodyGroup.h"

#include <string>
#include <utility>

namespace Lumo::Controls::SwissEph::ViewModels {

using SwissEphemeris::BodyType;

SelectableBodyGroup::SelectableBodyGroup(BodyType groupType, std::string name, bool isExpanded)
    : m_groupType(groupType), m_name(std::move(name)), m_isExpanded(isExpanded) {
    m_automationId = m_name;
    std::erase(m_automationId, ' ');
    m_automationId += "BodyGroup";
}

} // namespace Lumo::Controls::SwissEph::ViewModels
