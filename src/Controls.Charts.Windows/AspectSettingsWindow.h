#pragma once
// The modeless window in which the user edits one chart kind's aspect settings: the aspect list with
// its detail pane (name, orb, angles, colour) and, for the mundane, natal and transit kinds, the
// parallel and contraparallel orbs and colours. Rows reorder by dragging (a ghost follows the
// pointer once it moved more than 4 px) and by Alt+Up / Alt+Down.
//
// AspectSettingsWindowManager keeps at most one window per chart kind.
#include "AppServices.SwissEph/ChartType.h"
#include "AppServices.SwissEph/Interfaces/IChartAspectSettingsService.h"
#include "AppServices.SwissEph/Interfaces/IParallelAspectSettingsService.h"
#include "Common/Logging.h"
#include "Controls.Charts.Panels/PanelBindings.h"
#include "Controls.Charts.ViewModels/AspectSettingsViewModel.h"
#include "Controls.Charts.Windows/SettingsWindowBase.h"
#include "Controls.Core/ListBoxDragReorder.h"
#include "Controls.Core/ListBoxKeyboardReorder.h"
#include "MessageDialogs/IShowMessageDialogService.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class QListView;
class QSplitter;
class QTabWidget;
class QVBoxLayout;

Q_DECLARE_METATYPE(std::shared_ptr<Lumo::Controls::Charts::ViewModels::AspectSettingItemViewModel>)

namespace Lumo::Controls::Charts::Windows {

class AspectSettingsListModel;

class AspectSettingsWindow final : public SettingsWindowBase {
    Q_OBJECT
public:
    using Row = ViewModels::AspectSettingsViewModel::Row;
    using DragReorder = Core::ListBoxDragReorder<Row>;

    static constexpr int GhostWidth = 230;

    // Makes the window's editor with the window as the owner of its dialogs.
    using EditorFactory = std::function<std::unique_ptr<ViewModels::AspectSettingsViewModel>(QWidget* owner)>;

    // `dragStarter` runs the platform drag (the default: a real drag from the list).
    explicit AspectSettingsWindow(const EditorFactory& createEditor, DragReorder::DragStarter dragStarter = {},
                                  QWidget* parent = nullptr);
    ~AspectSettingsWindow() override;

    ViewModels::AspectSettingsViewModel* ViewModel() const;
    QListView* ListBox() const { return m_list; }
    QWidget* DragAdornerCanvas() const { return m_canvas; }
    DragReorder& DragReorderer() { return *m_drag; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* BuildAspectsTab();
    QWidget* BuildParallelsTab();
    void ShowSelectedSetting(const Row& row);
    QWidget* BuildDetailPane(const Row& row);
    void SelectInList(const Row& row);
    // The editor's selected setting, read through its descriptor.
    Row SelectedSetting() const;

    ViewModels::AspectSettingsViewModel* m_viewModel = nullptr;
    QTabWidget* m_tabs = nullptr;
    QListView* m_list = nullptr;
    AspectSettingsListModel* m_model = nullptr;
    QWidget* m_detailHost = nullptr;
    QVBoxLayout* m_detailLayout = nullptr;
    QPointer<QWidget> m_detail;
    // The window's bindings, and those of the pane of the selected setting (renewed with the pane).
    Panels::PanelBindings m_bindings;
    Panels::PanelBindings m_detailBindings;
    QWidget* m_canvas = nullptr;
    std::unique_ptr<DragReorder> m_drag;
    std::unique_ptr<Core::ListBoxKeyboardReorder<Row>> m_keyboard;
    bool m_syncingSelection = false;
};

class AspectSettingsWindowManager {
public:
    AspectSettingsWindowManager() = delete;

    // Opens the window of the services' chart kind, or brings the open one to the front. Services of
    // different kinds fail with an ArgumentException naming "parallelAspectSettingsService". With an
    // owner (the main window) the window is shown owned by it.
    static AspectSettingsWindow* Show(std::shared_ptr<AppServices::SwissEph::Interfaces::IChartAspectSettingsService> aspects,
                                      std::shared_ptr<AppServices::SwissEph::Interfaces::IParallelAspectSettingsService> parallels,
                                      std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs,
                                      std::shared_ptr<Logging::ILogger> logger, QWidget* owner);
    // The open window of a kind, or null.
    static AspectSettingsWindow* Find(AppServices::SwissEph::ChartType kind);

private:
    static std::map<AppServices::SwissEph::ChartType, QPointer<AspectSettingsWindow>>& Windows();
};

} // namespace Lumo::Controls::Charts::Windows
