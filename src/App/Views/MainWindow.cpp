/*
 * Builds the main window's menus and toolbar, binds them to view-model commands, and follows
 * view-model changes through OnViewModelChanged. The controls are built before that subscription
 * is made, because the handler uses them without a null check. The first showEvent places the
 * window and queues Loaded. Closing takes two passes: closeEvent refuses the request and starts
 * CloseSequenceAsync, which on success sets m_closeConfirmed and queues a second close that goes
 * through. The flags m_opened, m_closing and m_closeConfirmed carry this state between events.
 */
#include "App/Views/MainWindow.h"

#include "Controls.Charts.Windows/OwnedWindows.h"
#include "Controls.Core/GlyphIcon.h"
#include "Controls.Core/Styles/MenuItemStyles.h"
#include "Controls.Core/ThemeSwitch.h"
#include "Controls.Core/ToolbarKeyboardNavigation.h"
#include "DialogServices/CloseOnRequest.h"
#include "DialogServices/IconHelper.h"
#include "DialogServices/WindowDataContext.h"
#include "PresentationServices/Binding/CommandBinding.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orrivel::Views {

using Lumo::AppServices::SwissEph::ChartType;
using Lumo::Controls::Core::GlyphIcon;
using Lumo::Controls::Core::MenuItemStyles;
using Lumo::Controls::Core::ToolbarKeyboardNavigation;
using Lumo::PresentationServices::CommandBinding;
namespace StyleClasses = Lumo::PresentationServices::StyleClasses;

