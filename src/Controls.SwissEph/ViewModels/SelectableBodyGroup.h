#pragma once
// A heading row of the grouped body list: the bodies of one type, shown or folded away.
#include "Common/ObservableObject.h"
#include "Library/INamedItem.h"
#include "SwissEphemeris/BodyType.h"

#include <string>

namespace Lumo::Controls::SwissEph::ViewModels {

class SelectableBodyGroup final : public ObservableObject, public Library::Interfaces::INamedItem {
public:
    SelectableBodyGroup(SwissEphemeris::BodyType groupType, std::string name, bool isExpanded);

    std::string Name() const override { return m_name; }
    // The name without blanks followed by "BodyGroup": "DiurnalAnglesBodyGroup".
    const std::string& AutomationId() const noexcept { return m_automationId; }
    SwissEphemeris::BodyType GroupType() const noexcept { return m_groupType; }

    bool IsExpanded() const noexcept { return m_isExpanded; }
    void SetIsExpanded(bool isExpanded) { SetProperty(m_isExpanded, isExpanded, "IsExpanded"); }

private:
    SwissEphemeris::BodyType m_groupType;
    std::string m_name;
    std::string m_automationId;
    bool m_isExpanded;
};

} // namespace Lumo::Controls::SwissEph::ViewModels
