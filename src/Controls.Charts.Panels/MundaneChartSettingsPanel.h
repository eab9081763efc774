#pragma once
// The settings panel of a mundane chart window: the location, the frame rows and the body and aspect
// lists, every input bound to the window's MundaneChartViewModel. A mundane chart is drawn for a
// place, so the location row stands where the natal panel has its natal-data rows.
//
// The window creates the panel, names it "MundaneChartSettingsPanel" and hands it its chart with
// SetDataContext (null unbinds). As with the natal panel, unbind before the chart's view model goes.
#include "Common/Timers.h"
#include "Controls.Charts.Panels/PanelBindings.h"
#include "Controls.Charts.Panels/SettingsPanelRows.h"

#include <QPointer>
#include <QWidget>

namespace Lumo::Controls::Charts::ViewModels {
class MundaneChartViewModel;
}

namespace Lumo::Controls::Charts::Panels {

class MundaneChartSettingsPanel final : public QWidget {
public:
    static inline const QString AutomationId = QStringLiteral("MundaneChartSettingsPanel");

    // `timers` drives the body list's focus guard (tests pass a fake clock; null: real timers).
    explicit MundaneChartSettingsPanel(QWidget* parent = nullptr, ITimerFactory* timers = nullptr);
    ~MundaneChartSettingsPanel() override;

    // Builds the inputs when `build` is true, then finds the nine named inputs.
    void InitializeComponent(bool build);

    void SetDataContext(ViewModels::MundaneChartViewModel* viewModel);
    ViewModels::MundaneChartViewModel* DataContext() const;

    Core::Dropdown* ChartLocationDropdown() const { return m_location; }
    Core::Dropdown* ChartZodiacDropdown() const { return m_frame.Zodiac; }
    Core::Dropdown* ChartCoordinateOriginDropdown() const { return m_frame.CoordinateOrigin; }
    Core::Dropdown* ChartReferencePlaneDropdown() const { return m_frame.ReferencePlane; }
    Core::Dropdown* ChartOrientationDropdown() const { return m_frame.Orientation; }
    Core::Dropdown* ChartHouseSystemDropdown() const { return m_frame.HouseSystem; }
    Core::Dropdown* ChartParallelAspectsDropdown() const { return m_frame.ParallelAspects; }
    SwissEph::GroupedSelectableBodiesListBox* ChartBodiesListBox() const { return m_bodies; }
    SwissEph::NumericDataGrid* ChartAspectsNumericDataGrid() const { return m_aspects; }

private:
    ITimerFactory* m_timers;
    PanelBindings m_bindings;
    QPointer<QObject> m_viewModel;
    Core::Dropdown* m_location = nullptr;
    FrameRows m_frame;
    SwissEph::GroupedSelectableBodiesListBox* m_bodies = nullptr;
    SwissEph::NumericDataGrid* m_aspects = nullptr;
};

} // namespace Lumo::Controls::Charts::Panels
