#pragma once
// The six technique rows of the solar arc and secondary progressions panels: "Rate", "User Rate",
// "Day Type", a fourth choice of the kind ("Multiple" or "Angle Method"), "Year" and "Max Years",
// bound to a RatedTechniqueSettingsFacet. "User Rate" and "Day Type" follow the editor's flags; the
// fourth choice follows a flag of the chart when the kind gives one.
#include "Controls.Charts.Panels/DirectedPanelLayout.h"
#include "Controls.Charts.ViewModels/RatedTechniqueSettingsFacet.h"

#include <QString>

#include <optional>

namespace Lumo::Controls::Charts::Panels {

struct RatedTechniqueRowNames {
    QString Rate;
    QString UserRate;
    QString DayType;
    QString FourthCaption;
    QString Fourth;
    QString YearReckoning;
    QString MaxYears;
};

struct RatedTechniqueRows {
    Core::Dropdown* Rate = nullptr;
    Core::NumericTextBox* UserRate = nullptr;
    Core::Dropdown* DayType = nullptr;
    Core::Dropdown* Fourth = nullptr;
    Core::Dropdown* YearReckoning = nullptr;
    Core::PositiveIntegerTextBox* MaxYears = nullptr;
};

void AddRatedTechniqueRows(SettingsPanelForm& form, const RatedTechniqueRowNames& names);
RatedTechniqueRows FindRatedTechniqueRows(const QWidget& panel, const RatedTechniqueRowNames& names);
// TFacet: SolarArcSettingsFacet or SecondaryProgressionSettingsFacet; TRate and TFourth its enumerations.
template <class TFacet, class TRate, class TFourth>
void BindRatedTechniqueRows(PanelBindings& bindings, const RatedTechniqueRows& rows,
                            ViewModels::ChartViewModelBase& viewModel, const BindingPath& technique,
                            const PropertyDescriptorPtr& fourth, const std::optional<BindingPath>& fourthEnabled,
                            double maxUserRate) {
    BindTechniqueChoice<TRate>(bindings, rows.Rate, viewModel, technique, TFacet::RateProperty());
    BindTechniqueRate(bindings, rows.UserRate, viewModel, technique, TFacet::IsUserRateEnabledProperty(),
                      TFacet::UserRateProperty(), maxUserRate);
    BindTechniqueChoice<SwissEphemeris::ProgressionDayType>(bindings, rows.DayType, viewModel, technique,
                                                            TFacet::DayTypeProperty(),
                                                            Through(technique, TFacet::IsDayTypeEnabledProperty()));
    BindTechniqueChoice<TFourth>(bindings, rows.Fourth, viewModel, technique, fourth, fourthEnabled);
    BindTechniqueChoice<SwissEphemeris::YearReckoning>(bindings, rows.YearReckoning, viewModel, technique,
                                                       TFacet::YearReckoningProperty());
    BindTechniqueMaxYears(bindings, rows.MaxYears, viewModel, technique, TFacet::MaxYearsProperty());
}

} // namespace Lumo::Controls::Charts::Panels
