// The chart window's widget tree and its bindings to the chart view model.
#include "Controls.Charts.Windows/ChartWindow.h"

#include "Controls.Charts.Panels/MundaneChartSettingsPanel.h"
#include "Controls.Charts.Panels/NatalChartSettingsPanel.h"
#include "Controls.Charts.Panels/PrimaryDirectionsChartSettingsPanel.h"
#include "Controls.Charts.Panels/SecondaryProgressionsChartSettingsPanel.h"
#include "Controls.Charts.Panels/SolarArcDirectionsChartSettingsPanel.h"
#include "Controls.Charts.Panels/TransitChartSettingsPanel.h"
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"
#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"
#include "Controls.Charts.ViewModels/NatalChartViewModel.h"
#include "Controls.Charts.ViewModels/PrimaryDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SecondaryProgressionsChartViewModel.h"
#include "Controls.Charts.ViewModels/SolarArcDirectionsChartViewModel.h"
#include "Controls.Charts.ViewModels/TransitChartViewModel.h"
#include "Controls.Charts.ViewModels/TransitingChartViewModelBase.h"
#include "Controls.Charts.ViewModels/IDirectionsList.h"
#include "Controls.Charts.Windows/ColumnSplitter.h"
#include "Controls.Charts.Windows/DirectionsDataGrid.h"
#include "Controls.Charts.Windows/EnumDropdownBinding.h"
#include "Controls.Charts.Windows/LineClampedText.h"
#include "Controls.Charts.Windows/PressRepeater.h"
#include "Common/Exceptions.h"
#include "Common/LastResortHooks.h"
#include "Controls.Charts/ChartControl.h"
#include "Controls.Charts/Styles/ChartsStyleSheet.h"
#include "Controls.Core/Dropdown.h"
#include "Controls.Core/GlyphIcon.h"
#include "Controls.Core/MaskedDatePicker.h"
#include "Controls.Core/MaskedTimePicker.h"
#include "Controls.Core/RoundedClipFrame.h"
#include "Controls.Core/ToolbarKeyboardNavigation.h"
#include "DialogServices/WindowPlacement.h"
#include "PresentationServices/Binding/DescriptorUse.h"
#include "PresentationServices/Binding/Binding.h"
#include "PresentationServices/Binding/CommandBinding.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace Lumo::Controls::Charts {

using PresentationServices::Binding;
using PresentationServices::BindingMode;
using PresentationServices::BindingOptions;
using PresentationServices::BindingTarget;
using ViewModels::ChartViewModelBase;
using ViewModels::TransitingChartViewModelBase;
namespace StyleClasses = PresentationServices::StyleClasses;

namespace {

// Widgets carry their automation id as object name and accessible name.
template <class W>
W* Named(W* widget, const char* automationId) {
    // Besides tests and accessibility, the object name is how other code here finds widgets that
    // have no member: Unbind and BindDirections look up the directions grid, its buttons and the
    // find picker by these exact strings. Returning the widget lets the call wrap a constructor
    // expression.
    widget->setObjectName(QString::fromLatin1(automationId));
    widget->setAccessibleName(QString::fromLatin1(automationId));
    return widget;
}

// Makes a plain widget with a box layout and hands the layout back through the reference
// parameter, already owned by the widget. Spacing is zero, so the gaps between children come from
// explicit addSpacing calls at the caller. The cast gives both arms of the conditional one pointer
// type, which the two unrelated layout classes would not have by themselves.
QWidget* Holder(QWidget* parent, QBoxLayout*& layout, QMargins margins, bool horizontal = true) {
    auto* holder = new QWidget(parent);
    layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(holder)) : new QVBoxLayout(holder);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    return holder;
}

QPushButton* ToolbarButton(QWidget* parent, const char* name, const QIcon& icon) {
    auto* button = Named(new QPushButton(parent), name);
    StyleClasses::Add(button, QStringLiteral("toolbarButton"));
    button->setFixedSize(28, 28);
    // The path icon sits in the face (1 border, 2-3 padding) with a margin of 3: 16 square.
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    Core::ToolbarKeyboardNavigation::SetKeepsFocusOnPointerPress(button, true);
    return button;
}

QLabel* RegularLabel(QWidget* parent, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    StyleClasses::Add(label, QStringLiteral("regularLabel"));
    return label;
}

QVariant TextOf(const QVariant& value) {
    // The type must match exactly: anything but a std::string, a QString included, gives empty
    // text. A binding through this converter therefore blanks its target when the chart has no
    // such text.
    if (value.metaType() == QMetaType::fromType<std::string>()) return QString::fromStdString(value.value<std::string>());
    return QString();
}

BindingOptions Options(const std::shared_ptr<Logging::ILogger>& logger,
                       std::function<QVariant(const QVariant&)> toTarget = nullptr,
                       BindingMode mode = BindingMode::OneWay) {
    // The converter back to the source is left unset here. Two-way bindings that need one, such as
    // the date and time editors, fill it in on the returned copy.
    BindingOptions options;
    options.Mode = mode;
    options.ToTarget = std::move(toTarget);
    options.Logger = logger;
    return options;
}

// A value counts as true only when it is a real bool that is true; an int 1, a missing value or an
// empty variant gives false. The result is a variant so that the function can serve directly as a
// binding's converter, and direct callers add toBool().
QVariant FlagOf(const QVariant& value) { return value.metaType() == QMetaType::fromType<bool>() && value.toBool(); }

// A date picker as the target of a two-way binding: its committed date at midnight, or none.
BindingTarget DatePickerTarget(Core::MaskedDatePicker* picker) {
    // The target has four parts: the picker itself, a writer, a reader and a subscriber. A written
    // variant that holds no optional date turns into an empty optional, so the writer clears the
    // box instead of failing.
    return BindingTarget::Custom(
        picker, [picker](const QVariant& value) { picker->SetDateTime(value.value<std::optional<QDateTime>>()); },
        [picker] { return QVariant::fromValue(picker->DateTime()); },
        [picker](QObject* context, std::function<void()> changed) {
            // The date carried by the signal is dropped, because the binding gets the value
            // through the reader above. Connecting with the given context ends the connection when
            // that context is destroyed.
            return QObject::connect(picker, &Core::MaskedDatePicker::DateTimeChanged, context,
                                    [changed = std::move(changed)](std::optional<QDateTime>) { changed(); });
        });
}

// The chart's context-menu command takes an optional entity; the wheel asks with a present one.
class EntityMenuRequest final : public ICommand<ChartEntity> {
public:
    // Shares ownership of the wrapped command, so it stays alive as long as the wheel holds this
    // adapter. The entity converts to a filled optional when it is passed on.
    explicit EntityMenuRequest(std::shared_ptr<RelayCommand<std::optional<ChartEntity>>> command)
        : m_command(std::move(command)) {}
    bool CanExecute(const ChartEntity& entity) const override { return m_command && m_command->CanExecute(entity); }
    void Execute(const ChartEntity& entity) override {
        if (m_command) m_command->Execute(entity);
    }

private:
    std::shared_ptr<RelayCommand<std::optional<ChartEntity>>> m_command;
};

