#pragma once

namespace Lumo::Controls::Contracts::Interfaces {

// A row of a selection list (bodies, metrics) that the user can tick.
class ISelectableItem {
public:
    virtual ~ISelectableItem() = default;
    virtual bool IsSelected() const = 0;
    virtual void SetIsSelected(bool isSelected) = 0;
};

} // namespace Lumo::Controls::Contracts::Interfaces
