#pragma once
// One row of a body list: the body and whether the chart uses it. Rows are matched by body number.
#include "Common/ObservableObject.h"
#include "Controls.Contracts/Interfaces/ISelectableItem.h"
#include "Library/INamedItem.h"
#include "SwissEphemeris/Body.h"

#include <string>
#include <utility>

namespace Lumo::Controls::SwissEph::ViewModels {

class SelectableBody final : public ObservableObject,
                             public Library::Interfaces::INamedItem,
                             public Contracts::Interfaces::ISelectableItem {
public:
    explicit SelectableBody(SwissEphemeris::Body body) : m_body(std::move(body)) {}

    std::string Name() const override { return m_body.Name; }
    const SwissEphemeris::Body& Body() const noexcept { return m_body; }

    bool IsSelected() const override { return m_isSelected; }
    // Notifies "IsSelected" (changing and changed) only when the value differs.
    void SetIsSelected(bool isSelected) override { SetProperty(m_isSelected, isSelected, "IsSelected"); }

private:
    SwissEphemeris::Body m_body;
    bool m_isSelected = false;
};

} // namespace Lumo::Controls::SwissEph::ViewModels
