#pragma once
// The Select, Deselect and Clear All commands of a body list's context menu. The list handed in
// may hold heading rows too; only body rows are acted on.
#include "Common/ObservableObject.h"

#include <memory>
#include <optional>
#include <vector>

namespace Lumo::Controls::SwissEph::CommandManagers {

class SelectableItemsCommandManager {
public:
    // The rows a menu passes (the highlighted rows, or all rows); none when it passes nothing.
    using RowList = std::optional<std::vector<std::shared_ptr<INotifyPropertyChanged>>>;

    static bool CanExecuteSelectItemsCmd(const RowList& list);
    static void ExecuteSelectItemsCmd(const RowList& list);
    static bool CanExecuteDeselectItemsCmd(const RowList& list);
    static void ExecuteDeselectItemsCmd(const RowList& list);
    // Available while any body row of the list is selected.
    static bool CanExecuteClearAllItemsCmd(const RowList& list);
    static void ExecuteClearAllItemsCmd(const RowList& list);
};

} // namespace Lumo::Controls::SwissEph::CommandManagers
