/*
 * Builds a tabbed settings window whose inputs are tied to one editor view model through property
 * bindings. The constructor obtains the editor from a factory, hands it to the base class and only
 * then builds the tabs, because every row binds against the editor source. Row helpers pair a
 * caption with an input and describe what to bind as a path of property descriptors, so the tab
 * builders mostly read as lists of rows. The colour lists differ: they follow live collections and
 * recreate their row widgets when these change. A small manager at the end keeps one open window
 * at a time and brings it forward instead of creating a second.
 */
#include "Controls.Charts.Windows/ChartSettingsWindow.h"

#include "Common/Exceptions.h"
#include "Controls.Charts.Panels/SettingsPanelRows.h"
#include "Controls.Charts.Windows/ColorView.h"
#include "Controls.Core/Dropdown.h"
#include "Controls.Core/DropdownComboBox.h"
#include "Controls.Core/DropdownItems.h"
#include "Controls.Core/NumericTextBox.h"
#include "Controls.Core/PositiveIntegerTextBox.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <algorithm>

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Lumo::Controls::Charts::Windows {

using PresentationServices::StyleClasses::Add;
using Panels::SetAutomationId;
using ViewModels::ChartColorItemViewModel;
using ViewModels::ChartSettingsViewModel;
using Kind = ChartSettingsViewModel::OrientationKind;
using Core::NamedItemPtr;

namespace {

// Shared by the outer tabs and both nested tab sets, which differ only in itemClass. Tabs keep
// their natural width and the bar offers no scroll arrows, so a new or longer header has to fit
// the window's smallest width.
QTabWidget* SettingsTabControl(const QString& name, const QString& itemClass, QWidget* parent) {
    auto* tabs = new QTabWidget(parent);
    SetAutomationId(*tabs, name);
    tabs->setDocumentMode(true);
    tabs->tabBar()->setExpanding(false);
    tabs->tabBar()->setUsesScrollButtons(false);
    Add(tabs, QStringLiteral("regularTabControl"));
    Add(tabs->tabBar(), QStringLiteral("regularTabItem"));
    Add(tabs->tabBar(), itemClass);
    return tabs;
}

QWidget* AddTab(QTabWidget* tabs, const QString& automationId, const QString& header, QWidget* content) {
    SetAutomationId(*content, automationId);
    // Qt reads a single '&' in tab text as a mnemonic marker, so each one is doubled: "Directions
    // & Progressions" is passed as "Directions && Progressions" and appears with one '&'.
    tabs->addTab(content, QString(header).replace(QLatin1Char('&'), QStringLiteral("&&")));
    return content;
}

// A sign's or body's glyph, filled with the row's current colour, centred in 16 x 16. A row without a
// glyph keeps the column, so labels and pickers stay aligned.
class GlyphSwatch final : public QWidget {
public:
    // The fixed size holds whether or not anything is painted, which is what keeps the column in
    // place for rows without a glyph.
    explicit GlyphSwatch(QWidget* parent) : QWidget(parent) { setFixedSize(26, 20); }
    void SetGlyph(PresentationServices::Geometry glyph) {
        m_glyph = std::move(glyph);
        update();
    }
    void SetBrush(QBrush brush) {
        m_brush = std::move(brush);
        update();
    }
    void SetShowsGlyph(bool value) {
        m_showsGlyph = value;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Flag and geometry arrive through separate bindings in either order, so both are checked
        // here. Until both are present the widget paints nothing but still takes its space.
        if (!m_showsGlyph || !m_glyph) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = m_glyph->boundingRect();
        // An empty rectangle has a zero width or height, and the scale below divides by both.
        if (bounds.isEmpty()) return;
        // With the fixed 26 x 20 size the margins are 5 and 2, so the box covers x 5 to 21 and y 2
        // to 18.
        const QRectF box((width() - 16) / 2.0, (height() - 16) / 2.0, 16, 16);
        // The smaller ratio keeps the proportions and fits both sides. Bounds of 32 x 8 give 0.5
        // and 2, so 0.5 wins and the glyph is drawn 16 x 4.
        const double scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
        // The painter applies these transforms to the path in reverse order: the glyph's centre
        // moves to the origin, is scaled there, then lands on the box's centre. Any other order
        // would shift glyphs whose bounds are not centred on the origin.
        painter.translate(box.center());
        painter.scale(scale, scale);
        painter.translate(-bounds.center());
        painter.fillPath(*m_glyph, m_brush);
    }

private:
    PresentationServices::Geometry m_glyph;
    QBrush m_brush;
    bool m_showsGlyph = false;
};

using Panels::BindingPath;
using Vm = ChartSettingsViewModel;
// Gives short access to the static descriptors that an enum facet offers for its items, its
// selected item and its name.
template <class E> using Choice = SwissEph::ViewModels::EnumChoiceFacet<E>;

// The path is taken by value, so the caller's prefix stays unchanged and can be reused for each
// row. With pd holding one step, Join(pd, MethodProperty()) yields a two-step path while pd still
// has one.
BindingPath Join(BindingPath path, const PropertyDescriptorPtr& step) {
    path.push_back(step);
    return path;
}

// The form of a technique sub-tab. It never grows narrower than its caption column plus the widest
// choice any of its drop-downs offers ("Prophetic Year (360 Days, 30-Day Month)"), so at the window's
// smallest width the form takes more than half of the sub-tab instead of cutting a name off; and never
// lower than all its rows, so the sub-tab scrolls to the last one instead of squeezing the rows.
class TechniqueForm final : public QWidget {
public:
    using QWidget::QWidget;

    // Measures afresh on each call, so the result follows the items the drop-downs hold at that
    // moment. While their models are empty, editor stays 0 and the width is the larger of the
    // layout's own minimum and the caption column.
    QSize minimumSizeHint() const override {
        QSize hint(QWidget::minimumSizeHint().width(), sizeHint().height());
        int editor = 0;
        // The search has to be recursive, which is findChildren's default: AddRow puts each
        // drop-down inside a cell widget, so none is a direct child of the form.
        for (const auto* dropdown : findChildren<Core::Dropdown*>()) {
            const QLineEdit* face = dropdown->TextBoxPart();
            const QFontMetrics metrics = face->fontMetrics();
            // The face's own padding, frame and margins: what its size hint adds around 17 'x's.
            const int chrome = std::max(0, face->sizeHint().width() - metrics.horizontalAdvance(QLatin1Char('x')) * 17);
            const QAbstractItemModel* items = dropdown->ComboBoxPart()->model();
            for (int row = 0; items && row < items->rowCount(); ++row) {
                const QString text = items->index(row, 0).data(Qt::DisplayRole).toString();
                // Text is measured in the face's own font. A 200 pixel name with 12 pixels of
                // chrome needs 200 + 12 + 28 = 240, and the widest such sum over all drop-downs is
                // kept.
                editor = std::max(editor, metrics.horizontalAdvance(text) + chrome + DropdownButtonWidth);
            }
        }
        // The caption column is added once because all rows share it. The layout's own minimum
        // still wins when it is wider, for example because of a row without a drop-down.
        hint.setWidth(std::max(hint.width(), ChartSettingsWindow::CaptionWidth + editor));
        return hint;
    }

private:
    // The drop-down's arrow column.
    static constexpr int DropdownButtonWidth = 28;
};

} // namespace

// The factory is called exactly once, inside this constructor, and receives the window while its
// base is complete but its tabs are not yet built. It may keep the pointer, but must not expect
// any tab or input to exist.
ChartSettingsWindow::ChartSettingsWindow(const EditorFactory& createEditor, QWidget* parent)
    : SettingsWindowBase(QStringLiteral("ChartSettingsWindow"), QStringLiteral("SettingsGeometry"), QSize(700, 450),
                         QSize(680, 440), parent) {
    std::unique_ptr<ChartSettingsViewModel> editor = createEditor(this);
    // Thrown before any tab or binding exists, so a factory that yields nothing never leaves a
    // half-bound window behind.
    if (!editor) throw ArgumentNullException("Value cannot be null.", "editor");
    // A non-owning pointer, taken before the move below empties the local. Ownership goes to the
    // base class through SetEditor.
    m_viewModel = editor.get();
    // The logger has to be read while the local still holds the editor; after the move there would
    // be nothing to ask. Setting it here also puts it in place before the first binding is made.
    m_bindings.SetLogger(editor->Logger());
    // Must precede the Build calls: they all bind against EditorSource().
    SetEditor(std::move(editor));
    setWindowTitle(QStringLiteral("Chart Settings"));
    // A closed window writes nothing more into its editor, which is disposed next.
    connect(this, &SettingsWindowBase::Closed, this, [this] { m_bindings.Clear(); });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(15, 15, 15, 15);
    root->setSpacing(0);
    m_tabs = SettingsTabControl(QStringLiteral("ChartSettingsTabControl"), QStringLiteral("largeTabItem"), this);
    AddTab(m_tabs, QStringLiteral("ChartSettingsDisplayTabItem"), QStringLiteral("General"), BuildGeneralTab());
    AddTab(m_tabs, QStringLiteral("ChartSettingsDirectionsTabItem"), QStringLiteral("Directions & Progressions"),
           BuildDirectionsTab());
    AddTab(m_tabs, QStringLiteral("ChartSettingsColorsTabItem"), QStringLiteral("Colors"), BuildColorsTab());
    // With stretch 1 the tabs take all spare height, while the button bar keeps its own.
    root->addWidget(m_tabs, 1);
    root->addWidget(BuildButtonBar(QStringLiteral("ChartSettings"), 7,
                                   {ChartSettingsViewModel::ResetToDefaultsCmdProperty(), ChartSettingsViewModel::SaveCmdProperty(),
                                    ChartSettingsViewModel::CloseWindowCmdProperty()}));
}

ChartSettingsWindow::~ChartSettingsWindow() = default;

// Returns null once the window is closed, since the editor does not outlive the closing for long.
// Callers have to check the result on each use and not keep it.
ChartSettingsViewModel* ChartSettingsWindow::ViewModel() const { return IsClosed() ? nullptr : m_viewModel; }

// Appends one caption and input pair below the rows already in the grid. The grid must already be
// installed on a widget, because that widget becomes the parent of both cells. An input created
// without a parent gets its owner here.
void ChartSettingsWindow::AddRow(QGridLayout* grid, const QString& caption, QWidget* input) {
    // An empty QGridLayout already reports one row, so rowCount() alone would leave row 0 unused.
    // Empty grid: row 0. After one row the count is still 1 but position (0, 0) is taken, so the
    // next row is 1, then 2.
    const int row = grid->rowCount() == 1 && !grid->itemAtPosition(0, 0) ? 0 : grid->rowCount();
    auto* label = new QLabel(caption, grid->parentWidget());
    Add(label, QStringLiteral("regularLabel"));
    label->setFixedWidth(CaptionWidth);
    // The grids use zero spacing, so the gap between rows is this top margin. Label and input
    // cells must use the same value or the two would sit at different heights; the first row gets
    // none and starts flush with the top.
    const int top = row == 0 ? 0 : 10;
    auto* labelCell = new QWidget(grid->parentWidget());
    auto* labelLayout = new QVBoxLayout(labelCell);
    labelLayout->setContentsMargins(0, top, 0, 0);
    labelLayout->addWidget(label);
    auto* inputCell = new QWidget(grid->parentWidget());
    auto* inputLayout = new QVBoxLayout(inputCell);
    inputLayout->setContentsMargins(0, top, 0, 0);
    // A check box without a caption is as wide as its box: a click beside it must not toggle it.
    if (qobject_cast<QCheckBox*>(input))
        inputLayout->addWidget(input, 0, Qt::AlignLeft);
    else
        inputLayout->addWidget(input);
    grid->addWidget(labelCell, row, 0);
    grid->addWidget(inputCell, row, 1);
}

// The parent given here is provisional: AddRow later moves the drop-down into its own cell widget.
Core::Dropdown* ChartSettingsWindow::NewDropdown(const QString& name, QWidget* parent) {
    auto* dropdown = new Core::Dropdown(parent);
    SetAutomationId(*dropdown, name);
    return dropdown;
}

// TItem has to be named by the caller, since the descriptor paths carry no item type from which it
// could be deduced. The drop-down is placed first and bound afterwards, and without an isEnabled
// path the row asks for no enabled-state binding.
template <class TItem>
Core::Dropdown* ChartSettingsWindow::ChoiceRow(QGridLayout* grid, const QString& caption, const QString& name,
                                               const BindingPath& items, const BindingPath& selected,
                                               const BindingPath& text, const std::optional<BindingPath>& isEnabled) {
    auto* dropdown = NewDropdown(name, grid->parentWidget());
    AddRow(grid, caption, dropdown);
    m_bindings.BindChoice<TItem>(dropdown, EditorSource(), items, selected, text, {}, isEnabled);
    return dropdown;
}

// Takes the path to one facet and extends it three ways, so callers name the facet only once. A
// facet path of {settings, method} becomes {settings, method, items}, and likewise for the
// selected item and the name.
template <class E>
Core::Dropdown* ChartSettingsWindow::FacetChoiceRow(QGridLayout* grid, const QString& caption, const QString& name,
                                                    const BindingPath& facet, const std::optional<BindingPath>& isEnabled) {
    return ChoiceRow<Library::Enums::EnumItem<E>>(grid, caption, name, Join(facet, Choice<E>::ItemsProperty()),
                                                  Join(facet, Choice<E>::SelectedItemProperty()),
                                                  Join(facet, Choice<E>::NameProperty()), isEnabled);
}

// All orientation rows offer the same item list; only the selected item and the displayed name
// depend on kind. A new kind therefore needs no list of its own.
void ChartSettingsWindow::OrientationRow(QGridLayout* grid, const QString& caption, const QString& name, Kind kind) {
    ChoiceRow<ChartSettingsViewModel::Item<ChartContracts::ChartOrientation>>(
        grid, caption, name, {Vm::OrientationItemsProperty()}, {Vm::SelectedOrientationItemProperty(kind)},
        {Vm::OrientationNameProperty(kind)});
}

// The box is created without a parent, so the caller must pass it to AddRow, which puts it into a
// cell that owns it. The binding receives min and max along with the path, so the limits are
// chosen per row and not by the box.
Core::NumericTextBox* ChartSettingsWindow::RateBox(const QString& name, double min, double max, const BindingPath& rate) {
    auto* box = new Core::NumericTextBox();
    SetAutomationId(*box, name);
    m_bindings.BindNumber(box, EditorSource(), rate, min, max);
    return box;
}

// Follows the same ownership rule as RateBox: parentless until AddRow takes it. The limits 1 and
// 360 are shared by all three technique tabs, so changing them here changes every one.
Core::PositiveIntegerTextBox* ChartSettingsWindow::MaxYearsBox(const QString& name, const BindingPath& maxYears) {
    auto* box = new Core::PositiveIntegerTextBox();
    SetAutomationId(*box, name);
    m_bindings.BindPositiveInteger(box, EditorSource(), maxYears, 1, 360);
    return box;
}

// Two equally stretched columns with a 25 pixel gap between them. Each holds its own caption and
// input grid, so the rows on one side do not affect the heights on the other.
QWidget* ChartSettingsWindow::BuildGeneralTab() {
    auto* page = new QWidget();
    auto* columns = new QGridLayout(page);
    columns->setContentsMargins(0, 15, 0, 0);
    columns->setHorizontalSpacing(0);
    columns->setColumnStretch(0, 1);
    columns->setColumnMinimumWidth(1, 25);
    columns->setColumnStretch(2, 1);
    // Returns the inner grid and not the widget; code below gets back to the widget through
    // parentWidget(). Top alignment keeps the shorter column from spreading its rows over the
    // height of the longer one.
    const auto block = [&](int column) {
        auto* widget = new QWidget(page);
        auto* grid = new QGridLayout(widget);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        grid->setColumnMinimumWidth(0, CaptionWidth);
        grid->setColumnStretch(1, 1);
        columns->addWidget(widget, 0, column, Qt::AlignTop);
        return grid;
    };
    QGridLayout* left = block(0);
    QGridLayout* right = block(2);
    // The empty second row absorbs the spare height, so both blocks stay at the top when the
    // window grows.
    columns->setRowStretch(1, 1);
    const QVariant source = EditorSource();

    // Location: the locations list is live; the face shows the stored name even when no location
    // carries it.
    auto* location = NewDropdown(QStringLiteral("DefaultLocationDropdown"), left->parentWidget());
    AddRow(left, QStringLiteral("Location"), location);
    m_bindings.BindRecords<SwissEphemeris::Location>(location, source, {Vm::LocationsProperty()},
                                                     {Vm::SelectedDefaultLocationProperty()},
                                                     {Vm::DefaultLocationNameProperty()}, {});

    ChoiceRow<Vm::Item<SwissEphemeris::ZodiacSystem>>(left, QStringLiteral("Zodiac"), QStringLiteral("DefaultZodiacSystemDropdown"),
                                                      {Vm::ZodiacSystemItemsProperty()},
                                                      {Vm::SelectedDefaultZodiacSystemItemProperty()},
                                                      {Vm::DefaultZodiacSystemNameProperty()});
    ChoiceRow<Vm::Item<SwissEphemeris::CoordinateOrigin>>(
        left, QStringLiteral("Coordinate Origin"), QStringLiteral("DefaultCoordinateOriginDropdown"),
        {Vm::CoordinateOriginItemsProperty()}, {Vm::SelectedDefaultCoordinateOriginItemProperty()},
        {Vm::DefaultCoordinateOriginNameProperty()});
    ChoiceRow<Vm::Item<SwissEphemeris::ReferencePlane>>(
        left, QStringLiteral("Reference Plane"), QStringLiteral("DefaultReferencePlaneDropdown"),
        {Vm::ReferencePlaneItemsProperty()}, {Vm::SelectedDefaultReferencePlaneItemProperty()},
        {Vm::DefaultReferencePlaneNameProperty()});
    // Each label serves as both caption and automation id: "Natal" gives "Natal Orientation" and
    // "NatalOrientationDropdown". Rewording a label therefore also changes the id by which the
    // control is found.
    const std::pair<Kind, const char*> orientations[] = {{Kind::Mundane, "Mundane"}, {Kind::Natal, "Natal"}, {Kind::Transit, "Transit"}};
    for (const auto& [kind, label] : orientations)
        OrientationRow(left, QString::fromLatin1(label) + QStringLiteral(" Orientation"),
                       QString::fromLatin1(label) + QStringLiteral("OrientationDropdown"), kind);
    ChoiceRow<ViewModels::HouseSystemItem>(left, QStringLiteral("House System"), QStringLiteral("DefaultHouseSystemDropdown"),
                                           {Vm::HouseSystemItemsProperty()}, {Vm::SelectedDefaultHouseSystemItemProperty()},
                                           {Vm::DefaultHouseSystemNameProperty()});
    ChoiceRow<Vm::Item<ChartContracts::ParallelAspectDisplay>>(
        left, QStringLiteral("Parallel Aspects"), QStringLiteral("DefaultParallelAspectsDropdown"),
        {Vm::ParallelAspectDisplayItemsProperty()}, {Vm::SelectedDefaultParallelAspectDisplayItemProperty()},
        {Vm::DefaultParallelAspectDisplayNameProperty()});
    // The one drop-down on this tab with an enabled path, so the view model can switch the format
    // choice off while the other rows stay usable.
    ChoiceRow<Vm::Item<ChartContracts::CoordinateDisplayFormat>>(
        right, QStringLiteral("Coordinate Format"), QStringLiteral("DefaultCoordinateFormatDropdown"),
        {Vm::CoordinateFormatItemsProperty()}, {Vm::SelectedDefaultCoordinateFormatItemProperty()},
        {Vm::DefaultCoordinateFormatNameProperty()}, BindingPath{Vm::IsDefaultCoordinateFormatEnabledProperty()});

    // The check box gets no text of its own: the caption is the label AddRow creates in the left
    // column, and clicking that label does not toggle the box.
    const auto checkBox = [&](const QString& caption, const QString& name, const PropertyDescriptorPtr& flag) {
        auto* box = new QCheckBox(right->parentWidget());
        SetAutomationId(*box, name);
        AddRow(right, caption, box);
        m_bindings.BindChecked(box, source, {flag});
    };
    checkBox(QStringLiteral("Display Lat./Decl."), QStringLiteral("DefaultShowBodyLatitudeCheckBox"),
             Vm::DefaultShowBodyLatitudeProperty());
    checkBox(QStringLiteral("Display Chart Info."), QStringLiteral("DefaultShowChartInformationCheckBox"),
             Vm::DefaultShowChartInformationProperty());
    return page;
}

// Each colour group becomes a scrolling sub-tab with a left and a right list. The view model
// exposes the two halves as separate properties, so the split between columns is decided there and
// not by this layout.
QWidget* ChartSettingsWindow::BuildColorsTab() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 15, 0, 0);
    auto* tabs = SettingsTabControl(QStringLiteral("ChartSettingsColorsTabControl"), QStringLiteral("mediumTabItem"), page);
    layout->addWidget(tabs);
    struct Group {
        const char* Header;
        const char* TabId;
        const char* Prefix;
        const PropertyDescriptorPtr& Left;
        const PropertyDescriptorPtr& Right;
    };
    // Tabs appear in this order. Prefix yields two automation ids per group: "SignColors" becomes
    // "SignColorsLeftItemsControl" and "SignColorsRightItemsControl", so prefixes must stay
    // distinct.
    const Group groups[] = {
        {"Zodiac Signs", "ChartSettingsZodiacSignsTabItem", "SignColors", Vm::SignColorsLeftProperty(),
         Vm::SignColorsRightProperty()},
        {"Diurnal Angles", "ChartSettingsDiurnalAnglesTabItem", "DiurnalAngleColors", Vm::DiurnalAngleColorsLeftProperty(),
         Vm::DiurnalAngleColorsRightProperty()},
        {"Planets", "ChartSettingsPlanetsTabItem", "PlanetColors", Vm::PlanetColorsLeftProperty(), Vm::PlanetColorsRightProperty()},
        {"Other Bodies", "ChartSettingsOtherBodiesTabItem", "OtherBodyColors", Vm::OtherBodyColorsLeftProperty(),
         Vm::OtherBodyColorsRightProperty()},
        {"Uranians", "ChartSettingsUraniansTabItem", "UranianColors", Vm::UranianColorsLeftProperty(),
         Vm::UranianColorsRightProperty()},
    };
    for (const Group& group : groups) {
        auto* scroll = new QScrollArea();
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The content follows the viewport's width, which suits the disabled horizontal bar; only
        // extra height leads to scrolling.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget(scroll);
        content->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        auto* grid = new QGridLayout(content);
        grid->setContentsMargins(0, 10, 10, 0);
        grid->setHorizontalSpacing(0);
        grid->setColumnStretch(0, 1);
        grid->setColumnMinimumWidth(1, 25);
        grid->setColumnStretch(2, 1);
        grid->addWidget(BuildColorList(QString::fromLatin1(group.Prefix) + QStringLiteral("LeftItemsControl"), group.Left), 0, 0,
                        Qt::AlignTop);
        grid->addWidget(BuildColorList(QString::fromLatin1(group.Prefix) + QStringLiteral("RightItemsControl"), group.Right), 0,
                        2, Qt::AlignTop);
        grid->setRowStretch(1, 1);
        // Called after the content has its layout, as QScrollArea requires: a widget whose layout
        // is added later would not become visible.
        scroll->setWidget(content);
        AddTab(tabs, QString::fromLatin1(group.TabId), QString::fromLatin1(group.Header), scroll);
    }
    return page;
}

