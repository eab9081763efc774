#pragma once
// The settings panel of a transit chart window: the place and frame of the transiting chart, the
// natal record and natal moment the transits are drawn over, the transiting and the natal bodies,
// and the transit chart's aspect angles, every input bound to the window's TransitChartViewModel.
//
// Its rows are spread over two tab controls of two tabs each: above, "Ephemeris" (the location and
// frame rows) and "Natal Data" (the natal-data rows); below, "Transiting Bodies & Aspects" (the
// transiting body list and the aspect grid) and "Natal Bodies" (the natal body list). The upper tab
// control is as tall as the tab it shows; the lower one, 9 below it, takes the remaining height. Each
// opens on its first tab; the user's choice of tab lasts as long as the panel.
//
// The window creates the panel, names it "TransitChartSettingsPanel" and hands it its chart with
// SetDataContext; a later call rebinds every input to the new chart (or unbinds them, given null).
// The panel keeps the chart's list editors alive while bound; unbind before the chart's view model
// is destroyed.
#include "Common/Timers.h"
#include "Controls.Charts.Panels/PanelBindings.h"
#include "Controls.Charts.Panels/SettingsPanelRows.h"

#include <QPointer>
#include <QWidget>

class QTabWidget;

namespace Lumo::Controls::Charts::ViewModels {
class TransitChartViewModel;
}

namespace Lumo::Controls::Charts::Panels {

class TransitChartSettingsPanel final : public QWidget {
public:
    static inline const QString AutomationId = QStringLiteral("TransitChartSettingsPanel");
    // The lower tab control's distance below the upper one.
    static constexpr int TabControlGap = 9;

    // `timers` runs the record search's delay and the body lists' focus guard (tests pass a fake
    // clock; null: real timers).
    explicit TransitChartSettingsPanel(QWidget* parent = nullptr, ITimerFactory* timers = nullptr);
    ~TransitChartSettingsPanel() override;

    // Builds the tabs and inputs when `build` is true, then finds the nineteen named elements.
    void InitializeComponent(bool build);

    void SetDataContext(ViewModels::TransitChartViewModel* viewModel);
    ViewModels::TransitChartViewModel* DataContext() const;

    QTabWidget* ChartEphemerisNatalTabControl() const { return m_ephemerisNatalTabs; }
    QWidget* ChartEphemerisSettingsTabItem() const { return m_ephemerisTab; }
    Core::Dropdown* ChartLocationDropdown() const { return m_location; }
    Core::Dropdown* ChartZodiacDropdown() const { return m_frame.Zodiac; }
    Core::Dropdown* ChartCoordinateOriginDropdown() const { return m_frame.CoordinateOrigin; }
    Core::Dropdown* ChartReferencePlaneDropdown() const { return m_frame.ReferencePlane; }
    Core::Dropdown* ChartOrientationDropdown() const { return m_frame.Orientation; }
    Core::Dropdown* ChartHouseSystemDropdown() const { return m_frame.HouseSystem; }
    Core::Dropdown* ChartParallelAspectsDropdown() const { return m_frame.ParallelAspects; }
    QWidget* ChartNatalDataTabItem() const { return m_natalDataTab; }
    Core::SearchableDropdown* ChartNatalRecordDropdown() const { return m_natalRecord; }
    Core::MaskedDatePicker* ChartNatalDatePicker() const { return m_natalDate; }
    Core::MaskedTimePicker* ChartNatalTimePicker() const { return m_natalTime; }
    QTabWidget* ChartBodiesAspectsTabControl() const { return m_bodiesAspectsTabs; }
    QWidget* ChartTransitingBodiesAndAspectsTabItem() const { return m_transitingTab; }
    SwissEph::GroupedSelectableBodiesListBox* ChartTransitingBodiesListBox() const { return m_transitingBodies; }
    SwissEph::NumericDataGrid* ChartAspectsNumericDataGrid() const { return m_aspects; }
    QWidget* ChartNatalBodiesTabItem() const { return m_natalBodiesTab; }
    SwissEph::GroupedSelectableBodiesListBox* ChartNatalBodiesListBox() const { return m_natalBodies; }

private:
    void Build();

    ITimerFactory* m_timers;
    PanelBindings m_bindings;
    QPointer<QObject> m_viewModel;
    QTabWidget* m_ephemerisNatalTabs = nullptr;
    QWidget* m_ephemerisTab = nullptr;
    Core::Dropdown* m_location = nullptr;
    FrameRows m_frame;
    QWidget* m_natalDataTab = nullptr;
    Core::SearchableDropdown* m_natalRecord = nullptr;
    Core::MaskedDatePicker* m_natalDate = nullptr;
    Core::MaskedTimePicker* m_natalTime = nullptr;
    QTabWidget* m_bodiesAspectsTabs = nullptr;
    QWidget* m_transitingTab = nullptr;
    SwissEph::GroupedSelectableBodiesListBox* m_transitingBodies = nullptr;
    SwissEph::NumericDataGrid* m_aspects = nullptr;
    QWidget* m_natalBodiesTab = nullptr;
    SwissEph::GroupedSelectableBodiesListBox* m_natalBodies = nullptr;
};

} // namespace Lumo::Controls::Charts::Panels
