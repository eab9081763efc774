/*
 * Finds the arc that carries a directed natal point to another point's aspect, and converts
 * between arcs and years of life. A caller takes a Scale from Validate and hands it to
 * CreateOnWorkerAsync, which has Build make the solver on a worker thread. After that, an arc from
 * TrySolveArc goes into one of the year-resolving methods, while the displacement methods go the
 * opposite way, from years to degrees. With a constant rate both conversions are plain arithmetic
 * on the calling thread; the true solar arc has to sample the ephemeris, so the async methods move
 * that work to the pool.
 */
#include "EventFinders/SolarArcDirectionSolver.h"

#include "Common/Exceptions.h"
#include "EventFinders/PrimaryDirectionMath.h"
#include "EventFinders/PrimaryDirectionSolver.h"
#include "EventFinders/YearReckoningMath.h"
#include "SwissEphemeris/DateBounds.h"
#include "SwissEphemeris/IEphemeris.h"

#include <cmath>

namespace Lumo::EventFinders {

using SwissEphemeris::Body;

SolarArcDirectionSolver::Scale
SolarArcDirectionSolver::Validate(const std::shared_ptr<const SwissEphemeris::IEphemeris>& ephemeris,
                                  const std::shared_ptr<const SwissEphemeris::NatalRecord>& natalRecord,
                                  const SwissEphemeris::DateTimeUTC& natalInstant,
                                  const SwissEphemeris::SolarArcDirectionSettings& settings,
                                  const std::shared_ptr<const std::vector<Body>>& points) {
    if (!ephemeris) throw ArgumentNullException("The solver needs an ephemeris.", "ephemeris");
    if (!natalRecord) throw ArgumentNullException("The solver needs a natal record.", "natalRecord");
    if (!points) throw ArgumentNullException("The solver needs a list of points.", "points");
    SwissEphemeris::DateBounds::ThrowIfOutOfBounds(natalInstant, "natalInstant");
    // Called only for its throw on an unsupported rate; the returned rate is dropped, since Build
    // creates a resolver from the same settings.
    SolarArcRateResolver::ConstantRateOf(settings);
    const double factor = SolarArcMath::MultipleFactor(settings.ArcMultiple());
    return Scale{factor, YearReckoningMath::YearDays(settings.YearReckoning())};
}

std::vector<Body> SolarArcDirectionSolver::DistinctPoints(const std::vector<Body>& points) {
    return BodyIndex::Distinct(points);
}

// Runs neither Validate nor DistinctPoints. The null checks sit in the coroutine body, so their
// exceptions reach the caller through the awaited task.
QCoro::Task<std::shared_ptr<SolarArcDirectionSolver>> SolarArcDirectionSolver::CreateOnWorkerAsync(
    std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
    std::shared_ptr<const SwissEphemeris::NatalRecord> natalRecord, SwissEphemeris::DateTimeUTC natalInstant,
    SwissEphemeris::SolarArcDirectionSettings settings, Scale scale, std::vector<Body> points,
    std::stop_token token) {
    if (!ephemeris) throw ArgumentNullException("The solver needs an ephemeris.", "ephemeris");
    if (!natalRecord) throw ArgumentNullException("The solver needs a natal record.", "natalRecord");
    const SwissEphemeris::PlaceSnapshot place = natalRecord->Snapshot();
    // Captures by copy, so the queued work owns its inputs. It holds the place snapshot, not the
    // natal record.
    std::function<std::shared_ptr<SolarArcDirectionSolver>()> work = [=] {
        return Build(ephemeris, place, natalInstant, settings, scale, points);
    };
    auto run = RunObservedFromAsync(ephemeris, place, std::move(work), std::move(token));
    co_return co_await run;
}

std::shared_ptr<SolarArcDirectionSolver>
SolarArcDirectionSolver::Build(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                               const SwissEphemeris::PlaceSnapshot& natalPlace,
                               const SwissEphemeris::DateTimeUTC& natalInstant,
                               const SwissEphemeris::SolarArcDirectionSettings& settings, Scale scale,
                               const std::vector<Body>& points) {
    if (!ephemeris) throw ArgumentNullException("The solver needs an ephemeris.", "ephemeris");
    NatalChartFrame frame = NatalChartFrame::Build(*ephemeris, natalPlace, natalInstant.JulianDayNbr());
    std::vector<NatalPoint> natalPoints = NatalChartFrame::BuildPoints(*ephemeris, points, frame, natalPlace);
    // The resolver shares the ephemeris and needs the point count, so it must be created before
    // both are moved into the constructor below.
    auto resolver = std::make_unique<SolarArcRateResolver>(ephemeris, natalPlace, settings, frame,
                                                           static_cast<int>(natalPoints.size()));
    // The constructor is private, which rules out make_shared. Shared ownership is required
    // because the async methods call shared_from_this.
    return std::shared_ptr<SolarArcDirectionSolver>(new SolarArcDirectionSolver(
        std::move(ephemeris), natalPlace, frame, std::move(natalPoints), settings, std::move(resolver), scale));
}

// The index is built from the member m_points, as the parameter has been moved from by then;
// m_points must therefore stay declared before m_pointIndex.
SolarArcDirectionSolver::SolarArcDirectionSolver(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                                                 SwissEphemeris::PlaceSnapshot natalPlace, NatalChartFrame frame,
                                                 std::vector<NatalPoint> points,
                                                 SwissEphemeris::SolarArcDirectionSettings settings,
                                                 std::unique_ptr<SolarArcRateResolver> rateResolver, Scale scale)
    : m_ephemeris(std::move(ephemeris)), m_natalPlace(std::move(natalPlace)), m_frame(frame),
      m_points(std::move(points)), m_pointIndex(m_points), m_settings(settings),
      m_rateResolver(std::move(rateResolver)), m_factor(scale.MultipleFactor), m_daysPerYear(scale.DaysPerYear) {}

bool SolarArcDirectionSolver::TrySolveArc(const Body& promissor, const Body& significator, double aspect,
                                          double& arc) const {
    // Both lookups can throw, and they run before arc is written.
    const NatalPoint& p = PointOf(promissor);
    const NatalPoint& s = PointOf(significator);
    arc = DirectedArc(p.TropicalLongitude, s.TropicalLongitude, aspect, m_factor);
    return true;
}

double SolarArcDirectionSolver::DirectedArc(double promissorLongitude, double significatorLongitude, double aspect,
                                            double factor) {
    const double forward = PrimaryDirectionMath::Norm360(aspect + significatorLongitude - promissorLongitude);
    // With promissor 350, significator 20 and aspect 0, forward is 30; a negative factor gives
    // -Norm360(-30) = -330, the same target reached backwards. A forward arc of 0 stays 0 instead
    // of becoming -360.
    return factor > 0 ? forward : -PrimaryDirectionMath::Norm360(-forward);
}

bool SolarArcDirectionSolver::ResolveYears(double arc, double& years) const {
    // Dividing by the factor turns a directed arc back into plain solar arc: -330 at factor -0.5
    // needs 660 degrees. Absolute values are used because arc and factor carry the same sign.
    if (m_rateResolver->TryResolveYears(std::fabs(arc) / std::fabs(m_factor), years)) return true;
    years = 0.0;
    return false;
}

bool SolarArcDirectionSolver::TryResolveYears(double arc, double& years) const {
    // Throws instead of sampling on whatever thread called.
    if (m_rateResolver->IsTrueSolarArc()) throw InvalidOperationException(TrueSolarArcMessage);
    return ResolveYears(arc, years);
}

QCoro::Task<std::optional<double>> SolarArcDirectionSolver::ResolveYearsAsync(double arc,
                                                                              std::stop_token token) const {
    // A constant rate is answered here without reaching the pool or looking at the token.
    if (!m_rateResolver->IsTrueSolarArc()) {
        double years = 0.0;
        if (ResolveYears(arc, years)) co_return years;
        co_return std::nullopt;
    }
    // Keeps the solver alive until the queued work has run.
    auto self = shared_from_this();
    auto run = RunInNatalScopeAsync<std::optional<double>>(
        [self, arc]() -> std::optional<double> {
            double years = 0.0;
            if (self->ResolveYears(arc, years)) return years;
            return std::nullopt;
        },
        std::move(token));
    co_return co_await run;
}

bool SolarArcDirectionSolver::TryDisplacementAt(double years, double& displacement) const {
    // Leaves displacement untouched; ResolveDisplacementAtAsync takes this false as its cue to go
    // to the pool.
    if (m_rateResolver->IsTrueSolarArc()) return false;
    // The factor's sign is kept: factor -0.5, 40 years and a rate of 1 give -20.
    displacement = m_factor * years * m_rateResolver->Rate();
    return true;
}

QCoro::Task<double> SolarArcDirectionSolver::ResolveDisplacementAtAsync(double years, std::stop_token token) const {
    double displacement = 0.0;
    if (TryDisplacementAt(years, displacement)) co_return displacement;
    auto self = shared_from_this();
    // AdvanceAt returns the unscaled solar arc, so the factor is applied here, as in
    // TryDisplacementAt.
    auto run = RunInNatalScopeAsync<double>(
        [self, years] { return self->m_factor * self->m_rateResolver->AdvanceAt(years); }, std::move(token));
    co_return co_await run;
}

double SolarArcDirectionSolver::DisplacementRatePerDay() const noexcept {
    // The true solar arc has no single rate, so the Naibod mean stands in and the result is an
    // average, not the motion on a given day.
    const double rate = m_rateResolver->IsTrueSolarArc() ? SolarArcRateResolver::NaibodRate : m_rateResolver->Rate();
    return m_factor * rate / m_daysPerYear;
}

} // namespace Lumo::EventFinders
