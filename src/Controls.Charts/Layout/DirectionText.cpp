/*
 * Builds the texts of a direction from small pieces: a pair of names with an aspect, a motion word
 * or arc, an omission reason and a date. FormatRow and FormatLabel look at the solver's outcome
 * and join the pieces with middle dots. A solved outcome gives its detail, a pending one gives
 * what is known so far or an ellipsis, and an omitted or absent one gives a "no direction" text
 * with the reason. Rows carry no date; labels of solved and pending directions end with one or
 * with its placeholder.
 */
#include "Controls.Charts/Layout/DirectionText.h"

#include "Controls.Charts/Layout/CoordinateFormatter.h"
#include "Controls.Charts/Layout/CultureDateText.h"
#include "Library/EnumExtensions.h"
#include "Library/Localization.h"
#include "SwissEphemeris/Format.h"

namespace Lumo::Controls::Charts::Layout {

using ChartContracts::DirectionTuple;
using SwissEphemeris::DirectionMode;
using SwissEphemeris::DirectionOmissionReason;
using SwissEphemeris::MotionState;

namespace {

constexpr const char* Ellipsis = "\u2026";
constexpr const char* NotAvailable = "point not available in this frame";
// The solvers give up after scanning this many years.
constexpr int SolverSpanYears = 360;

// Opening of a label. The mode stands in front and capitalised, unlike in RowPair, where it
// follows in lower case and in brackets.
std::string Head(const DirectionTuple& tuple, bool showMode) {
    std::string head = DirectionText::FormatPair(tuple.Promissor(), tuple.Significator(), tuple.Aspect());
    if (showMode) head = std::string(tuple.Mode() == DirectionMode::Converse ? "Converse" : "Direct") + " \u00B7 " + head;
    return head;
}

} // namespace

std::string DirectionText::FormatDate(const DirectionSolution& solution) {
    return CultureDateText::Format(solution.LocalDateTime, Library::Localization::MediumDateTimePattern());
}

std::string DirectionText::FormatAngle(double degrees) {
    // The cut comes before the text is made because UpToThreeDecimals rounds: 51.4285714 on its
    // own would read 51.429, but cut to 51.428 first it stays 51.428.
    return Detail::UpToThreeDecimals(Detail::SettleAndTruncate(degrees, 1000)) + "\u00B0";
}

std::string DirectionText::FormatDegrees(double degrees) {
    return SwissEphemeris::Format::TruncateToThreeDecimals(degrees, 7) + "\u00B0";
}

std::string DirectionText::FormatMotion(MotionState motion) {
    switch (motion) {
    case MotionState::Direct:
        return "direct";
    case MotionState::Retrograde:
        return "retrograde";
    case MotionState::Stationary:
        return "stationary";
    }
    // Reached for a value outside the named cases. With no default label in the switch, compilers
    // can warn when an enumerator is added without a text here.
    return Library::Enums::EnumExtensions::GetName(motion);
}

std::string DirectionText::FormatPair(const SwissEphemeris::Body& promissor, const SwissEphemeris::Body& significator,
                                      double aspect) {
    return promissor.Name + " to " + significator.Name + " at " + FormatAngle(aspect);
}

std::string DirectionText::FormatOmission(DirectionOmissionReason reason) {
    switch (reason) {
    case DirectionOmissionReason::CircumpolarSignificator:
        return "circumpolar significator";
    case DirectionOmissionReason::CircumpolarPromissor:
        return "circumpolar promissor";
    case DirectionOmissionReason::UnreachablePositionCircle:
        return "unreachable position circle";
    case DirectionOmissionReason::UndefinedPositionCircle:
        return "undefined position circle";
    case DirectionOmissionReason::UndefinedArc:
        return "undefined arc";
    case DirectionOmissionReason::KeyUndefined:
        return "key undefined";
    case DirectionOmissionReason::CircumpolarPromissorRay:
        return "circumpolar promissor ray";
    case DirectionOmissionReason::BeyondSpan:
        // The number of years is taken from SolverSpanYears, so the constant has to agree with the
        // span the solvers scan.
        return "no perfection within " + std::to_string(SolverSpanYears) + " years";
    }
    return Library::Enums::EnumExtensions::GetName(reason);
}

// An arc is tried first, and anything else is read as a Progression. A further alternative in the
// variant would make std::get throw std::bad_variant_access, so it needs its own branch here.
std::string DirectionText::FormatDetail(const DirectionSolutionDetail& detail) {
    if (const auto* arc = std::get_if<DirectionSolutionDetails::Arc>(&detail)) return "arc " + FormatDegrees(arc->Degrees);
    return FormatMotion(std::get<DirectionSolutionDetails::Progression>(detail).Motion);
}

std::string DirectionText::RowPair(const DirectionTuple& tuple, bool showMode) {
    // Uses FormatDegrees rather than FormatPair, so the aspect has three fixed decimals in rows:
    // 90 reads "90.000°" here and "90°" in a label.
    std::string text =
        tuple.Promissor().Name + " to " + tuple.Significator().Name + " at " + FormatDegrees(tuple.Aspect());
    if (showMode) text += std::string(" (") + (tuple.Mode() == DirectionMode::Converse ? "converse" : "direct") + ")";
    return text;
}

std::string DirectionText::FormatRow(const DirectionTuple& tuple, const std::optional<DirectionSolveOutcome>& outcome,
                                     bool showMode) {
    const std::string pair = RowPair(tuple, showMode);
    const std::string none = pair + " \u00B7 no direction: ";
    // An empty outcome means that no solver result exists for the tuple. It must be handled before
    // the variant is dereferenced below.
    if (!outcome) return none + NotAvailable;
    if (const auto* solved = std::get_if<DirectionSolveOutcomes::Solved>(&*outcome))
        return pair + " \u00B7 " + FormatDetail(solved->Solution.Detail);
    // A pending outcome may already carry a detail, which is shown at once; otherwise the ellipsis
    // holds its place.
    if (const auto* pending = std::get_if<DirectionSolveOutcomes::Pending>(&*outcome))
        return pair + " \u00B7 " + (pending->Known ? FormatDetail(*pending->Known) : std::string(Ellipsis));
    if (const auto* omitted = std::get_if<DirectionSolveOutcomes::Omitted>(&*outcome))
        return none + FormatOmission(omitted->Reason);
    return none + NotAvailable;
}

std::string DirectionText::FormatLabel(const DirectionTuple& tuple, const std::optional<DirectionSolutionDetail>& detail,
                                       const std::optional<std::string>& dateText, bool showMode) {
    const std::string date = dateText ? *dateText : std::string(Ellipsis);
    std::string text = Head(tuple, showMode) + " \u00B7 ";
    // An absent detail drops its separator as well, so the head is followed directly by the date
    // or the ellipsis.
    if (detail) text += FormatDetail(*detail) + " \u00B7 ";
    return text + date;
}

std::string DirectionText::FormatLabel(const DirectionTuple& tuple, const std::optional<DirectionSolveOutcome>& outcome,
                                       bool showMode) {
    if (outcome) {
        if (const auto* solved = std::get_if<DirectionSolveOutcomes::Solved>(&*outcome))
            return FormatLabel(tuple, solved->Solution.Detail, FormatDate(solved->Solution), showMode);
        // No date exists yet, so nullopt is passed and the other overload writes the ellipsis in
        // its place.
        if (const auto* pending = std::get_if<DirectionSolveOutcomes::Pending>(&*outcome))
            return FormatLabel(tuple, pending->Known, std::nullopt, showMode);
        if (const auto* omitted = std::get_if<DirectionSolveOutcomes::Omitted>(&*outcome))
            return Head(tuple, showMode) + " \u00B7 no direction: " + FormatOmission(omitted->Reason);
    }
    return Head(tuple, showMode) + " \u00B7 no direction: " + NotAvailable;
}

} // namespace Lumo::Controls::Charts::Layout
