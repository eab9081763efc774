#pragma once
// The behaviour of a preset menu over a preset manager and the name-entry dialog. A subclass
// supplies what only its panel knows: how to capture the current selection as a preset, how to
// apply one, whether the panel is locked and which category it stands for. Confirmations, name
// conflicts and saves are the manager's.
#include "AppServices.Core/Interfaces/IPresetCommandSource.h"
#include "Common/Exceptions.h"
#include "Controls.Contracts/Interfaces/INameEntryDialogService.h"
#include "Controls.Contracts/Interfaces/IPresetManager.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Lumo::AppServices::Core {

template <class TPreset>
    requires std::derived_from<TPreset, Controls::Contracts::Interfaces::IPreset>
class PresetCommandManagerBase : public Interfaces::IPresetCommandSource<TPreset> {
public:
    using PresetPtr = std::shared_ptr<TPreset>;

    bool CanExecuteNewPresetCmd() override { return !IsLocked(); }
    bool CanExecuteClearDefaultPresetCmd() override { return !IsLocked(); }
    bool CanExecuteApplyPresetCmd(const PresetPtr&) override { return !IsLocked(); }
    bool CanExecuteSetDefaultPresetCmd(const PresetPtr&) override { return !IsLocked(); }
    bool CanExecuteRenamePresetCmd(const PresetPtr&) override { return !IsLocked(); }
    bool CanExecuteReplacePresetCmd(const PresetPtr&) override { return !IsLocked(); }
    bool CanExecuteDeletePresetCmd(const PresetPtr&) override { return !IsLocked(); }

    QCoro::Task<void> ExecuteNewPresetCmd() override {
        auto dialog = m_nameEntryDialogService->ShowNameEntryDialogAsync();
        auto name = co_await dialog;
        if (IsCancelled(name)) co_return;
        auto preset = CapturePreset(*name);
        if (!preset) co_return;
        auto add = m_presetManager->AddPresetAsync(std::move(preset));
        co_await add;
    }

    QCoro::Task<void> ExecuteClearDefaultPresetCmd() override {
        if (auto category = DefaultCategoryId()) return m_presetManager->ClearDefaultPreset(*category);
        return m_presetManager->ClearDefaultPreset();
    }

    void ExecuteApplyPresetCmd(const PresetPtr& preset) override {
        if (preset) ApplyPreset(preset);
    }

    QCoro::Task<void> ExecuteSetDefaultPresetCmd(PresetPtr preset) override {
        if (!preset) co_return;
        auto setDefault = m_presetManager->SetDefaultPreset(std::move(preset));
        co_await setDefault;
    }

    QCoro::Task<void> ExecuteRenamePresetCmd(PresetPtr preset) override {
        if (!preset) co_return;
        auto dialog = m_nameEntryDialogService->ShowNameEntryDialogAsync(preset->Name());
        auto name = co_await dialog;
        if (IsCancelled(name)) co_return;
        auto rename = m_presetManager->RenamePreset(*name, std::move(preset));
        co_await rename;
    }

    QCoro::Task<void> ExecuteReplacePresetCmd(PresetPtr preset) override {
        if (!preset) co_return;
        auto replacement = CaptureReplacementPreset(preset);
        if (!replacement) co_return;
        auto replace = m_presetManager->ReplacePreset(std::move(replacement));
        co_await replace;
    }

    QCoro::Task<void> ExecuteDeletePresetCmd(PresetPtr preset) override {
        if (!preset) co_return;
        auto remove = m_presetManager->DeletePresetAsync(std::move(preset));
        co_await remove;
    }

protected:
    PresetCommandManagerBase(std::shared_ptr<Controls::Contracts::Interfaces::IPresetManager<TPreset>> presetManager,
                             std::shared_ptr<Controls::Contracts::Interfaces::INameEntryDialogService> nameEntryDialogService)
        : m_presetManager(std::move(presetManager)), m_nameEntryDialogService(std::move(nameEntryDialogService)) {
        if (!m_presetManager) throw ArgumentNullException("Value cannot be null.", "presetManager");
        if (!m_nameEntryDialogService) throw ArgumentNullException("Value cannot be null.", "nameEntryDialogService");
    }

    // While true, every action is unavailable.
    virtual bool IsLocked() const = 0;
    // The category the panel stands for; none when its presets have no category.
    virtual std::optional<std::int32_t> DefaultCategoryId() const = 0;
    // A new preset with that name holding the panel's current selection, or null.
    virtual PresetPtr CapturePreset(const std::string& name) = 0;
    // The preset that is to replace `existing`, or null.
    virtual PresetPtr CaptureReplacementPreset(const PresetPtr& existing) { return CapturePreset(existing->Name()); }
    // Puts the preset's values into the panel.
    virtual void ApplyPreset(const PresetPtr& preset) = 0;

    Controls::Contracts::Interfaces::IPresetManager<TPreset>& PresetManager() { return *m_presetManager; }

private:
    // The dialog trims what the user typed; a name of white space alone is no name either.
    static bool IsCancelled(const std::optional<std::string>& name) {
        return !name || QString::fromStdString(*name).trimmed().isEmpty();
    }

    std::shared_ptr<Controls::Contracts::Interfaces::IPresetManager<TPreset>> m_presetManager;
    std::shared_ptr<Controls::Contracts::Interfaces::INameEntryDialogService> m_nameEntryDialogService;
};

} // namespace Lumo::AppServices::Core
