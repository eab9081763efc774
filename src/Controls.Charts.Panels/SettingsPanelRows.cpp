/*
 * Builds the caption-and-input rows and the stretching blocks that settings panels are made of.
 * SettingsPanelForm lays a grid of rows at the top of a panel and puts blocks below it; the
 * functions that add rows create named inputs and place them through the form. The names are the
 * link to later lookups: FindFrameRows searches the panel for the same strings that AddFrameRows
 * assigned. Row inputs are created without a parent and become children of the grid widget when
 * they are added.
 */
#include "Controls.Charts.Panels/SettingsPanelRows.h"

#include "Controls.Core/Dropdown.h"
#include "Controls.Core/MaskedDatePicker.h"
#include "Controls.Core/MaskedTimePicker.h"
#include "Controls.SwissEph/NumericDataGrid.h"
#include "Controls.Core/SearchableDropdown.h"
#include "Controls.Core/Styles/LabelStyles.h"
#include "Controls.SwissEph/GroupedSelectableBodiesListBox.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Lumo::Controls::Charts::Panels {

using Core::Dropdown;

void SetAutomationId(QWidget& widget, const QString& automationId) {
    // The object name is what findChild searches for, while the accessible name exposes the same
    // text to assistive and automation tools.
    widget.setObjectName(automationId);
    widget.setAccessibleName(automationId);
}

SettingsPanelForm::SettingsPanelForm(QWidget& panel) : m_panel(panel) {
    auto* root = new QVBoxLayout(&panel);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_grid = new QWidget(&panel);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    // The row spacing is the top margin of every row after the first.
    m_gridLayout->setHorizontalSpacing(0);
    m_gridLayout->setVerticalSpacing(RowSpacing);
    // With a caption column of 90 and no spacing or margins, a panel 300 wide leaves 210 for the
    // input, and further width goes to column 1 alone.
    m_gridLayout->setColumnMinimumWidth(0, CaptionWidth);
    m_gridLayout->setColumnStretch(0, 0);
    m_gridLayout->setColumnStretch(1, 1);
    // Stretch 0 keeps the rows at their own height, so spare height goes to the blocks added
    // later.
    root->addWidget(m_grid, 0);
}

QLabel* SettingsPanelForm::AddRow(const QString& caption, QWidget* input) {
    auto* label = new QLabel(caption, m_grid);
    PresentationServices::StyleClasses::Add(label, Core::LabelStyles::RegularLabelClass);
    // The caption column is exactly 90 wide, whatever the caption's length, and the row is as high as
    // its input: the caption's own height (its font's line plus padding) must not make the row taller.
    label->setFixedWidth(CaptionWidth);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    m_gridLayout->addWidget(label, m_rows, 0);
    m_gridLayout->addWidget(input, m_rows, 1);
    ++m_rows;
    return label;
}

QWidget* SettingsPanelForm::AddBlock(QWidget* block) {
    // The cast relies on the constructor having installed a QVBoxLayout on the panel, so the
    // panel's layout must not be replaced.
    auto* root = static_cast<QVBoxLayout*>(m_panel.layout());
    root->addSpacing(BlockSpacing);
    block->setParent(&m_panel);
    // Rows added after a block still appear above it, because they go into the grid widget.
    root->addWidget(block, 1);
    return block;
}

namespace {
Dropdown* NamedDropdown(const char* automationId) {
    auto* dropdown = new Dropdown();
    SetAutomationId(*dropdown, QString::fromLatin1(automationId));
    return dropdown;
}
} // namespace

