/*
 * Links an observable collection of numbers to a plain vector that belongs to the owner. After
 * Activate, a change in the collection runs ItemsCollectionChanged, which has SyncModel rewrite
 * the vector and then calls the owner back. The add, delete and preset commands are all built over
 * the same collection, so what they change there takes the same path. The item kind picks the
 * command manager and decides whether numbers are normalised. A second subscription, live from
 * construction, reports changes in the preset list.
 */
#pragma once
// The view-model side of an editable list of numbers (a chart's aspect angles): the numbers a grid
// shows, the add and delete commands, the presets of one category with their commands, all kept in
// step with the owner's plain list of numbers.
//
// Calling order: construct; fill Items (NumericItemsManager::PopulateNumericItems over the model
// list); Activate; Dispose when the owner goes away. Filling before Activate reaches neither the
// model list nor the owner.
#include "AppServices.Core/PresetCommandSet.h"
#include "Common/Command.h"
#include "Common/Exceptions.h"
#include "Common/ObservableObject.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.Contracts/Interfaces/ICategorizedPreset.h"
#include "Controls.Contracts/Interfaces/INameEntryDialogService.h"
#include "Controls.Contracts/Interfaces/IPresetManager.h"
#include "Controls.SwissEph/CommandManagers/DoubleItemsPresetCommandManager.h"
#include "Controls.SwissEph/CommandManagers/NumericItemsCommandManagerBase.h"
#include "Controls.SwissEph/ViewModels/NumericItemKind.h"
#include "PresentationServices/CollectionManagers/NumericItemsManager.h"
#include "PresentationServices/Collections/ObservantCollection.h"
#include "PresentationServices/ViewModels/ObservableDouble.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lumo::Controls::SwissEph::ViewModels {

// TPreset is the preset type; its presets need the category interface only when a category is
// given. The facet's handlers and commands capture this, so it must stay at one address while they
// are in use.
template <class TPreset>
class NumericItemsFacet : public ObservableObject {
public:
    using Element = std::shared_ptr<PresentationServices::ViewModels::ObservableDouble>;
    using ItemCollection = PresentationServices::Collections::ObservantCollection<PresentationServices::ViewModels::ObservableDouble>;
    using ElementList = CommandManagers::NumericItemsCommandManagerBase::ElementList;
    using PresetPtr = std::shared_ptr<TPreset>;
    using PresetFactory = typename CommandManagers::DoubleItemsPresetCommandManager<TPreset>::PresetFactory;

    // The number list is held by reference and must outlive the facet. A null preset manager or an
    // unknown kind throws before any subscription is made.
    NumericItemsFacet(std::function<bool()> isLocked, NumericItemKind kind,
                      std::shared_ptr<Contracts::Interfaces::IPresetManager<TPreset>> presetManager,
                      std::vector<double>& modelList,
                      std::shared_ptr<Contracts::Interfaces::INameEntryDialogService> nameEntryDialogService,
                      CommandManagers::ShowInfoMessage showInfo, PresetFactory presetFactory,
                      std::function<void()> changed, std::optional<std::int32_t> categoryId)
        : m_presetManager(std::move(presetManager)), m_modelList(modelList), m_changed(std::move(changed)),
          m_kind(kind), m_categoryId(categoryId) {
        if (!m_presetManager) throw ArgumentNullException("Value cannot be null.", "presetManager");
        // The kind is fixed here for the facet's life: it chooses the command manager now and the
        // way SyncModel writes later.
        switch (kind) {
        case NumericItemKind::ZodiacDegrees:
            // The lock test is copied here, because the preset command manager below still needs
            // it.
            m_commands = std::make_unique<CommandManagers::ZodiacDegreesCommandManager>(isLocked, m_items);
            break;
        case NumericItemKind::Arc:
            m_commands = std::make_unique<CommandManagers::ArcsCommandManager>(isLocked, m_items);
            break;
        default:
            throw ArgumentOutOfRangeException("Unsupported numeric item kind.", "kind",
                                              {std::to_string(static_cast<std::int32_t>(kind))});
        }
        // The command looks up m_commands when it runs, so both the action and its test go to the
        // manager chosen above.
        m_addCmd = std::make_unique<RelayCommand<double>>(
            [this](const double& v) { m_commands->ExecuteAddItemCmd(v); },
            [this](const double& v) { return m_commands->CanExecuteAddItemCmd(v); });
        m_deleteCmd = std::make_unique<RelayCommand<ElementList>>(
            [this](const ElementList& list) { m_commands->ExecuteDeleteItemCmd(list); },
            [this](const ElementList& list) { return m_commands->CanExecuteDeleteItemCmd(list); });
        // Stays empty for arcs, which tells the preset commands that no normalising function was
        // given.
        std::function<double(double)> normalize;
        if (kind == NumericItemKind::ZodiacDegrees) normalize = &PresentationServices::CollectionManagers::NumericItemsManager::Normalize360;
        // Last use of the lock test, the dialog service, the message function and the factory, so
        // they can be moved.
        m_presetCommandManager = std::make_unique<CommandManagers::DoubleItemsPresetCommandManager<TPreset>>(
            m_presetManager, std::move(nameEntryDialogService), std::move(isLocked), m_items, std::move(showInfo),
            std::move(presetFactory), std::move(normalize), categoryId);
        m_presetCommands = std::make_unique<AppServices::Core::PresetCommandSet<TPreset>>(*m_presetCommandManager);
        // Subscribing comes last because a constructor that throws runs no destructor; a failure
        // in an earlier step thus leaves no handler pointing at a dead object.
        m_presetsSubscription = m_presetManager->Presets().CollectionChanged.Subscribe(
            [this](const auto&) { PropertyChanged().Raise("Presets"); });
        m_presetsSubscribed = true;
    }

