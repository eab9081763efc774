#pragma once
// The list through which the user chooses the bodies of one body list of a chart: a caption, then
// the facet's rows grouped under collapsible headings by body type, each body with a check box. A
// context menu on the body rows offers Select, Deselect and Clear All for the highlighted rows and
// the body-list presets. The control only presents; the selection lives in the rows.
//
// A row is checked when its IsSelected is true (the chart's selection) and highlighted when it is
// selected in the list (the rows the menu's Select and Deselect act on).
#include "Common/Command.h"
#include "Common/Timers.h"
#include "Controls.Contracts/Interfaces/IPreset.h"
#include "Controls.Contracts/Interfaces/IPresetCommands.h"
#include "Controls.SwissEph/CommandManagers/SelectableItemsCommandManager.h"
#include "Controls.SwissEph/ViewModels/SelectableBody.h"
#include "Controls.SwissEph/ViewModels/SelectableBodyGroup.h"
#include "Controls.SwissEph/BodySelectionsListBox.h"
#include "PresentationServices/Collections/ObservantCollection.h"

#include <QListWidget>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <variant>
#include <vector>

class QLabel;
class QKeyEvent;
class QMenu;

namespace Lumo::Controls::SwissEph {

class ListBoxSelectionFocusGuard;

class GroupedSelectableBodiesListBox final : public QWidget {
public:
    using Rows = PresentationServices::Collections::ObservantCollection<ViewModels::SelectableBody>;
    using RowList = CommandManagers::SelectableItemsCommandManager::RowList;
    using PresetList = std::vector<std::shared_ptr<Contracts::Interfaces::IPreset>>;

    // `timers` drives the focus guard's 50 ms focus restore (tests pass a fake clock).
    explicit GroupedSelectableBodiesListBox(QWidget* parent = nullptr, ITimerFactory* timers = nullptr);
    ~GroupedSelectableBodiesListBox() override;

    // The facet's rows; they must outlive the control or be replaced first.
    void SetItemsSource(Rows* rows);
    Rows* ItemsSource() const { return m_source; }
    void SetHeader(const QString& header);
    void SetSelectBodiesCmd(ICommand<RowList>* command) { m_selectCmd = command; }
    void SetDeselectBodiesCmd(ICommand<RowList>* command) { m_deselectCmd = command; }
    void SetClearAllBodiesCmd(ICommand<RowList>* command) { m_clearAllCmd = command; }
    bool IsLocked() const { return m_isLocked; }
    void SetIsLocked(bool locked);
    // The presets of the list's category, read each time the menu opens.
    void SetPresetItemsSource(std::function<PresetList()> presets) { m_presets = std::move(presets); }
    void SetPresetCommands(Contracts::Interfaces::IPresetCommands* commands) { m_presetCommands = commands; }

    BodySelectionsListBox* ListBox() const { return m_list; }
    QMenu* ContextMenu() const { return m_menu; }
    // What the list shows now: headings and the body rows of expanded groups.
    using ShownRow = std::variant<std::shared_ptr<ViewModels::SelectableBodyGroup>, std::shared_ptr<ViewModels::SelectableBody>>;
    const std::vector<ShownRow>& ShownRows() const { return m_shown; }
    std::shared_ptr<ViewModels::SelectableBodyGroup> GroupOf(SwissEphemeris::BodyType type) const;
    // The item widget of a shown row (its container).
    QWidget* ContainerAt(int index) const;
    int RebuildCount() const { return m_rebuilds; }
    // The highlighted rows, in list order (headings are never among them).
    std::vector<std::shared_ptr<ViewModels::SelectableBody>> HighlightedRows() const;

    static inline const QString EnteringClass = QStringLiteral("bodyRowEntering");

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ListBoxSelectionFocusGuard;

    void RebuildFlattenedItems();
    void ScheduleRebuild();
    bool SourceMatchesFlattenedRows() const;
    std::shared_ptr<ViewModels::SelectableBodyGroup> GetOrCreateGroup(SwissEphemeris::BodyType type, bool groupHasSelection,
                                                                       bool listHasSelection);
    void ResetGroupCache();
    void HookBoundCollection();
    void UnhookBoundCollection();
    std::shared_ptr<ViewModels::SelectableBodyGroup> GroupAt(int index) const;
    void Group_OnPropertyChanged(const std::shared_ptr<ViewModels::SelectableBodyGroup>& group);
    void InsertRow(int index, ShownRow row, bool entering);
    void RemoveRow(int index);
    void ReplaceItemWidget(QListWidgetItem* item, QWidget* widget);
    void OnSelectionChanged();
    void ShowContextMenu(const QPoint& pos);
    void BuildMenu();
    RowList HighlightedAsList() const;
    RowList AllRows() const;

