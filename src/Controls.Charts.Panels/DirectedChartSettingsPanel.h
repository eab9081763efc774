#pragma once
// The base of the settings panels of the three directed chart kinds (see DirectedPanelLayout.h for the
// tree they share). A panel names its own tabs, lists and technique rows; this base finds the shared
// inputs and binds everything when the window gives the panel its chart.
//
// A chart is given with the paths to what only its kind offers (DirectedPanelSources): the technique
// editor, the second body list and the flag of the "Ref. Plane" row. A later call rebinds every input
// to the new chart (or unbinds them, given null). The panel keeps the chart's list editors alive while
// bound; unbind before the chart's view model is destroyed.
#include "Common/Timers.h"
#include "Controls.Charts.Panels/DirectedPanelLayout.h"
#include "Controls.Charts.Panels/PanelBindings.h"
#include "Controls.Charts.Panels/SettingsPanelRows.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QTabWidget;

namespace Lumo::Controls::Charts::ViewModels {
class NatalMomentChartViewModelBase;
}

namespace Lumo::Controls::Charts::Panels {

struct DirectedPanelSources {
    // From the chart to its technique editor.
    BindingPath Technique;
    // From the chart to the BodySelectionFacet of its second body list, and that facet itself (kept
    // alive while bound).
    BindingPath SecondBodies;
    std::shared_ptr<void> SecondBodiesFacet;
    // The flag of the "Ref. Plane" row.
    BindingPath IsReferencePlaneEnabled;
    // From the chart to its own flag of the "Angle Method" row (secondary progressions only).
    std::optional<BindingPath> IsAngleMethodEnabled;
};

class DirectedChartSettingsPanel : public QWidget {
public:
    static constexpr int TabControlGap = 9;

    ~DirectedChartSettingsPanel() override;

    void SetDataContext(ViewModels::NatalMomentChartViewModelBase* viewModel, const DirectedPanelSources& sources);
    ViewModels::NatalMomentChartViewModelBase* DataContext() const;

    QTabWidget* UpperTabControl() const { return m_upperTabs; }
    QWidget* ChartNatalDataTabItem() const { return m_natalDataTab; }
    Core::SearchableDropdown* ChartNatalRecordDropdown() const { return m_natal.Record; }
    Core::MaskedDatePicker* ChartNatalDatePicker() const { return m_natal.Date; }
    Core::MaskedTimePicker* ChartNatalTimePicker() const { return m_natal.Time; }
    Core::Dropdown* ChartZodiacDropdown() const { return m_frame.Zodiac; }
    Core::Dropdown* ChartCoordinateOriginDropdown() const { return m_frame.CoordinateOrigin; }
    Core::Dropdown* ChartReferencePlaneDropdown() const { return m_frame.ReferencePlane; }
    Core::Dropdown* ChartOrientationDropdown() const { return m_frame.Orientation; }
    Core::Dropdown* ChartHouseSystemDropdown() const { return m_frame.HouseSystem; }
    QWidget* TechniqueTabItem() const { return m_techniqueTab; }
    QTabWidget* LowerTabControl() const { return m_lowerTabs; }
    QWidget* BodiesTabItem() const { return m_bodiesTab; }
    SwissEph::GroupedSelectableBodiesListBox* BodiesListBox() const { return m_bodies; }
    SwissEph::NumericDataGrid* ChartAspectsNumericDataGrid() const { return m_aspects; }
    QWidget* SecondTabItem() const { return m_secondTab; }
    SwissEph::GroupedSelectableBodiesListBox* SecondListBox() const { return m_second; }

protected:
    DirectedChartSettingsPanel(DirectedPanelNames names, QWidget* parent, ITimerFactory* timers);

    // The kind's technique rows, added to the technique tab's form while the panel is built.
    virtual void AddTechniqueRows(SettingsPanelForm& form) = 0;
    // Binds the technique rows; `sources.Technique` leads from the chart to the technique editor.
    virtual void BindTechniqueRows(PanelBindings& bindings, ViewModels::ChartViewModelBase& viewModel,
                                   const DirectedPanelSources& sources) = 0;

    // Builds the tree when `build` is true (from the kind's InitializeComponent, never from this
    // constructor: the rows are the kind's), then finds the shared named elements.
    void InitializeShared(bool build);

private:
    DirectedPanelNames m_names;
    ITimerFactory* m_timers;
    PanelBindings m_bindings;
    QPointer<QObject> m_viewModel;
    QTabWidget* m_upperTabs = nullptr;
    QWidget* m_natalDataTab = nullptr;
    NatalDataRows m_natal;
    FrameRows m_frame;
    QWidget* m_techniqueTab = nullptr;
    QTabWidget* m_lowerTabs = nullptr;
    QWidget* m_bodiesTab = nullptr;
    SwissEph::GroupedSelectableBodiesListBox* m_bodies = nullptr;
    SwissEph::NumericDataGrid* m_aspects = nullptr;
    QWidget* m_secondTab = nullptr;
    SwissEph::GroupedSelectableBodiesListBox* m_second = nullptr;
};

} // namespace Lumo::Controls::Charts::Panels
