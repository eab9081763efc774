/*
 * Builds the separator entry that the wheel's menus share, and writes an entry out as record text.
 */
#include "Controls.Charts/Entities/ChartEntityMenuItem.h"

#include "SwissEphemeris/BodyRecordText.h"

namespace Lumo::Controls::Charts {

const ChartEntityMenuItem& ChartEntityMenuItem::Separator() {
    // Constructed on the first call and kept afterwards, so each caller gets the same object.
    static const ChartEntityMenuItem separator{.Header = "", .IsEnabled = true, .IsSeparator = true};
    return separator;
}

std::string ChartEntityMenuItem::ToString() const {
    using SwissEphemeris::Detail::RecordFlagText;
    // Command and Items show only whether they are set.
    return "ChartEntityMenuItem { Header = " + Header + ", Command = " + (Command ? "Command" : "") +
           ", CommandParameter = " + CommandParameter.ToString() +
           ", AutomationId = " + AutomationId.value_or(std::string()) +
           ", Items = " + (Items ? "List<ChartEntityMenuItem>" : "") + ", IsEnabled = " + RecordFlagText(IsEnabled) +
           ", IsSeparator = " + RecordFlagText(IsSeparator) + " }";
}

} // namespace Lumo::Controls::Charts