    // Ends the subscriptions if Dispose was not called; the model list is not touched.
    ~NumericItemsFacet() override { Unsubscribe(); }

    ItemCollection& Items() noexcept { return m_items; }

    const Element& SelectedItem() const noexcept { return m_selectedItem; }
    // The facet shares ownership of the chosen element, so it stays alive here even after it
    // leaves Items.
    void SetSelectedItem(Element item) { SetProperty(m_selectedItem, std::move(item), "SelectedItem"); }

    ICommand<double>& AddCmd() noexcept { return *m_addCmd; }
    ICommand<ElementList>& DeleteCmd() noexcept { return *m_deleteCmd; }
    Contracts::Interfaces::IPresetCommands& PresetCommands() noexcept { return *m_presetCommands; }

    // With no category, every preset; with one, the presets that carry that category, in the
    // manager's order. Evaluated on each read.
    std::vector<PresetPtr> Presets() const {
        std::vector<PresetPtr> presets;
        for (const auto& preset : m_presetManager->Presets()) {
            // Without a category nothing is filtered, and the manager's entries are passed on as
            // they are.
            if (!m_categoryId) {
                presets.push_back(preset);
                continue;
            }
            // A preset without the category interface gives null and is left out, as is a null
            // entry. Example: with category 2 and presets of categories 1, 2 and 2, the last two
            // are returned.
            auto* categorized = dynamic_cast<const Contracts::Interfaces::ICategorizedPreset*>(preset.get());
            if (categorized && categorized->CategoryId() == *m_categoryId) presets.push_back(preset);
        }
        return presets;
    }

    // A repeated call does nothing, so one change never runs the handler twice. No first write
    // happens here: the model list stays as it is until the next change of Items.
    void Activate() {
        if (m_itemsSubscribed) return;
        m_itemsSubscription = m_items.CollectionChanged.Subscribe([this](const auto&) { ItemsCollectionChanged(); });
        m_itemsSubscribed = true;
    }

    // Ends both subscriptions and empties Items; the model list keeps its numbers.
    virtual void Dispose() {
        // Must come before Clear, or the emptied collection would be written to the model list and
        // the owner called.
        Unsubscribe();
        m_items.Clear();
    }

