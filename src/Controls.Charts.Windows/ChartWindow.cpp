#include "Controls.Charts.Windows/ChartWindow.h"

#include "PresentationServices/Binding/DescriptorUse.h"
#include "PresentationServices/Styling/ApplicationStyleSheet.h"
#include "Common/Exceptions.h"
#include "Common/HeapRelease.h"
#include "Common/LastResortHooks.h"
#include "Common/UiThread.h"
#include "Controls.Charts.Windows/BodyMetricsWindow.h"
#include "Controls.Charts.Windows/BodyMetricsWindowPlacement.h"
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"
#include "Controls.Charts.ViewModels/TransitingChartViewModelBase.h"
#include "Controls.Charts.Windows/ChartKeyGestures.h"
#include "Controls.Charts.Windows/ColumnSplitter.h"
#include "Controls.Charts/ChartControl.h"
#include "Controls.Charts/ResourceDictionaries/ChartIconResources.h"
#include "Controls.Core/MaskedSegmentTextBox.h"
#include "DialogServices/ThemedIcon.h"
#include "Controls.Charts.Windows/AspectSettingsWindow.h"
#include "Controls.Charts.Windows/ChartSettingsWindow.h"
#include "DialogServices/WindowPlacement.h"
#include "MessageDialogs/IShowMessageDialogService.h"
#include "PresentationServices/Theming/ThemeManager.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace Lumo::Controls::Charts {

using MessageDialogs::MessageDialogResponse;
using ViewModels::ChartViewModelBase;

namespace {

// Chart windows constructed and not yet destroyed.
int LiveChartWindows = 0;

} // namespace

ChartWindow::ChartWindow() : QWidget(nullptr, Qt::Window) {
    ++LiveChartWindows;
    setObjectName(QStringLiteral("ChartWindow"));
    setAccessibleName(QStringLiteral("ChartWindow"));
    // The window owns its chart from the launcher on; once closed, both go.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::ClickFocus);
    resize(991, WindowHeight);
    setMinimumHeight(WindowMinHeight);
    // The chart library's icons (the clock among them) are looked up in the window's own resources.
    AttachChartLibraryResources(*this);
    if (auto* theme = PresentationServices::ThemeManager::Current())
        connect(theme, &PresentationServices::ThemeManager::VariantChanged, this, [this] { update(); });
    BuildView();
    qApp->installEventFilter(this);
}

ChartWindow::~ChartWindow() {
    qApp->removeEventFilter(this);
    // A window destroyed without closing (its owner went first) still ends its chart.
    if (!m_closed) OnClosed();
    // The window's widgets, images and chart go now; what they leave free inside the heap goes back
    // to the system once the windows closing together are all gone. With the last chart window gone,
    // the toolkit's rules and cached style pixmaps for its widgets go as well (see ReleaseRuleCaches:
    // too dear while other chart windows are open); what the open windows still need is made again.
    if (--LiveChartWindows == 0)
        HeapRelease::Process().Request([] {
            PresentationServices::ApplicationStyleSheet::ReleaseRuleCaches();
            QPixmapCache::clear();
        });
    else
        HeapRelease::Process().Request();
}

ChartViewModelBase* ChartWindow::DataContext() const { return m_viewModel.data(); }

// --- The view model ---------------------------------------------------------------------------------

void ChartWindow::SetDataContext(ChartViewModelBase* viewModel) {
    Unbind();
    m_viewModel = viewModel;
    ChartWindow_DataContextChanged();
}

void ChartWindow::ChartWindow_DataContextChanged() {
    ChartViewModelBase* viewModel = m_viewModel.data();
    AttachBodyMetrics(viewModel ? &viewModel->BodyMetrics() : nullptr);
    if (!viewModel) return;
    DialogServices::ThemedIcon::SetGeometry(this, QString::fromStdString(viewModel->IconGeometryKey()));
    setMinimumWidth(viewModel->WindowMinWidth());
    resize(viewModel->WindowDefaultWidth(), height());
    ApplyColumns(PresentationServices::DescriptorUse::Read(QVariant::fromValue(viewModel),
                                                           {ViewModels::ChartViewModelBase::HasDirectionsListProperty()})
                     .toBool());
    Bind(*viewModel);
}

void ChartWindow::ApplyColumns(bool hasDirections) {
    m_hasDirections = hasDirections;
    m_gridLayout->setColumnStretch(2, hasDirections ? m_directionsStretchWheel : 1);
    m_gridLayout->setColumnMinimumWidth(3, hasDirections ? SplitterWidth : 0);
    m_gridLayout->setColumnStretch(4, hasDirections ? m_directionsStretchList : 0);
    m_gridLayout->setColumnMinimumWidth(4, hasDirections ? DirectionsColumnMinWidth : 0);
    m_directionsSplitter->setVisible(hasDirections);
    m_findDirectionBand->setVisible(hasDirections);
    m_directionsArea->setVisible(hasDirections);
    SetSettingsColumnWidth(m_settingsWidth);
}