namespace {

// A caption's access key is marked with an underscore before its letter.
QString Caption(const char* text) {
    // Qt marks access keys with an ampersand, so "E_xit" becomes "E&xit". Each underscore is
    // replaced, so a caption cannot show a literal one.
    return QString::fromUtf8(text).replace(QLatin1Char('_'), QLatin1Char('&'));
}

// The menu owns the returned action. The icon depends on the geometry alone: without one, as for
// "E_xit", the glyph class has no effect.
QAction* AddItem(QMenu* menu, const char* caption, const char* name, const QString& glyphClass = {},
                 const QString& geometry = {}) {
    auto* action = menu->addAction(Caption(caption));
    action->setObjectName(QString::fromLatin1(name));
    MenuItemStyles::AddClass(action, MenuItemStyles::SubMenuItemClass);
    if (!geometry.isEmpty()) action->setIcon(GlyphIcon::Create(geometry, glyphClass));
    return action;
}

// The names are plain char pointers so that the table below can be constexpr; callers turn them
// into QString where they use them.
struct ChartKindLook {
    ChartType Kind;
    const char* Geometry;
    const char* Glyph;
};

// The row order is a contract: BuildMenus and BuildToolbar pair row i with entry i of their own
// caption, name and margin arrays. Moving a row without moving those entries would give an item
// the caption of one chart kind and the command of another. The loops also count to 6, so a new
// row needs them and the arrays extended.
constexpr ChartKindLook KindLooks[6] = {
    {ChartType::Mundane, "MundaneChartGeometry", "glyphType1"},
    {ChartType::Natal, "NatalChartGeometry", "glyphType6"},
    {ChartType::Transit, "TransitChartGeometry", "glyphType3"},
    {ChartType::PrimaryDirections, "PrimaryDirectionsChartGeometry", "glyphType5"},
    {ChartType::SolarArcDirections, "SolarArcDirectionsChartGeometry", "glyphType5"},
    {ChartType::SecondaryProgressions, "SecondaryProgressionsChartGeometry", "glyphType5"},
};

// A kind without a row gets the first row's look, so the returned reference is valid for every
// argument; it points into the static table.
const ChartKindLook& LookOf(ChartType kind) {
    for (const auto& look : KindLooks)
        if (look.Kind == kind) return look;
    return KindLooks[0];
}

// A whole number from a laid-out length: fractions cut off, too large taken as the largest int.
int WholeNumber(double value) {
    // Casting NaN or an out-of-range double to int is undefined behaviour, so these cases are
    // settled before the cast. 2147483648.0 is one above the largest int and is exact as a double,
    // which makes it a reliable bound.
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

// The view model and the settings service are used without a check, so neither may be null, and
// the view model is not owned and must outlive the window. A null logger is replaced by the
// NullLogger, so the catch blocks can log without testing it.
MainWindow::MainWindow(ViewModels::MainViewModel* viewModel,
                       std::shared_ptr<Services::Interfaces::IWindowSettingsService> settings,
                       std::shared_ptr<Lumo::Logging::ILogger> logger, QWidget* parent)
    : QWidget(parent, Qt::Window), m_viewModel(viewModel), m_settings(std::move(settings)),
      m_logger(logger ? std::move(logger) : Lumo::Logging::NullLogger::Instance()) {
    setObjectName(QStringLiteral("MainWindow"));
    setAccessibleName(QStringLiteral("MainWindow"));
    setAttribute(Qt::WA_StyledBackground);
    BuildView();

    // Position: the stored one when there is one; otherwise the window is centred on first showing.
    const Services::WindowSettings& stored = m_settings->Load();
    if (stored.HasPosition()) {
        move(stored.X, stored.Y);
        // showEvent reads this attribute to choose between keeping the position and centring, so a
        // restored position has to leave it set.
        setAttribute(Qt::WA_Moved);
    }

    // The asset file is tried first and the drawn geometry second; when neither yields an icon,
    // the window keeps its default one.
    if (auto icon = Lumo::DialogServices::IconHelper::CreateWindowIconFromAsset(IconAsset))
        setWindowIcon(*icon);
    else if (auto drawn = Lumo::DialogServices::IconHelper::CreateWindowIconFromStreamGeometry(
                 QStringLiteral("AppIconGeometry"), 0.0, this))
        setWindowIcon(*drawn);

    Lumo::DialogServices::WindowDataContext::Set(this, m_viewModel);
    Lumo::DialogServices::CloseOnRequest::SetIsEnabled(this, true);

    // The shortcut runs the command directly instead of through the menu action, so it works even
    // when the menu bar is hidden. Nothing disables the shortcut along with the command, hence the
    // CanExecute test at activation.
    auto* openShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+O")), this);
    openShortcut->setContext(Qt::WindowShortcut);
    connect(openShortcut, &QShortcut::activated, this, [this] {
        if (m_viewModel->OpenChartCmd().CanExecute()) m_viewModel->OpenChartCmd().Execute();
    });

    // Subscribed only after BuildView, since a change arriving earlier would reach null control
    // pointers. Values the view model already holds raise no change here, so the title and the
    // on-top state are applied by hand just below.
    m_viewModelChanges = Lumo::EventSubscription<std::string>(
        m_viewModel->PropertyChanged(), [this](const std::string& property) { OnViewModelChanged(property); });
    setWindowTitle(m_viewModel->TitleText());
    ApplyKeepOnTop();
}

MainWindow::~MainWindow() {
    // CloseSequenceAsync may still be suspended at this point. After each co_await it asks its
    // lifetime token whether the owner is alive before it touches a member again.
    m_tasks.Abandon();
}

void MainWindow::SetCloseCoordinator(std::shared_ptr<Services::Interfaces::IChartWindowCloseCoordinator> coordinator) {
    m_closeCoordinator = std::move(coordinator);
}

void MainWindow::BuildView() {
    // The window's content: the entrance grid, holding the dock panel with its margins.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* entrance = new QWidget(this);
    entrance->setObjectName(QStringLiteral("MainWindowContent"));
    StyleClasses::Add(entrance, QStringLiteral("appEntrance"));
    outer->addWidget(entrance);
    // The window sizes itself to its content and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    auto* dock = new QVBoxLayout(entrance);
    // The side margins of 15 + 15 are the 30 that BuildToolbar subtracts from MinimumWidth (460 -
    // 30 = 430), so the two places must change together.
    dock->setContentsMargins(15, 2, 15, 15);
    dock->setSpacing(0);

    auto* menuBar = new QMenuBar(entrance);
    menuBar->setObjectName(QStringLiteral("MainMenuBar"));
    // Keeps the menu bar inside the window on platforms such as macOS, where Qt would otherwise
    // move it to the system menu bar.
    menuBar->setNativeMenuBar(false);
    menuBar->setFixedHeight(24);
    // A hidden menu bar is still filled: BuildMenus creates m_keepOnTopAction, which
    // OnViewModelChanged uses whether or not the bar is shown.
    menuBar->setVisible(ViewModels::MainViewModel::ShowWindowMenu);
    BuildMenus(menuBar);
    dock->addWidget(menuBar);
    dock->addWidget(BuildToolbar());
}

void MainWindow::BuildMenus(QMenuBar* menuBar) {
    // Adds a top-level menu under two object names: "ChartsMenuItem" for the entry in the bar and
    // "ChartsMenuItemPopup" for the menu it opens. The menu bar is the menu's parent and deletes
    // it.
    auto addMenu = [&](const char* caption, const char* name) {
        auto* menu = new QMenu(Caption(caption), menuBar);
        menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Popup"));
        QAction* action = menuBar->addMenu(menu);
        action->setObjectName(QString::fromLatin1(name));
        MenuItemStyles::AddClass(action, MenuItemStyles::MainMenuItemClass);
        return menu;
    };

    QMenu* file = addMenu("_File", "MainWindowFileMenuItem");
    CommandBinding::Bind(AddItem(file, "_Open Chart...", "OpenChartMenuItem", QStringLiteral("glyphType8"),
                                 QStringLiteral("OpenFolderGeometry")),
                         m_viewModel->OpenChartCmd());
    file->addSeparator();
    CommandBinding::Bind(AddItem(file, "E_xit", "ExitMenuItem"), m_viewModel->ExitApplicationCmd());

    QMenu* charts = addMenu("_Charts", "ChartsMenuItem");
    // Entry i here and in chartNames belongs to row i of KindLooks. The underscore in "Secondar_y"
    // gives it the access key Y, as S is taken by Solar Arc within this menu.
    const char* chartCaptions[6] = {"_Mundane Chart",
                                    "_Natal Chart",
                                    "_Transit Chart",
                                    "_Primary Directions Chart",
                                    "_Solar Arc Directions Chart",
                                    "Secondar_y Progressions Chart"};
    const char* chartNames[6] = {"NewMundaneChartMenuItem",
                                 "NewNatalChartMenuItem",
                                 "NewTransitChartMenuItem",
                                 "NewPrimaryDirectionsChartMenuItem",
                                 "NewSolarArcDirectionsChartMenuItem",
                                 "NewSecondaryProgressionsChartMenuItem"};
    for (int i = 0; i < 6; ++i) {
        // Index 3 is Primary Directions, so the separator sets Mundane, Natal and Transit apart
        // from the two directions and the progressions.
        if (i == 3) charts->addSeparator();
        const auto& look = KindLooks[i];
        CommandBinding::Bind(AddItem(charts, chartCaptions[i], chartNames[i], QString::fromLatin1(look.Glyph),
                                     QString::fromLatin1(look.Geometry)),
                             m_viewModel->NewChartCmd(look.Kind));
    }

    QMenu* edit = addMenu("E_dit", "EditMenuItem");
    CommandBinding::Bind(AddItem(edit, "_Locations", "LocationsMenuItem", QStringLiteral("glyphType2"),
                                 QStringLiteral("LocationGeometry")),
                         m_viewModel->OpenLocationsEditorCmd());
    CommandBinding::Bind(AddItem(edit, "_Natal Records", "NatalRecordsMenuItem", QStringLiteral("glyphType2"),
                                 QStringLiteral("BirthGeometry")),
                         m_viewModel->OpenNatalRecordsEditorCmd());
    edit->addSeparator();
    CommandBinding::Bind(AddItem(edit, "_Chart Settings", "ChartSettingsMenuItem", QStringLiteral("glyphType8"),
                                 QStringLiteral("SettingsGeometry")),
                         m_viewModel->OpenChartSettingsCmd());
    auto* aspects = new QMenu(Caption("_Aspect Settings"), edit);
    aspects->setObjectName(QStringLiteral("AspectSettingsMenuItemPopup"));
    QAction* aspectsAction = edit->addMenu(aspects);
    aspectsAction->setObjectName(QStringLiteral("AspectSettingsMenuItem"));
    MenuItemStyles::AddClass(aspectsAction, MenuItemStyles::ParentMenuItemClass);
    aspectsAction->setIcon(GlyphIcon::Create(QStringLiteral("AspectSettingsGeometry"), QStringLiteral("glyphType8")));
    const char* aspectCaptions[6] = {
        "_Mundane", "_Natal", "_Transit", "_Primary Directions", "_Solar Arc Directions", "Secondar_y Progressions"};
    const char* aspectNames[6] = {"MundaneAspectSettingsMenuItem",
                                  "NatalAspectSettingsMenuItem",
                                  "TransitAspectSettingsMenuItem",
                                  "PrimaryDirectionsAspectSettingsMenuItem",
                                  "SolarArcDirectionsAspectSettingsMenuItem",
                                  "SecondaryProgressionsAspectSettingsMenuItem"};
    for (int i = 0; i < 6; ++i) {
        const auto& look = KindLooks[i];
        // One command serves all six items, unlike NewChartCmd, which is asked for a command per
        // kind. The item therefore supplies its kind through a callable: the one for i = 1 returns
        // ChartType::Natal. The kind is captured by value, so the callable does not depend on the
        // loop.
        CommandBinding::Bind(AddItem(aspects, aspectCaptions[i], aspectNames[i], QString::fromLatin1(look.Glyph),
                                     QString::fromLatin1(look.Geometry)),
                             m_viewModel->OpenAspectSettingsCmd(),
                             [kind = look.Kind] { return std::optional<ChartType>(kind); });
    }

    QMenu* view = addMenu("_View", "ViewMenuItem");
    CommandBinding::Bind(AddItem(view, "_Toggle Theme", "ToggleThemeMenuItem", QStringLiteral("glyphType8"),
                                 QStringLiteral("ToggleGeometry")),
                         m_viewModel->ToggleThemeCmd());
    m_keepOnTopAction = AddItem(view, "_Keep on Top", "KeepOnTopMenuItem");
    m_keepOnTopAction->setCheckable(true);
    // Set before the connection below is made, so that showing the initial state does not write it
    // back to the view model.
    m_keepOnTopAction->setChecked(m_viewModel->IsKeepOnTop());
    connect(m_keepOnTopAction, &QAction::toggled, this, [this](bool checked) {
        // Qt does not support exceptions leaving a slot, so a failure ends here in the log. The
        // check mark is not rolled back by this handler.
        try {
            m_viewModel->SetIsKeepOnTop(checked);
        } catch (...) {
            m_logger->LogError(std::current_exception(), "Keep on top could not be changed");
        }
    });

    QMenu* help = addMenu("_Help", "HelpMenuItem");
    CommandBinding::Bind(AddItem(help, "_About Dialog", "AboutDialogMenuItem", QStringLiteral("glyphType8"),
                                 QStringLiteral("InformationDialogGeometry")),
                         m_viewModel->OpenAboutDialogCmd());
    CommandBinding::Bind(AddItem(help, "_Documentation", "DocumentationMenuItem", QStringLiteral("glyphType8"),
                                 QStringLiteral("QuestionGeometry")),
                         m_viewModel->OpenDocumentationCmd());
}

QWidget* MainWindow::BuildToolbar() {
    auto* grid = new QWidget(this);
    grid->setObjectName(QStringLiteral("MainToolbarGrid"));
    // Neither this container nor the toolbar inside it takes focus; that is left to the buttons.
    grid->setFocusPolicy(Qt::NoFocus);
    // Never narrower than the window's minimum width less the dock panel's side margins.
    grid->setMinimumWidth(MinimumWidth - 30);
    auto* columns = new QHBoxLayout(grid);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    auto* toolbar = new QWidget(grid);
    toolbar->setObjectName(QStringLiteral("MainToolbar"));
    toolbar->setFocusPolicy(Qt::NoFocus);
    auto* buttons = new QHBoxLayout(toolbar);
    buttons->setContentsMargins(0, 3, 0, 0);
    buttons->setSpacing(0);

    // Creates a square icon button and appends it to the row at once, so the order of the calls is
    // the order on screen. The caller binds the command, or attaches a menu, to the returned
    // button.
    auto makeButton = [&](const char* name, int leftMargin, const QString& glyph, const QString& geometry,
                          const QString& styleClass) {
        auto* button = new QPushButton(toolbar);
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(QString::fromLatin1(name));
        StyleClasses::Add(button, styleClass);
        button->setFixedSize(28, 28);
        // The glyph sits in the 28 x 28 face with a margin of 3 around a 16 x 16 icon box.
        button->setIcon(GlyphIcon::Create(geometry, glyph));
        button->setIconSize(QSize(16, 16));
        ToolbarKeyboardNavigation::SetKeepsFocusOnPointerPress(button, true);
        // The row's own spacing is 0, so this is the only gap between neighbouring buttons.
        if (leftMargin > 0) buttons->addSpacing(leftMargin);
        buttons->addWidget(button, 0, Qt::AlignTop | Qt::AlignLeft);
        return button;
    };
    const QString toolbarButton = QStringLiteral("toolbarButton");
    CommandBinding::Bind(makeButton("OpenChartButton", 1, QStringLiteral("glyphType8"),
                                    QStringLiteral("OpenFolderGeometry"), toolbarButton),
                         m_viewModel->OpenChartCmd());
    const char* names[6] = {"NewMundaneChartButton",
                            "NewNatalChartButton",
                            "NewTransitChartButton",
                            "NewPrimaryDirectionsChartButton",
                            "NewSolarArcDirectionsChartButton",
                            "NewSecondaryProgressionsChartButton"};
    // The wider gaps of 9 fall before index 0 and index 3. They part Open from the chart kinds,
    // and the first three kinds from the last three, matching the separator in the Charts menu.
    const int margins[6] = {9, 3, 3, 9, 3, 3};
    for (int i = 0; i < 6; ++i) {
        const auto& look = KindLooks[i];
        CommandBinding::Bind(makeButton(names[i], margins[i], QString::fromLatin1(look.Glyph),
                                        QString::fromLatin1(look.Geometry), toolbarButton),
                             m_viewModel->NewChartCmd(look.Kind));
    }
    CommandBinding::Bind(makeButton("ChartSettingsButton", 9, QStringLiteral("glyphType8"),
                                    QStringLiteral("SettingsGeometry"), toolbarButton),
                         m_viewModel->OpenChartSettingsCmd());
    QPushButton* aspectButton =
        makeButton("AspectSettingsButton", 3, QStringLiteral("glyphType8"), QStringLiteral("AspectSettingsGeometry"),
                   QStringLiteral("dropDownToolbarButton"));
    // The drop-down face is wider: the glyph at the left, the chevron at the right.
    aspectButton->setFixedSize(42, 28);
    // setMenu does not take ownership of a menu, so the button is made the parent and deletes the
    // flyout with itself.
    auto* flyout = new QMenu(aspectButton);
    flyout->setObjectName(QStringLiteral("AspectSettingsFlyout"));
    const char* flyoutCaptions[6] = {
        "Mundane", "Natal", "Transit", "Primary Directions", "Solar Arc Directions", "Secondary Progressions"};
    const char* flyoutNames[6] = {"MundaneAspectSettingsFlyoutItem",
                                  "NatalAspectSettingsFlyoutItem",
                                  "TransitAspectSettingsFlyoutItem",
                                  "PrimaryDirectionsAspectSettingsFlyoutItem",
                                  "SolarArcDirectionsAspectSettingsFlyoutItem",
                                  "SecondaryProgressionsAspectSettingsFlyoutItem"};
    for (int i = 0; i < 6; ++i) {
        const auto& look = LookOf(KindLooks[i].Kind);
        // These captions bypass Caption and carry no access keys, so an underscore here would be
        // shown as it is.
        auto* action = flyout->addAction(QString::fromLatin1(flyoutCaptions[i]));
        action->setObjectName(QString::fromLatin1(flyoutNames[i]));
        MenuItemStyles::AddClass(action, MenuItemStyles::ContextMenuItemClass);
        action->setIcon(GlyphIcon::Create(QString::fromLatin1(look.Geometry), QString::fromLatin1(look.Glyph)));
        CommandBinding::Bind(action, m_viewModel->OpenAspectSettingsCmd(),
                             [kind = look.Kind] { return std::optional<ChartType>(kind); });
    }
    // The button is bound to no command of its own: pressing it opens the flyout, and the chosen
    // item runs the command.
    aspectButton->setMenu(flyout);
    ToolbarKeyboardNavigation::SetIsToolbar(toolbar, true);

    columns->addWidget(toolbar, 0, Qt::AlignTop | Qt::AlignLeft);
    // The 15 is the least gap between the two groups. The stretch after it takes up whatever width
    // is left, which keeps the right panel at the edge when the minimum width exceeds the content.
    columns->addSpacing(15);
    columns->addStretch(1);

    auto* right = new QWidget(grid);
    right->setObjectName(QStringLiteral("MainToolbarRightPanel"));
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(15, 2, 0, 0);
    rightLayout->setSpacing(0);
    m_updateButton = new QPushButton(right);
    m_updateButton->setObjectName(QStringLiteral("UpdateAvailableButton"));
    m_updateButton->setAccessibleName(QStringLiteral("UpdateAvailableButton"));
    StyleClasses::Add(m_updateButton, toolbarButton);
    m_updateButton->setFixedSize(23, 23);
    m_updateButton->setIcon(GlyphIcon::Create(QStringLiteral("DownloadGeometry"), QStringLiteral("glyphType2")));
    m_updateButton->setIconSize(QSize(13, 13));
    // While hidden, the button takes no room in the layout, though the spacing of 10 after it
    // remains.
    m_updateButton->setVisible(m_viewModel->IsUpdateAvailable());
    m_updateButton->setToolTip(m_viewModel->UpdateMessage());
    ToolbarKeyboardNavigation::SetKeepsFocusOnPointerPress(m_updateButton, true);
    CommandBinding::Bind(m_updateButton, m_viewModel->OpenUpdatePageCmd());
    rightLayout->addWidget(m_updateButton);
    rightLayout->addSpacing(10);

    m_themeSwitch = new Lumo::Controls::Core::ThemeSwitch(right);
    m_themeSwitch->setObjectName(QStringLiteral("ThemeSwitch"));
    m_themeSwitch->setAccessibleName(QStringLiteral("ThemeSwitch"));
    // Not a tab stop.
    m_themeSwitch->setFocusPolicy(Qt::ClickFocus);
    // As with the keep-on-top item, the state is set before the connection so that it is not
    // reported back as a user change.
    m_themeSwitch->setChecked(m_viewModel->IsDarkTheme());
    connect(m_themeSwitch, &QAbstractButton::toggled, this, [this](bool checked) {
        try {
            m_viewModel->SetIsDarkTheme(checked);
        } catch (...) {
            m_logger->LogError(std::current_exception(), "The theme could not be switched");
        }
    });
    rightLayout->addWidget(m_themeSwitch, 0, Qt::AlignVCenter | Qt::AlignRight);
    columns->addWidget(right, 0, Qt::AlignRight | Qt::AlignVCenter);
    return grid;
}

// Brings the controls in line with the view model; property names not listed here are ignored.
void MainWindow::OnViewModelChanged(const std::string& property) {
    if (property == "TitleText") {
        setWindowTitle(m_viewModel->TitleText());
    } else if (property == "IsKeepOnTop") {
        // After a click the item already matches the view model and is left alone. After a change
        // made elsewhere it is moved to match, and its toggled handler then only hands the view
        // model the value it already has.
        if (m_keepOnTopAction->isChecked() != m_viewModel->IsKeepOnTop())
            m_keepOnTopAction->setChecked(m_viewModel->IsKeepOnTop());
        ApplyKeepOnTop();
    } else if (property == "IsDarkTheme") {
        if (m_themeSwitch->isChecked() != m_viewModel->IsDarkTheme())
            m_themeSwitch->setChecked(m_viewModel->IsDarkTheme());
    } else if (property == "IsUpdateAvailable" || property == "UpdateMessage") {
        // Either property refreshes both visibility and tooltip from current values, so the order
        // in which the two notifications arrive does not matter.
        m_updateButton->setVisible(m_viewModel->IsUpdateAvailable());
        m_updateButton->setToolTip(m_viewModel->UpdateMessage());
    }
}

void MainWindow::ApplyKeepOnTop() {
    const bool onTop = m_viewModel->IsKeepOnTop();
    // Leaving early when the flag already matches spares a visible window from being hidden and
    // shown again for nothing.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    // Read before the flag changes, because the change hides the window. In the constructor it is
    // false, so applying the setting there does not show the window too early.
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing a window flag hides the window; show it again where it was.
    if (wasVisible) show();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later show events, such as the one caused by ApplyKeepOnTop, must neither move the window
    // again nor raise Loaded a second time.
    if (m_opened) return;
    m_opened = true;
    try {
        // Reached without the attribute only when nothing has positioned the window. For a working
        // area of 1920 x 1040 at (0, 0) and a window of 460 x 90, it moves to (730, 475). Adding
        // left and top matters where the area does not start at the origin, as with a taskbar at
        // the left.
        if (!testAttribute(Qt::WA_Moved)) {
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                const QRect area = screen->availableGeometry();
                move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
            }
        }
        // Also runs after centring, but its real case is a restored position that no longer lies
        // on a connected screen. If placing throws, the window stays where it is and Loaded is
        // still queued.
        EnsureOnScreen();
    } catch (...) {
        m_logger->LogError(std::current_exception(), "The main window could not be placed");
    }
    // Loaded: after the first showing and layout, from the event loop.
    QMetaObject::invokeMethod(this, &MainWindow::Loaded, Qt::QueuedConnection);
}

void MainWindow::EnsureOnScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With no screen there is nothing to measure against, so the position is kept.
    if (screens.isEmpty()) return;
    QList<QRect> areas;
    for (const QScreen* screen : screens) areas << screen->availableGeometry();
    const QRect frame = frameGeometry();
    // The frame includes the title bar and the client geometry does not: a frame top of 100 and a
    // client top of 131 give 31. Where no frame is reported the difference is 0, and
    // MinimumTitleStripHeight takes over.
    const int titleBar = geometry().top() - frame.top();
    if (IsTitleStripOnScreen(frame, std::max(titleBar, MinimumTitleStripHeight), areas)) return;
    // primaryScreen can be null even though the list is not empty, so the first listed screen
    // stands in.
    const QScreen* primary = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen() : screens.first();
    const QRect area = primary->availableGeometry();
    const int w = WholeNumber(frameGeometry().width());
    const int h = WholeNumber(frameGeometry().height());
    move(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2);
}

