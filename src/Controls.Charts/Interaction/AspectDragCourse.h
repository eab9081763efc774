#pragma once
// The course of one aspect drag: how pointer rotation maps to moments while a body covers new ground,
// stops, retraces and gains new ground again. Discovered leg by leg from the searches the transiting
// chart view model runs; immutable, every change gives a new course. Held by shared pointer so that a
// stale answer hands back the very same course.
#include "Controls.Charts/Interaction/AspectDragLeg.h"
#include "Controls.Charts/Interaction/AspectDragLocation.h"
#include "Controls.Charts/Interaction/AspectDragQuery.h"

#include <memory>
#include <optional>
#include <vector>

namespace Lumo::Controls::Charts::Interaction {

class AspectDragCourse;
using AspectDragCoursePtr = std::shared_ptr<const AspectDragCourse>;

class AspectDragCourse : public std::enable_shared_from_this<AspectDragCourse> {
public:
    // Opens a course at the chart's moment. speed: the body's longitude speed in degrees a day;
    // forward: whether its forward motion is increasing longitude; meanRate: its mean motion in degrees
    // a day, which must be positive and finite, else ArgumentOutOfRangeException ("meanRate"); neverTurns:
    // a body that never stations, whose course is known at once.
    static AspectDragCoursePtr Begin(double startJulianDay, double startDegree, double speed, bool forward,
                                     double meanRate, bool neverTurns);

    double OriginJulianDay() const noexcept { return m_originJulianDay; }
    double OriginDegree() const noexcept { return m_originDegree; }
    double MeanRate() const noexcept { return m_meanRate; }
    bool IsForward() const noexcept { return m_isForward; }
    // +1 when forward motion is increasing longitude, else -1.
    int Sense() const noexcept { return m_isForward ? 1 : -1; }
    bool OpeningHeld() const noexcept { return m_openingHeld; }
    const std::vector<AspectDragLeg>& NextLegs() const noexcept { return m_nextLegs; }
    const std::vector<AspectDragLeg>& PreviousLegs() const noexcept { return m_previousLegs; }
    bool NextBlocked() const noexcept { return m_nextBlocked; }
    bool PreviousBlocked() const noexcept { return m_previousBlocked; }

    // The rotations below are the pointer's rotation in the body's forward sense: positive for later moments.
    AspectDragLocation Locate(double rotation) const;
    double GhostTravel(double rotation) const;
    // [0, 360)
    double GhostDegree(double rotation) const;
    bool IsHeld(double rotation) const;
    bool IsOnOpeningLeg(double rotation) const;

    // The search to run next on a side, looking lookAhead legs beyond the one under the rotation's
    // magnitude; none when the side is blocked, complete, or known that far.
    std::optional<AspectDragQuery> NextQuery(TransitSearchDirection direction, double rotation, int lookAhead) const;
    // The course with the answer applied; this very course when the answer no longer fits.
    AspectDragCoursePtr Extend(const AspectDragQuery& query, const std::optional<AspectDragAnswer>& answer) const;
    // The course with the side asking no more searches (after a failed one).
    AspectDragCoursePtr Block(TransitSearchDirection direction) const;

    AspectDragCourse(double originJulianDay, double originDegree, double meanRate, bool isForward, bool openingHeld,
                     std::vector<AspectDragLeg> nextLegs, std::vector<AspectDragLeg> previousLegs, bool nextBlocked,
                     bool previousBlocked);

private:
    struct SidePick {
        const std::vector<AspectDragLeg>* Legs;
        double Rotation;  // the rotation's magnitude on its side
        int Sign;         // +1 for the Next side, -1 for Previous
    };
    SidePick Side(double rotation) const;
    static std::size_t LegIndex(const std::vector<AspectDragLeg>& legs, double sideRotation);
    AspectDragCoursePtr WithSide(TransitSearchDirection direction, std::vector<AspectDragLeg> legs) const;

    double m_originJulianDay;
    double m_originDegree;
    double m_meanRate;
    bool m_isForward;
    bool m_openingHeld;
    std::vector<AspectDragLeg> m_nextLegs;
    std::vector<AspectDragLeg> m_previousLegs;
    bool m_nextBlocked;
    bool m_previousBlocked;
};

} // namespace Lumo::Controls::Charts::Interaction
