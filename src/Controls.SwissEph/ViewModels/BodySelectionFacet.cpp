/*
 * Keeps a row collection and the owner's body list in step. A change in the rows reaches the
 * subscribed handler, which drops the set-aside numbers, rewrites the owner's list, refreshes the
 * three commands and calls the owner back. Populate replaces the rows with that handler detached
 * and then runs the same update once. Before Activate, Populate fills the rows and does nothing
 * more.
 */
#include "Controls.SwissEph/ViewModels/BodySelectionFacet.h"

#include "Common/Exceptions.h"

namespace Lumo::Controls::SwissEph::ViewModels {

using CollectionManagers::SelectableBodiesManager;
using CommandManagers::SelectableItemsCommandManager;

// The body list is held by reference, so the owner must keep it alive as long as the facet.
BodySelectionFacet::BodySelectionFacet(std::function<bool()> isLocked,
                                       std::shared_ptr<Contracts::Interfaces::IPresetManager<Preset>> presetManager,
                                       std::int32_t categoryId, std::vector<SwissEphemeris::Body>& modelList,
                                       std::shared_ptr<Contracts::Interfaces::INameEntryDialogService> nameEntryDialogService,
                                       std::function<void()> changed)
    : m_presetManager(std::move(presetManager)), m_categoryId(categoryId), m_modelList(modelList),
      m_changed(std::move(changed)),
      m_selectCmd(&SelectableItemsCommandManager::ExecuteSelectItemsCmd, &SelectableItemsCommandManager::CanExecuteSelectItemsCmd),
      m_deselectCmd(&SelectableItemsCommandManager::ExecuteDeselectItemsCmd,
                    &SelectableItemsCommandManager::CanExecuteDeselectItemsCmd),
      m_clearAllCmd(&SelectableItemsCommandManager::ExecuteClearAllItemsCmd,
                    &SelectableItemsCommandManager::CanExecuteClearAllItemsCmd) {
    // Tests the member, because the parameter has already been moved from.
    if (!m_presetManager) throw ArgumentNullException("Value cannot be null.", "presetManager");
    m_presetCommandManager = std::make_unique<CommandManagers::SelectableBodiesPresetCommandManager>(
        m_presetManager, std::move(nameEntryDialogService), std::move(isLocked), m_items, m_categoryId);
    m_presetCommands = std::make_unique<AppServices::Core::PresetCommandSet<Preset>>(*m_presetCommandManager);
    // The handler captures this while the manager is shared and may live longer, so the
    // subscription must end with the facet.
    m_presetsSubscription = m_presetManager->Presets().CollectionChanged.Subscribe(
        [this](const auto&) { PropertyChanged().Raise("Presets"); });
}

BodySelectionFacet::~BodySelectionFacet() {
    Unsubscribe();
    if (m_presetsSubscription) m_presetManager->Presets().CollectionChanged.Unsubscribe(*m_presetsSubscription);
}

std::vector<std::shared_ptr<BodySelectionFacet::Preset>> BodySelectionFacet::Presets() const {
    std::vector<std::shared_ptr<Preset>> presets;
    // Null entries are skipped, and the manager's order is kept.
    for (const auto& preset : m_presetManager->Presets())
        if (preset && preset->CategoryId() == m_categoryId) presets.push_back(preset);
    return presets;
}

void BodySelectionFacet::Populate(const std::vector<SwissEphemeris::Body>& bodies) {
    if (!m_active) {
        m_rowsManager.PopulateSelectableBodies(m_items, bodies);
        return;
    }
    // A rebuild is not the user's edit: it must neither end the set-aside memory nor run the
    // owner's reaction once per row.
    Unsubscribe();
    try {
        // The selected numbers must be read before the rebuild, which replaces the rows they come
        // from.
        std::set<std::int32_t> earlier;
        for (const auto& row : m_items)
            if (row && row->IsSelected()) earlier.insert(row->Body().Nbr);
        m_rowsManager.PopulateSelectableBodies(m_items, bodies);
        RestoreSetAsideBodies(earlier);
    } catch (...) {
        // Reattached on failure too, so that later edits still reach the owner's list; the owner
        // is not called for the failed rebuild.
        Subscribe();
        throw;
    }
    Subscribe();
    // Called directly and not through the handler, which would clear the set-aside numbers just
    // worked out.
    OnItemsChanged();
}

// Attaches the handler without running an update, so rows filled earlier are not written to the
// owner's list here.
void BodySelectionFacet::Activate() {
    Subscribe();
    m_active = true;
}

void BodySelectionFacet::Dispose() {
    // Must come before Clear: with the handler attached, emptying the rows would rewrite the
    // owner's list from no rows.
    Unsubscribe();
    m_active = false;
    if (m_presetsSubscription) m_presetManager->Presets().CollectionChanged.Unsubscribe(*m_presetsSubscription);
    // An empty token keeps the destructor, or a second Dispose, from unsubscribing again.
    m_presetsSubscription.reset();
    m_items.Clear();
    m_setAside.clear();
}

void BodySelectionFacet::Subscribe() {
    // A second handler would run the owner's reaction twice for one edit.
    if (m_itemsSubscription) return;
    m_itemsSubscription = m_items.CollectionChanged.Subscribe([this](const auto&) {
        // Any edit of the selection ends the memory of set-aside bodies.
        m_setAside.clear();
        OnItemsChanged();
    });
}

void BodySelectionFacet::Unsubscribe() {
    if (m_itemsSubscription) m_items.CollectionChanged.Unsubscribe(*m_itemsSubscription);
    m_itemsSubscription.reset();
}

// Reselects remembered bodies that are offered again, then remembers the ones now missing.
// Example: 4 and 15 were selected and the new rows hold only 4, so 15 is set aside; when a later
// list holds 15, its row is selected and the number leaves the set.
void BodySelectionFacet::RestoreSetAsideBodies(const std::set<std::int32_t>& earlierSelection) {
    std::set<std::int32_t> present;
    for (const auto& row : m_items) {
        if (!row) continue;
        present.insert(row->Body().Nbr);
        if (m_setAside.contains(row->Body().Nbr) && !row->IsSelected()) row->SetIsSelected(true);
    }
    m_setAside.insert(earlierSelection.begin(), earlierSelection.end());
    // A body with a row needs no memory, as the row itself carries its selection.
    for (std::int32_t nbr : present) m_setAside.erase(nbr);
    // The Sun and the Earth are carried by the rebuild itself.
    m_setAside.erase(SelectableBodiesManager::SunNbr);
    // A selected Sun that became the Earth is in the earlier selection but has no row, so it would
    // otherwise count as missing.
    m_setAside.erase(SelectableBodiesManager::EarthNbr);
}

void BodySelectionFacet::OnItemsChanged() {
    // Written first, so the commands and the owner's callback see the new list.
    m_rowsManager.UpdateSelectedBodies(m_items, m_modelList);
    m_selectCmd.NotifyCanExecuteChanged();
    m_deselectCmd.NotifyCanExecuteChanged();
    m_clearAllCmd.NotifyCanExecuteChanged();
    if (m_changed) m_changed();
}

// Built on the first call and shared by all facets; the getter hands out an address, so a binding
// works on the live rows.
const PropertyDescriptorPtr& BodySelectionFacet::ItemsProperty() {
    static const auto descriptor =
        MakeProperty<BodySelectionFacet>("Items", [](BodySelectionFacet& facet) { return &facet.Items(); });
    return descriptor;
}

const PropertyDescriptorPtr& BodySelectionFacet::SelectCmdProperty() {
    static const auto descriptor =
        MakeProperty<BodySelectionFacet>("SelectCmd", [](BodySelectionFacet& facet) { return &facet.SelectCmd(); });
    return descriptor;
}

const PropertyDescriptorPtr& BodySelectionFacet::DeselectCmdProperty() {
    static const auto descriptor =
        MakeProperty<BodySelectionFacet>("DeselectCmd", [](BodySelectionFacet& facet) { return &facet.DeselectCmd(); });
    return descriptor;
}

const PropertyDescriptorPtr& BodySelectionFacet::ClearAllCmdProperty() {
    static const auto descriptor =
        MakeProperty<BodySelectionFacet>("ClearAllCmd", [](BodySelectionFacet& facet) { return &facet.ClearAllCmd(); });
    return descriptor;
}

// The getter returns a fresh filtered list by value, so a binding must read again after "Presets"
// is raised.
const PropertyDescriptorPtr& BodySelectionFacet::PresetsProperty() {
    static const auto descriptor =
        MakeProperty<BodySelectionFacet>("Presets", [](BodySelectionFacet& facet) { return facet.Presets(); });
    return descriptor;
}

const PropertyDescriptorPtr& BodySelectionFacet::PresetCommandsProperty() {
    static const auto descriptor =
        MakeProperty<BodySelectionFacet>("PresetCommands", [](BodySelectionFacet& facet) { return &facet.PresetCommands(); });
    return descriptor;
}

} // namespace Lumo::Controls::SwissEph::ViewModels
