#pragma once
#include "Common/Command.h"
#include "Controls.Contracts/Interfaces/IPreset.h"

#include <memory>

namespace Lumo::Controls::Contracts::Interfaces {

// The commands a preset menu binds. The commands that act on one preset take the preset that the
// menu item stands for.
class IPresetCommands {
public:
    using PresetCommand = ICommand<std::shared_ptr<IPreset>>;

    virtual ~IPresetCommands() = default;
    virtual ICommand<>& NewCmd() = 0;
    virtual ICommand<>& ClearDefaultCmd() = 0;
    virtual PresetCommand& ApplyCmd() = 0;
    virtual PresetCommand& SetDefaultCmd() = 0;
    virtual PresetCommand& RenameCmd() = 0;
    virtual PresetCommand& ReplaceCmd() = 0;
    virtual PresetCommand& DeleteCmd() = 0;
};

} // namespace Lumo::Controls::Contracts::Interfaces
