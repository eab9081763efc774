#pragma once
// The application's main window: a small window of fixed size with the menu bar and the toolbar
// from which every chart kind, chart file, settings window, editor and help page is reached, the
// update button and the theme switch. Restores its stored position, moves back onto a screen when
// that position lies on none, and on closing first resolves the unsaved chart windows, then stores
// its position.
//
// Positions are Qt's logical (device-independent) pixels of the virtual desktop throughout: the
// stored position is the one the window reported and is given back unchanged, so it round-trips at
// every scale factor.
#include "App/Services/Interfaces/IChartWindowOpener.h"
#include "App/Services/Interfaces/IWindowSettingsService.h"
#include "App/ViewModels/MainViewModel.h"
#include "Common/Event.h"
#include "Common/Logging.h"
#include "Common/TaskGuard.h"

#include <QWidget>

#include <memory>

class QMenuBar;
class QPushButton;

namespace Lumo::Controls::Core {
class ThemeSwitch;
}

namespace Orrivel::Views {

class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int MinimumWidth = 460;
    static inline const QString IconAsset = QStringLiteral("Assets/Icons/orrivel.ico");

    MainWindow(ViewModels::MainViewModel* viewModel,
               std::shared_ptr<Services::Interfaces::IWindowSettingsService> settings,
               std::shared_ptr<Lumo::Logging::ILogger> logger, QWidget* parent = nullptr);
    ~MainWindow() override;

    ViewModels::MainViewModel* ViewModel() const { return m_viewModel; }
    // Who resolves the unsaved chart windows before the window closes; without one there are none.
    void SetCloseCoordinator(std::shared_ptr<Services::Interfaces::IChartWindowCloseCoordinator> coordinator);

    // Moves the window onto a screen when it cannot be reached where it is (IsTitleStripOnScreen):
    // centred on the primary screen's working area.
    void EnsureOnScreen();

    // The height of the strip along the window's top that must be on a screen for the window to be
    // reached by its title bar and menu: the title bar, and never less than this.
    static constexpr int MinimumTitleStripHeight = 30;
    // Whether the top strip of a window frame (`stripHeight` high) lies on one of the working areas:
    // whole in height and more than half of its width. A top-left corner on a screen is not enough: a
    // position stored at another display scale can leave all but a corner of the window off-screen.
    static bool IsTitleStripOnScreen(const QRect& frame, int stripHeight, const QList<QRect>& workingAreas);

    // Raised once, after the window was first shown and laid out.
signals:
    void Loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildView();
    void BuildMenus(QMenuBar* menuBar);
    QWidget* BuildToolbar();
    void OnViewModelChanged(const std::string& property);
    void ApplyKeepOnTop();
    QCoro::Task<void> CloseSequenceAsync();

    ViewModels::MainViewModel* m_viewModel;
    std::shared_ptr<Services::Interfaces::IWindowSettingsService> m_settings;
    std::shared_ptr<Lumo::Logging::ILogger> m_logger;
    std::shared_ptr<Services::Interfaces::IChartWindowCloseCoordinator> m_closeCoordinator;
    Lumo::EventSubscription<std::string> m_viewModelChanges;
    QAction* m_keepOnTopAction = nullptr;
    QPushButton* m_updateButton = nullptr;
    Lumo::Controls::Core::ThemeSwitch* m_themeSwitch = nullptr;
    bool m_opened = false;
    bool m_closeConfirmed = false;
    bool m_closing = false;
    Lumo::TaskGuard m_tasks;
};

} // namespace Orrivel::Views
