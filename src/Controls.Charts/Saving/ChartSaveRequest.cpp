/*
 * Builds a save request's text form, nesting that of its state.
 */
#include "Controls.Charts/Saving/ChartSaveRequest.h"

#include "SwissEphemeris/BodyRecordText.h"

namespace Lumo::Controls::Charts {

std::string ChartSaveRequest::ToString() const {
    // Unqualified, ToString would find this member, which takes no argument, and hide the
    // namespace's function.
    return "ChartSaveRequest { State = " + Charts::ToString(m_state) +
           ", CurrentFilePath = " + m_currentFilePath.value_or(std::string()) +
           ", SuggestedFileName = " + m_suggestedFileName +
           ", PromptForPath = " + SwissEphemeris::Detail::RecordFlagText(m_promptForPath) + " }";
}

} // namespace Lumo::Controls::Charts
