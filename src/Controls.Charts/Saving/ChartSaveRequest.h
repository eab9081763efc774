#pragma once
// What a chart window hands to the chart-file service when the user saves: the state to write, the
// file it came from (if any), the name to offer, and whether this is a save-as.
#include "Controls.Charts/WindowStates/ChartWindowState.h"

#include <optional>
#include <string>

namespace Lumo::Controls::Charts {

class ChartSaveRequest {
public:
    // currentFilePath: the chart's file when it has been saved or opened before.
    // suggestedFileName: the file name without extension offered in the save dialog.
    // promptForPath: true for save-as, which always asks for the path.
    ChartSaveRequest(ChartWindowState state, std::optional<std::string> currentFilePath, std::string suggestedFileName,
                     bool promptForPath)
        : m_state(std::move(state)), m_currentFilePath(std::move(currentFilePath)),
          m_suggestedFileName(std::move(suggestedFileName)), m_promptForPath(promptForPath) {}

    const ChartWindowState& State() const noexcept { return m_state; }
    const std::optional<std::string>& CurrentFilePath() const noexcept { return m_currentFilePath; }
    const std::string& SuggestedFileName() const noexcept { return m_suggestedFileName; }
    bool PromptForPath() const noexcept { return m_promptForPath; }

    // Whether the save has to ask the user for a path: for a save-as, and for a chart that has no file
    // yet. Otherwise the save overwrites CurrentFilePath.
    bool NeedsPathPrompt() const noexcept { return m_promptForPath || !m_currentFilePath.has_value(); }

    // "ChartSaveRequest { State = <the state's text form>, CurrentFilePath = ..., SuggestedFileName = ...,
    // PromptForPath = False }" (an absent path is empty text)
    std::string ToString() const;

    // The states by their own equality, the texts ordinally, and the flag.
    friend bool operator==(const ChartSaveRequest&, const ChartSaveRequest&) = default;

private:
    ChartWindowState m_state;
    std::optional<std::string> m_currentFilePath;
    std::string m_suggestedFileName;
    bool m_promptForPath;
};

} // namespace Lumo::Controls::Charts