// The wheel uses the chart as a drag partner without owning it: the window keeps the two in step
// and lets go when it closes.
template <class T>
std::shared_ptr<T> Unowned(T* object) {
    // The deleter does nothing, so dropping the last reference leaves the object alone. The
    // pointer also cannot keep the object alive: the chart must exist for as long as the wheel
    // holds it, which is why Unbind sets both drag hosts to null. A null object gives a null
    // pointer.
    return object ? std::shared_ptr<T>(object, [](T*) {}) : nullptr;
}

} // namespace

// --- Building ---------------------------------------------------------------------------------------

void ChartWindow::BuildView() {
    // Sets up a grid of two rows and five columns: settings, splitter, wheel, splitter,
    // directions. Row 0 holds the bands above the three content columns and row 1 the content. The
    // widgets made here stay for the window's life; what depends on the chart is added by Bind and
    // taken away by Unbind.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_grid = Named(new QWidget(this), "ChartWindowGrid");
    outer->addWidget(m_grid);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(15, 15, 15, 15);
    m_gridLayout->setHorizontalSpacing(0);
    m_gridLayout->setVerticalSpacing(0);
    // Row 0 has no stretch, so spare height goes to the content row and the bands keep their
    // natural height.
    m_gridLayout->setRowStretch(1, 1);

    m_gridLayout->addWidget(BuildToolbar(m_grid), 0, 0, Qt::AlignVCenter);
    m_gridLayout->addWidget(BuildTimeStepping(m_grid), 0, 2, Qt::AlignVCenter);
    m_gridLayout->addWidget(BuildFindDirectionBand(m_grid), 0, 4, Qt::AlignLeft | Qt::AlignVCenter);

    QBoxLayout* panelLayout = nullptr;
    m_settingsPanelHost = Holder(m_grid, panelLayout, {});
    Named(m_settingsPanelHost, "ChartSettingsPanelContentControl");
    // Lets the window see the events of this host. The settings panel is not built here but when
    // the host shows, so without the filter that moment would pass unnoticed.
    m_settingsPanelHost->installEventFilter(this);
    m_gridLayout->addWidget(m_settingsPanelHost, 1, 0);

    m_settingsSplitter = Named(new ColumnSplitter(m_grid), "ChartWindowGridSplitter");
    m_settingsSplitter->setFixedWidth(SplitterWidth);
    m_gridLayout->addWidget(m_settingsSplitter, 1, 1);
    // The width at the start of the drag is kept because the offset is applied to it, not to the
    // current width. Starting at 300, an offset of 60 gives 360 and a following offset of 50 gives
    // 350, not 410. Only the upper limit is applied in this handler.
    connect(m_settingsSplitter, &ColumnSplitter::DragStarted, this, [this] { m_splitterStartWidth = m_settingsWidth; });
    connect(m_settingsSplitter, &ColumnSplitter::Dragged, this, [this](int offset) {
        SetSettingsColumnWidth(std::min(m_splitterStartWidth + offset, MaxSettingsColumnWidth()));
    });

    m_gridLayout->addWidget(BuildChartColumn(m_grid), 1, 2);

    m_directionsSplitter = Named(new ColumnSplitter(m_grid), "ChartDirectionsGridSplitter");
    m_directionsSplitter->setFixedWidth(SplitterWidth);
    m_gridLayout->addWidget(m_directionsSplitter, 1, 3);
    // Both splitters share m_splitterStartWidth; that works because a drag writes it at its start,
    // before its first offset is used. The current pixel widths also replace the stretch factors,
    // so the initial 2 to 1 ratio gives way to what is on the screen.
    connect(m_directionsSplitter, &ColumnSplitter::DragStarted, this, [this] {
        m_directionsStretchWheel = m_chartColumn->width();
        m_directionsStretchList = m_directionsArea->width();
        m_splitterStartWidth = m_chartColumn->width();
    });
    connect(m_directionsSplitter, &ColumnSplitter::Dragged, this, [this](int offset) {
        // The two columns trade width within a fixed total. With 700 for the wheel and 400 for the
        // list, an offset of 200 asks for 900, is held to 1100 - 280 = 820, and leaves the list
        // 280.
        const int total = m_chartColumn->width() + m_directionsArea->width();
        // The inner maximum keeps the range valid for std::clamp, whose upper bound must not lie
        // below the lower one. At a total of 700 the upper bound would be 420, under the wheel's
        // minimum of 485; it becomes 485, so the wheel's minimum wins over the list's.
        const int wheel = std::clamp(m_splitterStartWidth + offset, WheelColumnMinWidth,
                                     std::max(WheelColumnMinWidth, total - DirectionsColumnMinWidth));
        m_directionsStretchWheel = wheel;
        // When the total is smaller than the wheel's minimum the difference is negative, for
        // example 480 - 485 = -5. At least 1 is kept because a stretch factor must not be
        // negative, and a zero would give the list no share.
        m_directionsStretchList = std::max(1, total - wheel);
        // Passes the remembered flag on, so a drag changes the proportions without changing
        // whether the directions column is present.
        ApplyColumns(m_hasDirections);
    });

    m_gridLayout->addWidget(BuildDirectionsArea(m_grid), 1, 4);

    m_gridLayout->setColumnMinimumWidth(1, SplitterWidth);
    m_gridLayout->setColumnMinimumWidth(2, WheelColumnMinWidth);
    // No chart is known yet, so the window starts in the layout without directions.
    ApplyColumns(false);
}