    // Binding descriptors of the settings panels
    // One set per instantiation. SelectedItem is read-write; the others read-only (Items as a pointer
    // to the numbers, the commands and PresetCommands as pointers, Presets as the list read now).
    static const PropertyDescriptorPtr& ItemsProperty() {
        // The static is created on first use, once per preset type, and its getter gives the
        // address of the live collection.
        static const auto descriptor = MakeProperty<NumericItemsFacet>(
            "Items", [](NumericItemsFacet& facet) { return &facet.Items(); });
        return descriptor;
    }
    static const PropertyDescriptorPtr& SelectedItemProperty() {
        // The getter returns a copy of the shared pointer, so the reader shares the element and
        // does not copy the number.
        static const auto descriptor = MakeProperty<NumericItemsFacet>(
            "SelectedItem", [](NumericItemsFacet& facet) { return facet.SelectedItem(); }, &NumericItemsFacet::SetSelectedItem);
        return descriptor;
    }
    static const PropertyDescriptorPtr& AddCmdProperty() {
        static const auto descriptor = MakeProperty<NumericItemsFacet>(
            "AddCmd", [](NumericItemsFacet& facet) { return &facet.AddCmd(); });
        return descriptor;
    }
    static const PropertyDescriptorPtr& DeleteCmdProperty() {
        static const auto descriptor = MakeProperty<NumericItemsFacet>(
            "DeleteCmd", [](NumericItemsFacet& facet) { return &facet.DeleteCmd(); });
        return descriptor;
    }
    static const PropertyDescriptorPtr& PresetsProperty() {
        // Returns the filtered list by value; a view has to read again when "Presets" is raised.
        static const auto descriptor = MakeProperty<NumericItemsFacet>(
            "Presets", [](NumericItemsFacet& facet) { return facet.Presets(); });
        return descriptor;
    }
    static const PropertyDescriptorPtr& PresetCommandsProperty() {
        static const auto descriptor = MakeProperty<NumericItemsFacet>(
            "PresetCommands", [](NumericItemsFacet& facet) { return &facet.PresetCommands(); });
        return descriptor;
    }

private:
    // The flags make a second call harmless, which matters because the destructor runs this again
    // after Dispose.
    void Unsubscribe() {
        if (m_itemsSubscribed) m_items.CollectionChanged.Unsubscribe(m_itemsSubscription);
        m_itemsSubscribed = false;
        if (m_presetsSubscribed) m_presetManager->Presets().CollectionChanged.Unsubscribe(m_presetsSubscription);
        m_presetsSubscribed = false;
    }

    // Runs on each change of Items while subscribed: writes the model list first, then tells the
    // owner, who can therefore read the new numbers in the callback.
    void ItemsCollectionChanged() {
        // Normalising edits elements, whose resets come back here while the rewrite runs.
        if (m_syncing) return;
        m_syncing = true;
        try {
            SyncModel();
        } catch (...) {
            // Left set, the flag would make the handler ignore every later change.
            m_syncing = false;
            throw;  // the owner is not told of a list that could not be written
        }
        // Cleared before the callback, so that if the owner edits Items from there, the edit is
        // written as a change of its own.
        m_syncing = false;
        if (m_changed) m_changed();
    }

    // Zodiac degrees go through the manager, which may edit the elements as well as the list; arcs
    // are copied unchanged.
    void SyncModel() {
        if (m_kind == NumericItemKind::ZodiacDegrees) {
            m_numbers.UpdateNumericItems360(m_items, m_modelList);
            return;
        }
        // Rebuilt from scratch in the order of Items, with null elements skipped: 30, null, 45.5
        // gives 30, 45.5. Duplicates stay.
        m_modelList.clear();
        for (const auto& element : m_items)
            if (element) m_modelList.push_back(element->Value());
    }

    std::shared_ptr<Contracts::Interfaces::IPresetManager<TPreset>> m_presetManager;
    // A reference to the owner's own vector, so writes show up there at once.
    std::vector<double>& m_modelList;
    std::function<void()> m_changed;
    NumericItemKind m_kind;
    std::optional<std::int32_t> m_categoryId;
    PresentationServices::CollectionManagers::NumericItemsManager m_numbers;
    // Declared before the command objects built over it, so it is destroyed after them.
    ItemCollection m_items;
    Element m_selectedItem;
    std::unique_ptr<CommandManagers::NumericItemsCommandManagerBase> m_commands;
    std::unique_ptr<RelayCommand<double>> m_addCmd;
    std::unique_ptr<RelayCommand<ElementList>> m_deleteCmd;
    // Declared before m_presetCommands, which is built from it and is destroyed first.
    std::unique_ptr<CommandManagers::DoubleItemsPresetCommandManager<TPreset>> m_presetCommandManager;
    std::unique_ptr<AppServices::Core::PresetCommandSet<TPreset>> m_presetCommands;
    // The token means something only while its flag below is true; the starting 0 is never used to
    // unsubscribe.
    typename Event<ListChange<Element>>::Token m_itemsSubscription = 0;
    typename Event<ListChange<PresetPtr>>::Token m_presetsSubscription = 0;
    bool m_itemsSubscribed = false;
    bool m_presetsSubscribed = false;
    // True only while SyncModel runs, to stop the handler from entering itself.
    bool m_syncing = false;
};

} // namespace Lumo::Controls::SwissEph::ViewModels
