// Text forms of the drag records and the turning of a direction drop into a direction.
#include "Controls.Charts/Interaction/ChartBodyAspectDragRequest.h"
#include "Controls.Charts/Interaction/ChartBodyDirectionDropRequest.h"
#include "Controls.Charts/Interaction/ChartBodyDropRequest.h"
#include "Controls.Charts/Interaction/ChartDirectionDragRoles.h"
#include "Controls.Charts/Interaction/SnapTarget.h"
#include "Library/EnumExtensions.h"
#include "SwissEphemeris/BodyRecordText.h"

namespace Lumo::Controls::Charts::Interaction {

using Library::Enums::EnumExtensions;
using SwissEphemeris::Detail::RecordNumberText;

namespace {

// A missing point gives empty text, so the field name and its equals sign still appear with
// nothing after them.
std::string OptionalPointText(const std::optional<ChartEngine::ChartPoint>& point) {
    return point ? point->ToString() : std::string();
}

// The text tells only whether a set is present: two sets with different numbers print alike, and a
// null one prints as nothing.
std::string SetText(const BodyNbrSet& set) { return set ? "HashSet<Int32>" : std::string(); }

} // namespace

std::string ChartBodyDropRequest::ToString() const {
    return "ChartBodyDropRequest { Point = " + Point.ToString() + ", TargetDegree = " + RecordNumberText(TargetDegree) +
           ", Direction = " + EnumExtensions::GetName(Direction) + ", Occurrence = " + std::to_string(Occurrence) + " }";
}

std::string ChartBodyAspectDragRequest::ToString() const {
    return "ChartBodyAspectDragRequest { Point = " + Point.ToString() + ", Rotation = " + RecordNumberText(Rotation) +
           ", TargetPoint = " + OptionalPointText(TargetPoint) + ", CycleAngle = " + RecordNumberText(CycleAngle) +
           ", Aspect = " + RecordNumberText(Aspect) + " }";
}

ChartContracts::DirectionTuple ChartBodyDirectionDropRequest::ToTuple(SwissEphemeris::DirectionMode mode,
                                                                      std::int32_t occurrence) const {
    // Only the bodies of the two points go into the tuple, not their longitudes or groups. Wind is
    // not passed on either, so a caller that needs it must read it from the request.
    // RequireOccurrence runs while the arguments are built, so a bad occurrence throws before any
    // tuple exists.
    return ChartContracts::DirectionTuple(Promissor.Body, Significator.Body, Aspect, mode,
                                          ChartContracts::DirectionTuple::RequireOccurrence(occurrence));
}

std::string ChartBodyDirectionDropRequest::ToString() const {
    return "ChartBodyDirectionDropRequest { Promissor = " + Promissor.ToString() +
           ", Significator = " + Significator.ToString() + ", Aspect = " + RecordNumberText(Aspect) +
           ", Wind = " + EnumExtensions::GetName(Wind) + " }";
}

// Because of SetText, roles that compare unequal can give the same text; use the comparison, not
// this string, to detect a change.
std::string ChartDirectionDragRoles::ToString() const {
    return "ChartDirectionDragRoles { PromissorNbrs = " + SetText(PromissorNbrs) +
           ", SignificatorNbrs = " + SetText(SignificatorNbrs) + ", TargetGroup = " + EnumExtensions::GetName(TargetGroup) +
           " }";
}

// Description goes in as it stands, without quotes or escaping, so a comma or brace in it cannot
// be told from the record's own punctuation.
std::string SnapTarget::ToString() const {
    return "SnapTarget { Degree = " + RecordNumberText(Degree) + ", Description = " + Description +
           ", Point = " + OptionalPointText(Point) + ", Aspect = " + RecordNumberText(Aspect) +
           ", CycleAngle = " + RecordNumberText(CycleAngle) + " }";
}

} // namespace Lumo::Controls::Charts::Interaction
