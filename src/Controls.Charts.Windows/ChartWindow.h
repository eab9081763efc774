#pragma once
// The modeless window in which one chart lives, for all six chart kinds. Its view model (a
// ChartViewModelBase) arrives as the data context once, before the window shows; everything the user
// sees is bound to it: the toolbar (save, save as, the two settings buttons), the time-step unit and
// the step buttons, the moment editor of the kinds whose moment moves, the settings panel of the kind,
// the message banner, the wheel and the display-option row; the directed kinds add a directions column.
//
// The window also handles the keyboard for the chart (Ctrl+S and Ctrl+Shift+S, the plus and minus keys
// and typed "+"/"-" that step the moment, Shift+1 ... Shift+7 for the time-step unit, Escape during a
// body drag), asks about unsaved changes when the user closes it, takes part in the main window's
// close coordination and disposes its view model once it has closed.
//
// Keys reach the window before the focused control: Qt delivers a key press and the text it types as
// one event to the focused widget, so the window watches key events of its own widgets through an
// application event filter and acts first. A press it acts on goes no further, which is also why one
// press of a plus key steps once, never once for the key and again for its text.
#include "Common/Event.h"
#include "Common/ObservableList.h"
#include "Controls.Charts/Entities/ChartEntityMenuItem.h"
#include "Common/TaskGuard.h"
#include "Controls.Charts.Windows/IChartWindowFactory.h"
#include "Controls.Charts.ViewModels/ChartBodyMetrics.h"
#include "Controls.Charts/IUnsavedChangesWindow.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace Lumo::Controls::Core {
class Dropdown;
class MaskedDatePicker;
class MaskedTimePicker;
class RoundedClipFrame;
} // namespace Lumo::Controls::Core

namespace Lumo::Controls::Charts::ViewModels {
class ChartViewModelBase;
class IDirectionsList;
} // namespace Lumo::Controls::Charts::ViewModels

namespace Lumo::Controls::Charts::Windows {
class BodyMetricsWindow;
} // namespace Lumo::Controls::Charts::Windows

namespace Lumo::Controls::Charts {

class ChartControl;
class ColumnSplitter;
class LineClampedText;
class PressRepeater;

class ChartWindow : public QWidget, public IChartWindow, public IUnsavedChangesWindow {
    Q_OBJECT
public:
    static constexpr int WindowHeight = 749;
    static constexpr int WindowMinHeight = 706;
    static constexpr int SettingsColumnWidth = 300;
    static constexpr int SettingsColumnMinWidth = 240;
    static constexpr int SettingsColumnMaxWidth = 420;
    static constexpr int WheelColumnMinWidth = 485;
    static constexpr int DirectionsColumnMinWidth = 280;
    static constexpr int SplitterWidth = 15;
    static inline const char* UnsavedChangesTitle = "Unsaved Changes";
    static inline const char* UnsavedChangesMessage = "Would you like to save your changes before closing?";

    // Builds the whole layout; the window has no chart until SetDataContext.
    ChartWindow();
    ~ChartWindow() override;

    // --- IChartWindow ---
    QWidget* Widget() override { return this; }
    // Sets the chart and runs the window's set-up for it (icon, widths, directions column, bindings,
    // body-metrics pop-ups). None leaves the window without a chart. The window does not own the chart.
    void SetDataContext(ViewModels::ChartViewModelBase* viewModel) override;
    ViewModels::ChartViewModelBase* DataContext() const;

    // --- IUnsavedChangesWindow ---
    QCoro::Task<UnsavedChangesResolution> TryResolveUnsavedChangesAsync() override;
    bool IsCloseConfirmed() const override { return m_isCloseConfirmed; }
    void SetIsCloseConfirmed(bool value) override { m_isCloseConfirmed = value; }

    // A user's close is waiting for the answer to the unsaved-changes question.
    bool HasPendingClose() const { return m_pendingClose; }
    // The window has closed (its chart is disposed).
    bool IsClosed() const { return m_closed; }

    // The open body-metrics pop-ups, by the pop-up view model each shows.
    const std::map<ViewModels::ChartBodyMetrics::PopupPtr, QPointer<Windows::BodyMetricsWindow>>& Popups() const {
        return m_popups;
    }

    // The settings column's width as the splitter left it.
    int SettingsColumnCurrentWidth() const { return m_settingsWidth; }

    // The toolbar's click handlers (also reached through the keyboard's save gestures).
    void SaveChartButton_OnClick();
    void SaveChartAsButton_OnClick();
    // Open (or bring to the front) the default chart settings window and the aspect settings window
    // of this chart's kind, owned by the main window that owns this one.
    void ChartSettingsButton_OnClick();
    void AspectSettingsButton_OnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // The window's own key handling, before the focused control; true when the key was acted on.
    bool OnKeyDown(QKeyEvent& event);
    // Typed "+" or "-" that the key handling left alone; true when it stepped.
    bool OnTextInputStepTime(const QString& text);

private:
    void BuildView();
    QWidget* BuildToolbar(QWidget* parent);
    QWidget* BuildTimeStepping(QWidget* parent);
    QWidget* BuildChartColumn(QWidget* parent);
    QWidget* BuildDisplayOptions(QWidget* parent);
    QWidget* BuildFindDirectionBand(QWidget* parent);
    QWidget* BuildDirectionsArea(QWidget* parent);

