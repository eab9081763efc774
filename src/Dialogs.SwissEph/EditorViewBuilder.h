#pragma once
// The one layout of both reference-data editor windows: a menu bar (File: Save, Exit; Data: Import,
// Export), the editor grid and a button bar (Add, Delete on the left; Save, Close on the right), all
// bound to the window's editor view model. Each window gives its names, its size and its columns.
#include "Controls.Core/DataGridItems.h"
#include "Controls.Core/GlyphIcon.h"
#include "DialogServices/ThemedIcon.h"
#include "DialogServices/WindowStartupLocation.h"
#include "Dialogs.SwissEph/EditorCellDelegate.h"
#include "Dialogs.SwissEph/EditorRowsModel.h"
#include "Dialogs.SwissEph/ReferenceDataEditorGrid.h"
#include "Dialogs.SwissEph/ReferenceDataEditorWindow.h"
#include "PresentationServices/Binding/CommandBinding.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace Lumo::Dialogs::SwissEph {

struct EditorViewNames {
    QString Title;
    QString WindowId;
    QSize Size;
    QString IconGeometry;
    QString FileMenu; // "LocationsEditorFileMenuItem"
    QString DataMenu; // "LocationsEditorDataMenuItem"
    QString GridId;   // the grid's automation identifier
    QString AddButton, DeleteButton, SaveButton, CloseButton; // element names
};

struct EditorViewParts {
    ReferenceDataEditorGrid* Grid = nullptr;
    QMenuBar* MenuBar = nullptr;
    QAction* SaveMenuItem = nullptr;
    QAction* ExitMenuItem = nullptr;
    QAction* ImportMenuItem = nullptr;
    QAction* ExportMenuItem = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CloseButton = nullptr;
};

namespace EditorViewDetail {

QAction* AddMenuItem(QMenu* menu, const QString& caption, const QString& name, const QString& geometry,
                     bool fontSize12);
QPushButton* AddButton(QWidget* parent, const QString& caption, const QString& elementName,
                       const QString& automationId);
// The rows of the grid's selection, as the delete command takes them.
QVariantList SelectedRows(const QAbstractItemView* grid);
// Lays the window out and binds what needs no row type; the grid gets its model afterwards.
EditorViewParts BuildFrame(ReferenceDataEditorWindow& window, const EditorViewNames& names);

} // namespace EditorViewDetail

// Builds the window's content over `viewModel` (a ReferenceDataEditorViewModel) and attaches it.
template <class TViewModel, class TRow>
EditorViewParts BuildEditorView(ReferenceDataEditorWindow& window, const std::shared_ptr<TViewModel>& viewModel,
                                const EditorViewNames& names, std::vector<EditorColumn<TRow>> columns) {
    using PresentationServices::CommandBinding;
    EditorViewParts parts = EditorViewDetail::BuildFrame(window, names);
    ReferenceDataEditorGrid* grid = parts.Grid;

    QVector<EditorCellDelegate::ColumnLook> looks;
    QVector<ColumnWidth> widths;
    for (const auto& column : columns) {
        looks.push_back({column.Editor, column.EditorName, column.Editor == CellEditorKind::Text ? 11 : 6});
        widths.push_back({column.Star, column.FixedWidth, column.MinWidth});
    }
    auto* model = new EditorRowsModel<TRow>(viewModel->Items(), std::move(columns), grid);
    grid->setItemDelegate(new EditorCellDelegate(looks, grid));
    grid->setModel(model);
    grid->SetColumnWidths(widths);

    // The grid's selected row and the view model's selected row follow each other.
    auto syncing = std::make_shared<bool>(false);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, grid,
                     [grid, model, vm = std::weak_ptr<TViewModel>(viewModel), syncing] {
                         auto viewModel = vm.lock();
                         if (!viewModel || *syncing) return;
                         const QModelIndexList rows = grid->selectionModel()->selectedRows();
                         std::shared_ptr<TRow> selected;
                         if (!rows.isEmpty()) {
                             const QModelIndex current = grid->currentIndex();
                             const bool currentSelected = current.isValid() &&
                                                          grid->selectionModel()->isRowSelected(current.row());
                             selected = model->RowPtrAt(currentSelected ? current.siblingAtColumn(0) : rows.first());
                         }
                         *syncing = true;
                         viewModel->SetSelectedItem(selected);
                         *syncing = false;
                     });
    auto selectionSubscription = std::make_shared<EventSubscription<std::string>>(
        viewModel->PropertyChanged(), [grid = QPointer<ReferenceDataEditorGrid>(grid), model,
                                       vm = viewModel.get(), syncing](const std::string& name) {
            if (name != "SelectedItem" || !grid || *syncing) return;
            *syncing = true;
            const int row = vm->SelectedItem() ? model->IndexOf(vm->SelectedItem().get()) : -1;
            if (row < 0)
                grid->clearSelection();
            else if (grid->SelectedIndex() != row || grid->selectionModel()->selectedRows().size() != 1)
                grid->SetSelectedIndex(row);
            *syncing = false;
        });
    // The subscription ends with the grid.
    QObject::connect(grid, &QObject::destroyed, [selectionSubscription]() mutable { selectionSubscription->Reset(); });

    CommandBinding::Bind(parts.SaveMenuItem, viewModel->SaveItemsCmd());
    CommandBinding::Bind(parts.ExitMenuItem, viewModel->CloseWindowCmd());
    CommandBinding::Bind(parts.ImportMenuItem, viewModel->ImportItemsCmd());
    CommandBinding::Bind(parts.ExportMenuItem, viewModel->ExportItemsCmd());
    CommandBinding::Bind(parts.AddButton, viewModel->AddItemCmd());
    auto* deleteBinding = CommandBinding::Bind<std::any>(
        parts.DeleteButton, viewModel->DeleteItemCmd(),
        [grid = QPointer<ReferenceDataEditorGrid>(grid)]() -> std::any {
            if (!grid) return {};
            return std::any(QVariant(EditorViewDetail::SelectedRows(grid)));
        });
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, deleteBinding,
                     [deleteBinding] { deleteBinding->Refresh(); });
    CommandBinding::Bind(parts.SaveButton, viewModel->SaveItemsCmd());
    CommandBinding::Bind(parts.CloseButton, viewModel->CloseWindowCmd());

    window.AttachEditor(viewModel, viewModel.get());
    DialogServices::ThemedIcon::SetGeometry(&window, names.IconGeometry);
    return parts;
}

} // namespace Lumo::Dialogs::SwissEph
