// The title, unsaved changes and saving: the captured display state, the dirty check against the state
// of the last save (or of the chart's start), the title with the file's name and its "*", and the save
// through the chart-file service. Touches m_title, m_filePath, m_savedState, m_initialState,
// m_isDirty and m_isSaving.
#include "Controls.Charts.ViewModels/ChartViewModelBase.h"

#include <algorithm>
#include <filesystem>

namespace Lumo::Controls::Charts::ViewModels {

namespace {
// Drops the folder and the last extension only: "charts/may.v2.ext" gives "may.v2". No path gives
// empty text.
std::string FileStem(const std::optional<std::string>& path) {
    if (!path) return {};
    return std::filesystem::path(*path).stem().string();
}
} // namespace

ChartDisplayState ChartViewModelBase::CaptureDisplayState() const {
    return ChartDisplayState(m_orientation, m_houseSystem, m_coordinateFormat, m_showBodyLatitude, m_showChartInformation,
                             m_parallelAspectDisplay, m_timeStepUnit);
}

// A chart without a file can be saved even when unchanged; one with a file only when it is dirty.
bool ChartViewModelBase::CanSave() const noexcept {
    return m_services.ChartFileService != nullptr && (!m_filePath || m_isDirty);
}

// For a built title "Natal", the file "charts/may.ext" and unsaved changes, the result is "Natal —
// may*".
void ChartViewModelBase::RefreshTitle() {
    std::string title = BuildTitle();
    const std::string stem = FileStem(m_filePath);
    if (!stem.empty()) title += " \u2014 " + stem;
    if (m_isDirty) title += "*";
    SetTitle(std::move(title));
}

void ChartViewModelBase::RefreshIsDirty() {
    // The last save takes precedence over the starting state. With neither, the chart counts as
    // unchanged. States are compared by value, so undoing an edit by hand clears the flag.
    const auto& baseline = m_savedState ? m_savedState : m_initialState;
    const bool dirty = baseline.has_value() && !(CaptureState() == *baseline);
    if (dirty == m_isDirty) return;
    m_isDirty = dirty;
    RaisePropertyChanged("IsDirty");
    RaisePropertyChanged("CanSave");
    RefreshTitle();
}

void ChartViewModelBase::MarkSaved(std::string path, ChartWindowState state) {
    m_filePath = std::move(path);
    m_savedState = std::move(state);
    RaisePropertyChanged("FilePath");
    RefreshIsDirty();
    // Raised again because the new path alone can change CanSave and the title, while
    // RefreshIsDirty returns early if the flag stays the same.
    RaisePropertyChanged("CanSave");
    RefreshTitle();
}

std::string ChartViewModelBase::SanitizeFileName(const std::string& text) {
    std::string name = text;
    for (char& c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
        // characters; the cast keeps them.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '"' || c == '<' || c == '>' || c == '|' || c == ':' || c == '*' || c == '?' ||
            c == '\\' || c == '/')
            c = '-';
    }
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    const auto first = std::find_if_not(name.begin(), name.end(), isSpace);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), isSpace).base();
    // " May: 12:30 " becomes "May- 12-30". For a text of spaces only, `first` reaches the end and
    // `last` the beginning, so the result is empty.
    return first < last ? std::string(first, last) : std::string();
}

QCoro::Task<void> ChartViewModelBase::SaveCoreAsync(QWidget* owner, bool promptForPath) {
    const auto fileService = m_services.ChartFileService;
    // One save runs at a time. Prompting for a path skips the CanSave test, so an unchanged chart
    // can be saved under another name.
    if (!fileService || m_isSaving || (!promptForPath && !CanSave())) co_return;
    m_isSaving = true;
    const RunToken alive = m_tasks.Lifetime();
    try {
        // Captured before the wait: edits made while the save is running differ from this state
        // and leave the chart dirty.
        ChartWindowState state = CaptureState();
        std::string suggested = FileStem(m_filePath);
        if (suggested.empty()) suggested = SanitizeFileName(BuildSuggestedFileName());
        ChartSaveRequest request(state, m_filePath, suggested, promptForPath);
        const std::optional<std::string> path = co_await fileService->SaveAsync(std::move(request), owner, {});
        if (!alive.IsOwnerAlive()) co_return;
        // No path means nothing was saved, so the file path and the baseline stay as they were.
        if (path) MarkSaved(*path, std::move(state));
    } catch (...) {
        // The flag is reset before the exception goes on to the caller; otherwise later saves
        // would be refused.
        if (alive.IsOwnerAlive()) m_isSaving = false;
        throw;
    }
    m_isSaving = false;
}

} // namespace Lumo::Controls::Charts::ViewModels
