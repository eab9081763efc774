#pragma once
// What the direction services share: the ephemeris of a solve request's frame, the natal instant
// of a request, and the arc solvers' batch procedure, run as one work item on the ephemeris pool.
#include "ChartContracts/DirectionTuple.h"
#include "ChartEngine/ChartFrame.h"
#include "Controls.Charts/DirectionSolving/DirectionBatchRequest.h"
#include "Controls.Charts/DirectionSolving/DirectionSolution.h"
#include "Controls.Charts/DirectionSolving/DirectionSolveRequests.h"
#include "Controls.Charts/DirectionSolving/SolvedDirection.h"
#include "EventFinders/NatalPoint.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/IEphemeris.h"
#include "SwissEphemeris/PlaceSnapshot.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_set>
#include <vector>

namespace Orrivel::Services::Detail {

// A new ephemeris for the frame's zodiac, origin and plane (the search service builds its finders'
// ephemerides the same way).
std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris> BuildEphemeris(const Lumo::ChartEngine::ChartFrame& frame);

// The request's NatalInstant when present; otherwise its NatalLocalDateTime read on the clock in the
// natal record's zone with the record's ambiguity choice. Throws ArgumentNullException
// ("natalRecord") when the moment must be read in the zone of a missing record, and the time
// conversion's errors (an unknown zone, a moment after year 9999) unchanged.
Lumo::SwissEphemeris::DateTimeUTC ResolveNatalInstant(const Lumo::Controls::Charts::DirectionSolveRequestBase& request);

using PointNumbers = std::unordered_set<std::int32_t>;

// The body numbers of the solver's natal points.
std::shared_ptr<const PointNumbers> NumbersOf(const std::vector<Lumo::EventFinders::NatalPoint>& points);

// True when both the promissor and the significator are among the numbers.
bool CoversTuple(const PointNumbers& numbers, const Lumo::ChartContracts::DirectionTuple& tuple);

// The dated solution of an arc that perfects after `years`, at the Julian day (UT) `julianDay`:
// the instant, its wall-clock time in the natal zone without the fraction of the second, and the arc.
Lumo::Controls::Charts::DirectionSolution ArcSolution(double julianDay, double years, double arc,
                                                      const std::string& natalTimeZoneId);
// ArcSolution, or none when the moment has no wall-clock time (its local date lies outside years 1
// to 9999, as after a very slow key or rate). Such a direction is omitted, in a single answer as in
// a batch, instead of failing the whole request.
std::optional<Lumo::Controls::Charts::DirectionSolution> TryArcSolution(double julianDay, double years, double arc,
                                                                        const std::string& natalTimeZoneId);

// What an arc solver's batch reads on the worker. The functions hold the engine solver.
struct ArcBatchWork {
    std::shared_ptr<const Lumo::SwissEphemeris::IEphemeris> Ephemeris;
    // The observer of a topocentric ephemeris.
    Lumo::SwissEphemeris::PlaceSnapshot NatalPlace;
    std::shared_ptr<const PointNumbers> Points;
    std::string NatalTimeZoneId;
    // The arc of a tuple; false when it cannot be formed.
    std::function<bool(const Lumo::ChartContracts::DirectionTuple&, double& arc)> FormArc;
    // The years of an arc, sampling the ephemeris when the key or rate needs it; false when unresolved.
    std::function<bool(const Lumo::ChartContracts::DirectionTuple&, double arc, double& years)> ResolveYears;
    // The Julian day (UT) of a perfection after the years.
    std::function<double(double years)> JulianDayAt;
};

// Solves every combination of the batch in one work item on the ephemeris pool, in order, keeping
// those covered by the points whose arc forms, whose years resolve and that the batch admits. An
// empty batch gives an empty list at once, without the pool. Throws OperationCanceledException at
// the next combination once the token fires.
QCoro::Task<std::vector<Lumo::Controls::Charts::SolvedDirection>>
SolveArcBatchAsync(Lumo::Controls::Charts::DirectionBatchRequest batch, ArcBatchWork work, std::stop_token token);

} // namespace Orrivel::Services::Detail