// Builds one sub-tab per technique. Each reaches its settings through a facet of the view model,
// so the same kinds of row appear in several tabs with separate values behind them.
QWidget* ChartSettingsWindow::BuildDirectionsTab() {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 15, 0, 0);
    auto* tabs = SettingsTabControl(QStringLiteral("ChartSettingsDirectionsTabControl"), QStringLiteral("mediumTabItem"), page);
    layout->addWidget(tabs);
    // Each sub-tab: the form in the left half (1 star), a 25 gap, the right half empty (1 star). The
    // sub-tab scrolls: at the window's smallest height the nine primary-direction rows do not fit.
    const auto subTab = [&](const QString& id, const QString& header) {
        auto* scroll = new QScrollArea();
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->viewport()->setAutoFillBackground(false);
        auto* content = new QWidget(scroll);
        content->setAutoFillBackground(false);
        auto* columns = new QGridLayout(content);
        columns->setContentsMargins(0, 15, 0, 0);
        columns->setHorizontalSpacing(0);
        columns->setColumnStretch(0, 1);
        columns->setColumnMinimumWidth(1, 25);
        columns->setColumnStretch(2, 1);
        // Spare height goes to the empty row under the form, so the form keeps its rows together
        // at the top.
        columns->setRowStretch(1, 1);
        // The plain grid column would let the form shrink with the window; TechniqueForm supplies
        // the minimum size that the layout and the scroll area then respect.
        auto* form = new TechniqueForm(content);
        SetAutomationId(*form, id + QStringLiteral("Form"));
        auto* grid = new QGridLayout(form);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        grid->setColumnMinimumWidth(0, CaptionWidth);
        grid->setColumnStretch(1, 1);
        columns->addWidget(form, 0, 0, Qt::AlignTop);
        // The form is still empty here, and that is fine for QScrollArea: only the content's
        // layout has to exist. The caller adds the rows to the returned grid afterwards.
        scroll->setWidget(content);
        AddTab(tabs, id, header, scroll);
        return grid;
    };
    using PrimaryFacet = ViewModels::PrimaryDirectionSettingsFacet;
    using SolarArcFacet = ViewModels::SolarArcSettingsFacet;
    using ProgressionFacet = ViewModels::SecondaryProgressionSettingsFacet;
    namespace SE = SwissEphemeris;

    // Primary directions.
    const BindingPath pd{Vm::DirectionSettingsProperty()};
    QGridLayout* primary = subTab(QStringLiteral("ChartSettingsPrimaryDirectionsTabItem"), QStringLiteral("Primary Directions"));
    // The orientation is bound on the view model itself, selected by kind, and not through the pd
    // prefix that the other rows in this tab use.
    OrientationRow(primary, QStringLiteral("Orientation"), QStringLiteral("PrimaryDirectionsOrientationDropdown"),
                   Kind::PrimaryDirections);
    FacetChoiceRow<SE::DirectionMethod>(primary, QStringLiteral("Method"), QStringLiteral("DefaultDirectionMethodDropdown"),
                                        Join(pd, PrimaryFacet::MethodProperty()));
    FacetChoiceRow<SE::DirectionFrame>(primary, QStringLiteral("Frame"), QStringLiteral("DefaultDirectionFrameDropdown"),
                                       Join(pd, PrimaryFacet::FrameProperty()));
    // The second path is a flag on the same settings facet, so the facet decides when a latitude
    // choice applies and the drop-down follows it.
    FacetChoiceRow<SE::DirectionLatitudeMode>(primary, QStringLiteral("Latitude"),
                                              QStringLiteral("DefaultDirectionLatitudeDropdown"),
                                              Join(pd, PrimaryFacet::LatitudeModeProperty()),
                                              Join(pd, PrimaryFacet::IsLatitudeModeEnabledProperty()));
    FacetChoiceRow<SE::ConverseDefinition>(primary, QStringLiteral("Converse"),
                                           QStringLiteral("DefaultConverseDefinitionDropdown"),
                                           Join(pd, PrimaryFacet::ConverseDefinitionProperty()));
    FacetChoiceRow<SE::DirectionKey>(primary, QStringLiteral("Key"), QStringLiteral("DefaultDirectionKeyDropdown"),
                                     Join(pd, PrimaryFacet::KeyProperty()));
    // Kept in a variable because the box is needed twice: to be placed in its row and to be bound
    // to its enabled flag.
    auto* keyRate = RateBox(QStringLiteral("DefaultDirectionUserKeyRateNumericTextBox"), 0.01, 10,
                            Join(pd, PrimaryFacet::UserKeyRateProperty()));
    AddRow(primary, QStringLiteral("Rate"), keyRate);
    // A number box has no combined helper like ChoiceRow, so its enabled state is bound
    // separately. Only the box is the target; the caption beside it does not change.
    m_bindings.BindEnabled(keyRate, EditorSource(), Join(pd, PrimaryFacet::IsUserKeyRateEnabledProperty()));
    FacetChoiceRow<SE::YearReckoning>(primary, QStringLiteral("Year"), QStringLiteral("DefaultYearReckoningDropdown"),
                                      Join(pd, PrimaryFacet::YearReckoningProperty()));
    AddRow(primary, QStringLiteral("Max Years"),
           MaxYearsBox(QStringLiteral("DefaultDirectionMaxYearsTextBox"), Join(pd, PrimaryFacet::MaxYearsProperty())));

    // Solar arc directions.
    const BindingPath sa{Vm::SolarArcSettingsProperty()};
    QGridLayout* solar = subTab(QStringLiteral("ChartSettingsSolarArcDirectionsTabItem"), QStringLiteral("Solar Arc Directions"));
    OrientationRow(solar, QStringLiteral("Orientation"), QStringLiteral("SolarArcDirectionsOrientationDropdown"),
                   Kind::SolarArcDirections);
    // This row picks the rate by name, while the User Rate box below holds a number. They are
    // separate properties, and the facet's flag decides whether the number can be edited.
    FacetChoiceRow<SE::SolarArcRate>(solar, QStringLiteral("Rate"), QStringLiteral("DefaultSolarArcRateDropdown"),
                                     Join(sa, SolarArcFacet::RateProperty()));
    auto* saRate = RateBox(QStringLiteral("DefaultSolarArcUserRateNumericTextBox"), 0.01, 10,
                           Join(sa, SolarArcFacet::UserRateProperty()));
    AddRow(solar, QStringLiteral("User Rate"), saRate);
    m_bindings.BindEnabled(saRate, EditorSource(), Join(sa, SolarArcFacet::IsUserRateEnabledProperty()));
    FacetChoiceRow<SE::ProgressionDayType>(solar, QStringLiteral("Day Type"), QStringLiteral("DefaultSolarArcDayTypeDropdown"),
                                           Join(sa, SolarArcFacet::DayTypeProperty()),
                                           Join(sa, SolarArcFacet::IsDayTypeEnabledProperty()));
    FacetChoiceRow<SE::ArcMultiple>(solar, QStringLiteral("Multiple"), QStringLiteral("DefaultSolarArcMultipleDropdown"),
                                    Join(sa, SolarArcFacet::MultipleProperty()));
    // The year choice uses the same enum as the other two techniques but is reached through sa, so
    // changing it here leaves their year settings alone.
    FacetChoiceRow<SE::YearReckoning>(solar, QStringLiteral("Year"), QStringLiteral("DefaultSolarArcYearReckoningDropdown"),
                                      Join(sa, SolarArcFacet::YearReckoningProperty()));
    AddRow(solar, QStringLiteral("Max Years"),
           MaxYearsBox(QStringLiteral("DefaultSolarArcMaxYearsTextBox"), Join(sa, SolarArcFacet::MaxYearsProperty())));

    // Secondary progressions.
    const BindingPath sp{Vm::ProgressionSettingsProperty()};
    QGridLayout* progressions =
        subTab(QStringLiteral("ChartSettingsSecondaryProgressionsTabItem"), QStringLiteral("Secondary Progressions"));
    OrientationRow(progressions, QStringLiteral("Orientation"), QStringLiteral("SecondaryProgressionsOrientationDropdown"),
                   Kind::SecondaryProgressions);
    FacetChoiceRow<SE::SecondaryProgressionRate>(progressions, QStringLiteral("Rate"),
                                                 QStringLiteral("DefaultProgressionRateDropdown"),
                                                 Join(sp, ProgressionFacet::RateProperty()));
    // The upper limit is 366 here, against 10 for the rate boxes of the other two techniques. The
    // limits belong to each row, so do not merge them into one shared constant.
    auto* spRate = RateBox(QStringLiteral("DefaultProgressionUserRateNumericTextBox"), 0.01, 366,
                           Join(sp, ProgressionFacet::UserRateProperty()));
    AddRow(progressions, QStringLiteral("User Rate"), spRate);
    m_bindings.BindEnabled(spRate, EditorSource(), Join(sp, ProgressionFacet::IsUserRateEnabledProperty()));
    FacetChoiceRow<SE::ProgressionDayType>(progressions, QStringLiteral("Day Type"),
                                           QStringLiteral("DefaultProgressionDayTypeDropdown"),
                                           Join(sp, ProgressionFacet::DayTypeProperty()),
                                           Join(sp, ProgressionFacet::IsDayTypeEnabledProperty()));
    FacetChoiceRow<SE::ProgressedAngleMethod>(progressions, QStringLiteral("Angle Method"),
                                              QStringLiteral("DefaultProgressedAngleMethodDropdown"),
                                              Join(sp, ProgressionFacet::AngleMethodProperty()));
    FacetChoiceRow<SE::YearReckoning>(progressions, QStringLiteral("Year"),
                                      QStringLiteral("DefaultProgressionYearReckoningDropdown"),
                                      Join(sp, ProgressionFacet::YearReckoningProperty()));
    AddRow(progressions, QStringLiteral("Max Years"),
           MaxYearsBox(QStringLiteral("DefaultProgressionMaxYearsTextBox"), Join(sp, ProgressionFacet::MaxYearsProperty())));
    return page;
}

