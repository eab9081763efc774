#pragma once
// What the preset commands of a body list capture (the selected body numbers, sorted) and apply
// (exactly the preset's bodies, with the Sun and the Earth standing in for each other).
#include "AppServices.Core/PresetCommandManagerBase.h"
#include "AppServices.SwissEph/SelectableBodiesPreset.h"
#include "Controls.SwissEph/ViewModels/SelectableBody.h"
#include "PresentationServices/Collections/ObservantCollection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lumo::Controls::SwissEph::CommandManagers {

class SelectableBodiesPresetCommandManager final
    : public AppServices::Core::PresetCommandManagerBase<AppServices::SwissEph::SelectableBodiesPreset> {
public:
    using Preset = AppServices::SwissEph::SelectableBodiesPreset;
    using Rows = PresentationServices::Collections::ObservantCollection<ViewModels::SelectableBody>;

    SelectableBodiesPresetCommandManager(std::shared_ptr<Contracts::Interfaces::IPresetManager<Preset>> presetManager,
                                         std::shared_ptr<Contracts::Interfaces::INameEntryDialogService> nameEntryDialogService,
                                         std::function<bool()> isLocked, Rows& items, std::int32_t categoryId);

    // The numbers of the selected rows, ascending.
    std::vector<std::int32_t> CollectSelectedBodyNumbers() const;

protected:
    bool IsLocked() const override;
    std::optional<std::int32_t> DefaultCategoryId() const override { return m_categoryId; }
    PresetPtr CapturePreset(const std::string& name) override;
    PresetPtr CaptureReplacementPreset(const PresetPtr& existing) override;
    void ApplyPreset(const PresetPtr& preset) override;

private:
    std::function<bool()> m_isLocked;
    Rows& m_items;
    std::int32_t m_categoryId;
};

} // namespace Lumo::Controls::SwissEph::CommandManagers
