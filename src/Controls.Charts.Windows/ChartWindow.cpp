#include "Controls.Charts.Windows/ChartWindow.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"
#include "Controls.Charts.ViewModels/TransitingChartViewModelBase.h"
#include "Controls.Charts.Windows/ChartKeyGestures.h"
#include "Controls.Charts.Windows/ColumnSplitter.h"
#include "Controls.Charts/ChartControl.h"
#include "Controls.Charts/ResourceDictionaries/ChartIconResources.h"
#include "Controls.Core/MaskedSegmentTextBox.h"
#include "DialogServices/ThemedIcon.h"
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>

namespace Lumo::Controls::Charts {

using MessageDialogs::MessageDialogResponse;
using ViewModels::ChartViewModelBase;

ChartWindow::ChartWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("ChartWindow"));
    setAccessibleName(QStringLiteral("ChartWindow"));
    // The window owns its chart from the launcher on; once closed, both go.
    setAttribute(Qt::WA_DeleteOnClose);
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
    m_tasks.Abandon();
    qApp->removeEventFilter(this);
    // A window destroyed without closing (its owner went first) still ends its chart.
    if (!m_closed) OnClosed();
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
    ApplyColumns(viewModel->HasDirectionsList());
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
        if (logger) logger->LogError(std::current_exception(), "Saving the chart from its window failed");
    }
}

// --- Closing ----------------------------------------------------------------------------------------

void ChartWindow::closeEvent(QCloseEvent* event) {
    try {
        // Only the user's own request to close this window may be questioned: a programmatic close
        // (ours after a resolved question, the owner's or the application's) goes through, and the
        // owner's close has asked through the close coordinator already.
        const bool userRequest = event->spontaneous() && !m_closingProgrammatically;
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
    if (logger) logger->LogError(std::move(failure), message);
}

// --- Keys -------------------------------------------------------------------------------------------

bool ChartWindow::IsOwnKeyEvent(QObject* watched) const {
    if (m_closed || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this) return false;
    // A key event travels from the focused widget up through its parents; the window acts at its
    // first stop only.
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() == this) return widget == focused;
    return widget == this;
}

bool ChartWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && watched == m_settingsPanelHost && m_viewModel && !m_panelBuilt) {
        try {
            BuildSettingsPanel(*m_viewModel);
        } catch (...) {
            Log("The chart's settings panel could not be built", std::current_exception());
        }
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::InputMethod) return false;
    try {
        if (!IsOwnKeyEvent(watched)) return false;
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

void ChartWindow::AttachBodyMetrics(ViewModels::ChartBodyMetrics* metrics) {
    if (metrics == m_attachedMetrics) return;
    m_attachedMetrics = metrics;
}

} // namespace Lumo::Controls::Charts