// One list of colour rows: glyph (26 wide), label (160 wide), picker. Rebuilt whenever the list is
// refilled (a population); each row binds its six members through the row's descriptors.
QWidget* ChartSettingsWindow::BuildColorList(const QString& name, const PropertyDescriptorPtr& rowsProperty) {
    using Row = ViewModels::ChartColorItemViewModel;
    auto* list = new QWidget();
    SetAutomationId(*list, name);
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A shared cell holding the current collection pointer. The rebuild lambda is copied into
    // several callbacks; if it captured a plain pointer, each copy would keep the null from this
    // moment and never see the collection the binding delivers later.
    auto rows = std::make_shared<ChartSettingsViewModel::RowList*>(nullptr);
    auto rebuild = [this, list, layout, rows] {
        // takeAt hands the layout item to the caller but does not destroy its widget, so the two
        // are released separately. Taking index 0 until null is returned empties the layout
        // without any index shifting.
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* widget = item->widget()) {
                // deleteLater waits for the event loop, so without hiding them the old lines could
                // show beside the new ones for a moment.
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        // Without a collection the list stays empty. The check comes after the clearing, so rows
        // of a previous collection are removed in that case too.
        if (!*rows) return;
        for (const auto& row : **rows) {
            const QVariant source = QVariant::fromValue(row);
            auto* line = new QWidget(list);
            auto* grid = new QHBoxLayout(line);
            grid->setContentsMargins(0, 2, 0, 2);
            grid->setSpacing(0);
            auto* glyph = new GlyphSwatch(line);
            auto* label = new QLabel(line);
            // The fixed width includes the margins set next: 160 - 4 - 10 leaves 146 for the text.
            // Keeping it fixed lines up the pickers across all rows.
            label->setFixedWidth(160);
            label->setContentsMargins(4, 0, 10, 0);
            auto* picker = new ColorPickerButton(line);
            grid->addWidget(glyph, 0, Qt::AlignVCenter);
            grid->addWidget(label, 0, Qt::AlignVCenter);
            grid->addWidget(picker, 0, Qt::AlignVCenter);
            // The trailing stretch takes the leftover width, so glyph, label and picker stay
            // together at the left.
            grid->addStretch(1);
            m_bindings.OneWay(label, source, {Row::LabelProperty()}, [label](const QVariant& v) { label->setText(v.toString()); });
            m_bindings.OneWay(picker, source, {Row::ColorPickerAutomationIdProperty()},
                              [picker](const QVariant& v) { SetAutomationId(*picker, v.toString()); });
            m_bindings.OneWay(glyph, source, {Row::HasGlyphProperty()}, [glyph](const QVariant& v) { glyph->SetShowsGlyph(v.toBool()); });
            m_bindings.OneWay(glyph, source, {Row::GlyphProperty()},
                              [glyph](const QVariant& v) { glyph->SetGlyph(v.value<PresentationServices::Geometry>()); });
            // The swatch listens to the row and not to the picker: a picked colour goes to the
            // row's colour property, and the glyph repaints when the row reports a new preview
            // brush.
            m_bindings.OneWay(glyph, source, {Row::PreviewBrushProperty()},
                              [glyph](const QVariant& v) { glyph->SetBrush(v.value<QBrush>()); });
            // The custom target is described by three functions: write a value to the picker, read
            // it back, and subscribe to its changes. The last returns the connection and ties it
            // to the given context, so it ends when that context is destroyed.
            m_bindings.TwoWay(PresentationServices::BindingTarget::Custom(
                                  picker, [picker](const QVariant& v) { picker->SetColor(v.value<QColor>()); },
                                  [picker] { return QVariant::fromValue(picker->Color()); },
                                  [picker](QObject* context, std::function<void()> changed) {
                                      // The colour carried by the signal is dropped on purpose:
                                      // changed only announces a change, and the value is read
                                      // through the getter above.
                                      return QObject::connect(picker, &ColorPickerButton::ColorChanged, context,
                                                              [changed = std::move(changed)](const QColor&) { changed(); });
                                  }),
                              source, {Row::ColorProperty()});
            layout->addWidget(line);
        }
    };
    // One rebuild per refill: the population clears and adds row by row.
    auto queueRebuild = [list = QPointer<QWidget>(list), rebuild] {
        // The flag lives on the widget as a dynamic property, so all copies of this lambda share
        // it; before its first use it reads as false. If a refill triggers thirteen calls before
        // the event loop runs, the first queues a rebuild and the other twelve return here.
        if (!list || list->property("rebuildQueued").toBool()) return;
        list->setProperty("rebuildQueued", true);
        // Queued delivery runs after the current refill has returned, so rebuild sees the finished
        // collection. Using the list as context makes Qt drop the call if the list is destroyed
        // first.
        QMetaObject::invokeMethod(list, [list, rebuild] {
            if (!list) return;
            // Cleared before rebuilding, so a change that arrives during the rebuild can queue
            // another pass instead of being swallowed.
            list->setProperty("rebuildQueued", false);
            rebuild();
        }, Qt::QueuedConnection);
    };
    auto* follower = new Panels::Detail::CollectionFollower(list);
    // Assigned before the binding below can call Follow, so a change in the followed collection
    // always finds a handler.
    follower->Changed = queueRebuild;
    // Handles the property delivering a collection, as opposed to changes inside it. The shared
    // cell must be updated first because rebuild reads it, and the rows are then drawn at once
    // without going through the queue.
    m_bindings.OneWay(list, EditorSource(), {rowsProperty}, [follower, rows, rebuild](const QVariant& value) {
        *rows = value.value<ChartSettingsViewModel::RowList*>();
        follower->Follow(*rows);
        rebuild();
    });
    return list;
}