int ChartWindow::MaxSettingsColumnWidth() const {
    // The wheel column keeps its minimum (and the directions column its own, when shown).
    const QMargins margins = m_gridLayout->contentsMargins();
    int room = m_grid->width() - margins.left() - margins.right() - SplitterWidth - WheelColumnMinWidth;
    if (m_hasDirections) room -= SplitterWidth + DirectionsColumnMinWidth;
    return std::clamp(room, SettingsColumnMinWidth, SettingsColumnMaxWidth);
}

void ChartWindow::SetSettingsColumnWidth(int width) {
    m_settingsWidth = std::clamp(width, SettingsColumnMinWidth, SettingsColumnMaxWidth);
    m_gridLayout->setColumnMinimumWidth(0, m_settingsWidth);
    m_toolbar->setFixedWidth(m_settingsWidth);
    m_settingsPanelHost->setFixedWidth(m_settingsWidth);
}

void ChartWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_settingsWidth > MaxSettingsColumnWidth()) SetSettingsColumnWidth(MaxSettingsColumnWidth());
}

void ChartWindow::paintEvent(QPaintEvent*) {
    if (std::exchange(m_panelAfterPaint, false))
        RunInNextStep([this] {
            m_panelQueued = false;
            if (!m_viewModel || m_panel || m_closed) return;
            try {
                BuildSettingsPanel(*m_viewModel, /*bindLater*/ true);
            } catch (...) {
                Log("The chart's settings panel could not be built", std::current_exception());
            }
        });
    QPainter painter(this);
    QColor background = palette().color(QPalette::Window);
    if (auto* theme = PresentationServices::ThemeManager::Current()) {
        try {
            background = theme->Color(this, QStringLiteral("SolidBackgroundFillColorBase"));
        } catch (const std::exception&) {
            // A palette without the key keeps the platform's window colour.
        }
    }
    painter.fillRect(rect(), background);
}

// --- Saving -----------------------------------------------------------------------------------------

void ChartWindow::SaveChartButton_OnClick() { StartSave(false); }

void ChartWindow::SaveChartAsButton_OnClick() { StartSave(true); }

void ChartWindow::ChartSettingsButton_OnClick() {
    ChartViewModelBase* viewModel = m_viewModel.data();
    if (!viewModel) return;
    try {
        const auto& services = viewModel->Services();
        Windows::ChartSettingsWindowManager::Show(services.ChartSettingsService, services.LocationsDataService,
                                         services.ShowMessageDialogService, services.Logger, parentWidget());
    } catch (...) {
        Log("Opening the chart settings failed", std::current_exception());
    }
}

void ChartWindow::AspectSettingsButton_OnClick() {
    ChartViewModelBase* viewModel = m_viewModel.data();
    if (!viewModel) return;
    try {
        const auto& services = viewModel->Services();
        Windows::AspectSettingsWindowManager::Show(viewModel->AspectSettingsService(), viewModel->ParallelSettingsService(),
                                          services.ShowMessageDialogService, services.Logger, parentWidget());
    } catch (...) {
        Log("Opening the aspect settings failed", std::current_exception());
    }
}

void ChartWindow::StartSave(bool promptForPath) {
    if (!m_viewModel) return;
    TaskGuard::Detach(SaveAsync(promptForPath));
}

QCoro::Task<void> ChartWindow::SaveAsync(bool promptForPath) {
    // Nobody awaits this run, so its failure is logged here rather than lost or thrown into the
    // event loop. The chart's own logger holds the line, as every other failure of the chart.
    QPointer<ChartViewModelBase> viewModel = m_viewModel;
    const std::shared_ptr<Logging::ILogger> logger = viewModel ? viewModel->Logger() : nullptr;
    try {
        co_await viewModel->SaveCoreAsync(this, promptForPath);
    } catch (...) {
        // A chart without a logger still loses nothing: the last-resort handlers log it.
        if (logger)
            logger->LogError(std::current_exception(), "Saving the chart from its window failed");
        else
            LastResortHooks::ReportUnobservedTaskException(std::current_exception());
    }
}

// --- Closing ----------------------------------------------------------------------------------------

