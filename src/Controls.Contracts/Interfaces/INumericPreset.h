#pragma once
#include <vector>

namespace Lumo::Controls::Contracts::Interfaces {

// A preset holding a list of numbers (the aspect-list presets hold angles in degrees).
template <class T>
class INumericPreset {
public:
    virtual ~INumericPreset() = default;
    // The preset's own, mutable list.
    virtual std::vector<T>& Items() = 0;
    virtual const std::vector<T>& Items() const = 0;
};

} // namespace Lumo::Controls::Contracts::Interfaces