// --- the manager ----------------------------------------------------------------------------------------

QPointer<ChartSettingsWindow>& ChartSettingsWindowManager::Remembered() {
    // Returned by reference so that callers can assign and clear it. QPointer does not own the
    // window and turns null by itself when the window is destroyed, so no dangling pointer
    // remains.
    static QPointer<ChartSettingsWindow> window;
    return window;
}

// A closed window may still exist as an object for a while, so being non-null is not enough. Such
// a window counts as absent, which lets Show create a fresh one.
ChartSettingsWindow* ChartSettingsWindowManager::Current() {
    ChartSettingsWindow* window = Remembered().data();
    return window && !window->IsClosed() ? window : nullptr;
}

// Returns the open window or creates one. If one is already open, all arguments are ignored: it
// keeps the services and owner it was created with.
ChartSettingsWindow* ChartSettingsWindowManager::Show(
    std::shared_ptr<AppServices::SwissEph::Interfaces::IChartSettingsService> settings,
    std::shared_ptr<AppServices::SwissEph::ReferenceData::Interfaces::ILocationsDataService> locations,
    std::shared_ptr<MessageDialogs::IShowMessageDialogService> dialogs, std::shared_ptr<Logging::ILogger> logger,
    QWidget* owner) {
    if (ChartSettingsWindow* open = Current()) {
        open->BringToFront();
        return open;
    }
    // Capturing by reference works because the constructor calls the factory before it returns,
    // while the parameters are still alive. The window is created without a parent; owner is
    // passed to Present below.
    auto* window = new ChartSettingsWindow([&](QWidget* self) {
        ViewModels::SettingsEditorViewModel::Collaborators collaborators;
        collaborators.Dialogs = dialogs;
        // The collaborators' owner is the new window itself, not the owner passed to Show.
        collaborators.Owner = self;
        collaborators.Logger = logger;
        return std::make_unique<ChartSettingsViewModel>(settings, locations, collaborators);
    });
    QObject::connect(window, &SettingsWindowBase::Closed, window, [window] {
        // The comparison matters because a newer window may already be remembered when this one
        // reports its closing; clearing without it would forget the newer one.
        if (Remembered() == window) Remembered().clear();
    });
    SettingsWindowBase::Present(window, owner);
    Remembered() = window;
    return window;
}

} // namespace Lumo::Controls::Charts::Windows
