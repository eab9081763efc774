#pragma once
#include <qcoro/qcorotask.h>

#include <memory>

namespace Lumo::AppServices::Core::Interfaces {

// The behaviour behind a preset menu: for each action, whether it is available and what it does.
// The methods that take a preset take the one the menu item stands for (possibly null).
template <class TPreset>
class IPresetCommandSource {
public:
    using PresetPtr = std::shared_ptr<TPreset>;

    virtual ~IPresetCommandSource() = default;
    virtual bool CanExecuteNewPresetCmd() = 0;
    virtual QCoro::Task<void> ExecuteNewPresetCmd() = 0;
    virtual bool CanExecuteClearDefaultPresetCmd() = 0;
    virtual QCoro::Task<void> ExecuteClearDefaultPresetCmd() = 0;
    virtual bool CanExecuteApplyPresetCmd(const PresetPtr& preset) = 0;
    virtual void ExecuteApplyPresetCmd(const PresetPtr& preset) = 0;
    virtual bool CanExecuteSetDefaultPresetCmd(const PresetPtr& preset) = 0;
    virtual QCoro::Task<void> ExecuteSetDefaultPresetCmd(PresetPtr preset) = 0;
    virtual bool CanExecuteRenamePresetCmd(const PresetPtr& preset) = 0;
    virtual QCoro::Task<void> ExecuteRenamePresetCmd(PresetPtr preset) = 0;
    virtual bool CanExecuteReplacePresetCmd(const PresetPtr& preset) = 0;
    virtual QCoro::Task<void> ExecuteReplacePresetCmd(PresetPtr preset) = 0;
    virtual bool CanExecuteDeletePresetCmd(const PresetPtr& preset) = 0;
    virtual QCoro::Task<void> ExecuteDeletePresetCmd(PresetPtr preset) = 0;
};

} // namespace Lumo::AppServices::Core::Interfaces
