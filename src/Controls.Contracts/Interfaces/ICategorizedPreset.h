#pragma once
#include "Controls.Contracts/Interfaces/IPreset.h"

#include <cstdint>

namespace Lumo::Controls::Contracts::Interfaces {

// A preset that belongs to a category; the category is the numeric value of the preset type's
// category enumeration.
class ICategorizedPreset : public virtual IPreset {
public:
    virtual std::int32_t CategoryId() const = 0;
};

} // namespace Lumo::Controls::Contracts::Interfaces