    void ChartWindow_DataContextChanged();
    void Unbind();
    void Bind(ViewModels::ChartViewModelBase& viewModel);
    void BindWheel(ViewModels::ChartViewModelBase& viewModel, const QVariant& source);
    void BuildMomentEditor(ViewModels::ChartViewModelBase& viewModel);
    // The directions grid, its buttons and the find band over the chart's directions list, if any.
    void BindDirections(ViewModels::IDirectionsList* list);
    // Builds the panel of the chart's kind; with `bindLater` the panel is given its chart in a step of
    // its own after this one.
    void BuildSettingsPanel(ViewModels::ChartViewModelBase& viewModel, bool bindLater = false);
    // Runs the step on the UI thread once the event loop has had its turn, unless the window is gone.
    void RunInNextStep(std::function<void()> step);
    void ApplyColumns(bool hasDirections);
    void SetSettingsColumnWidth(int width);
    int MaxSettingsColumnWidth() const;

    // Starts a save and does not wait for it; a failure is logged through the chart's logger.
    void StartSave(bool promptForPath);
    QCoro::Task<void> SaveAsync(bool promptForPath);
    QCoro::Task<void> ResolveThenCloseAsync();
    void CloseProgrammatically();
    void OnClosed();

    // The editor whose keys may be its own: the focused text box, or the nearest text box around the
    // focused widget.
    QWidget* FocusedEditor() const;
    bool IsKeyClaimedByFocusedEditor(bool isStepKey) const;
    void StepTime(int direction);
    bool IsBodyDragInProgress() const;
    bool IsOwnKeyEvent(QObject* watched) const;

    void AttachBodyMetrics(ViewModels::ChartBodyMetrics* metrics);
    void BodyMetrics_Opened(const ViewModels::ChartBodyMetrics::PopupPtr& popup);
    void BodyMetrics_ActivationRequested(const ViewModels::ChartBodyMetrics::PopupPtr& popup);
    void BodyMetrics_Closed(const ViewModels::ChartBodyMetrics::PopupPtr& popup);
    void BodyMetricsWindow_Opened(Windows::BodyMetricsWindow* window);
    void BodyMetricsWindow_Closed(Windows::BodyMetricsWindow* window);
    // The attached body metrics, while the chart that holds them exists.
    ViewModels::ChartBodyMetrics* AttachedMetrics() const;
    // Tells the attached chart that the pop-up is gone; a failure is logged, never thrown.
    void ClosePopupInChart(const ViewModels::ChartBodyMetrics::PopupPtr& popup);
    void Log(const char* message, std::exception_ptr failure) const;

    // Layout.
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QWidget* m_toolbar = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_saveAsButton = nullptr;
    QPushButton* m_chartSettingsButton = nullptr;
    QPushButton* m_aspectSettingsButton = nullptr;
    QWidget* m_timeStepping = nullptr;
    Core::Dropdown* m_timeStepUnitDropdown = nullptr;
    QPushButton* m_stepBackButton = nullptr;
    QPushButton* m_stepForwardButton = nullptr;
    PressRepeater* m_stepBackRepeater = nullptr;
    PressRepeater* m_stepForwardRepeater = nullptr;
    QWidget* m_momentHost = nullptr;
    QWidget* m_settingsPanelHost = nullptr;
    ColumnSplitter* m_settingsSplitter = nullptr;
    QWidget* m_chartColumn = nullptr;
    QFrame* m_banner = nullptr;
    LineClampedText* m_errorText = nullptr;
    LineClampedText* m_noticeText = nullptr;
    Core::RoundedClipFrame* m_wheelClip = nullptr;
    ChartControl* m_wheel = nullptr;
    Core::Dropdown* m_coordinateFormatDropdown = nullptr;
    QCheckBox* m_showLatitudeCheckBox = nullptr;
    QCheckBox* m_showInfoCheckBox = nullptr;
    ColumnSplitter* m_directionsSplitter = nullptr;
    QWidget* m_findDirectionBand = nullptr;
    QWidget* m_directionsArea = nullptr;

    // State.
    QPointer<ViewModels::ChartViewModelBase> m_viewModel;
    std::vector<QPointer<QObject>> m_bindings;
    EventSubscription<ListChange<ChartEntityMenuItem>> m_menuItemsSubscription;
    ViewModels::ChartBodyMetrics* m_attachedMetrics = nullptr;
    QPointer<ViewModels::ChartViewModelBase> m_metricsOwner;
    EventSubscription<ViewModels::ChartBodyMetrics*, ViewModels::ChartBodyMetrics::PopupPtr> m_metricsOpened;
    EventSubscription<ViewModels::ChartBodyMetrics*, ViewModels::ChartBodyMetrics::PopupPtr> m_metricsActivation;
    std::uint64_t m_metricsClosedToken = 0;
    std::map<ViewModels::ChartBodyMetrics::PopupPtr, QPointer<Windows::BodyMetricsWindow>> m_popups;
    int m_settingsWidth = SettingsColumnWidth;
    int m_splitterStartWidth = SettingsColumnWidth;
    int m_directionsStretchWheel = 2;
    int m_directionsStretchList = 1;
    bool m_hasDirections = false;
    bool m_isCloseConfirmed = false;
    bool m_pendingClose = false;
    bool m_closingProgrammatically = false;
    bool m_closed = false;
    bool m_placed = false;
    // The key event the window last looked at (compared, never dereferenced).
    const QEvent* m_seenKeyEvent = nullptr;
    QPointer<QWidget> m_panel;
    std::function<void()> m_unbindPanel;
    // Gives the built panel its chart (when it was built without).
    std::function<void()> m_bindPanel;
    // The panel is wanted: its building is (or is about to be) scheduled.
    bool m_panelQueued = false;
    // The panel's building starts once the window has painted without it.
    bool m_panelAfterPaint = false;
};

} // namespace Lumo::Controls::Charts
