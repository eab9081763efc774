/*
 * Turns the selected rows of a body list into a preset and sets the rows' selection from one. Both
 * directions work on body numbers, and applying first maps the preset onto the numbers the list
 * offers. The rows are shared with the owner of the list and are neither added nor removed here.
 */
#include "Controls.SwissEph/CommandManagers/SelectableBodiesPresetCommandManager.h"

#include "Controls.SwissEph/CollectionManagers/SelectableBodiesManager.h"

#include <algorithm>
#include <set>

namespace Lumo::Controls::SwissEph::CommandManagers {

using CollectionManagers::SelectableBodiesManager;

// `items` is kept by reference and must outlive this object.
SelectableBodiesPresetCommandManager::SelectableBodiesPresetCommandManager(
    std::shared_ptr<Contracts::Interfaces::IPresetManager<Preset>> presetManager,
    std::shared_ptr<Contracts::Interfaces::INameEntryDialogService> nameEntryDialogService, std::function<bool()> isLocked,
    Rows& items, std::int32_t categoryId)
    : PresetCommandManagerBase(std::move(presetManager), std::move(nameEntryDialogService)),
      m_isLocked(std::move(isLocked)), m_items(items), m_categoryId(categoryId) {}

bool SelectableBodiesPresetCommandManager::IsLocked() const { return m_isLocked && m_isLocked(); }

std::vector<std::int32_t> SelectableBodiesPresetCommandManager::CollectSelectedBodyNumbers() const {
    std::vector<std::int32_t> numbers;
    for (const auto& row : m_items)
        if (row && row->IsSelected()) numbers.push_back(row->Body().Nbr);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

SelectableBodiesPresetCommandManager::PresetPtr SelectableBodiesPresetCommandManager::CapturePreset(const std::string& name) {
    return std::make_shared<Preset>(name, CollectSelectedBodyNumbers(),
                                    static_cast<AppServices::SwissEph::BodyListCategory>(m_categoryId));
}

// Takes the numbers from the present selection but keeps the name and category of the preset being
// replaced.
SelectableBodiesPresetCommandManager::PresetPtr SelectableBodiesPresetCommandManager::CaptureReplacementPreset(
    const PresetPtr& existing) {
    return std::make_shared<Preset>(existing->Name(), CollectSelectedBodyNumbers(), existing->Category());
}

void SelectableBodiesPresetCommandManager::ApplyPreset(const PresetPtr& preset) {
    std::set<std::int32_t> offered;
    for (const auto& row : m_items)
        if (row) offered.insert(row->Body().Nbr);

    std::set<std::int32_t> wanted;
    for (std::int32_t nbr : preset->BodyNumbers()) {
        // The direct match goes first, so a list offering both bodies does not swap them.
        if (offered.contains(nbr))
            wanted.insert(nbr);
        else if (nbr == SelectableBodiesManager::SunNbr && offered.contains(SelectableBodiesManager::EarthNbr))
            wanted.insert(SelectableBodiesManager::EarthNbr);
        else if (nbr == SelectableBodiesManager::EarthNbr && offered.contains(SelectableBodiesManager::SunNbr))
            wanted.insert(SelectableBodiesManager::SunNbr);
    }

    // A snapshot: every changed row makes the facet rewrite the chart's list.
    const auto rows = m_items.ToVector();
    // Writes false as well as true, which deselects the rows outside the preset.
    for (const auto& row : rows)
        if (row) row->SetIsSelected(wanted.contains(row->Body().Nbr));
}

} // namespace Lumo::Controls::SwissEph::CommandManagers