void ChartWindow::closeEvent(QCloseEvent* event) {
    try {
        // Only a request to close this window itself may be questioned. Our own close after a resolved
        // question goes through; so does a close the coordinator confirmed when the owner or the
        // application closes. Qt delivers every close of a shown window as if the window system had
        // sent it, so our own closes are told apart by a flag, not by the event.
        const bool userRequest = !m_closingProgrammatically;
        ChartViewModelBase* viewModel = m_viewModel.data();
        if (m_closed || !userRequest || m_isCloseConfirmed || !viewModel || !viewModel->ShouldPromptToSaveChanges()) {
            event->accept();
            if (!m_closed) OnClosed();
            return;
        }
        event->ignore();
        if (m_pendingClose) return;  // the question is already showing
        auto resolving = ResolveThenCloseAsync();
        if (!resolving.isReady()) m_pendingClose = true;
        TaskGuard::Detach(std::move(resolving));
    } catch (...) {
        event->ignore();
        Log("Closing a chart window with unsaved changes failed", std::current_exception());
    }
}

QCoro::Task<void> ChartWindow::ResolveThenCloseAsync() {
    QPointer<ChartWindow> self(this);
    try {
        const UnsavedChangesResolution resolution = co_await TryResolveUnsavedChangesAsync();
        if (self && resolution != UnsavedChangesResolution::Cancel) {
            m_isCloseConfirmed = true;
            CloseProgrammatically();
        }
    } catch (...) {
        if (self) Log("Closing a chart window with unsaved changes failed", std::current_exception());
    }
    if (self) m_pendingClose = false;
}

void ChartWindow::CloseProgrammatically() {
    m_closingProgrammatically = true;
    close();
    m_closingProgrammatically = false;
}

QCoro::Task<UnsavedChangesResolution> ChartWindow::TryResolveUnsavedChangesAsync() {
    if (m_isCloseConfirmed) co_return UnsavedChangesResolution::Discard;
    QPointer<ChartViewModelBase> viewModel = m_viewModel;
    if (!viewModel || !viewModel->ShouldPromptToSaveChanges()) co_return UnsavedChangesResolution::Proceed;
    raise();
    activateWindow();
    if (m_pendingClose) co_return UnsavedChangesResolution::Cancel;
    const auto dialogs = viewModel->Services().ShowMessageDialogService;
    if (!dialogs) throw InvalidOperationException("The chart has no message dialog service to ask about its unsaved changes.");
    QPointer<ChartWindow> self(this);
    const MessageDialogResponse answer = co_await dialogs->ShowYesNoCancelDialogAsync(
        QString::fromLatin1(UnsavedChangesTitle), QString::fromLatin1(UnsavedChangesMessage), this);
    if (answer == MessageDialogResponse::No) co_return UnsavedChangesResolution::Discard;
    if (answer != MessageDialogResponse::Yes || !viewModel) co_return UnsavedChangesResolution::Cancel;
    co_await viewModel->SaveCoreAsync(self.data(), false);
    co_return viewModel && !viewModel->IsDirty() ? UnsavedChangesResolution::Proceed : UnsavedChangesResolution::Cancel;
}

void ChartWindow::OnClosed() {
    m_closed = true;
    qApp->removeEventFilter(this);
    ChartViewModelBase* viewModel = m_viewModel.data();
    if (viewModel) {
        try {
            viewModel->Dispose();
        } catch (...) {
            Log("Disposing a closed chart failed", std::current_exception());
        }
    }
    AttachBodyMetrics(nullptr);
    m_bindPanel = nullptr;
    if (m_unbindPanel) m_unbindPanel();
    // The wheel holds the chart as its drag partners without owning it; it lets go now.
    if (m_wheel) {
        m_wheel->SetAspectDragHost(nullptr);
        m_wheel->SetDirectionDragHost(nullptr);
        m_wheel->SetBodyDropCommand(nullptr);
        m_wheel->SetEntityMenuRequestCommand(nullptr);
    }
}

void ChartWindow::Log(const char* message, std::exception_ptr failure) const {
    ChartViewModelBase* viewModel = m_viewModel.data();
    const auto logger = viewModel ? viewModel->Logger() : nullptr;
    if (logger)
        logger->LogError(std::move(failure), message);
    else
        LastResortHooks::ReportUnobservedTaskException(std::move(failure));
}

// --- Keys -------------------------------------------------------------------------------------------

bool ChartWindow::IsOwnKeyEvent(QObject* watched) const {
    if (m_closed || !watched->isWidgetType()) return false;
    return static_cast<QWidget*>(watched)->window() == this;
}