bool MainWindow::IsTitleStripOnScreen(const QRect& frame, int stripHeight, const QList<QRect>& workingAreas) {
    // At least 1 x 1, so that a frame without size is still tested as a point instead of an empty
    // rectangle that intersects nothing.
    const QRect strip(frame.left(), frame.top(), std::max(frame.width(), 1), std::max(stripHeight, 1));
    for (const QRect& area : workingAreas) {
        const QRect shown = strip.intersected(area);
        // A strip 460 wide needs 231 visible: 2 * 230 = 460 is not more than 460, while 462 is.
        // Each area is judged alone, so a strip split 230 and 230 across two screens counts as
        // off-screen. The product is 64-bit because doubling a large width could overflow an int.
        if (shown.height() == strip.height() && 2 * static_cast<qint64>(shown.width()) > strip.width()) return true;
    }
    return false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_closeConfirmed) {
        // The windows this one owns close with it; Qt would only hide them with their owner's
        // destruction. Their questions were answered before this close was confirmed: marked as the
        // owner's close, a chart that turned dirty since does not ask again.
        Lumo::Controls::Charts::OwnedWindows::CloseWithOwner(this);
        QWidget::closeEvent(event);
        return;
    }
    // Every close request is answered later, after the unsaved charts are resolved.
    event->ignore();
    // A further request while the sequence is pending is refused and dropped, so the user is not
    // asked about the same charts twice.
    if (m_closing) return;
    // Set before the sequence starts, because the coroutine can run to its end within the call
    // below and clear the flag itself. Setting it afterwards would then block later close
    // requests.
    m_closing = true;
    Lumo::TaskGuard::Detach(CloseSequenceAsync());
}

