#pragma once
// Texts of a direction, its solution and its perfection date: the directions list and its labels, the
// drag hints and snap targets, and the chord labels.
#include "ChartContracts/DirectionTuple.h"
#include "Controls.Charts/DirectionSolving/DirectionSolution.h"
#include "Controls.Charts/DirectionSolving/DirectionSolutionDetail.h"
#include "Controls.Charts/DirectionSolving/DirectionSolveOutcome.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/DirectionOmissionReason.h"
#include "SwissEphemeris/MotionState.h"

#include <optional>
#include <string>

namespace Lumo::Controls::Charts::Layout {

class DirectionText {
public:
    DirectionText() = delete;

    // The perfection moment with the culture's medium date-time pattern.
    static std::string FormatDate(const DirectionSolution& solution);
    // 90 -> "90°", 22.5 -> "22.5°", 51.4285714 -> "51.428°".
    static std::string FormatAngle(double degrees);
    // 90 -> "90.000°".
    static std::string FormatDegrees(double degrees);
    static std::string FormatMotion(SwissEphemeris::MotionState motion);
    // "Sun to Moon at 90°"
    static std::string FormatPair(const SwissEphemeris::Body& promissor, const SwissEphemeris::Body& significator,
                                  double aspect);
    static std::string FormatOmission(SwissEphemeris::DirectionOmissionReason reason);
    // "arc 34.512°" or the motion word.
    static std::string FormatDetail(const DirectionSolutionDetail& detail);
    // "Sun to Moon at 90.000° (converse)"
    static std::string RowPair(const ChartContracts::DirectionTuple& tuple, bool showMode);
    static std::string FormatRow(const ChartContracts::DirectionTuple& tuple,
                                 const std::optional<DirectionSolveOutcome>& outcome, bool showMode);
    static std::string FormatLabel(const ChartContracts::DirectionTuple& tuple,
                                   const std::optional<DirectionSolveOutcome>& outcome, bool showMode);
    // A missing date text is written "…".
    static std::string FormatLabel(const ChartContracts::DirectionTuple& tuple,
                                   const std::optional<DirectionSolutionDetail>& detail,
                                   const std::optional<std::string>& dateText, bool showMode);
};

} // namespace Lumo::Controls::Charts::Layout