bool ChartWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && watched == m_settingsPanelHost && m_viewModel && !m_panel && !m_panelQueued) {
        // The panel (dozens of editors, for the directed kinds a few hundred widgets) is built after
        // the window's first paint, in steps of its own (see paintEvent): a new window then never
        // keeps the UI thread busy for the whole of its making in one go.
        m_panelQueued = true;
        m_panelAfterPaint = true;
        update();
        return false;
    }
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyRelease) {
        // A new key begins (or ended): the next press is a new event, wherever it is delivered.
        m_seenKeyEvent = nullptr;
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::InputMethod) return false;
    try {
        if (!IsOwnKeyEvent(watched)) return false;
        // A key event travels from the widget it was sent to up through its parents, and the filter
        // sees every stop; the window acts at the first one only.
        if (event == m_seenKeyEvent) return false;
        m_seenKeyEvent = event;
        if (type == QEvent::KeyPress) {
            auto& key = static_cast<QKeyEvent&>(*event);
            if (OnKeyDown(key)) {
                key.accept();
                return true;
            }
            const auto held = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            if (held == Qt::NoModifier && OnTextInputStepTime(key.text())) {
                key.accept();
                return true;
            }
            return false;
        }
        auto& input = static_cast<QInputMethodEvent&>(*event);
        if (input.preeditString().isEmpty() && OnTextInputStepTime(input.commitString())) {
            input.accept();
            return true;
        }
    } catch (...) {
        Log("A key in a chart window could not be handled", std::current_exception());
    }
    return false;
}

bool ChartWindow::IsBodyDragInProgress() const { return m_wheel && m_wheel->IsDraggingBody(); }

bool ChartWindow::OnKeyDown(QKeyEvent& event) {
    ChartViewModelBase* viewModel = m_viewModel.data();
    if (!viewModel) return false;
    if (IsBodyDragInProgress()) {
        if (event.key() != Qt::Key_Escape) return false;
        m_wheel->CancelBodyDrag();
        return true;
    }
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_S) {
        // Before the editor test, so that saving works while a text box has the focus.
        if (held == Qt::ControlModifier) {
            StartSave(false);
            return true;
        }
        if (held == (Qt::ControlModifier | Qt::ShiftModifier)) {
            StartSave(true);
            return true;
        }
    }
    if (held & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
    if (IsKeyClaimedByFocusedEditor(ChartKeyGestures::IsStepKey(event))) return false;
    if (const auto direction = ChartKeyGestures::StepDirection(event)) {
        StepTime(*direction);
        return true;
    }
    if (const auto unit = ChartKeyGestures::UnitKey(event)) {
        viewModel->SetTimeStepUnit(*unit);
        return true;
    }
    return false;
}

bool ChartWindow::OnTextInputStepTime(const QString& text) {
    const auto direction = ChartKeyGestures::TextStepDirection(text);
    if (!direction || !m_viewModel || IsBodyDragInProgress() || IsKeyClaimedByFocusedEditor(true)) return false;
    StepTime(*direction);
    return true;
}

namespace {

bool IsTextBox(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

bool IsReadOnly(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return plain->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return spin->isReadOnly();
    return false;
}

} // namespace

QWidget* ChartWindow::FocusedEditor() const {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != this) return nullptr;
    for (QWidget* widget = focused; widget && widget != this; widget = widget->parentWidget())
        if (IsTextBox(widget)) return widget;
    return nullptr;
}

bool ChartWindow::IsKeyClaimedByFocusedEditor(bool isStepKey) const {
    QWidget* editor = FocusedEditor();
    if (!editor || IsReadOnly(editor)) return false;
    // The date and time boxes leave the step keys to the chart; every other key is theirs.
    if (qobject_cast<Core::MaskedSegmentTextBox*>(editor)) return !isStepKey;
    return true;
}

void ChartWindow::StepTime(int direction) {
    // The date or time box gives up the focus first, so what was typed there is committed before the
    // moment moves on from it.
    if (qobject_cast<Core::MaskedSegmentTextBox*>(FocusedEditor()))
        (direction > 0 ? m_stepForwardButton : m_stepBackButton)->setFocus(Qt::OtherFocusReason);
    if (m_viewModel) m_viewModel->StepTime(direction);
}

// --- Body metrics -----------------------------------------------------------------------------------

ViewModels::ChartBodyMetrics* ChartWindow::AttachedMetrics() const {
    return m_metricsOwner ? m_attachedMetrics : nullptr;
}

