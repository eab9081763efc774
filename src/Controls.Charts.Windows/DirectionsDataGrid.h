#pragma once
// The grid that lists a directed chart's directions: a date column and a direction column over the
// directions list's rows, each text drawn with its row's opacity; a row context menu (Remove, Go to
// Date, Copy); double-click to go to a row's date; Delete or Backspace to remove the selected rows;
// and the row the list asks to reveal scrolled to the middle of the view once the list's event has
// returned. The list keeps its own order, so the headers neither sort nor move.
//
// The model follows the rows' moves and re-orderings as Qt moves and layout changes, so the selection
// and the scroll position survive a re-sort, and a run of rows added or removed together as one
// insertion or removal. The rows size to their wrapped texts; a row's height is measured once and
// kept until its texts, the column widths or the font change, so a list of a thousand rows that
// grows by a slice does not measure the thousand again.
#include "Common/Command.h"
#include "Common/Event.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.Charts.ViewModels/DirectionRowCollection.h"
#include "Controls.Charts.ViewModels/IDirectionsList.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

#include <memory>
#include <unordered_map>
#include <vector>

class QMenu;


namespace Lumo::Controls::Charts::Windows {

// The rows of a directions list as a two-column table model. Column 0 hands out the row object under
// DataGridItems::RowItemRole.
class DirectionRowsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int OpacityRole = Qt::UserRole + 101;

    explicit DirectionRowsModel(QObject* parent = nullptr);

    // Follows the collection (none: no rows). The collection must outlive the model or be replaced first.
    void SetRows(const ViewModels::DirectionRowCollection* rows);
    ViewModels::DirectionRowPtr RowAt(int row) const;
    int IndexOf(const ViewModels::DirectionRow* row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void OnRowsChanged(const ViewModels::DirectionRowsChange& change);
    void Watch(const ViewModels::DirectionRowPtr& row);
    void RebuildIndex() const;
    struct RowTexts {
        QVariant Date;
        QVariant Direction;
        QVariant Opacity;
    };
    const RowTexts& TextsOf(const ViewModels::DirectionRowPtr& row) const;

    const ViewModels::DirectionRowCollection* m_rows = nullptr;
    // The model's own copy of the order, so it answers Qt consistently inside its notifications.
    std::vector<ViewModels::DirectionRowPtr> m_items;
    mutable std::unordered_map<const ViewModels::DirectionRow*, int> m_index;
    mutable bool m_indexStale = true;
    std::unordered_map<const ViewModels::DirectionRow*, EventSubscription<std::string>> m_rowSubscriptions;
    // The cells' texts and opacity by row, until the row announces a change.
    mutable std::unordered_map<const ViewModels::DirectionRow*, RowTexts> m_texts;
    EventSubscription<ViewModels::DirectionRowsChange> m_subscription;
};

class DirectionsDataGrid final : public QTableView {
    Q_OBJECT
public:
    using RowsCommand = ICommand<ViewModels::DirectionRowsParameter>;
    using RowCommand = ICommand<ViewModels::DirectionRowPtr>;

    explicit DirectionsDataGrid(QWidget* parent = nullptr);
    ~DirectionsDataGrid() override;

    // Binds the grid to a directions list as the chart window does: rows, the selected row both ways,
    // the remove, copy and go-to commands, copy availability, and the list as reveal source. None
    // unbinds.
    void Bind(ViewModels::IDirectionsList* list);

    void SetItemsSource(const ViewModels::DirectionRowCollection* rows);
    // The first selected row, or none.
    ViewModels::DirectionRowPtr SelectedItem() const;
    void SetSelectedItem(const ViewModels::DirectionRowPtr& row);
    // The selected rows in the grid's order.
    std::vector<ViewModels::DirectionRowPtr> SelectedRows() const;
    // The descriptor of the selection as the window's and the menu's command parameters read it (the
    // rows of SelectedRows); read-only.
    static const PropertyDescriptorPtr& SelectedItemsProperty();
    // The selection read through that descriptor, as a rows command takes it.
    static ViewModels::DirectionRowsParameter SelectedItemsParameter(const DirectionsDataGrid* grid);

    const std::shared_ptr<RowsCommand>& RemoveCommand() const noexcept { return m_removeCommand; }
    void SetRemoveCommand(std::shared_ptr<RowsCommand> command) { m_removeCommand = std::move(command); }
    const std::shared_ptr<RowsCommand>& CopyCommand() const noexcept { return m_copyCommand; }
    void SetCopyCommand(std::shared_ptr<RowsCommand> command) { m_copyCommand = std::move(command); }
    bool IsCopyAvailable() const noexcept { return m_isCopyAvailable; }
    void SetIsCopyAvailable(bool value) { m_isCopyAvailable = value; }
    const std::shared_ptr<RowCommand>& GoToCommand() const noexcept { return m_goToCommand; }
    void SetGoToCommand(std::shared_ptr<RowCommand> command);
    // True exactly while a go-to command is set.
    bool IsGoToAvailable() const noexcept { return m_goToCommand != nullptr; }
    // Only a ChartDirectionsList is followed.
    void SetRevealSource(ViewModels::IDirectionsList* source);

    DirectionRowsModel* RowsModel() const noexcept { return m_model; }
    // The row context menu for the row, as a right click opens it (for tests and the window).
    QMenu* BuildRowContextMenu(const ViewModels::DirectionRowPtr& row);

signals:
    void SelectedItemChanged(ViewModels::DirectionRowPtr row);
    void IsGoToAvailableChanged(bool oldValue, bool newValue);

protected:
    int sizeHintForRow(int row) const override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnRowRevealRequested(const ViewModels::DirectionRowPtr& row);
    void OnSelectionChanged();
    static ViewModels::DirectionRowsParameter Parameter(std::vector<ViewModels::DirectionRowPtr> rows);

    DirectionRowsModel* m_model = nullptr;
    std::shared_ptr<RowsCommand> m_removeCommand;
    std::shared_ptr<RowsCommand> m_copyCommand;
    std::shared_ptr<RowCommand> m_goToCommand;
    bool m_isCopyAvailable = false;
    ViewModels::DirectionRowPtr m_selectedItem;
    bool m_applyingSelection = false;
    EventSubscription<ViewModels::DirectionRowPtr> m_revealSubscription;
    // The bindings to the bound list, ended when another list (or none) comes.
    std::vector<QPointer<QObject>> m_listBindings;
    QPointer<QMenu> m_menu;
    // Measured row heights by row, for the current column widths and font.
    mutable std::unordered_map<const ViewModels::DirectionRow*, int> m_rowHeights;
};

} // namespace Lumo::Controls::Charts::Windows
