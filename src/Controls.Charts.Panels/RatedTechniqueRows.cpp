/*
 * Adds six technique rows to a form and later finds their inputs in the panel by the same set of
 * names, which ties the two functions together.
 */
#include "Controls.Charts.Panels/RatedTechniqueRows.h"

#include "Controls.Core/Dropdown.h"
#include "Controls.Core/NumericTextBox.h"
#include "Controls.Core/PositiveIntegerTextBox.h"

namespace Lumo::Controls::Charts::Panels {

void AddRatedTechniqueRows(SettingsPanelForm& form, const RatedTechniqueRowNames& names) {
    AddChoiceRow(form, QStringLiteral("Rate"), names.Rate);
    AddRealRow(form, QStringLiteral("User Rate"), names.UserRate);
    AddChoiceRow(form, QStringLiteral("Day Type"), names.DayType);
    // Only this row takes its caption from the caller, because its meaning differs between the
    // panel kinds.
    AddChoiceRow(form, names.FourthCaption, names.Fourth);
    AddChoiceRow(form, QStringLiteral("Year"), names.YearReckoning);
    AddWholeNumberRow(form, QStringLiteral("Max Years"), names.MaxYears);
}

RatedTechniqueRows FindRatedTechniqueRows(const QWidget& panel, const RatedTechniqueRowNames& names) {
    // The order follows the fields of RatedTechniqueRows, and an input that is absent or of
    // another type comes back as null.
    return {panel.findChild<Core::Dropdown*>(names.Rate),
            panel.findChild<Core::NumericTextBox*>(names.UserRate),
            panel.findChild<Core::Dropdown*>(names.DayType),
            panel.findChild<Core::Dropdown*>(names.Fourth),
            panel.findChild<Core::Dropdown*>(names.YearReckoning),
            panel.findChild<Core::PositiveIntegerTextBox*>(names.MaxYears)};
}

} // namespace Lumo::Controls::Charts::Panels
