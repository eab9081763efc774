/*
 * Turns the rotation of an aspect drag into a moment, or into a degree still to be searched for. A
 * course keeps one list of legs for positive rotation and one for negative, alternating between
 * new ground, where the ghost travels, and holds, where it waits while time runs on. Begin opens
 * both lists; NextQuery then names the first leg whose end is unknown, and Extend takes the answer
 * and returns a new course with that leg closed and its successor opened. Courses are not modified
 * after construction, so a reader keeps a consistent one while a newer one is made.
 */
#include "Controls.Charts/Interaction/AspectDragCourse.h"

#include "Common/Exceptions.h"
#include "Library/EnumExtensions.h"
#include "SwissEphemeris/BodyRecordText.h"
#include "SwissEphemeris/ZodiacMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Lumo::Controls::Charts::Interaction {

using Library::Enums::EnumExtensions;
using SwissEphemeris::ZodiacMath;
using SwissEphemeris::Detail::RecordNumberText;

namespace {

// Rotations and travels this close count as the same place.
constexpr double Tolerance = 1e-7;

std::string OptionalText(const std::optional<double>& value) { return value ? RecordNumberText(*value) : std::string(); }

// Rounded up to whole turns, at least the first passage, kept inside 32 bits.
std::int32_t Occurrence(double intoLeg) {
    // The tolerance keeps a rotation a hair past a full turn on the earlier passage: 360 gives 1,
    // 361 gives 2, 725 gives 3. NaN and large values are caught before the cast, which would be
    // undefined for them.
    const double turns = std::ceil((intoLeg - Tolerance) / 360.0);
    if (std::isnan(turns) || turns < 1.0) return 1;
    if (turns >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(turns);
}

TransitSearchDirection DirectionOf(int sign) {
    return sign > 0 ? TransitSearchDirection::Next : TransitSearchDirection::Previous;
}

} // namespace

// Infinity in EndRotation is the marker for a leg that never ends, as opposed to an empty value,
// which means the end is not known yet.
bool AspectDragLeg::IsUnbounded() const noexcept {
    return EndRotation.has_value() && *EndRotation == std::numeric_limits<double>::infinity();
}

// The day and travel are cleared because an endless leg has neither; only the infinite rotation
// remains as the marker.
AspectDragLeg AspectDragLeg::Unbounded() const {
    AspectDragLeg leg = *this;
    leg.EndRotation = std::numeric_limits<double>::infinity();
    leg.EndJulianDay.reset();
    leg.EndTravel.reset();
    return leg;
}

// The three end values are set together, since Locate and GhostTravel dereference the day and the
// travel as soon as HasEnd holds.
AspectDragLeg AspectDragLeg::Ending(double endRotation, double endJulianDay, double endTravel) const {
    AspectDragLeg leg = *this;
    leg.EndRotation = endRotation;
    leg.EndJulianDay = endJulianDay;
    leg.EndTravel = endTravel;
    return leg;
}

std::string AspectDragLeg::ToString() const {
    return "AspectDragLeg { Kind = " + EnumExtensions::GetName(Kind) + ", StartRotation = " +
           RecordNumberText(StartRotation) + ", StartJulianDay = " + RecordNumberText(StartJulianDay) +
           ", StartTravel = " + RecordNumberText(StartTravel) + ", EndRotation = " + OptionalText(EndRotation) +
           ", EndJulianDay = " + OptionalText(EndJulianDay) + ", EndTravel = " + OptionalText(EndTravel) + " }";
}

std::string AspectDragQuery::ToString() const {
    return "AspectDragQuery { Kind = " + EnumExtensions::GetName(Kind) + ", Direction = " +
           EnumExtensions::GetName(Direction) + ", FromJulianDay = " + RecordNumberText(FromJulianDay) +
           ", LegIndex = " + std::to_string(LegIndex) + " }";
}

std::string AtMoment::ToString() const {
    return "AtMoment { JulianDay = " + RecordNumberText(JulianDay) +
           ", IsStart = " + SwissEphemeris::Detail::RecordFlagText(IsStart) + " }";
}

std::string OnNewGround::ToString() const {
    return "OnNewGround { AnchorJulianDay = " + RecordNumberText(AnchorJulianDay) +
           ", AnchorIsStart = " + SwissEphemeris::Detail::RecordFlagText(AnchorIsStart) +
           ", Degree = " + RecordNumberText(Degree) + ", Direction = " + EnumExtensions::GetName(Direction) +
           ", Occurrence = " + std::to_string(Occurrence) + " }";
}

// Both lists must hold at least one leg: the lookups index the result of LegIndex, which is 0 even
// for an empty list.
AspectDragCourse::AspectDragCourse(double originJulianDay, double originDegree, double meanRate, bool isForward,
                                   bool openingHeld, std::vector<AspectDragLeg> nextLegs,
                                   std::vector<AspectDragLeg> previousLegs, bool nextBlocked, bool previousBlocked)
    : m_originJulianDay(originJulianDay),
      m_originDegree(originDegree),
      m_meanRate(meanRate),
      m_isForward(isForward),
      m_openingHeld(openingHeld),
      m_nextLegs(std::move(nextLegs)),
      m_previousLegs(std::move(previousLegs)),
      m_nextBlocked(nextBlocked),
      m_previousBlocked(previousBlocked) {}

AspectDragCoursePtr AspectDragCourse::Begin(double startJulianDay, double startDegree, double speed, bool forward,
                                            double meanRate, bool neverTurns) {
    // Locate divides by this rate to turn rotation into days, so zero, negative, infinite and NaN
    // rates are refused here.
    if (!std::isfinite(meanRate) || meanRate <= 0.0) {
        throw ArgumentOutOfRangeException("The mean rate must be a positive number of degrees a day.", "meanRate",
                                          ArgumentOutOfRangeException::Value{RecordNumberText(meanRate)});
    }
    // A body moving against its forward sense is retracing ground on both sides: later moments take it
    // on backwards, earlier ones bring it back forwards over the same stretch.
    const bool held = !neverTurns && speed * (forward ? 1.0 : -1.0) < 0.0;
    // With forward true, a speed of -0.2 gives a held opening; with forward false the same speed
    // gives new ground. A speed of exactly zero counts as new ground.
    AspectDragLeg opening{held ? AspectDragLegKind::Hold : AspectDragLegKind::NewGround, 0.0, startJulianDay, 0.0, {}, {}, {}};
    // A body that never turns has no station to look for, so its opening leg is endless from the
    // start and NextQuery asks nothing.
    if (neverTurns) opening = opening.Unbounded();
    return std::make_shared<const AspectDragCourse>(startJulianDay, startDegree, meanRate, forward, held,
                                                    std::vector<AspectDragLeg>{opening},
                                                    std::vector<AspectDragLeg>{opening}, false, false);
}

// Folds a signed rotation into a side, a distance along it and a sign: -30 becomes the previous
// legs, 30 and -1. Zero belongs to the next side.
AspectDragCourse::SidePick AspectDragCourse::Side(double rotation) const {
    if (rotation < 0.0) return {&m_previousLegs, -rotation, -1};
    return {&m_nextLegs, rotation, 1};
}

// Picks the last leg that starts at or before the distance, so a shared boundary belongs to the
// later leg. With starts 0, 40 and 55, a distance of 40 gives index 1. A leg of zero length is
// passed over in the same way.
std::size_t AspectDragCourse::LegIndex(const std::vector<AspectDragLeg>& legs, double sideRotation) {
    if (legs.size() < 2) return 0;
    std::size_t index = 0;
    for (std::size_t i = 0; i < legs.size(); ++i) {
        if (legs[i].StartRotation <= sideRotation) index = i;
    }
    return index;
}

AspectDragLocation AspectDragCourse::Locate(double rotation) const {
    // The origin is known exactly, whatever the legs say, so no search is needed.
    if (rotation == 0.0) return AtMoment{m_originJulianDay, true};
    const auto [legs, rho, s] = Side(rotation);
    const std::size_t i = LegIndex(*legs, rho);
    const AspectDragLeg& leg = (*legs)[i];
    const double b = rho - leg.StartRotation;
    if (leg.Kind == AspectDragLegKind::NewGround) {
        // Close to the leg's start the stored day is used directly, which avoids searching for a
        // degree the body already occupies there.
        if (b <= Tolerance) return AtMoment{leg.StartJulianDay, i == 0};
        if (!leg.HasEnd() && !leg.IsUnbounded()) return Uncovered{};
        // The same applies near the station that closes the leg: its day is already known.
        if (leg.HasEnd() && *leg.EndTravel - (b + leg.StartTravel) <= Tolerance) return AtMoment{*leg.EndJulianDay, false};
        // On new ground the day is not computed here; the caller gets the degree to search for.
        // From an origin of 350 with a sense of 1, 25 degrees of next-side travel gives 375,
        // normalized to 15. Occurrence counts turns from the leg's start, not from the origin.
        return OnNewGround{leg.StartJulianDay, i == 0,
                           ZodiacMath::Norm360(Sense() * s * (b + leg.StartTravel) + m_originDegree), DirectionOf(s),
                           Occurrence(b)};
    }
    // A hold can only be read once its end is known or known not to exist; until then Extend has
    // to supply it.
    if (!leg.HasEnd() && !leg.IsUnbounded()) return Uncovered{};
    // In a hold, rotation is spent as time at the mean rate: 5 degrees into it at 0.5 degrees a
    // day is 10 days after the leg's start, or 10 days before it on the previous side.
    return AtMoment{leg.StartJulianDay + s * b / m_meanRate, i == 0 && b == 0.0};
}

// Travel is the ground gained from the origin, negative on the previous side. With new ground over
// 0 to 40, a hold over 40 to 55 and new ground after it, a rotation of 60 gives 45: the hold used
// up 15 degrees without moving the ghost.
double AspectDragCourse::GhostTravel(double rotation) const {
    if (rotation == 0.0) return 0.0;
    const auto [legs, rho, s] = Side(rotation);
    const AspectDragLeg& leg = (*legs)[LegIndex(*legs, rho)];
    if (leg.Kind == AspectDragLegKind::Hold) return leg.StartTravel * s;
    if (leg.IsUnbounded()) return (leg.StartTravel + rho - leg.StartRotation) * s;
    if (leg.HasEnd()) {
        return (leg.StartTravel + std::min(rho - leg.StartRotation, *leg.EndTravel - leg.StartTravel)) * s;
    }
    // Until the station is known the ghost waits at the leg's start.
    return leg.StartTravel * s;
}

// Uses the same degree formula as Locate, so the ghost stands on the degree that Locate asks to
// search for.
double AspectDragCourse::GhostDegree(double rotation) const {
    return ZodiacMath::Norm360(GhostTravel(rotation) * Sense() + m_originDegree);
}

// At the rotation where a hold begins the answer is already true, and where it ends already false,
// because LegIndex prefers the later leg.
bool AspectDragCourse::IsHeld(double rotation) const {
    const auto [legs, rho, s] = Side(rotation);
    return (*legs)[LegIndex(*legs, rho)].Kind == AspectDragLegKind::Hold;
}

// False throughout a course that opens with a hold, even on its first leg.
bool AspectDragCourse::IsOnOpeningLeg(double rotation) const {
    const auto [legs, rho, s] = Side(rotation);
    return LegIndex(*legs, rho) == 0 && legs->front().Kind == AspectDragLegKind::NewGround;
}

// The rotation is compared directly with the side's leg starts, so it is a distance along that
// side, not a signed rotation. A lookAhead of 1 also covers the leg after the current one;
// negative values count as 0.
std::optional<AspectDragQuery> AspectDragCourse::NextQuery(TransitSearchDirection direction, double rotation,
                                                           int lookAhead) const {
    const bool next = direction == TransitSearchDirection::Next;
    if (next ? m_nextBlocked : m_previousBlocked) return std::nullopt;
    const auto& legs = next ? m_nextLegs : m_previousLegs;
    const std::size_t last = LegIndex(legs, rotation) + static_cast<std::size_t>(std::max(lookAhead, 0));
    // The scan starts at the first leg, not the current one, because each leg starts where the one
    // before it ends, so ends have to be found in order.
    for (std::size_t i = 0; i <= last && i < legs.size(); ++i) {
        const AspectDragLeg& leg = legs[i];
        if (leg.IsUnbounded()) return std::nullopt;
        if (!leg.HasEnd()) {
            // The start day and index travel with the query so that Extend can match the answer to
            // its leg.
            return AspectDragQuery{leg.Kind == AspectDragLegKind::NewGround ? AspectDragQueryKind::Station
                                                                             : AspectDragQueryKind::Return,
                                   direction, leg.StartJulianDay, static_cast<std::int32_t>(i)};
        }
    }
    return std::nullopt;
}

// Closes the leg a query asked about and opens the one after it. An empty answer means that no
// station or return was found.
AspectDragCoursePtr AspectDragCourse::Extend(const AspectDragQuery& query,
                                             const std::optional<AspectDragAnswer>& answer) const {
    const bool next = query.Direction == TransitSearchDirection::Next;
    const int s = next ? 1 : -1;
    const auto& legs = next ? m_nextLegs : m_previousLegs;
    // Answers to queries a newer course has already moved past leave the course as it is.
    if (query.LegIndex < 0 || static_cast<std::size_t>(query.LegIndex) >= legs.size()) return shared_from_this();
    const AspectDragLeg& leg = legs[static_cast<std::size_t>(query.LegIndex)];
    const AspectDragQueryKind expected =
        leg.Kind == AspectDragLegKind::NewGround ? AspectDragQueryKind::Station : AspectDragQueryKind::Return;
    // The leg must still be open and be the very one the query described; otherwise the answer is
    // stale and the same course is returned.
    if (leg.HasEnd() || leg.IsUnbounded() || query.Kind != expected || leg.StartJulianDay != query.FromJulianDay) {
        return shared_from_this();
    }
    std::vector<AspectDragLeg> updated(legs.begin(), legs.begin() + query.LegIndex);
    if (!answer) {
        // No leg is added after an endless one, which also makes NextQuery stop asking on this
        // side.
        updated.push_back(leg.Unbounded());
    } else if (leg.Kind == AspectDragLegKind::Hold) {
        // The inverse of the conversion in Locate: a hold of 60 days at 0.5 degrees a day takes 30
        // degrees of rotation, while the travel stays as it was.
        const double endRotation = leg.StartRotation + std::abs(answer->JulianDay - leg.StartJulianDay) * m_meanRate;
        updated.push_back(leg.Ending(endRotation, answer->JulianDay, leg.StartTravel));
        updated.push_back({AspectDragLegKind::NewGround, endRotation, answer->JulianDay, leg.StartTravel, {}, {}, {}});
    } else {
        // A station reached against the side's forward sense gained no ground: the hold begins at once.
        const double gained = std::max(Sense() * s * answer->Travel, 0.0);
        // New ground advances rotation and travel equally. On the previous side with a sense of 1,
        // an answered travel of -12 gains 12 degrees.
        const double endRotation = leg.StartRotation + gained;
        const double endTravel = leg.StartTravel + gained;
        updated.push_back(leg.Ending(endRotation, answer->JulianDay, endTravel));
        updated.push_back({AspectDragLegKind::Hold, endRotation, answer->JulianDay, endTravel, {}, {}, {}});
    }
    return WithSide(query.Direction, std::move(updated));
}

// Stops further queries on one side but keeps its legs, so rotations they already cover can still
// be located. A block on the other side is preserved.
AspectDragCoursePtr AspectDragCourse::Block(TransitSearchDirection direction) const {
    const bool next = direction == TransitSearchDirection::Next;
    return std::make_shared<const AspectDragCourse>(m_originJulianDay, m_originDegree, m_meanRate, m_isForward,
                                                    m_openingHeld, m_nextLegs, m_previousLegs, m_nextBlocked || next,
                                                    m_previousBlocked || !next);
}

// Replaces one side's legs and copies the rest, both block flags included.
AspectDragCoursePtr AspectDragCourse::WithSide(TransitSearchDirection direction, std::vector<AspectDragLeg> legs) const {
    const bool next = direction == TransitSearchDirection::Next;
    return std::make_shared<const AspectDragCourse>(m_originJulianDay, m_originDegree, m_meanRate, m_isForward,
                                                    m_openingHeld, next ? std::move(legs) : m_nextLegs,
                                                    next ? m_previousLegs : std::move(legs), m_nextBlocked,
                                                    m_previousBlocked);
}

} // namespace Lumo::Controls::Charts::Interaction
