#pragma once
// What every chart settings panel shares: the form (a settings grid of captioned rows above the
// bodies-and-aspects block), the frame rows, the natal-data rows, the location row and the block.
// The builders only make and name the widgets; PanelBindings (PanelBindings.h) binds them.
//
// The form: a settings grid whose caption column is 90 wide and whose rows lie 10 apart (the first
// row at the top, every later caption and input 10 below the row above), then the block 15 below the
// grid, taking all the remaining height. Every caption is a QLabel with the style class
// "regularLabel"; every input is named (objectName and accessible name) after its automation id.
//
// Usage (a panel's constructor):
//   SettingsPanelForm form(*this);
//   auto natal = AddNatalDataRows(form, timers);
//   auto frame = AddFrameRows(form, /*withParallelAspects*/ true);
//   auto block = form.AddBlock(BuildBodiesAndAspectsBlock(timers));
#include "Common/Timers.h"

#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

namespace Lumo::Controls::Core {
class Dropdown;
class MaskedDatePicker;
class MaskedTimePicker;
class SearchableDropdown;
} // namespace Lumo::Controls::Core

namespace Lumo::Controls::SwissEph {
class GroupedSelectableBodiesListBox;
class NumericDataGrid;
} // namespace Lumo::Controls::SwissEph

namespace Lumo::Controls::Charts::Panels {

// Gives a widget its automation id: its objectName, which is also its accessible name.
void SetAutomationId(QWidget& widget, const QString& automationId);

class SettingsPanelForm {
public:
    static constexpr int CaptionWidth = 90;
    static constexpr int RowSpacing = 10;
    static constexpr int BlockSpacing = 15;

    // Lays out `panel` (which must have no layout yet): the settings grid on top, at the height of its
    // rows, and room for the block below it.
    explicit SettingsPanelForm(QWidget& panel);

    // Adds the next settings row: the caption in column 0 and `input` (which the grid takes over) in
    // column 1. Returns the caption.
    QLabel* AddRow(const QString& caption, QWidget* input);
    int RowCount() const noexcept { return m_rows; }
    QWidget* SettingsGrid() const noexcept { return m_grid; }
    QGridLayout* SettingsGridLayout() const noexcept { return m_gridLayout; }

    // Puts `block` 15 below the settings grid, taking all the remaining height. Once per form.
    QWidget* AddBlock(QWidget* block);

private:
    QWidget& m_panel;
    QWidget* m_grid;
    QGridLayout* m_gridLayout;
    int m_rows = 0;
};

// The six frame rows, in their order; the directed kinds have no "Paral. Aspects" row (null then).
struct FrameRows {
    Core::Dropdown* Zodiac = nullptr;
    Core::Dropdown* CoordinateOrigin = nullptr;
    Core::Dropdown* ReferencePlane = nullptr;
    Core::Dropdown* Orientation = nullptr;
    Core::Dropdown* HouseSystem = nullptr;
    Core::Dropdown* ParallelAspects = nullptr;
};
// "Zodiac" ChartZodiacDropdown, "Coord. Origin" ChartCoordinateOriginDropdown, "Ref. Plane"
// ChartReferencePlaneDropdown, "Orientation" ChartOrientationDropdown, "House System"
// ChartHouseSystemDropdown and, when asked for, "Paral. Aspects" ChartParallelAspectsDropdown.
FrameRows AddFrameRows(SettingsPanelForm& form, bool withParallelAspects);
// The frame rows a panel built earlier, found by their names (a row the panel lacks stays null).
FrameRows FindFrameRows(const QWidget& panel);

// The three natal-data rows: "Natal Record" ChartNatalRecordDropdown, "Natal Date" ChartNatalDatePicker
// and "Natal Time" ChartNatalTimePicker. `timers` runs the record search's delay (null: real timers).
struct NatalDataRows {
    Core::SearchableDropdown* Record = nullptr;
    Core::MaskedDatePicker* Date = nullptr;
    Core::MaskedTimePicker* Time = nullptr;
};
NatalDataRows AddNatalDataRows(SettingsPanelForm& form, ITimerFactory* timers = nullptr);

// The "Location" row: ChartLocationDropdown.
Core::Dropdown* AddLocationRow(SettingsPanelForm& form);

// The bodies-and-aspects block: two equal halves 15 apart, the body list (ChartBodiesListBox, header
// "Bodies") on the left and the aspect grid (ChartAspectsNumericDataGrid, header "Aspects") on the
// right. `timers` drives the body list's focus guard (null: real timers).
struct BodiesAndAspects {
    QWidget* Block = nullptr;
    SwissEph::GroupedSelectableBodiesListBox* Bodies = nullptr;
    SwissEph::NumericDataGrid* Aspects = nullptr;
};
BodiesAndAspects BuildBodiesAndAspectsBlock(ITimerFactory* timers = nullptr);

} // namespace Lumo::Controls::Charts::Panels
