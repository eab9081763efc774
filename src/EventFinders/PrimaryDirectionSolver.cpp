/*
 * Forms primary-direction arcs for one natal chart and turns them into years of life. Build works
 * out the chart frame, the natal points and the key resolver in that order, since each step feeds
 * the next, and CreateOnWorkerAsync runs it on a worker from copied inputs. After that,
 * TrySolveArc reads only the stored frame, points and settings. The year methods first pass the
 * arc through TimeArc and then ask the resolver; a key that samples the ephemeris has to be
 * resolved on a worker.
 */
#include "EventFinders/PrimaryDirectionSolver.h"
#include "EventFinders/ObservedWork.h"

#include "Common/Exceptions.h"
#include "EventFinders/PrimaryDirectionMath.h"
#include "EventFinders/YearReckoningMath.h"
#include "SwissEphemeris/DateBounds.h"
#include "SwissEphemeris/IEphemeris.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"


namespace Lumo::EventFinders {

using SwissEphemeris::Body;
using SwissEphemeris::ConverseDefinition;
using SwissEphemeris::DirectionFrame;
using SwissEphemeris::DirectionLatitudeMode;
using SwissEphemeris::DirectionMode;
using SwissEphemeris::DirectionOmissionReason;

double PrimaryDirectionSolver::Validate(const std::shared_ptr<const SwissEphemeris::IEphemeris>& ephemeris,
                                        const std::shared_ptr<const SwissEphemeris::NatalRecord>& natalRecord,
                                        const SwissEphemeris::DateTimeUTC& natalInstant,
                                        const SwissEphemeris::PrimaryDirectionSettings& settings,
                                        const std::shared_ptr<const std::vector<Body>>& points) {
    if (!ephemeris) throw ArgumentNullException("The solver needs an ephemeris.", "ephemeris");
    if (!natalRecord) throw ArgumentNullException("The solver needs a natal record.", "natalRecord");
    if (!points) throw ArgumentNullException("The solver needs a list of points.", "points");
    SwissEphemeris::DateBounds::ThrowIfOutOfBounds(natalInstant, "natalInstant");
    // Called only for its exception: the returned shape is dropped, but an unsupported key is
    // rejected here, before any worker time is spent.
    DirectionKeyResolver::ShapeOf(settings);
    // Throws for an unsupported reckoning; the result is the daysPerYear that the caller hands on
    // to CreateOnWorkerAsync or Build.
    return YearReckoningMath::YearDays(settings.YearReckoning());
}

std::vector<Body> PrimaryDirectionSolver::DistinctPoints(const std::vector<Body>& points) {
    return BodyIndex::Distinct(points);
}

QCoro::Task<std::shared_ptr<PrimaryDirectionSolver>> PrimaryDirectionSolver::CreateOnWorkerAsync(
    std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
    std::shared_ptr<const SwissEphemeris::NatalRecord> natalRecord, SwissEphemeris::DateTimeUTC natalInstant,
    SwissEphemeris::PrimaryDirectionSettings settings, double daysPerYear, std::vector<Body> points,
    std::stop_token token) {
    // In a coroutine these exceptions are kept in the task and reach the caller when it is
    // awaited, not at the call itself.
    if (!ephemeris) throw ArgumentNullException("The solver needs an ephemeris.", "ephemeris");
    if (!natalRecord) throw ArgumentNullException("The solver needs a natal record.", "natalRecord");
    // The record is edited on the UI thread; the worker reads this copy of its place.
    const SwissEphemeris::PlaceSnapshot place = natalRecord->Snapshot();
    // Captures by value because the work runs later on another thread. natalRecord is not named in
    // the body, so it is not captured and the worker reads only the snapshot.
    std::function<std::shared_ptr<PrimaryDirectionSolver>()> work = [=] {
        return Build(ephemeris, place, natalInstant, settings, daysPerYear, points);
    };
    auto run = RunObservedFromAsync(ephemeris, place, std::move(work), std::move(token));
    co_return co_await run;
}

std::shared_ptr<PrimaryDirectionSolver>
PrimaryDirectionSolver::Build(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                              const SwissEphemeris::PlaceSnapshot& natalPlace,
                              const SwissEphemeris::DateTimeUTC& natalInstant,
                              const SwissEphemeris::PrimaryDirectionSettings& settings, double daysPerYear,
                              const std::vector<Body>& points) {
    if (!ephemeris) throw ArgumentNullException("The solver needs an ephemeris.", "ephemeris");
    // The frame comes first: the points are built against it, and the resolver needs both the
    // frame and the number of points.
    NatalChartFrame frame = NatalChartFrame::Build(*ephemeris, natalPlace, natalInstant.JulianDayNbr());
    std::vector<NatalPoint> natalPoints = NatalChartFrame::BuildPoints(*ephemeris, points, frame, natalPlace);
    auto resolver =
        DirectionKeyResolver::Create(ephemeris, natalPlace, settings, frame, static_cast<int>(natalPoints.size()));
    // The constructor is private, so std::make_shared cannot call it. Handing the raw pointer to
    // shared_ptr also sets up the weak reference that shared_from_this in ResolveYearsAsync
    // depends on.
    return std::shared_ptr<PrimaryDirectionSolver>(new PrimaryDirectionSolver(
        std::move(ephemeris), natalPlace, frame, std::move(natalPoints), settings, std::move(resolver), daysPerYear));
}

// m_pointIndex is built from the member m_points, not from the parameter, which has been moved
// from by then. This holds only while m_points is declared before m_pointIndex in the class.
PrimaryDirectionSolver::PrimaryDirectionSolver(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                                               SwissEphemeris::PlaceSnapshot natalPlace, NatalChartFrame frame,
                                               std::vector<NatalPoint> points,
                                               SwissEphemeris::PrimaryDirectionSettings settings,
                                               std::unique_ptr<DirectionKeyResolver> keyResolver, double daysPerYear)
    : m_ephemeris(std::move(ephemeris)), m_natalPlace(std::move(natalPlace)), m_frame(frame),
      m_points(std::move(points)), m_pointIndex(m_points), m_settings(settings),
      m_keyResolver(std::move(keyResolver)), m_daysPerYear(daysPerYear) {}

bool PrimaryDirectionSolver::TrySolveArc(const Body& promissor, const Body& significator, double aspect,
                                         DirectionMode mode, double& arc, DirectionOmissionReason& reason) const {
    const NatalPoint& p = PointOf(promissor);
    const NatalPoint& s = PointOf(significator);
    // A classical converse swaps the roles, so the significator moves to the promissor. A modern
    // converse is solved as a direct arc and turned backward at the end.
    const bool classicalConverse =
        mode == DirectionMode::Converse && m_settings.ConverseDefinition() == ConverseDefinition::Classical;
    const bool mundane = m_settings.Frame() == DirectionFrame::Mundane;
    // In the zodiacal frame an aspect other than 0 or 360 directs a point away from the body, so a
    // failure is blamed on the ray: 90 gives CircumpolarPromissorRay, 0 gives
    // CircumpolarPromissor.
    const DirectionOmissionReason promissorReason = mundane || PrimaryDirectionMath::IsConjunctionAngle(aspect)
                                                        ? DirectionOmissionReason::CircumpolarPromissor
                                                        : DirectionOmissionReason::CircumpolarPromissorRay;

    EquatorialPosition promissorPoint;
    EquatorialPosition significatorPoint;
    double offset = 0.0;
    if (mundane) {
        promissorPoint = p.Equatorial;
        significatorPoint = s.Equatorial;
        // The offset is counted from the fixed point. Promissor = significator + 90 is the same
        // relation as significator = promissor - 90, so swapping the roles flips the sign.
        offset = classicalConverse ? -aspect : aspect;
    } else {
        const auto latitudeMode = m_settings.LatitudeMode();
        const bool significatorLatitude =
            latitudeMode == DirectionLatitudeMode::Both || latitudeMode == DirectionLatitudeMode::SignificatorOnly;
        const bool promissorLatitude =
            latitudeMode == DirectionLatitudeMode::Both || latitudeMode == DirectionLatitudeMode::PromissorOnly;
        // A latitude of 0 places the point on the ecliptic when the settings leave this side's
        // latitude out.
        significatorPoint = PrimaryDirectionMath::ToEquatorial(
            s.TropicalLongitude, significatorLatitude ? s.Position.Latitude : 0.0, m_frame.Obliquity);
        // The aspect is added to the longitude here, so offset stays 0 and is not counted twice. A
        // promissor at 350 with an aspect of 60 gives a point at 50.
        promissorPoint = PrimaryDirectionMath::ToEquatorial(PrimaryDirectionMath::Norm360(aspect + p.TropicalLongitude),
                                                            promissorLatitude ? p.Position.Latitude : 0.0,
                                                            m_frame.Obliquity);
    }
    const EquatorialPosition& moving = classicalConverse ? significatorPoint : promissorPoint;
    const EquatorialPosition& fixed = classicalConverse ? promissorPoint : significatorPoint;
    // The reasons must swap together with the points, or a circumpolar body would be reported
    // under the wrong role.
    const DirectionOmissionReason fixedReason =
        classicalConverse ? promissorReason : DirectionOmissionReason::CircumpolarSignificator;
    const DirectionOmissionReason movingReason =
        classicalConverse ? DirectionOmissionReason::CircumpolarSignificator : promissorReason;

    double solved = 0.0;
    if (!PrimaryDirectionMath::TrySolveArc(m_settings.Method(), moving, fixed, offset, m_frame.Armc,
                                           m_frame.Latitude, fixedReason, movingReason, solved, reason))
        return false;
    // NaN fails every ordinary comparison, so it is caught explicitly before the converse step;
    // arc is left unwritten on this path.
    if (std::isnan(solved)) {
        reason = DirectionOmissionReason::UndefinedArc;
        return false;
    }
    if (mode == DirectionMode::Converse && m_settings.ConverseDefinition() == ConverseDefinition::Modern) {
        // The backward rotation that brings the same point to the same place.
        const double r = PrimaryDirectionMath::NormArc(-solved);
        // A direct arc of 30 becomes NormArc(-30) = 330 and is stored as -330. The test for zero
        // avoids returning -0.0.
        solved = r == 0.0 ? 0.0 : -r;
    }
    arc = solved;
    return true;
}

// The modern converse arc is negative only to show its direction; time needs its size, so -330 is
// timed as 330. Classical converse arcs are already in [0, 360) and pass unchanged.
double PrimaryDirectionSolver::TimeArc(double arc, DirectionMode mode) const {
    if (mode == DirectionMode::Converse && m_settings.ConverseDefinition() == ConverseDefinition::Modern)
        return std::fabs(arc);
    return arc;
}

bool PrimaryDirectionSolver::TryResolveYears(double arc, DirectionMode mode, double& years) const {
    // Checked before the arc is looked at, so a sampled key throws for any arc rather than reading
    // the ephemeris on the calling thread.
    if (m_keyResolver->IsSampled()) throw InvalidOperationException(SampledKeyMessage);
    return m_keyResolver->TryResolveYears(TimeArc(arc, mode), years);
}

bool PrimaryDirectionSolver::TryResolveYearsOnWorker(double arc, DirectionMode mode, double& years) const {
    // Has no check for a sampled key: the caller must already be on an ephemeris worker.
    return m_keyResolver->TryResolveYears(TimeArc(arc, mode), years);
}

QCoro::Task<std::optional<double>> PrimaryDirectionSolver::ResolveYearsAsync(double arc, DirectionMode mode,
                                                                             std::stop_token token) const {
    const double timeArc = TimeArc(arc, mode);
    // A constant key finishes here without suspending or consulting the token. An arc without
    // years becomes nullopt, not an exception.
    if (!m_keyResolver->IsSampled()) {
        double years = 0.0;
        if (m_keyResolver->TryResolveYears(timeArc, years)) co_return years;
        co_return std::nullopt;
    }
    // The solver stays alive while its work item waits in the queue.
    auto self = shared_from_this();
    // Captures self rather than this, and timeArc already adjusted for the mode, so the worker
    // needs nothing from the caller's frame.
    std::function<std::optional<double>()> work = [self, timeArc]() -> std::optional<double> {
        double years = 0.0;
        if (self->m_keyResolver->TryResolveYears(timeArc, years)) return years;
        return std::nullopt;
    };
    // Passes the same ephemeris and natal place that the solver was built with, as
    // CreateOnWorkerAsync does, so sampling refers to the same observer.
    auto run = RunObservedFromAsync(m_ephemeris, m_natalPlace, std::move(work), std::move(token));
    co_return co_await run;
}

} // namespace Lumo::EventFinders
