/*
 * Composes the one-line text for a body or an aspect. Describe picks the describer by the kind the
 * entity holds, and both build on MomentText and PointName, so dates and names read alike in
 * either line. The input is the entity and its context, except for the date pattern, which comes
 * from Localization.
 */
#include "Controls.Charts/Layout/ChartEntityDescriber.h"

#include "ChartEngine/AspectMotionClassifier.h"
#include "Controls.Charts/Layout/CoordinateFormatter.h"
#include "Controls.Charts/Layout/CultureDateText.h"
#include "Controls.Charts/Layout/DirectionText.h"
#include "Library/Localization.h"
#include "SwissEphemeris/Format.h"

namespace Lumo::Controls::Charts::Layout {

using ChartEngine::AspectHit;
using ChartEngine::ChartAspectKind;
using ChartEngine::ChartPoint;
using ChartEngine::ChartPointGroup;
using SwissEphemeris::ExactDecimal;
using SwissEphemeris::Format;

namespace {

std::string MomentText(const SwissEphemeris::WallClockDateTime& moment) {
    return CultureDateText::Format(moment, Library::Localization::DateTimePattern());
}

// The words carry their own leading space, so DescribeAspect can append the result directly and an
// unclassified motion leaves no gap.
std::string MotionWord(const AspectHit& hit) {
    switch (ChartEngine::AspectMotionClassifier::Classify(hit)) {
    case ChartEngine::AspectMotion::Applying:
        return " applying";
    case ChartEngine::AspectMotion::Separating:
        return " separating";
    default:
        return "";
    }
}

// Settled, wrapped and cut to five decimals; the value itself when it cannot be settled.
double SettledCycleAngle(double value) {
    ExactDecimal settled;
    if (!Format::TrySettle(value, 7, settled)) return value;
    // Wrapping works on the settled value, not the raw one, so an angle that settles up to a full
    // turn is still wrapped before the cut.
    return Format::Truncate(Format::WrapAt360(settled), 100000);
}

} // namespace

std::string ChartEntityDescriber::Describe(const ChartEntity& entity, const ChartEntityDescriptionContext& context) {
    if (const auto* body = std::get_if<BodyEntity>(&entity)) return DescribeBody(body->Point, context);
    if (const auto* aspect = std::get_if<AspectEntity>(&entity)) return DescribeAspect(aspect->Hit, context);
    return {};
}

std::string ChartEntityDescriber::PointName(const ChartPoint& point, const ChartEntityDescriptionContext& context) {
    // Natal is tested before the qualifier, so a natal Moon in a directed chart reads "Moon
    // (natal)", never "Moon (directed)".
    if (point.Group == ChartPointGroup::Natal) return point.Body.Name + " (natal)";
    if (context.PrimaryQualifier) return point.Body.Name + " (" + *context.PrimaryQualifier + ")";
    return point.Body.Name;
}

std::string ChartEntityDescriber::DescribeBody(const ChartPoint& point, const ChartEntityDescriptionContext& context) {
    // A natal point is dated by the natal moment only if the context has one; otherwise it takes
    // the primary moment, as other points do.
    const auto& moment = point.Group == ChartPointGroup::Natal && context.NatalMoment ? *context.NatalMoment
                                                                                     : context.PrimaryMoment;
    std::string text = MomentText(moment) + " " + PointName(point, context) + " is at " +
                       CoordinateFormatter::Format(point.Longitude, context.CoordinateFormat, false);
    // The retrograde mark joins the longitude without a space, while the latitude is set off by
    // one.
    if (point.IsRetrograde) text += "R";
    if (context.ShowBodyLatitude) {
        text += ' ';
        text += CoordinateFormatter::FormatLatitude(point.Latitude, context.CoordinateFormat, false);
    }
    return text;
}

std::string ChartEntityDescriber::DescribeAspect(const AspectHit& hit, const ChartEntityDescriptionContext& context) {
    const std::string motion = MotionWord(hit);
    const std::string orb = Format::TruncateToThreeDecimals(hit.OrbOffset, 7);
    const std::string moment = MomentText(context.PrimaryMoment);
    // These two kinds return early: their name comes from the kind itself, so they need no angle
    // lookup, and their line has no phase part.
    if (hit.Kind == ChartAspectKind::Parallel || hit.Kind == ChartAspectKind::Contraparallel) {
        const char* kind = hit.Kind == ChartAspectKind::Parallel ? "Parallel" : "Contraparallel";
        return moment + " " + PointName(hit.A, context) + " " + kind + " " + PointName(hit.B, context) + motion +
               " (orb " + orb + "\u00B0)";
    }
    const double angle = hit.AspectAngle.value_or(0.0);
    std::string name;
    // The lookup uses the exact angle as its key. Without an entry the name is the formatted
    // angle; an absent angle skips the lookup and is formatted as 0.
    if (!hit.AspectAngle || !context.AspectNamesByAngle.TryGetValue(angle, name))
        name = DirectionText::FormatAngle(angle);
    // The phase is settled and wrapped before it is cut to three decimals; an absent phase prints
    // as "0.000", so the parentheses are never empty.
    const std::string phase =
        hit.PhaseAngle ? Format::TruncateToThreeDecimals(SettledCycleAngle(*hit.PhaseAngle), 7) : std::string("0.000");
    return moment + " " + PointName(hit.A, context) + " " + name + " " + PointName(hit.B, context) + " (" + phase +
           "\u00B0)" + motion + " (orb " + orb + "\u00B0)";
}

} // namespace Lumo::Controls::Charts::Layout