FrameRows AddFrameRows(SettingsPanelForm& form, bool withParallelAspects) {
    FrameRows rows;
    form.AddRow(QStringLiteral("Zodiac"), rows.Zodiac = NamedDropdown("ChartZodiacDropdown"));
    form.AddRow(QStringLiteral("Coord. Origin"), rows.CoordinateOrigin = NamedDropdown("ChartCoordinateOriginDropdown"));
    form.AddRow(QStringLiteral("Ref. Plane"), rows.ReferencePlane = NamedDropdown("ChartReferencePlaneDropdown"));
    form.AddRow(QStringLiteral("Orientation"), rows.Orientation = NamedDropdown("ChartOrientationDropdown"));
    form.AddRow(QStringLiteral("House System"), rows.HouseSystem = NamedDropdown("ChartHouseSystemDropdown"));
    // Without this row FindFrameRows returns null for the parallel aspects, so code using that
    // pointer has to check it.
    if (withParallelAspects)
        form.AddRow(QStringLiteral("Paral. Aspects"), rows.ParallelAspects = NamedDropdown("ChartParallelAspectsDropdown"));
    return rows;
}

NatalDataRows AddNatalDataRows(SettingsPanelForm& form, ITimerFactory* timers) {
    NatalDataRows rows;
    rows.Record = new Core::SearchableDropdown(nullptr, timers);
    SetAutomationId(*rows.Record, QStringLiteral("ChartNatalRecordDropdown"));
    form.AddRow(QStringLiteral("Natal Record"), rows.Record);
    // The date picker starts with the culture's date pattern; the panel leaves it so.
    rows.Date = new Core::MaskedDatePicker();
    SetAutomationId(*rows.Date, QStringLiteral("ChartNatalDatePicker"));
    form.AddRow(QStringLiteral("Natal Date"), rows.Date);
    rows.Time = new Core::MaskedTimePicker();
    SetAutomationId(*rows.Time, QStringLiteral("ChartNatalTimePicker"));
    form.AddRow(QStringLiteral("Natal Time"), rows.Time);
    return rows;
}

Dropdown* AddLocationRow(SettingsPanelForm& form) {
    auto* dropdown = NamedDropdown("ChartLocationDropdown");
    form.AddRow(QStringLiteral("Location"), dropdown);
    return dropdown;
}

BodiesAndAspects BuildBodiesAndAspectsBlock(ITimerFactory* timers) {
    BodiesAndAspects block;
    // The block has no parent yet, so the caller owns it until it is passed to AddBlock.
    block.Block = new QWidget();
    auto* layout = new QHBoxLayout(block.Block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(15);
    block.Bodies = new SwissEph::GroupedSelectableBodiesListBox(block.Block, timers);
    SetAutomationId(*block.Bodies, QStringLiteral("ChartBodiesListBox"));
    block.Bodies->SetHeader(QStringLiteral("Bodies"));
    block.Aspects = new SwissEph::NumericDataGrid(block.Block);
    SetAutomationId(*block.Aspects, QStringLiteral("ChartAspectsNumericDataGrid"));
    block.Aspects->SetHeader(QStringLiteral("Aspects"));
    // Two equal halves: neither half's own preferred width may tip the split.
    for (QWidget* half : {static_cast<QWidget*>(block.Bodies), static_cast<QWidget*>(block.Aspects)}) {
        // Only the two directions are changed in a copy of the policy, so its other settings
        // survive. With equal stretch, a block 415 wide loses 15 to the gap and gives each half
        // 200.
        QSizePolicy policy = half->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        policy.setVerticalPolicy(QSizePolicy::Expanding);
        half->setSizePolicy(policy);
        layout->addWidget(half, 1);
    }
    return block;
}

FrameRows FindFrameRows(const QWidget& panel) {
    const auto find = [&panel](const char* name) { return panel.findChild<Core::Dropdown*>(QString::fromLatin1(name)); };
    // The values fill FrameRows by position, and findChild searches all descendants, so dropdowns
    // inside the grid widget are found from the panel.
    return {find("ChartZodiacDropdown"),      find("ChartCoordinateOriginDropdown"), find("ChartReferencePlaneDropdown"),
            find("ChartOrientationDropdown"), find("ChartHouseSystemDropdown"),      find("ChartParallelAspectsDropdown")};
}

} // namespace Lumo::Controls::Charts::Panels