void ChartWindow::AttachBodyMetrics(ViewModels::ChartBodyMetrics* metrics) {
    if (metrics == m_attachedMetrics && (metrics == nullptr || m_metricsOwner)) return;
    if (m_attachedMetrics) {
        ViewModels::ChartBodyMetrics* attached = AttachedMetrics();
        const auto snapshot = m_popups;
        for (const auto& [popup, window] : snapshot) {
            m_popups.erase(popup);
            if (window) {
                disconnect(window, nullptr, this, nullptr);
                window->close();
            }
            if (!attached) continue;
            const auto& open = attached->Popups();
            if (std::find(open.begin(), open.end(), popup) != open.end()) ClosePopupInChart(popup);
        }
        m_metricsOpened = {};
        m_metricsActivation = {};
        if (attached) attached->UnsubscribeClosed(m_metricsClosedToken);
        m_metricsClosedToken = 0;
    }
    m_attachedMetrics = metrics;
    m_metricsOwner = metrics ? m_viewModel : nullptr;
    if (!metrics) return;
    using Metrics = ViewModels::ChartBodyMetrics;
    m_metricsOpened = EventSubscription<Metrics*, Metrics::PopupPtr>(
        metrics->Opened(), [this](Metrics*, const Metrics::PopupPtr& popup) { BodyMetrics_Opened(popup); });
    m_metricsActivation = EventSubscription<Metrics*, Metrics::PopupPtr>(
        metrics->ActivationRequested(),
        [this](Metrics*, const Metrics::PopupPtr& popup) { BodyMetrics_ActivationRequested(popup); });
    m_metricsClosedToken =
        metrics->SubscribeClosed([this](Metrics&, const Metrics::PopupPtr& popup) { BodyMetrics_Closed(popup); });
}

void ChartWindow::BodyMetrics_Opened(const ViewModels::ChartBodyMetrics::PopupPtr& popup) {
    if (!popup) return;
    QPointer<Windows::BodyMetricsWindow> window;
    try {
        window = new Windows::BodyMetricsWindow(this);
        window->SetDataContext(popup);
        if (m_viewModel)
            DialogServices::ThemedIcon::SetGeometry(window, QString::fromStdString(m_viewModel->IconGeometryKey()));
        if (const auto at = Windows::BodyMetricsWindowPlacement::BesideBody(*m_wheel, popup->Group(), popup->Body().Nbr)) {
            window->SetStartupLocation(DialogServices::WindowStartupLocation::Manual);
            window->move(*at);
            auto* placed = window.data();
            connect(placed, &Windows::BodyMetricsWindow::Opened, this, [this, placed] { BodyMetricsWindow_Opened(placed); },
                    Qt::SingleShotConnection);
        }
        auto* shown = window.data();
        connect(shown, &Windows::BodyMetricsWindow::Closed, this, [this, shown] { BodyMetricsWindow_Closed(shown); });
        m_popups[popup] = window;
        window->show();
    } catch (...) {
        m_popups.erase(popup);
        ClosePopupInChart(popup);
        if (window) {
            disconnect(window, nullptr, this, nullptr);
            window->close();
        }
        throw;
    }
}

void ChartWindow::BodyMetricsWindow_Opened(Windows::BodyMetricsWindow* window) {
    if (!window) return;
    Windows::BodyMetricsWindowPlacement::KeepOnScreen(*window, this);
}

void ChartWindow::BodyMetrics_ActivationRequested(const ViewModels::ChartBodyMetrics::PopupPtr& popup) {
    const auto entry = m_popups.find(popup);
    if (entry == m_popups.end() || !entry->second) return;
    entry->second->raise();
    entry->second->activateWindow();
}

void ChartWindow::BodyMetrics_Closed(const ViewModels::ChartBodyMetrics::PopupPtr& popup) {
    const auto entry = m_popups.find(popup);
    if (entry == m_popups.end()) return;
    QPointer<Windows::BodyMetricsWindow> window = entry->second;
    m_popups.erase(entry);
    if (!window) return;
    disconnect(window, nullptr, this, nullptr);
    // Not inside the chart's event: the window closes once the current work is done.
    UiThread::Post([window] {
        if (window) window->close();
    });
}

void ChartWindow::BodyMetricsWindow_Closed(Windows::BodyMetricsWindow* window) {
    if (!window || !window->DataContext()) return;
    disconnect(window, nullptr, this, nullptr);
    const auto popup = window->DataContext();
    m_popups.erase(popup);
    ClosePopupInChart(popup);
}

void ChartWindow::ClosePopupInChart(const ViewModels::ChartBodyMetrics::PopupPtr& popup) {
    ViewModels::ChartBodyMetrics* attached = AttachedMetrics();
    if (!attached) return;
    try {
        attached->Close(popup);
    } catch (...) {
        Log("A body-metrics pop-up could not be closed", std::current_exception());
    }
}

} // namespace Lumo::Controls::Charts
