#pragma once
// The view-model side of one body list of a chart: the bodies the chart's frame offers as rows, the
// owner's list of chosen bodies kept equal to the selected rows, the Select, Deselect and Clear All
// commands, and the body-list presets of one category with their commands.
//
// When the offered bodies change, the selection is kept by body number, a selected Sun becomes the
// Earth and back, and selected bodies the new list lacks are set aside: they come back selected
// when a later list offers them again, as long as the user edits nothing in between.
//
// Calling order: construct over the chart's list; Populate(offered); AssignBodySelections(list,
// Items) through a SelectableBodiesManager; Activate; on every change of the offered bodies
// Populate and AssignBodySelections again; Dispose when the chart closes.
#include "AppServices.Core/PresetCommandSet.h"
#include "AppServices.SwissEph/SelectableBodiesPreset.h"
#include "Common/Command.h"
#include "Common/ObservableObject.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.Contracts/Interfaces/INameEntryDialogService.h"
#include "Controls.Contracts/Interfaces/IPresetManager.h"
#include "Controls.SwissEph/CollectionManagers/SelectableBodiesManager.h"
#include "Controls.SwissEph/CommandManagers/SelectableBodiesPresetCommandManager.h"
#include "Controls.SwissEph/CommandManagers/SelectableItemsCommandManager.h"
#include "Controls.SwissEph/ViewModels/SelectableBody.h"
#include "PresentationServices/Collections/ObservantCollection.h"
#include "SwissEphemeris/Body.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace Lumo::Controls::SwissEph::ViewModels {

class BodySelectionFacet : public ObservableObject {
public:
    using Preset = AppServices::SwissEph::SelectableBodiesPreset;
    using Rows = PresentationServices::Collections::ObservantCollection<SelectableBody>;
    using RowList = CommandManagers::SelectableItemsCommandManager::RowList;

    BodySelectionFacet(std::function<bool()> isLocked, std::shared_ptr<Contracts::Interfaces::IPresetManager<Preset>> presetManager,
                       std::int32_t categoryId, std::vector<SwissEphemeris::Body>& modelList,
                       std::shared_ptr<Contracts::Interfaces::INameEntryDialogService> nameEntryDialogService,
                       std::function<void()> changed);
    ~BodySelectionFacet() override;

    Rows& Items() noexcept { return m_items; }
    ICommand<RowList>& SelectCmd() noexcept { return m_selectCmd; }
    ICommand<RowList>& DeselectCmd() noexcept { return m_deselectCmd; }
    ICommand<RowList>& ClearAllCmd() noexcept { return m_clearAllCmd; }
    Contracts::Interfaces::IPresetCommands& PresetCommands() noexcept { return *m_presetCommands; }

    // The presets of this list's category, in the manager's order; read afresh each time. Every
    // change of the manager's list raises "Presets".
    std::vector<std::shared_ptr<Preset>> Presets() const;

    // Rebuilds the rows from the bodies the chart's frame now offers.
    void Populate(const std::vector<SwissEphemeris::Body>& bodies);
    void Activate();
    // Ends both subscriptions, empties the rows and forgets the set-aside bodies; the chart's list
    // keeps its bodies.
    virtual void Dispose();

    // Binding descriptors of the settings panels
    // All read-only. Items as a pointer to the rows, the commands as pointers to ICommand<RowList>,
    // PresetCommands as a pointer to IPresetCommands, Presets as the list read now.
    static const PropertyDescriptorPtr& ItemsProperty();
    static const PropertyDescriptorPtr& SelectCmdProperty();
    static const PropertyDescriptorPtr& DeselectCmdProperty();
    static const PropertyDescriptorPtr& ClearAllCmdProperty();
    static const PropertyDescriptorPtr& PresetsProperty();
    static const PropertyDescriptorPtr& PresetCommandsProperty();

private:
    void Subscribe();
    void Unsubscribe();
    void RestoreSetAsideBodies(const std::set<std::int32_t>& earlierSelection);
    void OnItemsChanged();

    CollectionManagers::SelectableBodiesManager m_rowsManager;
    std::shared_ptr<Contracts::Interfaces::IPresetManager<Preset>> m_presetManager;
    std::int32_t m_categoryId;
    std::vector<SwissEphemeris::Body>& m_modelList;
    std::function<void()> m_changed;
    Rows m_items;
    std::set<std::int32_t> m_setAside;
    bool m_active = false;
    RelayCommand<RowList> m_selectCmd;
    RelayCommand<RowList> m_deselectCmd;
    RelayCommand<RowList> m_clearAllCmd;
    std::unique_ptr<CommandManagers::SelectableBodiesPresetCommandManager> m_presetCommandManager;
    std::unique_ptr<AppServices::Core::PresetCommandSet<Preset>> m_presetCommands;
    std::optional<Event<ListChange<std::shared_ptr<SelectableBody>>>::Token> m_itemsSubscription;
    std::optional<Event<ListChange<std::shared_ptr<Preset>>>::Token> m_presetsSubscription;
};

} // namespace Lumo::Controls::SwissEph::ViewModels
