#pragma once
#include "Common/Command.h"
#include "Common/Event.h"
#include "Common/ObservableObject.h"

#include <any>

namespace Lumo::Controls::Contracts::ViewModels {

// What the editor data grid and the editor windows need of a list editor: whether it holds unsaved
// changes, and the commands for a new row, deleting a row, saving and closing.
class IEditorViewModel : public virtual INotifyPropertyChanged {
public:
    // True while the edited list differs from the saved one.
    virtual bool IsDirty() const = 0;
    // Appends a new row.
    virtual ICommand<>& AddItemCmd() = 0;
    // Deletes the row given as the parameter.
    virtual AsyncCommand<std::any>& DeleteItemCmd() = 0;
    virtual AsyncCommand<>& SaveItemsCmd() = 0;
    // Closes the editor, asking first about unsaved changes.
    virtual AsyncCommand<>& CloseWindowCmd() = 0;
    // Raised after a row was appended.
    virtual Event<>& ItemAdded() = 0;
};

} // namespace Lumo::Controls::Contracts::ViewModels
