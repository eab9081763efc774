#pragma once
// The grid of the reference-data editors: it edits a list of rows in place like a spreadsheet.
// Tab and Shift+Tab commit the row and move the editor to the next or previous cell, wrapping to the
// next or previous row; Tab from the last cell of the last row has the editor's view model add a row
// and edits it; Backspace or Delete on a selected row (no cell being edited) runs the view model's
// delete command; a newly added row is selected and edited; an opened editor selects its whole text;
// Escape first restores the editor's text.
//
// The model is the list the view model edits; each row's object comes from column 0 under
// DataGridItems::RowItemRole and is the delete command's parameter (a QVariant in the std::any).
// The view model is the IEditorViewModel held as the window's data context when the grid is first
// shown (DataContext::Set).
#include "Common/Event.h"
#include "Controls.Contracts/ViewModels/IEditorViewModel.h"
#include "Controls.Core/EditingDataGrid.h"

#include <memory>

namespace Lumo::Controls::Core {

class ItemsEditorDataGrid : public EditingDataGrid {
    Q_OBJECT
public:
    explicit ItemsEditorDataGrid(QWidget* parent = nullptr);
    ~ItemsEditorDataGrid() override;

    void setModel(QAbstractItemModel* model) override;

    // The view model found on the first showing; null before and when the window holds none.
    const std::shared_ptr<Contracts::ViewModels::IEditorViewModel>& ViewModel() const { return m_viewModel; }

    // Scrolls the last row into view and selects it.
    void SelectLastItem();

protected:
    bool OnPreviewKeyDown(QWidget* source, QKeyEvent* event) override;
    void OnPreparingCellForEdit(QWidget* editor) override;
    void showEvent(QShowEvent* event) override;

private:
    void ConnectViewModel();
    void ViewModel_ItemAdded();
    void MoveAfterTab(bool shift, int c, int r, const QList<int>& columns);

    bool m_loaded = false;
    std::shared_ptr<Contracts::ViewModels::IEditorViewModel> m_viewModel;
    Event<>::Token m_itemAddedToken = 0;
};

} // namespace Lumo::Controls::Core