QCoro::Task<void> MainWindow::CloseSequenceAsync() {
    // Taken before the first suspension and kept in the coroutine's own frame, so it can be asked
    // even after the window is gone.
    auto alive = m_tasks.Lifetime();
    // Stays true when no coordinator was set, so the close goes ahead without a question.
    bool mayClose = true;
    try {
        if (m_closeCoordinator) {
            auto resolve = m_closeCoordinator->TryResolveUnsavedChangesAsync(this);
            mayClose = co_await resolve;
        }
    } catch (...) {
        // A failure counts as a refusal: keeping the window open is better than closing over
        // charts whose changes may be unsaved.
        mayClose = false;
        if (alive.IsOwnerAlive()) m_logger->LogError(std::current_exception(), "Unsaved charts could not be resolved");
    }
    if (!alive.IsOwnerAlive()) co_return;
    if (!mayClose) {
        // Cleared so that the next close request can start a new sequence.
        m_closing = false;
        co_return;
    }
    // Reached only once closing is allowed, so a cancelled close stores nothing. pos() is the
    // top-left corner of the frame, the same point that move() takes in the constructor.
    auto save = m_settings->SaveOnShutdownAsync(pos().x(), pos().y());
    co_await save;
    if (!alive.IsOwnerAlive()) co_return;
    // Set before the close is queued, because closeEvent reads it to let that second pass through.
    // Using the window as context drops the queued call if the window is destroyed first.
    m_closeConfirmed = true;
    m_closing = false;
    // Closed from the event loop: this may still run inside the close event that started it, where
    // a nested close would be ignored.
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

} // namespace Orrivel::Views
