/*
 * Derives what a directions grid shows for one direction from a single stored solver answer. State
 * and Solution read that answer, and the date, direction and copy texts are built anew from it on
 * each call, so nothing cached can go stale. Set is the one place that replaces the answer, and it
 * then announces the derived properties.
 */
#include "Controls.Charts.ViewModels/DirectionRow.h"

#include "Controls.Charts/Layout/DirectionText.h"

#include <utility>

namespace Lumo::Controls::Charts::ViewModels {


namespace Outcomes = DirectionSolveOutcomes;

DirectionRow::DirectionRow(ChartContracts::DirectionTuple tuple, std::int32_t sequence, DirectionRowOrigin origin,
                           bool showsMode)
    : m_tuple(std::move(tuple)), m_sequence(sequence), m_origin(origin), m_showsMode(showsMode) {}

DirectionRowState DirectionRow::State() const noexcept {
    if (!m_outcome || std::holds_alternative<Outcomes::Pending>(*m_outcome)) return DirectionRowState::Pending;
    if (std::holds_alternative<Outcomes::Solved>(*m_outcome)) return DirectionRowState::Solved;
    if (std::holds_alternative<Outcomes::Omitted>(*m_outcome)) return DirectionRowState::Omitted;
    // Any other kind of answer lands here, including one added to the variant later.
    return DirectionRowState::Unavailable;
}

const DirectionSolution* DirectionRow::Solution() const noexcept {
    if (!m_outcome) return nullptr;
    // The pointer returned below leads into m_outcome, so it must not be kept across a call to
    // Set.
    const auto* solved = std::get_if<Outcomes::Solved>(&*m_outcome);
    return solved ? &solved->Solution : nullptr;
}

bool DirectionRow::IsOmitted() const noexcept {
    const auto state = State();
    return state == DirectionRowState::Omitted || state == DirectionRowState::Unavailable;
}

std::string DirectionRow::DateText() const {
    if (const auto* solution = Solution()) return Layout::DirectionText::FormatDate(*solution);
    return IsOmitted() ? std::string() : std::string(PendingText);
}

std::string DirectionRow::DirectionText() const {
    if (m_outcome) return Layout::DirectionText::FormatRow(m_tuple, m_outcome, m_showsMode);
    return Layout::DirectionText::RowPair(m_tuple, m_showsMode) + " \u00B7 " + PendingText;
}

// An omitted row has no date, so its text starts with the tab and the direction stays in the
// second column.
std::string DirectionRow::CopyText() const { return DateText() + "\t" + DirectionText(); }

void DirectionRow::Set(std::optional<DirectionSolveOutcome> outcome) {
    // Stored before the notifications, so a handler that reads the row back sees the new answer.
    m_outcome = std::move(outcome);
    for (const char* name : {"Outcome", "State", "Solution", "IsOmitted", "TextOpacity", "DateText", "DirectionText",
                             "CopyText"})
        RaisePropertyChanged(name);
}

} // namespace Lumo::Controls::Charts::ViewModels
