#pragma once
// The secondary-progressions chart's solver: directions are the perfections of the progression
// table, and the chart also reaches the progressed angles and the table itself through it.
#include "ChartContracts/DirectionTuple.h"
#include "Controls.Charts/DirectionSolving/IDirectionSolver.h"
#include "EventFinders/ProgressedAngles.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <stop_token>

namespace Lumo::Controls::Charts {

class ISecondaryProgressionSolver : public virtual IDirectedMomentSolver {
public:
    // The progressed Midheaven, Ascendant and the Ascendant's motion after the years of life when
    // they need no ephemeris; false, with all three zero, when the angle method samples the Sun.
    virtual bool TryAnglesAt(double years, EventFinders::ProgressedAngles& angles) const = 0;
    // The progressed angles after the years, sampled on the ephemeris pool when needed.
    virtual QCoro::Task<EventFinders::ProgressedAngles> ResolveAnglesAtAsync(double years,
                                                                             std::stop_token token = {}) const = 0;

    // The years of life the perfection table covers.
    virtual double ScannedYears() const = 0;
    // The longest span the table can cover (360 years, or less for a birth near the last supported
    // date). A table scanned this far holds every pass it ever will.
    virtual double ScanLimitYears() const = 0;
    // Makes the table cover at least the years (at most 360).
    virtual QCoro::Task<void> ExtendToAsync(double years, std::stop_token token = {}) = 0;
    // The pass number of the tuple's combination that follows a moment of life: the perfections at or
    // before it plus 1. Throws ArgumentOutOfRangeException ("elapsedYears") beyond the scanned span.
    virtual std::int32_t OccurrenceAfter(const ChartContracts::DirectionTuple& tuple, double elapsedYears) const = 0;
    // The perfections of the tuple's combination at or before a moment of life; the same refusal
    // beyond the scanned span.
    virtual std::int32_t CountAtOrBefore(const ChartContracts::DirectionTuple& tuple, double elapsedYears) const = 0;
    // The ephemeris moment (Julian day, UT) whose positions are the progressed ones after the years.
    virtual double ProgressedJulianDayAt(double years) const = 0;
};

} // namespace Lumo::Controls::Charts
