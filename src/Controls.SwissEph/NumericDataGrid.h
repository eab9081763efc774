#pragma once
// Edits a list of numbers (a chart's aspect angles, the zodiac degrees of a settings panel): one grid
// column of numbers edited in place, an entry box with an add button under it, a context menu for
// deleting rows and for the list's presets, and a header that sorts the list when pressed. It holds
// no list of its own: the host (a numeric-list facet) supplies the items, the add and delete
// commands and the presets; the control turns typing into numbers, filters what may be typed and
// routes keys and clicks to those commands.
#include "Common/Command.h"
#include "Common/ObservableList.h"
#include "Controls.Contracts/Interfaces/IPreset.h"
#include "Controls.Contracts/Interfaces/IPresetCommands.h"
#include "Controls.SwissEph/NumericEntryConverter.h"
#include "PresentationServices/ViewModels/ObservableDouble.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace Lumo::Controls::Core {
class RoundedClipFrame;
}

namespace Lumo::Controls::SwissEph {

class NumericDataGridView;
class NumericItemsModel;

class NumericDataGrid : public QWidget {
    Q_OBJECT
public:
    using Element = std::shared_ptr<PresentationServices::ViewModels::ObservableDouble>;
    using Items = ObservableList<Element>;
    using ElementList = std::optional<std::vector<Element>>;
    using PresetPtr = std::shared_ptr<Contracts::Interfaces::IPreset>;

    explicit NumericDataGrid(QWidget* parent = nullptr);
    ~NumericDataGrid() override;

    // The numbers; each item's Value is one row. The list must outlive the control or be replaced first.
    void SetItemsSource(Items* items);
    Items* ItemsSource() const { return m_items; }
    // The grid's current row's item (two-way: SelectedItemChanged reports the user's choice).
    Element SelectedItem() const;
    void SetSelectedItem(const Element& item);
    QString Header() const { return m_header; }
    void SetHeader(const QString& header);
    void SetAddItemCmd(ICommand<double>* command) { m_addItemCmd = command; }
    void SetDeleteItemsCmd(ICommand<ElementList>* command) { m_deleteItemsCmd = command; }
    bool IsLocked() const { return m_isLocked; }
    void SetIsLocked(bool locked);
    bool ArePresetsVisible() const { return m_arePresetsVisible; }
    void SetArePresetsVisible(bool visible);
    void SetPresetItemsSource(std::vector<PresetPtr> presets) { m_presets = std::move(presets); }
    void SetPresetCommands(Contracts::Interfaces::IPresetCommands* commands) { m_presetCommands = commands; }

    const NumericEntryConverter& Converter() const { return m_converter; }
    // The grid's selected items, in row order.
    std::vector<Element> SelectedItems() const;
    // Adds the entry box's number (Enter in the box, the add button).
    void TryAddValueFromTextBox();
    // Sorts the items by value (a stable order), as a press on the header does.
    void SortByHeader();
    QMenu& ContextMenu() const { return *m_contextMenu; }

signals:
    void SelectedItemChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class NumericDataGridView;
    void UpdateAddButtonState();
    void UpdateContextMenu();
    void RebuildPresetsMenu();
    void ShowPresetContextMenu(const PresetPtr& preset, const QPoint& globalPos);
    void ClearSelectionLater();

    Items* m_items = nullptr;
    QString m_header;
    ICommand<double>* m_addItemCmd = nullptr;
    ICommand<ElementList>* m_deleteItemsCmd = nullptr;
    bool m_isLocked = false;
    bool m_arePresetsVisible = true;
    std::vector<PresetPtr> m_presets;
    // The preset behind each entry of the Presets submenu, as it was when the submenu was built: the
    // submenu stays open after an entry's own menu acts, while the host's list changes under it.
    std::vector<std::pair<const QAction*, PresetPtr>> m_presetEntries;
    Contracts::Interfaces::IPresetCommands* m_presetCommands = nullptr;
    NumericEntryConverter m_converter;

    Controls::Core::RoundedClipFrame* m_frame = nullptr;
    NumericDataGridView* m_grid = nullptr;
    NumericItemsModel* m_model = nullptr;
    QLineEdit* m_textBox = nullptr;
    QPushButton* m_addButton = nullptr;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_presetsMenu = nullptr;
    QAction* m_deleteSelected = nullptr;
    QAction* m_deleteAll = nullptr;
    QAction* m_separator = nullptr;
    QAction* m_presetsAction = nullptr;
    QAction* m_newPreset = nullptr;
    QAction* m_clearDefault = nullptr;
};

} // namespace Lumo::Controls::SwissEph
