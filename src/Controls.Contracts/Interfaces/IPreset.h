#pragma once
#include <string>

namespace Lumo::Controls::Contracts::Interfaces {

// A named, saved set of values that the user applies with one click.
class IPreset {
public:
    virtual ~IPreset() = default;
    virtual const std::string& Name() const = 0;
    virtual void SetName(std::string name) = 0;
    virtual bool IsDefault() const = 0;
    virtual void SetIsDefault(bool isDefault) = 0;
};

} // namespace Lumo::Controls::Contracts::Interfaces
