/*
 * Holds the shared steps for solving directions by arc: settling the natal instant, testing which
 * points are available, and turning an arc and its years into a dated solution. SolveArcBatchAsync
 * joins them in one pass over a batch on the ephemeris thread pool, with the technique's own
 * formulas supplied as callbacks. A tuple that cannot be solved or admitted is left out, while
 * cancellation and real errors end the whole batch.
 */
#include "App/Services/DirectionServiceSupport.h"

#include "Common/Exceptions.h"
#include "EventFinders/ObservedWork.h"
#include "SwissEphemeris/EphemerisFactory.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"

#include <cmath>

namespace Orrivel::Services::Detail {

using Lumo::Controls::Charts::DirectionBatchRequest;
using Lumo::Controls::Charts::DirectionSolution;
using Lumo::Controls::Charts::SolvedDirection;
using Lumo::SwissEphemeris::DateTimeUTC;
using Lumo::SwissEphemeris::IEphemeris;

std::shared_ptr<const IEphemeris> BuildEphemeris(const Lumo::ChartEngine::ChartFrame& frame) {
    return std::shared_ptr<const IEphemeris>(
        Lumo::SwissEphemeris::EphemerisFactory::Build(frame.ZodiacSystem, frame.CoordinateOrigin, frame.ReferencePlane));
}

// A given instant wins, and the record may then be null. Otherwise the local time is converted in
// the record's zone, with the record's own choice for a clock time that occurs twice when clocks
// go back.
DateTimeUTC ResolveNatalInstant(const Lumo::Controls::Charts::DirectionSolveRequestBase& request) {
    if (request.NatalInstant) return *request.NatalInstant;
    if (!request.NatalRecord) throw Lumo::ArgumentNullException("The solver needs a natal record.", "natalRecord");
    const auto& record = *request.NatalRecord;
    return DateTimeUTC(request.NatalLocalDateTime, record.TimeZoneId(), record.AmbiguousTimeResolution());
}

std::shared_ptr<const PointNumbers> NumbersOf(const std::vector<Lumo::EventFinders::NatalPoint>& points) {
    auto numbers = std::make_shared<PointNumbers>();
    for (const auto& point : points) numbers->insert(point.Body.Nbr);
    return numbers;
}

// Both ends must be among the points; one alone is not enough to form an arc.
bool CoversTuple(const PointNumbers& numbers, const Lumo::ChartContracts::DirectionTuple& tuple) {
    return numbers.contains(tuple.Promissor().Nbr) && numbers.contains(tuple.Significator().Nbr);
}

DirectionSolution ArcSolution(double julianDay, double years, double arc, const std::string& natalTimeZoneId) {
    DateTimeUTC instant(julianDay);
    // Computed before the instant is moved into the solution on the next line.
    auto local = instant.ToDateTimeWholeSeconds(natalTimeZoneId);
    return DirectionSolution{years, std::move(instant), local, Lumo::Controls::Charts::DirectionSolutionDetails::Arc{arc}};
}

std::optional<DirectionSolution> TryArcSolution(double julianDay, double years, double arc,
                                                const std::string& natalTimeZoneId) {
    // Infinity and NaN are turned away before any date conversion sees them.
    if (!std::isfinite(julianDay)) return std::nullopt;
    try {
        return ArcSolution(julianDay, years, arc, natalTimeZoneId);
    } catch (const Lumo::ArgumentOutOfRangeException&) {
        // The date conversions' refusal of a moment a wall-clock time cannot hold; other errors
        // (an unknown zone) are real failures and propagate.
        return std::nullopt;
    }
}

// The result may be shorter than the batch, so positions do not correspond; each entry carries its
// tuple for matching. The order of the batch is kept.
QCoro::Task<std::vector<SolvedDirection>> SolveArcBatchAsync(DirectionBatchRequest batch, ArcBatchWork work,
                                                            std::stop_token token) {
    std::vector<SolvedDirection> empty;
    // An empty batch finishes without taking a turn on the pool.
    if (batch.Count() == 0) co_return empty;
    std::function<std::vector<SolvedDirection>()> solveAll = [batch, work = std::move(work), token]() {
        Lumo::EventFinders::ObserveFrom(*work.Ephemeris, work.NatalPlace);
        std::vector<SolvedDirection> solved;
        solved.reserve(batch.Count());
        for (const auto& tuple : *batch.Combinations) {
            // Tested once per tuple, so a stop takes effect between tuples and discards those
            // already solved.
            Lumo::ThrowIfCancellationRequested(token);
            if (!CoversTuple(*work.Points, tuple)) continue;
            double arc = 0.0;
            if (!work.FormArc(tuple, arc)) continue;
            double years = 0.0;
            if (!work.ResolveYears(tuple, arc, years)) continue;
            // Admission reads only the years: a direction far outside the list's span is left out
            // before its date is converted, which would fail beyond year 9999.
            if (!(years >= 0.0 && years <= static_cast<double>(batch.MaxYears))) continue;
            // Years from 0 to MaxYears get here, both ends included: with a limit of 90, 90.0 does
            // and 90.5 does not. NaN is dropped too, since it fails both comparisons.
            auto solution = TryArcSolution(work.JulianDayAt(years), years, arc, work.NatalTimeZoneId);
            // The batch has the last word, because its test needs the finished solution with its
            // date.
            if (!solution || !batch.Admits(*solution)) continue;
            solved.push_back(SolvedDirection{tuple, std::move(*solution)});
        }
        return solved;
    };
    // The work holds its own copy of the token, so this one can be moved away.
    auto run = Lumo::SwissEphemeris::SwissEphemerisThreadPool::RunAsync<std::vector<SolvedDirection>>(
        std::move(solveAll), std::move(token));
    co_return co_await run;
}

} // namespace Orrivel::Services::Detail