QWidget* ChartWindow::BuildToolbar(QWidget* parent) {
    QBoxLayout* layout = nullptr;
    QWidget* holder = Holder(parent, layout, {0, 0, 0, 10});
    m_toolbar = holder;
    // The buttons sit in a panel of their own inside the holder. The holder fills the grid cell
    // and carries the bottom margin, while the panel is only as wide as its buttons and is the
    // widget marked as the toolbar for keyboard navigation.
    auto* panel = new QWidget(holder);
    panel->setObjectName(QStringLiteral("ChartToolbar"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    const QString glyph = QStringLiteral("glyphType8");
    m_saveButton = ToolbarButton(panel, "SaveChartButton", Core::GlyphIcon::Create(QStringLiteral("SaveGeometry"), glyph));
    m_saveAsButton =
        ToolbarButton(panel, "SaveChartAsButton", Core::GlyphIcon::Create(QStringLiteral("SaveAsGeometry"), glyph));
    m_chartSettingsButton = ToolbarButton(panel, "ChartSettingsButton",
                                          Core::GlyphIcon::Create(this, QStringLiteral("SettingsGeometry"), glyph));
    m_aspectSettingsButton = ToolbarButton(
        panel, "AspectSettingsButton", Core::GlyphIcon::Create(this, QStringLiteral("AspectSettingsGeometry"), glyph));
    // The gaps form two groups: 3 inside the save pair and inside the settings pair, 9 between the
    // pairs.
    buttons->addSpacing(1);
    buttons->addWidget(m_saveButton);
    buttons->addSpacing(3);
    buttons->addWidget(m_saveAsButton);
    buttons->addSpacing(9);
    buttons->addWidget(m_chartSettingsButton);
    buttons->addSpacing(3);
    buttons->addWidget(m_aspectSettingsButton);
    Core::ToolbarKeyboardNavigation::SetIsToolbar(panel, true);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { SaveChartButton_OnClick(); });
    connect(m_saveAsButton, &QPushButton::clicked, this, [this] { SaveChartAsButton_OnClick(); });
    connect(m_chartSettingsButton, &QPushButton::clicked, this, [this] { ChartSettingsButton_OnClick(); });
    connect(m_aspectSettingsButton, &QPushButton::clicked, this, [this] { AspectSettingsButton_OnClick(); });
    layout->addWidget(panel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addStretch(1);
    return holder;
}

QWidget* ChartWindow::BuildTimeStepping(QWidget* parent) {
    QBoxLayout* layout = nullptr;
    QWidget* holder = Holder(parent, layout, {0, 0, 0, 10});
    m_timeStepping = holder;
    // The dropdown and the step buttons are built empty: their choices, commands and lock state
    // come with the chart in Bind.
    m_timeStepUnitDropdown = Named(new Core::Dropdown(holder), "ChartTimeStepUnitDropdown");
    m_timeStepUnitDropdown->setFixedWidth(110);
    layout->addWidget(m_timeStepUnitDropdown, 0, Qt::AlignVCenter);

    // Appends to the row as it goes, so the order of the calls is the order on screen. The margin
    // is added before the button and therefore separates it from whatever was added last.
    auto makeStepButton = [&](const char* name, const char* geometry, int leftMargin) {
        auto* button = Named(new QPushButton(holder), name);
        StyleClasses::Add(button, QStringLiteral("repeatButton"));
        button->setFixedSize(70, 24);
        button->setIcon(Core::GlyphIcon::Create(QString::fromLatin1(geometry), QString()));
        button->setIconSize(QSize(12, 12));
        layout->addSpacing(leftMargin);
        layout->addWidget(button, 0, Qt::AlignVCenter);
        return button;
    };
    m_stepBackButton = makeStepButton("ChartStepTimeBackButton", "ChevronLeftGeometry", 10);
    m_stepForwardButton = makeStepButton("ChartStepTimeForwardButton", "ChevronRightGeometry", 5);
    // The repeaters run the step commands for their buttons, so no clicked handlers are connected
    // here. Until Bind hands over timers and a command they have nothing to run.
    m_stepBackRepeater = new PressRepeater(m_stepBackButton);
    m_stepForwardRepeater = new PressRepeater(m_stepForwardButton);

    QBoxLayout* momentLayout = nullptr;
    // The moment editor has a host of its own so that Unbind can empty this layout completely
    // without touching the unit dropdown and the step buttons beside it. BuildMomentEditor relies
    // on the layout being a box layout, as Holder makes it.
    m_momentHost = Holder(holder, momentLayout, {});
    Named(m_momentHost, "ChartMomentContentControl");
    layout->addWidget(m_momentHost, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return holder;
}

QWidget* ChartWindow::BuildChartColumn(QWidget* parent) {
    m_chartColumn = new QWidget(parent);
    auto* column = new QVBoxLayout(m_chartColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QBoxLayout* bannerLayout = nullptr;
    // The banner is wrapped so that the gap of 10 below it belongs to the holder. Bind shows and
    // hides the holder, reached as the banner's parent, and the gap goes with it; hiding just the
    // banner would leave an empty strip above the wheel.
    QWidget* bannerHolder = Holder(m_chartColumn, bannerLayout, {0, 0, 0, 10}, false);
    bannerHolder->setObjectName(QStringLiteral("ChartMessageBannerHolder"));
    m_banner = new QFrame(bannerHolder);
    m_banner->setObjectName(QStringLiteral("ChartMessageBanner"));
    StyleClasses::Add(m_banner, ChartsStyleSheet::MessageBannerClass);
    auto* texts = new QVBoxLayout(m_banner);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    m_errorText = Named(new LineClampedText(m_banner), "ChartCalculationErrorText");
    m_errorText->SetColorKey(QStringLiteral("SystemFillColorCritical"));
    m_noticeText = Named(new LineClampedText(m_banner), "ChartCalculationNoticeText");
    m_noticeText->SetColorKey(QStringLiteral("SystemFillColorCaution"));
    texts->addWidget(m_errorText);
    texts->addWidget(m_noticeText);
    bannerLayout->addWidget(m_banner);
    // Hidden until a chart is bound and reports a message.
    bannerHolder->setVisible(false);
    column->addWidget(bannerHolder);

    m_wheelClip = Named(new Core::RoundedClipFrame(m_chartColumn), "WheelChartClipContentControl");
    StyleClasses::Add(m_wheelClip, QStringLiteral("roundedGridClip"));
    m_wheelClip->SetCornerRadius({7, 7, 7, 7});
    m_wheelClip->SetBorderThickness(QMargins(1, 1, 1, 1));
    m_wheel = Named(new ChartControl(m_wheelClip), "WheelChartControl");
    m_wheelClip->SetContent(m_wheel);
    // The wheel is the one stretching item in the column, so it gives up height when the banner
    // appears and takes it back when the banner goes.
    column->addWidget(m_wheelClip, 1);

    column->addWidget(BuildDisplayOptions(m_chartColumn));
    return m_chartColumn;
}

QWidget* ChartWindow::BuildDisplayOptions(QWidget* parent) {
    QBoxLayout* layout = nullptr;
    QWidget* holder = Holder(parent, layout, {0, 10, 0, 0});
    holder->setObjectName(QStringLiteral("ChartDisplayOptions"));
    // The fixed height has to include the holder's top margin: 10 for the margin and 26 for the
    // row of controls, 36 together.
    holder->setFixedHeight(10 + 26);
    layout->addWidget(RegularLabel(holder, "Coord. Format"), 0, Qt::AlignVCenter);
    layout->addSpacing(15);
    m_coordinateFormatDropdown = Named(new Core::Dropdown(holder), "ChartCoordinateFormatDropdown");
    m_coordinateFormatDropdown->setFixedWidth(155);
    layout->addWidget(m_coordinateFormatDropdown, 0, Qt::AlignVCenter);
    layout->addSpacing(35);
    layout->addWidget(RegularLabel(holder, "Display Lat./Decl."), 0, Qt::AlignVCenter);
    layout->addSpacing(15);
    m_showLatitudeCheckBox = Named(new QCheckBox(holder), "ChartShowBodyLatitudeCheckBox");
    layout->addWidget(m_showLatitudeCheckBox, 0, Qt::AlignVCenter);
    layout->addSpacing(27);
    layout->addWidget(RegularLabel(holder, "Display Chart Info."), 0, Qt::AlignVCenter);
    layout->addSpacing(15);
    m_showInfoCheckBox = Named(new QCheckBox(holder), "ChartShowChartInformationCheckBox");
    layout->addWidget(m_showInfoCheckBox, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return holder;
}

QWidget* ChartWindow::BuildFindDirectionBand(QWidget* parent) {
    // The directed kinds' find band; its bindings arrive with their directions list.
    QBoxLayout* layout = nullptr;
    // Holder fills in the layout pointer while this line runs, so the layout can be used right
    // after it. The picker and the button added below have no members: BindDirections finds them
    // by name.
    m_findDirectionBand = Named(Holder(parent, layout, {0, 0, 0, 10}), "FindDirectionBand");
    auto* picker = Named(new Core::MaskedDatePicker(m_findDirectionBand), "FindDirectionDatePicker");
    picker->setFixedWidth(145);
    layout->addWidget(picker, 0, Qt::AlignVCenter);
    layout->addSpacing(7);
    auto* find = Named(new QPushButton(QStringLiteral("Find"), m_findDirectionBand), "FindDirectionButton");
    StyleClasses::Add(find, QStringLiteral("regularButton"));
    layout->addWidget(find, 0, Qt::AlignVCenter);
    return m_findDirectionBand;
}

QWidget* ChartWindow::BuildDirectionsArea(QWidget* parent) {
    // The directed kinds' directions column: the grid's rounded frame and the button band. The grid
    // itself and the bindings arrive with their directions list.
    m_directionsArea = new QWidget(parent);
    auto* rows = new QVBoxLayout(m_directionsArea);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* clip = Named(new Core::RoundedClipFrame(m_directionsArea), "ChartDirectionsClipContentControl");
    StyleClasses::Add(clip, QStringLiteral("roundedGridClip"));
    clip->SetCornerRadius({7, 7, 7, 7});
    clip->SetBorderThickness(QMargins(1, 1, 1, 1));
    // The grid is created for every window and stays without rows to show until BindDirections
    // gives it a list. Its object name is the key for both Bind and Unbind.
    clip->SetContent(Named(new Windows::DirectionsDataGrid(clip), "ChartDirectionsDataGrid"));
    rows->addWidget(clip, 1);
    QBoxLayout* band = nullptr;
    QWidget* buttons = Named(Holder(m_directionsArea, band, {0, 10, 0, 0}), "DirectionsButtonBand");
    // The names given here are the ones BindDirections searches for, so a renamed button has to be
    // renamed in both places.
    auto makeButton = [&](const char* caption, const char* name) {
        auto* button = Named(new QPushButton(QString::fromLatin1(caption), buttons), name);
        StyleClasses::Add(button, QStringLiteral("regularButton"));
        return button;
    };
    band->addWidget(makeButton("Calculate", "CalculateDirectionsButton"), 0, Qt::AlignVCenter);
    // The stretch keeps Calculate at the left edge and pushes the two removing buttons to the
    // right.
    band->addStretch(1);
    band->addWidget(makeButton("Delete", "RemoveDirectionsButton"), 0, Qt::AlignVCenter);
    band->addSpacing(7);
    band->addWidget(makeButton("Clear", "ClearDirectionsButton"), 0, Qt::AlignVCenter);
    rows->addWidget(buttons);
    return m_directionsArea;
}

void ChartWindow::showEvent(QShowEvent* event) {
    // Placing happens on the first show. Hiding and showing the window again keeps the position
    // the user has given it.
    if (!m_placed) {
        m_placed = true;
        // Centred on the screen: the owner's, else the primary one.
        QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect available = screen->availableGeometry();
            // Equal frame and client sizes mean that no window frame is known yet, and the margins
            // count as zero. Otherwise they are the distances between the two rectangles: a client
            // left edge at 108 and a frame left edge at 100 give a left margin of 8.
            const QMargins frame = frameGeometry().size() == size()
                                       ? QMargins()
                                       : QMargins(geometry().left() - frameGeometry().left(),
                                                  geometry().top() - frameGeometry().top(),
                                                  frameGeometry().right() - geometry().right(),
                                                  frameGeometry().bottom() - geometry().bottom());
            // The frame is centred, not the client area. Margins of 8 left, 31 top, 8 right and 8
            // bottom make an 800 by 749 window count as 816 by 788.
            const QSize frameSize = size().grownBy(frame);
            move(DialogServices::WindowPlacement::CentredTopLeft(frameSize, available, available));
        }
        // The window itself takes the keys at first: no control looks focused before the user picks
        // one, and the chart's keys work at once.
        if (!focusWidget()) setFocus(Qt::OtherFocusReason);
    }
    QWidget::showEvent(event);
}

// --- Bindings ---------------------------------------------------------------------------------------

void ChartWindow::Unbind() {
    // Takes back what Bind and its helpers attached, so the same widgets can serve another chart
    // or none. The lookups tolerate a missing grid or picker. The grid and the picker's Enter
    // command are set directly rather than through m_bindings, so deleting the bindings would not
    // release them.
    if (auto* grid = findChild<Windows::DirectionsDataGrid*>(QStringLiteral("ChartDirectionsDataGrid"))) grid->Bind(nullptr);
    if (auto* picker = findChild<Core::MaskedDatePicker*>(QStringLiteral("FindDirectionDatePicker"))) picker->SetEnterCommand(nullptr);
    // The panel is the chart's kind's: a new chart gets a new one when its host shows.
    if (m_panel) {
        // The panel lets go of its chart before it is deleted. Deleting it also empties the
        // m_panel pointer, which BuildSettingsPanel checks before it builds a new one.
        if (m_unbindPanel) m_unbindPanel();
        delete m_panel.data();
    }
    // Dropping m_bindPanel also cancels a binding step that is still waiting in RunInNextStep: the
    // step finds no function and returns.
    m_unbindPanel = nullptr;
    m_bindPanel = nullptr;
    // The entries are guarded pointers, so a binding that was already destroyed reads as null and
    // deleting it does nothing. The bindings go before the moment editor's widgets and before the
    // wheel is reset, so none of them can write to a deleted picker or put old chart data back.
    for (const auto& binding : m_bindings) delete binding.data();
    m_bindings.clear();
    // This subscription is made by the menu-items binding but is not one of the bindings, so it
    // has to be ended separately.
    m_menuItemsSubscription = {};
    QLayout* moment = m_momentHost->layout();
    // takeAt hands over the layout item but not its widget, which belongs to the host, so both are
    // deleted. For a spacing item the widget is null and only the item goes.
    while (QLayoutItem* item = moment->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_stepBackRepeater->SetCommand(nullptr);
    m_stepForwardRepeater->SetCommand(nullptr);
    // The wheel outlives the chart's stay in the window. Clearing the drag hosts matters most,
    // because those pointers do not own the chart and would dangle once it is deleted.
    m_wheel->SetData(std::nullopt);
    m_wheel->SetAspectDragHost(nullptr);
    m_wheel->SetDirectionDragHost(nullptr);
    m_wheel->SetBodyDropCommand(nullptr);
    m_wheel->SetEntityMenuRequestCommand(nullptr);
    m_wheel->SetHighlightedAspect(nullptr);
}

void ChartWindow::Bind(ChartViewModelBase& viewModel) {
    // Bindings are appended to m_bindings, so an earlier chart has to be unbound first; otherwise
    // its bindings would go on writing to the same widgets.
    const QVariant source = QVariant::fromValue(&viewModel);
    const std::shared_ptr<Logging::ILogger> logger = viewModel.Logger();
    const BindingOptions text = Options(logger, TextOf);
    const BindingOptions flag = Options(logger, FlagOf);
    // Every binding made in this method is recorded, since Unbind finds them through this list.
    auto keep = [this](Binding* binding) { m_bindings.emplace_back(binding); };
    auto keepAll = [this](const std::vector<Binding*>& bindings) {
        for (Binding* binding : bindings) m_bindings.emplace_back(binding);
    };
    // Goes through FlagOf, so a missing value hides or disables the widget rather than leaving it
    // as it was.
    auto bindFlag = [&](QWidget* widget, const char* property, const PropertyDescriptorPtr& descriptor) {
        keep(Binding::Bind(BindingTarget::Property(widget, property), source, {descriptor}, flag));
    };

    keep(Binding::Bind(BindingTarget::Property(this, "windowTitle"), source, {ChartViewModelBase::TitleProperty()}, text));

    // Toolbar.
    bindFlag(m_saveButton, "visible", ChartViewModelBase::IsFileServiceAvailableProperty());
    // Save depends on two flags, the file service for being visible and CanSave for being enabled.
    // Save As is tied to the file service alone and so stays enabled when there is nothing to
    // save.
    bindFlag(m_saveButton, "enabled", ChartViewModelBase::CanSaveProperty());
    bindFlag(m_saveAsButton, "visible", ChartViewModelBase::IsFileServiceAvailableProperty());

    // Time stepping.
    auto bindLocked = [&](auto* control) {
        keep(Binding::Bind(BindingTarget::Custom(control, [control](const QVariant& value) { control->SetIsLocked(value.toBool()); }),
                           source, {ChartViewModelBase::IsLockedProperty()}, flag));
    };
    keepAll(BindEnumDropdown<TimeStepUnit>(m_timeStepUnitDropdown, source, ChartViewModelBase::TimeStepUnitItemsProperty(),
                                           ChartViewModelBase::SelectedTimeStepUnitItemProperty(),
                                           ChartViewModelBase::TimeStepUnitNameProperty(), logger));
    bindLocked(m_timeStepUnitDropdown);
    // The timers come from the chart's services, so they can be set only now, and they are set
    // before the commands that use them.
    m_stepBackRepeater->SetTimers(viewModel.Services().Timers);
    m_stepForwardRepeater->SetTimers(viewModel.Services().Timers);
    // The command is bound, not read once, so a command replaced by the chart reaches the
    // repeater. A value that holds no such command becomes a null pointer, the same state Unbind
    // sets.
    auto bindRepeater = [&](PressRepeater* repeater, const PropertyDescriptorPtr& descriptor) {
        keep(Binding::Bind(BindingTarget::Custom(repeater,
                                                 [repeater](const QVariant& value) {
                                                     repeater->SetCommand(
                                                         value.value<std::shared_ptr<RelayCommand<>>>());
                                                 }),
                           source, {descriptor}, Options(logger)));
    };
    bindRepeater(m_stepBackRepeater, ChartViewModelBase::StepTimeBackCmdProperty());
    bindRepeater(m_stepForwardRepeater, ChartViewModelBase::StepTimeForwardCmdProperty());
    BuildMomentEditor(viewModel);

    // Banner.
    QWidget* bannerHolder = m_banner->parentWidget();
    bindFlag(bannerHolder, "visible", ChartViewModelBase::HasCalculationMessageProperty());
    // The message goes to the tool tip as well as to the block, so its whole text can be read even
    // where the block cuts it off. Each block has its own visible flag, which lets an error and a
    // notice show alone or together inside the one banner.
    auto bindMessage = [&](LineClampedText* block, const PropertyDescriptorPtr& message, const PropertyDescriptorPtr& has) {
        keep(Binding::Bind(BindingTarget::Custom(block, [block](const QVariant& value) { block->SetText(value.toString()); }),
                           source, {message}, text));
        keep(Binding::Bind(BindingTarget::Property(block, "toolTip"), source, {message}, text));
        bindFlag(block, "visible", has);
    };
    bindMessage(m_errorText, ChartViewModelBase::CalculationErrorProperty(), ChartViewModelBase::HasCalculationErrorProperty());
    bindMessage(m_noticeText, ChartViewModelBase::CalculationNoticeProperty(),
                ChartViewModelBase::HasCalculationNoticeProperty());

    BindWheel(viewModel, source);

    // Display options: the enabled state before the others.
    bindFlag(m_coordinateFormatDropdown, "enabled", ChartViewModelBase::IsCoordinateFormatEnabledProperty());
    keepAll(BindEnumDropdown<ChartContracts::CoordinateDisplayFormat>(
        m_coordinateFormatDropdown, source, ChartViewModelBase::CoordinateFormatItemsProperty(),
        ChartViewModelBase::SelectedCoordinateFormatItemProperty(), ChartViewModelBase::CoordinateFormatNameProperty(),
        logger));
    bindLocked(m_coordinateFormatDropdown);
    // FlagOf guards the direction towards the check box; nothing converts on the way back.
    const BindingOptions twoWayFlag = Options(logger, FlagOf, BindingMode::TwoWay);
    keep(Binding::Bind(BindingTarget::Property(m_showLatitudeCheckBox, "checked"), source,
                       {ChartViewModelBase::ShowBodyLatitudeProperty()}, twoWayFlag));
    keep(Binding::Bind(BindingTarget::Property(m_showInfoCheckBox, "checked"), source,
                       {ChartViewModelBase::ShowChartInformationProperty()}, twoWayFlag));

    // The directions list is read once here and not bound: a chart that replaced its list later
    // would have to be bound again. A chart without one gives null, which BindDirections accepts.
    BindDirections(PresentationServices::DescriptorUse::Read(source, {ChartViewModelBase::DirectionsListProperty()})
                       .value<ViewModels::IDirectionsList*>());

    // The panel comes when its host first shows; a host already showing gets it now.
    if (m_settingsPanelHost->isVisible()) BuildSettingsPanel(viewModel);
}

void ChartWindow::BindDirections(ViewModels::IDirectionsList* list) {
    auto* grid = findChild<Windows::DirectionsDataGrid*>(QStringLiteral("ChartDirectionsDataGrid"));
    // Runs for a null list too, so that the grid follows the chart in either case. Without a list
    // there are no commands or search date to bind, and the rest is skipped.
    grid->Bind(list);
    if (!list) return;
    // The result is used without a null check, so the names below must match those given in
    // BuildDirectionsArea and BuildFindDirectionBand.
    auto button = [this](const char* name) { return findChild<QPushButton*>(QString::fromLatin1(name)); };
    using PresentationServices::CommandBinding;
    using PresentationServices::DescriptorUse;
    using List = ViewModels::IDirectionsList;
    using ViewModels::DirectionRowsParameter;
    // The commands step through the list's interface; they stay the same while the list lives.
    const QVariant source = QVariant::fromValue(list);
    const auto command = [&source](const PropertyDescriptorPtr& property) {
        return DescriptorUse::Read(source, {property}).value<std::shared_ptr<RelayCommand<>>>();
    };
    // A missing command disables the button, so it does not look usable while doing nothing. The
    // binding works on a reference to the command, which the list keeps alive.
    const auto bind = [this](QPushButton* target, const std::shared_ptr<RelayCommand<>>& cmd) {
        if (cmd) m_bindings.emplace_back(CommandBinding::Bind(target, *cmd));
        else target->setEnabled(false);
    };
    bind(button("CalculateDirectionsButton"), command(List::CalculateDirectionsCmdProperty()));
    // Delete differs from the other buttons in taking the selected rows as its parameter. They are
    // supplied by a function, so the grid is asked for its current selection instead of keeping
    // the one from the time of binding.
    if (const auto remove = DescriptorUse::Read(source, {List::RemoveDirectionsCmdProperty()})
                                .value<std::shared_ptr<RelayCommand<DirectionRowsParameter>>>())
        m_bindings.emplace_back(CommandBinding::Bind<DirectionRowsParameter>(
            button("RemoveDirectionsButton"), *remove,
            [grid] { return Windows::DirectionsDataGrid::SelectedItemsParameter(grid); }));
    else
        button("RemoveDirectionsButton")->setEnabled(false);
    bind(button("ClearDirectionsButton"), command(List::ClearDirectionsCmdProperty()));
    const auto find = command(List::FindNearestDirectionCmdProperty());
    bind(button("FindDirectionButton"), find);

    // The find band's date, both ways: a committed date goes to the list, the list's date comes back.
    auto* picker = findChild<Core::MaskedDatePicker*>(QStringLiteral("FindDirectionDatePicker"));
    // Enter in the date box runs the same command as the Find button. Without a command this
    // passes null, which also removes an earlier one.
    picker->SetEnterCommand(find);
    // This method receives only the list, so the logger has to come from the window's current
    // chart; without one the binding gets no logger.
    BindingOptions dateOptions = Options(m_viewModel ? m_viewModel->Logger() : nullptr, nullptr, BindingMode::TwoWay);
    dateOptions.ToTarget = [](const QVariant& value) -> QVariant {
        // A list without a search date gives an empty optional, which blanks the box; a date is
        // shown as that day at midnight.
        if (value.metaType() != QMetaType::fromType<QDate>()) return QVariant::fromValue(std::optional<QDateTime>());
        return QVariant::fromValue(std::optional(Core::MaskedDatePicker::AtMidnight(value.toDate())));
    };
    dateOptions.ToSource = [](const QVariant& value) -> QVariant {
        // A cleared box is no search date.
        const auto picked = value.value<std::optional<QDateTime>>();
        // Here an empty box is a valid answer and travels to the list as an empty variant. The
        // chart's own date editor does the opposite and refuses an empty box by throwing.
        return picked && picked->isValid() ? QVariant(picked->date()) : QVariant();
    };
    m_bindings.emplace_back(Binding::Bind(DatePickerTarget(picker),
        source, {List::SearchDateProperty()}, dateOptions));
}

void ChartWindow::BindWheel(ChartViewModelBase& viewModel, const QVariant& source) {
    const std::shared_ptr<Logging::ILogger> logger = viewModel.Logger();
    ChartControl* wheel = m_wheel;
    // These bindings run one way and have no converter, so each write function checks the type of
    // its value itself. The path may have more than one step: the first leads from the chart to
    // another object and the next reads a property there.
    auto bind = [&](std::function<void(const QVariant&)> write, std::vector<PropertyDescriptorPtr> path) {
        m_bindings.emplace_back(Binding::Bind(BindingTarget::Custom(wheel, std::move(write)), source, std::move(path),
                                              Options(logger)));
    };
    bind(
        [wheel](const QVariant& value) {
            // A chart without calculated data passes nothing on, and the wheel is emptied instead
            // of keeping the previous drawing.
            wheel->SetData(value.metaType() == QMetaType::fromType<ChartEngine::ChartData>()
                               ? std::optional(value.value<ChartEngine::ChartData>())
                               : std::nullopt);
        },
        {ChartViewModelBase::ChartDataProperty()});
    bind(
        [wheel](const QVariant& value) {
            // Each change makes a new constant copy, so the wheel holds a snapshot that later
            // edits to the chart's appearance cannot alter halfway through a drawing.
            wheel->SetAppearance(value.metaType() == QMetaType::fromType<Layout::ChartAppearance>()
                                     ? std::make_shared<const Layout::ChartAppearance>(value.value<Layout::ChartAppearance>())
                                     : nullptr);
        },
        {ChartViewModelBase::AppearanceProperty()});
    bind(
        [wheel](const QVariant& value) {
            wheel->SetDisplayOptions(value.metaType() == QMetaType::fromType<Layout::ChartDisplayOptions>()
                                         ? std::optional(value.value<Layout::ChartDisplayOptions>())
                                         : std::nullopt);
        },
        {ChartViewModelBase::DisplayOptionsProperty()});
    bind(
        [wheel](const QVariant& value) {
            auto command = value.value<std::shared_ptr<RelayCommand<std::optional<ChartEntity>>>>();
            // A missing command stays null instead of being wrapped, so the wheel can tell that
            // there is no menu to ask for.
            wheel->SetEntityMenuRequestCommand(command ? std::make_shared<EntityMenuRequest>(std::move(command)) : nullptr);
        },
        {ChartViewModelBase::EntityContextRequestedCmdProperty()});
    bind(
        [this, wheel](const QVariant& value) {
            // Two kinds of change have to reach the wheel: the chart exposing another list, which
            // runs this function again, and the same list changing its content, which the
            // subscription below reports.
            auto* items = value.value<ObservableList<ChartEntityMenuItem>*>();
            // Captures the wheel and the list by value because the subscription keeps the function
            // after this call has returned. It hands over a full copy of the items on each change,
            // so the wheel does not read the live list.
            auto copy = [wheel, items] {
                wheel->SetEntityMenuItems(items ? std::make_shared<const std::vector<ChartEntityMenuItem>>(items->ToVector())
                                                : nullptr);
            };
            // Assigning replaces the subscription to the previous list, so changes there no longer
            // reach the wheel. A null list leaves an empty subscription.
            m_menuItemsSubscription = items ? EventSubscription<ListChange<ChartEntityMenuItem>>(
                                                  items->CollectionChanged,
                                                  [copy](const ListChange<ChartEntityMenuItem>&) { copy(); })
                                            : EventSubscription<ListChange<ChartEntityMenuItem>>();
            // The subscription reports later changes only, so the present content is copied once
            // here.
            copy();
        },
        {ChartViewModelBase::EntityMenuItemsProperty()});
    bind([wheel](const QVariant& value) { wheel->SetIsBodyDragEnabled(FlagOf(value).toBool()); },
         {ChartViewModelBase::SupportsBodyDragProperty()});
    bind(
        [wheel](const QVariant& value) {
            // A chart that names no mode for dragging with Shift gets TransitJump.
            wheel->SetShiftDragMode(value.metaType() == QMetaType::fromType<Interaction::ChartBodyDragMode>()
                                        ? value.value<Interaction::ChartBodyDragMode>()
                                        : Interaction::ChartBodyDragMode::TransitJump);
        },
        {ChartViewModelBase::ShiftDragModeProperty()});
    bind(
        [wheel](const QVariant& value) {
            // The command belongs to the transiting part of a chart, hence the path of two steps.
            // A value that carries no command becomes null, and the wheel then has nothing to run
            // on a drop.
            wheel->SetBodyDropCommand(value.value<std::shared_ptr<TransitingChartViewModelBase::BodyDropCommand>>());
        },
        {ChartViewModelBase::TransitingMomentProperty(), TransitingChartViewModelBase::DropDraggedBodyCmdProperty()});
    bind(
        [wheel](const QVariant& value) {
            // The transiting chart itself is the drag host. Another kind of value gives a null
            // object and so no host, while a real one is passed without ownership.
            wheel->SetAspectDragHost(
                Unowned<Interaction::IAspectDragHost>(Boxing::ObjectOf<TransitingChartViewModelBase>(value)));
        },
        {ChartViewModelBase::TransitingMomentProperty()});
    bind([wheel](const QVariant& value) { wheel->SetHighlightedAspect(value.value<ChartAspectHighlightPtr>()); },
         {ChartViewModelBase::TransitingMomentProperty(), TransitingChartViewModelBase::AspectHighlightProperty()});
    bind(
        [wheel](const QVariant& value) {
            wheel->SetDirectionDragHost(Unowned(Boxing::ObjectOf<Interaction::IDirectionDragHost>(value)));
        },
        {ChartViewModelBase::DirectionDragHostProperty()});
}

void ChartWindow::BuildMomentEditor(ChartViewModelBase& viewModel) {
    // One editor for every chart with an editable moment; its three bindings step through the class
    // that declares the moment for the kind: the transiting base (transit and mundane charts) or the
    // directed base of the solar-arc or the progressions chart. None (natal, primary directions): no
    // editor.
    using PresentationServices::DescriptorUse;
    const QVariant chart = QVariant::fromValue(&viewModel);
    // The moment host stays empty for such a chart. The gaps around the editor are part of the
    // same layout, so no blank space is left behind.
    if (Boxing::IsNothing(DescriptorUse::Read(chart, {ChartViewModelBase::EditableMomentProperty()}))) return;
    // The three descriptors that differ between the kinds are gathered first, so the editor below
    // is written once and does not need to know which kind it serves.
    struct MomentSteps {
        PropertyDescriptorPtr Date, Time, Now;
    };
    std::optional<MomentSteps> steps;
    using SolarArcMoment = ViewModels::DirectedMomentChartViewModelBase<ISolarArcDirectionSolver>;
    using ProgressionMoment = ViewModels::DirectedMomentChartViewModelBase<ISecondaryProgressionSolver>;
    // The transiting moment is tested through its property, which covers two kinds at once. The
    // directed base is a template, and its two instances are unrelated types, so each needs its
    // own cast and its own descriptors.
    if (!Boxing::IsNothing(DescriptorUse::Read(chart, {ChartViewModelBase::TransitingMomentProperty()})))
        steps = MomentSteps{TransitingChartViewModelBase::ChartDateProperty(), TransitingChartViewModelBase::ChartTimeProperty(),
                            TransitingChartViewModelBase::SetMomentToNowCmdProperty()};
    else if (dynamic_cast<SolarArcMoment*>(&viewModel))
        steps = MomentSteps{SolarArcMoment::ChartDateProperty(), SolarArcMoment::ChartTimeProperty(),
                            SolarArcMoment::SetMomentToNowCmdProperty()};
    else if (dynamic_cast<ProgressionMoment*>(&viewModel))
        steps = MomentSteps{ProgressionMoment::ChartDateProperty(), ProgressionMoment::ChartTimeProperty(),
                            ProgressionMoment::SetMomentToNowCmdProperty()};
    // A chart can report an editable moment and still match none of the three shapes; it then gets
    // no editor.
    if (!steps) return;
    const QVariant source = QVariant::fromValue(static_cast<QObject*>(&viewModel));
    const std::shared_ptr<Logging::ILogger> logger = viewModel.Logger();
    auto* layout = static_cast<QBoxLayout*>(m_momentHost->layout());

    auto* date = Named(new Core::MaskedDatePicker(m_momentHost), "ChartDatePicker");
    date->setFixedWidth(135);
    layout->addSpacing(15);
    layout->addWidget(date, 0, Qt::AlignVCenter);
    auto* time = Named(new Core::MaskedTimePicker(m_momentHost), "ChartTimePicker");
    time->setFixedWidth(135);
    layout->addSpacing(10);
    layout->addWidget(time, 0, Qt::AlignVCenter);
    auto* now = ToolbarButton(m_momentHost, "ChartSetMomentToNowButton",
                              Core::GlyphIcon::Create(this, QStringLiteral("ClockGeometry"), QStringLiteral("glyphType8")));
    // Overrides the 28 square that ToolbarButton sets, to match the height of 24 of the step
    // buttons in the same row.
    now->setFixedSize(24, 24);
    // A margin of 1 inside the 24-square face.
    now->setIconSize(QSize(14, 14));
    layout->addSpacing(10);
    layout->addWidget(now, 0, Qt::AlignVCenter);

    BindingOptions dateOptions = Options(logger, nullptr, BindingMode::TwoWay);
    // Only the day of the chart's moment goes into this box: 5 March at 14:30 is shown as 5 March
    // at midnight. The time of day has its own picker and its own binding.
    dateOptions.ToTarget = [](const QVariant& value) -> QVariant {
        if (value.metaType() != QMetaType::fromType<SwissEphemeris::WallClockDateTime>()) return {};
        const auto wall = value.value<SwissEphemeris::WallClockDateTime>();
        return QVariant::fromValue(
            std::optional(Core::MaskedDatePicker::AtMidnight(QDate(wall.Year(), wall.Month(), wall.Day()))));
    };
    dateOptions.ToSource = [](const QVariant& value) -> QVariant {
        const auto picked = value.value<std::optional<QDateTime>>();
        // A cleared box is no date: the chart keeps its own, which the box then shows again.
        if (!picked || !picked->isValid()) throw InvalidOperationException("A chart's date cannot be empty.");
        // Just year, month and day are passed on; the midnight that the picker attaches to its
        // date has no meaning here.
        const QDate day = picked->date();
        return QVariant::fromValue(SwissEphemeris::WallClockDateTime(day.year(), day.month(), day.day()));
    };
    m_bindings.emplace_back(Binding::Bind(DatePickerTarget(date),
        source, {steps->Date}, dateOptions));

    using TimeOfDay = ViewModels::IEditableChartMoment::TimeOfDay;
    BindingOptions timeOptions = Options(logger, nullptr, BindingMode::TwoWay);
    // The chart counts the time of day in ticks and QTime in milliseconds. The whole-number
    // division drops a remainder below one millisecond, and the result fits an int because a day
    // ends at 86,399,999 milliseconds.
    timeOptions.ToTarget = [](const QVariant& value) -> QVariant {
        if (value.metaType() != QMetaType::fromType<TimeOfDay>()) return {};
        const auto ticks = value.value<TimeOfDay>().count();
        return QVariant::fromValue(std::optional(QTime::fromMSecsSinceStartOfDay(
            static_cast<int>(ticks / SwissEphemeris::WallClockDateTime::TicksPerMillisecond))));
    };
    timeOptions.ToSource = [](const QVariant& value) -> QVariant {
        const auto picked = value.value<std::optional<QTime>>();
        // As with the date, an empty box is refused by throwing, so it cannot turn into midnight.
        if (!picked || !picked->isValid()) throw InvalidOperationException("A chart's time cannot be empty.");
        // 09:30 is 34,200,000 milliseconds before it is multiplied into ticks. The cast to 64 bits
        // has to come before the multiplication: late in the day, a factor of 25 or more would
        // already overflow a 32-bit int.
        return QVariant::fromValue(TimeOfDay(static_cast<std::int64_t>(picked->msecsSinceStartOfDay()) *
                                             SwissEphemeris::WallClockDateTime::TicksPerMillisecond));
    };
    // Same pattern as DatePickerTarget, with an optional time in place of an optional date.
    m_bindings.emplace_back(Binding::Bind(
        BindingTarget::Custom(
            time, [time](const QVariant& value) { time->SetSelectedTime(value.value<std::optional<QTime>>()); },
            [time] { return QVariant::fromValue(time->SelectedTime()); },
            [time](QObject* context, std::function<void()> changed) {
                return QObject::connect(time, &Core::MaskedTimePicker::SelectedTimeChanged, context,
                                        [changed = std::move(changed)](std::optional<QTime>) { changed(); });
            }),
        source, {steps->Time}, timeOptions));

    // The date and time pickers are different classes, and casting both to their common base lets
    // one loop bind the lock. The path starts at the chart, where the lock property is declared,
    // not at the moment.
    for (auto* picker : {static_cast<Core::MaskedPickerBase*>(date), static_cast<Core::MaskedPickerBase*>(time)})
        m_bindings.emplace_back(Binding::Bind(
            BindingTarget::Custom(picker, [picker](const QVariant& value) { picker->SetIsLocked(FlagOf(value).toBool()); }),
            chart, {ChartViewModelBase::IsLockedProperty()},
            Options(logger)));

    if (const auto command = DescriptorUse::Read(source, {steps->Now}).value<std::shared_ptr<RelayCommand<>>>())
        PresentationServices::CommandBinding::Bind(now, *command);
}

namespace {

// The panel of one kind for the chart, when the chart is of that kind.
// `bind` receives what gives the panel its chart; the caller runs it.
template <class Panel, class Chart>
bool TryBuildPanel(ChartViewModelBase& viewModel, QWidget* host, ITimerFactory* timers, QPointer<QWidget>& built,
                   std::function<void()>& bind, std::function<void()>& unbind) {
    // Selects by the chart's runtime type. On a mismatch nothing is created and the output
    // parameters keep their values, so the caller can go on to the next kind.
    auto* chart = dynamic_cast<Chart*>(&viewModel);
    if (!chart) return false;
    // The host becomes the parent and so owns the panel, even if Unbind never gets to delete it.
    auto* panel = new Panel(host, timers);
    panel->setObjectName(Panel::AutomationId);
    panel->setAccessibleName(Panel::AutomationId);
    // Both ends are guarded pointers, because this function may run in a later step when the panel
    // or the chart is already gone; it then does nothing.
    bind = [panel = QPointer<Panel>(panel), chart = QPointer<Chart>(chart)] {
        if (panel && chart) panel->SetDataContext(chart);
    };
    unbind = [panel = QPointer<Panel>(panel)] {
        if (panel) panel->SetDataContext(nullptr);
    };
    built = panel;
    return true;
}

} // namespace

// Building has two halves, creating the panel and giving it its chart. Bind does both at once for
// a host that is already visible; with bindLater the second half waits for a later turn of the
// event loop.
void ChartWindow::BuildSettingsPanel(ChartViewModelBase& viewModel, bool bindLater) {
    // The panel of the chart's kind, chosen by the chart's own type, built once its host is first
    // shown and named after its type.
    if (m_panel) return;
    // The panel receives a plain pointer, so the services that hold the timers must outlive it.
    ITimerFactory* timers = viewModel.Services().Timers.get();
    // The chain stops at the first match, so at most one panel is built. Because dynamic_cast also
    // accepts derived types, a kind that derives from another one in this list would have to be
    // placed before it.
    const bool built =
        TryBuildPanel<Panels::NatalChartSettingsPanel, ViewModels::NatalChartViewModel>(
            viewModel, m_settingsPanelHost, timers, m_panel, m_bindPanel, m_unbindPanel) ||
        TryBuildPanel<Panels::MundaneChartSettingsPanel, ViewModels::MundaneChartViewModel>(
            viewModel, m_settingsPanelHost, timers, m_panel, m_bindPanel, m_unbindPanel) ||
        TryBuildPanel<Panels::TransitChartSettingsPanel, ViewModels::TransitChartViewModel>(
            viewModel, m_settingsPanelHost, timers, m_panel, m_bindPanel, m_unbindPanel) ||
        TryBuildPanel<Panels::PrimaryDirectionsChartSettingsPanel, ViewModels::PrimaryDirectionsChartViewModel>(
            viewModel, m_settingsPanelHost, timers, m_panel, m_bindPanel, m_unbindPanel) ||
        TryBuildPanel<Panels::SolarArcDirectionsChartSettingsPanel, ViewModels::SolarArcDirectionsChartViewModel>(
            viewModel, m_settingsPanelHost, timers, m_panel, m_bindPanel, m_unbindPanel) ||
        TryBuildPanel<Panels::SecondaryProgressionsChartSettingsPanel, ViewModels::SecondaryProgressionsChartViewModel>(
            viewModel, m_settingsPanelHost, timers, m_panel, m_bindPanel, m_unbindPanel);
    // A chart of some other kind leaves the settings column empty, and m_panel stays null.
    if (!built) return;
    m_settingsPanelHost->layout()->addWidget(m_panel);
    if (!bindLater) {
        // The member is emptied before the function runs, so the chart is given to the panel once,
        // even if the call leads back into this window. A failure here goes to the caller, unlike
        // in the delayed step below.
        std::exchange(m_bindPanel, nullptr)();
        return;
    }
    // Filling the editors from the chart (body lists, aspect grids, choices) is the other half of a
    // panel's cost: it follows in a step of its own. A window that changed its chart or closed
    // meanwhile has dropped the panel, and the call finds nothing to do.
    RunInNextStep([this, panel = m_panel] {
        // Comparing with m_panel tells an old step from a new one. If chart A's step is waiting
        // when the window changes to chart B, A's panel is deleted and its guarded pointer is
        // null, so the step returns and B's panel is bound by its own step.
        if (!panel || panel != m_panel || !m_bindPanel || m_closed) return;
        try {
            std::exchange(m_bindPanel, nullptr)();
        } catch (...) {
            // The step is started by a timer, so there is no caller to receive an exception, and
            // it must not escape into the event loop. The function was already taken out of
            // m_bindPanel, so the binding is not tried again and the window stays open with an
            // unfilled panel.
            Log("The chart's settings panel could not be bound", std::current_exception());
        }
    });
}

void ChartWindow::RunInNextStep(std::function<void()> step) {
    // A timer rather than a posted call: posted calls run in the same pass as the events posted
    // before them (the window's first paint among them), while a due timer lets the event loop take
    // the user's input and paint between two steps. Gone with the window, the step never runs.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // The window is both the timer's parent and the context of the connection, so closing and
    // deleting it ends both before the step can run.
    connect(timer, &QTimer::timeout, this, [timer, step = std::move(step)] {
        // The timer is still emitting its signal, so it cannot be deleted on the spot. Asking for
        // the deletion before the step means the timer is cleaned up even if the step fails.
        timer->deleteLater();
        step();
    });
    timer->start(0);
}

} // namespace Lumo::Controls::Charts
