#pragma once
// The bindable preset commands over a command source. The asynchronous commands are unavailable
// while their own run is in progress, so a second click does nothing until the first completes.
#include "AppServices.Core/Interfaces/IPresetCommandSource.h"
#include "Common/Command.h"
#include "Common/Logging.h"
#include "Controls.Contracts/Interfaces/IPresetCommands.h"

#include <memory>

namespace Lumo::AppServices::Core {

template <class TPreset>
class PresetCommandSet final : public Controls::Contracts::Interfaces::IPresetCommands {
public:
    using Source = Interfaces::IPresetCommandSource<TPreset>;
    using PresetParameter = std::shared_ptr<Controls::Contracts::Interfaces::IPreset>;

    // `source` must outlive the command set (the facet that builds the set owns both).
    explicit PresetCommandSet(Source& source, std::shared_ptr<Logging::ILogger> logger = nullptr)
        : m_new([&source](std::monostate) { return source.ExecuteNewPresetCmd(); },
                [&source](const std::monostate&) { return source.CanExecuteNewPresetCmd(); }, logger),
          m_clearDefault([&source](std::monostate) { return source.ExecuteClearDefaultPresetCmd(); },
                         [&source](const std::monostate&) { return source.CanExecuteClearDefaultPresetCmd(); }, logger),
          m_apply([&source](const PresetParameter& p) { source.ExecuteApplyPresetCmd(Cast(p)); },
                  [&source](const PresetParameter& p) { return source.CanExecuteApplyPresetCmd(Cast(p)); }, logger),
          m_setDefault([&source](PresetParameter p) { return source.ExecuteSetDefaultPresetCmd(Cast(p)); },
                       [&source](const PresetParameter& p) { return source.CanExecuteSetDefaultPresetCmd(Cast(p)); }, logger),
          m_rename([&source](PresetParameter p) { return source.ExecuteRenamePresetCmd(Cast(p)); },
                   [&source](const PresetParameter& p) { return source.CanExecuteRenamePresetCmd(Cast(p)); }, logger),
          m_replace([&source](PresetParameter p) { return source.ExecuteReplacePresetCmd(Cast(p)); },
                    [&source](const PresetParameter& p) { return source.CanExecuteReplacePresetCmd(Cast(p)); }, logger),
          m_delete([&source](PresetParameter p) { return source.ExecuteDeletePresetCmd(Cast(p)); },
                   [&source](const PresetParameter& p) { return source.CanExecuteDeletePresetCmd(Cast(p)); }, logger) {}

    ICommand<>& NewCmd() override { return m_new; }
    ICommand<>& ClearDefaultCmd() override { return m_clearDefault; }
    PresetCommand& ApplyCmd() override { return m_apply; }
    PresetCommand& SetDefaultCmd() override { return m_setDefault; }
    PresetCommand& RenameCmd() override { return m_rename; }
    PresetCommand& ReplaceCmd() override { return m_replace; }
    PresetCommand& DeleteCmd() override { return m_delete; }

private:
    // A menu item of another preset kind stands for no preset of this one.
    static std::shared_ptr<TPreset> Cast(const PresetParameter& p) { return std::dynamic_pointer_cast<TPreset>(p); }

    AsyncCommand<> m_new;
    AsyncCommand<> m_clearDefault;
    RelayCommand<PresetParameter> m_apply;
    AsyncCommand<PresetParameter> m_setDefault;
    AsyncCommand<PresetParameter> m_rename;
    AsyncCommand<PresetParameter> m_replace;
    AsyncCommand<PresetParameter> m_delete;
};

} // namespace Lumo::AppServices::Core
