#pragma once
// One row of a directed chart's directions list: a direction tuple and the latest answer of the
// chart's solver for it, with the texts the directions grid shows.
#include "ChartContracts/DirectionTuple.h"
#include "Common/ObservableObject.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.Charts/DirectionSolving/DirectionSolution.h"
#include "Controls.Charts/DirectionSolving/DirectionSolveOutcome.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Lumo::Controls::Charts::ViewModels {

enum class DirectionRowState { Pending = 0, Solved = 1, Omitted = 2, Unavailable = 3 };

// How a row entered the list: seeded or dropped by the user, or produced by a calculation.
enum class DirectionRowOrigin { Added = 0, Calculated = 1 };

class DirectionRow final : public ObservableObject {
public:
    // The text of an answer still being worked out.
    static constexpr const char* PendingText = "\u2026";
    static constexpr double OmittedOpacity = 0.55;

    DirectionRow(ChartContracts::DirectionTuple tuple, std::int32_t sequence, DirectionRowOrigin origin, bool showsMode);

    const ChartContracts::DirectionTuple& Tuple() const noexcept { return m_tuple; }
    // The order in which rows entered their list (0, 1, 2, ...).
    std::int32_t Sequence() const noexcept { return m_sequence; }
    DirectionRowOrigin Origin() const noexcept { return m_origin; }
    // Whether the texts name the direction mode (direct or converse).
    bool ShowsMode() const noexcept { return m_showsMode; }
    // The solver's latest answer; none before the first.
    const std::optional<DirectionSolveOutcome>& Outcome() const noexcept { return m_outcome; }

    DirectionRowState State() const noexcept;
    // The solution of a Solved answer, else none.
    const DirectionSolution* Solution() const noexcept;
    // Omitted or Unavailable.
    bool IsOmitted() const noexcept;
    // 0.55 for an omitted row, else 1.
    double TextOpacity() const noexcept { return IsOmitted() ? OmittedOpacity : 1.0; }
    // The perfection date; "…" while pending; empty for an omitted row.
    std::string DateText() const;
    // The direction with its answer, or its pair followed by " · …" before the first answer.
    std::string DirectionText() const;
    // DateText, a tab, DirectionText.
    std::string CopyText() const;

    // Stores the answer (none allowed) and always notifies every derived property, in the order
    // Outcome, State, Solution, IsOmitted, TextOpacity, DateText, DirectionText, CopyText.
    void Set(std::optional<DirectionSolveOutcome> outcome);

    // Binding descriptors of the directions grid's cells, all read-only (texts as QString).
    static const PropertyDescriptorPtr& DateTextProperty();
    static const PropertyDescriptorPtr& DirectionTextProperty();
    static const PropertyDescriptorPtr& TextOpacityProperty();

private:
    ChartContracts::DirectionTuple m_tuple;
    std::int32_t m_sequence;
    DirectionRowOrigin m_origin;
    bool m_showsMode;
    std::optional<DirectionSolveOutcome> m_outcome;
};

} // namespace Lumo::Controls::Charts::ViewModels