    BodySelectionsListBox* m_list;
    QLabel* m_header;
    QMenu* m_menu;
    Rows* m_source = nullptr;
    std::vector<std::shared_ptr<ViewModels::SelectableBody>> m_snapshot;
    std::vector<ShownRow> m_shown;
    std::map<SwissEphemeris::BodyType, std::pair<std::shared_ptr<ViewModels::SelectableBodyGroup>, Event<std::string>::Token>> m_groups;
    std::optional<Event<ListChange<std::shared_ptr<ViewModels::SelectableBody>>>::Token> m_sourceHook;
    bool m_attached = false;
    bool m_rebuildPosted = false;
    bool m_deselecting = false;
    bool m_isLocked = false;
    int m_rebuilds = 0;
    ICommand<RowList>* m_selectCmd = nullptr;
    ICommand<RowList>* m_deselectCmd = nullptr;
    ICommand<RowList>* m_clearAllCmd = nullptr;
    std::function<PresetList()> m_presets;
    Contracts::Interfaces::IPresetCommands* m_presetCommands = nullptr;
    std::unique_ptr<ListBoxSelectionFocusGuard> m_guard;
    // The Presets submenu of the menu last built, and the preset behind each of its entries.
    QPointer<QMenu> m_presetsMenu;
    std::vector<std::shared_ptr<Contracts::Interfaces::IPreset>> m_menuPresets;
    void ShowPresetContextMenu(const QPoint& globalPos, const std::shared_ptr<Contracts::Interfaces::IPreset>& preset);
};

// Keeps focus and highlighting sensible while checks change and the chart recalculates: Space
// inverts the highlighted rows, a row checked while the user works in the list gets the focus back
// if the list lost it, and leaving the list clears the highlight (not while the menu is open).
class ListBoxSelectionFocusGuard final {
public:
    ListBoxSelectionFocusGuard(GroupedSelectableBodiesListBox& owner, QListWidget& list, QMenu& menu,
                               std::function<bool()> isLocked, ITimerFactory& timers);
    ~ListBoxSelectionFocusGuard();

    void HookItemsSource(GroupedSelectableBodiesListBox::Rows* source);
    void Unhook();
    bool HandleKeyDown(QKeyEvent* event);
    void HandleKeyUp(QKeyEvent* event);
    void HandlePointerReleased();
    void HandleListLostFocus();
    void HandleListGotFocus(Qt::FocusReason reason);
    void OnContextMenuOpened();
    void OnContextMenuClosed();
    bool IsMenuOpen() const { return m_menuOpen; }

private:
    void WatchRow(const std::shared_ptr<ViewModels::SelectableBody>& row);
    void Item_OnPropertyChanged(const std::shared_ptr<ViewModels::SelectableBody>& row, const std::string& property);
    void FocusRestoreTimer_OnTick();
    bool IsFocusWithinListOrMenu() const;
    void ArmInputGestureWindow();
    void ResolveDeferredHighlightClear();

    GroupedSelectableBodiesListBox& m_owner;
    QListWidget& m_list;
    QMenu& m_menu;
    std::function<bool()> m_isLocked;
    ITimerFactory& m_timers;
    GroupedSelectableBodiesListBox::Rows* m_source = nullptr;
    std::optional<Event<ListChange<std::shared_ptr<ViewModels::SelectableBody>>>::Token> m_sourceHook;
    std::vector<std::pair<std::shared_ptr<ViewModels::SelectableBody>, Event<std::string>::Token>> m_rows;
    std::shared_ptr<ViewModels::SelectableBody> m_pending;
    std::unique_ptr<ITimer> m_timer;
    bool m_gesture = false;
    bool m_menuOpen = false;
    bool m_deferredClear = false;
};

} // namespace Lumo::Controls::SwissEph
