#pragma once
// The settings panel of a natal chart window: the natal record, date and time, the frame rows and the
// body and aspect lists, every input bound to the window's NatalChartViewModel. The panel holds no
// state of its own; the chart decides what an edit does.
//
// The window creates the panel, names it "NatalChartSettingsPanel" and hands it its chart with
// SetDataContext; a later call rebinds every input to the new chart (or unbinds them, given null).
// The panel keeps the chart's list editors alive while bound, so it may outlive the chart; it must not
// outlive the chart's view model while still bound to it (unbind first with SetDataContext(nullptr)).
#include "Common/Timers.h"
#include "Controls.Charts.Panels/PanelBindings.h"
#include "Controls.Charts.Panels/SettingsPanelRows.h"

#include <QPointer>
#include <QWidget>

namespace Lumo::Controls::Charts::ViewModels {
class NatalChartViewModel;
}

namespace Lumo::Controls::Charts::Panels {

class NatalChartSettingsPanel final : public QWidget {
public:
    static inline const QString AutomationId = QStringLiteral("NatalChartSettingsPanel");

    // `timers` runs the record search's delay and the body list's focus guard (tests pass a fake clock;
    // null: real timers).
    explicit NatalChartSettingsPanel(QWidget* parent = nullptr, ITimerFactory* timers = nullptr);
    ~NatalChartSettingsPanel() override;

    // Builds the inputs when `build` is true, then finds the eleven named inputs.
    void InitializeComponent(bool build);

    void SetDataContext(ViewModels::NatalChartViewModel* viewModel);
    ViewModels::NatalChartViewModel* DataContext() const;

    Core::SearchableDropdown* ChartNatalRecordDropdown() const { return m_natalRecord; }
    Core::MaskedDatePicker* ChartNatalDatePicker() const { return m_natalDate; }
    Core::MaskedTimePicker* ChartNatalTimePicker() const { return m_natalTime; }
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
    Core::SearchableDropdown* m_natalRecord = nullptr;
    Core::MaskedDatePicker* m_natalDate = nullptr;
    Core::MaskedTimePicker* m_natalTime = nullptr;
    FrameRows m_frame;
    SwissEph::GroupedSelectableBodiesListBox* m_bodies = nullptr;
    SwissEph::NumericDataGrid* m_aspects = nullptr;
};

} // namespace Lumo::Controls::Charts::Panels
