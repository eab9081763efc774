#pragma once
// The settings panel of a primary directions chart window: the natal record, moment and frame, the
// technique of the primary directions (method, frame, latitude, converse, key with its user rate, year
// and the span in years), the promissors beside the direction aspect angles, and the significators.
//
// Above: "Natal Data" and "Directions"; below: "Promissors & Aspects" and "Significators". The
// "Latitude" drop-down applies to the zodiacal frame only and the "Rate" box to the user-defined key
// only; a disabled row keeps showing its stored value. The window names the panel
// "PrimaryDirectionsChartSettingsPanel".
#include "Controls.Charts.Panels/DirectedChartSettingsPanel.h"

namespace Lumo::Controls::Charts::ViewModels {
class PrimaryDirectionsChartViewModel;
}

namespace Lumo::Controls::Charts::Panels {

class PrimaryDirectionsChartSettingsPanel final : public DirectedChartSettingsPanel {
public:
    static inline const QString AutomationId = QStringLiteral("PrimaryDirectionsChartSettingsPanel");
    static constexpr double MaxUserKeyRate = 10.0;

    explicit PrimaryDirectionsChartSettingsPanel(QWidget* parent = nullptr, ITimerFactory* timers = nullptr);

    // Builds the tabs and inputs when `build` is true, then finds the twenty-five named elements.
    void InitializeComponent(bool build);

    // Binds every input to the chart (null: unbinds them).
    void SetDataContext(ViewModels::PrimaryDirectionsChartViewModel* viewModel);
    using DirectedChartSettingsPanel::SetDataContext;

    QTabWidget* ChartNatalDataDirectionsTabControl() const { return UpperTabControl(); }
    QWidget* ChartDirectionsSettingsTabItem() const { return TechniqueTabItem(); }
    Core::Dropdown* ChartDirectionMethodDropdown() const { return m_method; }
    Core::Dropdown* ChartDirectionFrameDropdown() const { return m_frame; }
    Core::Dropdown* ChartDirectionLatitudeDropdown() const { return m_latitude; }
    Core::Dropdown* ChartConverseDefinitionDropdown() const { return m_converse; }
    Core::Dropdown* ChartDirectionKeyDropdown() const { return m_key; }
    Core::NumericTextBox* ChartDirectionUserKeyRateNumericTextBox() const { return m_userKeyRate; }
    Core::Dropdown* ChartYearReckoningDropdown() const { return m_yearReckoning; }
    Core::PositiveIntegerTextBox* ChartDirectionMaxYearsTextBox() const { return m_maxYears; }
    QTabWidget* ChartPromissorsSignificatorsTabControl() const { return LowerTabControl(); }
    QWidget* ChartPromissorsAndAspectsTabItem() const { return BodiesTabItem(); }
    SwissEph::GroupedSelectableBodiesListBox* ChartPromissorsListBox() const { return BodiesListBox(); }
    QWidget* ChartSignificatorsTabItem() const { return SecondTabItem(); }
    SwissEph::GroupedSelectableBodiesListBox* ChartSignificatorsListBox() const { return SecondListBox(); }

protected:
    void AddTechniqueRows(SettingsPanelForm& form) override;
    void BindTechniqueRows(PanelBindings& bindings, ViewModels::ChartViewModelBase& viewModel,
                           const DirectedPanelSources& sources) override;

private:
    Core::Dropdown* m_method = nullptr;
    Core::Dropdown* m_frame = nullptr;
    Core::Dropdown* m_latitude = nullptr;
    Core::Dropdown* m_converse = nullptr;
    Core::Dropdown* m_key = nullptr;
    Core::NumericTextBox* m_userKeyRate = nullptr;
    Core::Dropdown* m_yearReckoning = nullptr;
    Core::PositiveIntegerTextBox* m_maxYears = nullptr;
};

} // namespace Lumo::Controls::Charts::Panels
