/*
 * Sets or clears the selection of the body rows in a list passed by a menu. The three execute
 * methods share SetAll, which works on a filtered copy of the list, and Clear All does the same as
 * Deselect but has a stricter availability test.
 */
#include "Controls.SwissEph/CommandManagers/SelectableItemsCommandManager.h"

#include "Controls.SwissEph/ViewModels/SelectableBody.h"

namespace Lumo::Controls::SwissEph::CommandManagers {

namespace {
using ViewModels::SelectableBody;

// A snapshot of the body rows: changing a row may make the view change the list it passed.
std::vector<std::shared_ptr<SelectableBody>> BodyRows(const SelectableItemsCommandManager::RowList& list) {
    // The cast yields null for headings and for null entries, so both are left out; an absent list
    // gives an empty result.
    std::vector<std::shared_ptr<SelectableBody>> rows;
    if (!list) return rows;
    for (const auto& item : *list)
        if (auto row = std::dynamic_pointer_cast<SelectableBody>(item)) rows.push_back(std::move(row));
    return rows;
}

void SetAll(const SelectableItemsCommandManager::RowList& list, bool selected) {
    // Rows already in the wanted state are skipped, so they raise no change.
    for (const auto& row : BodyRows(list))
        if (row->IsSelected() != selected) row->SetIsSelected(selected);
}
} // namespace

// Counts entries of any kind, headings included.
bool SelectableItemsCommandManager::CanExecuteSelectItemsCmd(const RowList& list) { return list && !list->empty(); }
void SelectableItemsCommandManager::ExecuteSelectItemsCmd(const RowList& list) { SetAll(list, true); }
bool SelectableItemsCommandManager::CanExecuteDeselectItemsCmd(const RowList& list) { return list && !list->empty(); }
void SelectableItemsCommandManager::ExecuteDeselectItemsCmd(const RowList& list) { SetAll(list, false); }

bool SelectableItemsCommandManager::CanExecuteClearAllItemsCmd(const RowList& list) {
    for (const auto& row : BodyRows(list))
        if (row->IsSelected()) return true;
    return false;
}

void SelectableItemsCommandManager::ExecuteClearAllItemsCmd(const RowList& list) { SetAll(list, false); }

} // namespace Lumo::Controls::SwissEph::CommandManagers
