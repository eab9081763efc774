/*
 * Finds the moments of life at which progressed bodies reach aspects to natal points, and numbers
 * them from birth. Build seeds one signed offset per combination at birth, and ExtendCore then
 * steps through life, bracketing sign changes, refining each by bisection and appending it to that
 * combination's list. Readers take the published table by shared pointer, while an extension works
 * on private copies and swaps them in at the end. ExtendToAsync lets one extension through at a
 * time. Offsets carry the scan from one bracket to the next, so they must match the moment at
 * which the next bracket starts.
 */
#include "EventFinders/SecondaryProgressionSolver.h"
#include "EventFinders/ObservedWork.h"

#include "EventFinders/PrimaryDirectionMath.h"
#include "EventFinders/SecondaryProgressionMath.h"
#include "EventFinders/YearReckoningMath.h"
#include "SwissEphemeris/BodyRecordText.h"
#include "SwissEphemeris/DateBounds.h"
#include "SwissEphemeris/EventTimeMath.h"
#include "SwissEphemeris/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace Lumo::EventFinders {

using M = PrimaryDirectionMath;
using SwissEphemeris::Body;
using SwissEphemeris::BodyType;
using SwissEphemeris::MotionState;
using SwissEphemeris::ProgressedAngleMethod;
using SwissEphemeris::SecondaryProgressionRate;

namespace {
// These numbers identify an angle only when the body's type is DiurnalAngle, so callers test the
// type before they compare the number.
constexpr std::int32_t AscendantNbr = 1000;
constexpr std::int32_t MidheavenNbr = 1001;
constexpr std::int32_t DescendantNbr = 1002;
constexpr std::int32_t ImumCoeliNbr = 1003;

std::string NumberText(double value) {
    return SwissEphemeris::Detail::RecordNumberText(value);
}

// Used for message text only: 12.34567 becomes "12.346". snprintf cuts anything longer than the
// buffer instead of writing past it.
std::string ThreeDecimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

// The shared failure of AngleLongitude and AngleSpeed for a diurnal angle that is none of the four
// numbered above. The body number goes along as the offending value.
ArgumentOutOfRangeException UnsupportedDiurnalAngle(const Body& angle) {
    return ArgumentOutOfRangeException(SecondaryProgressionSolver::DiurnalAngleMessage, "angle",
                                       ArgumentOutOfRangeException::Value{std::to_string(angle.Nbr)});
}
} // namespace

// ---- argument checks -------------------------------------------------------------------------

SecondaryProgressionSolver::Lists SecondaryProgressionSolver::Validate(
    const std::shared_ptr<const SwissEphemeris::IEphemeris>& ephemeris,
    const std::shared_ptr<const SwissEphemeris::NatalRecord>& natalRecord,
    const SwissEphemeris::DateTimeUTC& natalInstant,
    const std::shared_ptr<const std::vector<Body>>& progressedBodies,
    const std::shared_ptr<const std::vector<Body>>& natalBodies,
    const std::shared_ptr<const std::vector<double>>& aspects) {
    // The null checks come first because the return statement dereferences all three list
    // pointers.
    if (!ephemeris) throw ArgumentNullException("The solver needs an ephemeris.", "ephemeris");
    if (!natalRecord) throw ArgumentNullException("The solver needs a natal record.", "natalRecord");
    if (!progressedBodies)
        throw ArgumentNullException("The solver needs a list of progressed bodies.", "progressedBodies");
    if (!natalBodies) throw ArgumentNullException("The solver needs a list of natal bodies.", "natalBodies");
    if (!aspects) throw ArgumentNullException("The solver needs a list of aspects.", "aspects");
    SwissEphemeris::DateBounds::ThrowIfOutOfBounds(natalInstant, "natalInstant");
    return Lists{*progressedBodies, *natalBodies, *aspects};
}

void SecondaryProgressionSolver::ValidateSpan(double years, std::string_view paramName) {
    // NaN needs its own test because NaN < 0 is false. Positive infinity passes and is cut later
    // to ScanLimitYears.
    if (std::isnan(years) || years < 0)
        throw ArgumentOutOfRangeException(SpanMessage, std::string(paramName),
                                          ArgumentOutOfRangeException::Value{NumberText(years)});
}

SecondaryProgressionSolver::Rates
SecondaryProgressionSolver::ResolveRates(const SwissEphemeris::SecondaryProgressionSettings& settings) {
    const double rate =
        SecondaryProgressionMath::DaysPerYear(settings.Rate(), settings.UserRate(), settings.YearReckoning());
    return Rates{YearReckoningMath::YearDays(settings.YearReckoning()), rate};
}

bool SecondaryProgressionSolver::ProgressesADiurnalAngle(const std::vector<Body>& progressedBodies) {
    return std::any_of(progressedBodies.begin(), progressedBodies.end(), IsDiurnalAngle);
}

ArgumentOutOfRangeException SecondaryProgressionSolver::UnsupportedAngleMethod(ProgressedAngleMethod method) {
    return ArgumentOutOfRangeException(AngleMethodMessage, "Settings",
                                       ArgumentOutOfRangeException::Value{std::to_string(static_cast<int>(method))});
}

bool SecondaryProgressionSolver::IsDiurnalAngle(const Body& body) noexcept {
    return body.BodyType == BodyType::DiurnalAngle;
}

bool SecondaryProgressionSolver::IsAscendantOrDescendant(const Body& body) noexcept {
    // Both tests are needed: the type rules out other bodies that carry the same number. Only
    // these two angles can jump as the ARMC advances, so only they are scanned around breaks.
    return IsDiurnalAngle(body) && (body.Nbr == AscendantNbr || body.Nbr == DescendantNbr);
}

// ---- building --------------------------------------------------------------------------------

QCoro::Task<std::shared_ptr<SecondaryProgressionSolver>> SecondaryProgressionSolver::CreateOnWorkerAsync(
    std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
    std::shared_ptr<const SwissEphemeris::NatalRecord> natalRecord, SwissEphemeris::DateTimeUTC natalInstant,
    SwissEphemeris::SecondaryProgressionSettings settings, Rates rates, Lists lists, double years,
    std::stop_token token) {
    // As this is a coroutine, a failed check reaches the caller when the task is awaited.
    if (!ephemeris) throw ArgumentNullException("The solver needs an ephemeris.", "ephemeris");
    if (!natalRecord) throw ArgumentNullException("The solver needs a natal record.", "natalRecord");
    ValidateSpan(years, "years");
    // The worker is handed this snapshot and not the record, so it does not read the record from
    // another thread.
    const SwissEphemeris::PlaceSnapshot place = natalRecord->Snapshot();
    // std::function needs a copyable callable, and the captures of a non-mutable lambda are const.
    // Holding the lists through a shared pointer meets both demands and still lets the work move
    // them out. The work may therefore run only once; a second run would find the lists already
    // moved from.
    auto shared = std::make_shared<Lists>(std::move(lists));
    std::function<std::shared_ptr<SecondaryProgressionSolver>()> work = [=] {
        return Build(ephemeris, place, natalInstant, settings, rates, std::move(*shared), years, token);
    };
    auto run = RunObservedFromAsync(ephemeris, place, std::move(work), token);
    co_return co_await run;
}

// Runs in a fixed order: natal frame, natal points, solver, offsets at birth, first publication,
// then the scan. ExtendCore starts from the published state, so a state must exist before it is
// called. If the scan throws, no solver is handed out.
std::shared_ptr<SecondaryProgressionSolver> SecondaryProgressionSolver::Build(
    std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris, const SwissEphemeris::PlaceSnapshot& natalPlace,
    const SwissEphemeris::DateTimeUTC& natalInstant, const SwissEphemeris::SecondaryProgressionSettings& settings,
    Rates rates, Lists lists, double years, std::stop_token token) {
    if (!ephemeris) throw ArgumentNullException("The solver needs an ephemeris.", "ephemeris");
    ValidateSpan(years, "years");
    const NatalChartFrame frame = NatalChartFrame::Build(*ephemeris, natalPlace, natalInstant.JulianDayNbr());
    std::vector<NatalPoint> points = NatalChartFrame::BuildPoints(*ephemeris, lists.NatalBodies, frame, natalPlace);
    // The constructor is private, so std::make_shared cannot reach it and the pointer is built
    // with new.
    std::shared_ptr<SecondaryProgressionSolver> solver(new SecondaryProgressionSolver(
        std::move(ephemeris), natalPlace, frame, settings, rates, std::move(lists), std::move(points)));

    // Seed the offsets at birth: an aspect exact then is stored as 0 and is not a perfection.
    auto initial = std::make_shared<TableState>();
    // One slot for each combination: 2 progressed bodies, 3 natal points and 4 aspects give 24. An
    // empty list makes the count 0, and the scan then finds nothing.
    const std::size_t slotCount = solver->m_progressed.size() * solver->m_points.size() * solver->m_aspects.size();
    initial->ScannedJulianDay = frame.JulianDay;
    initial->ScannedYears = 0.0;
    initial->Offsets.assign(slotCount, 0.0);
    // A null list means that no perfection has been found for the slot so far. Append creates the
    // list at the first one.
    initial->Lists.assign(slotCount, nullptr);
    for (std::size_t i = 0; i < solver->m_progressed.size(); ++i)
        solver->WriteOffsets(i, frame.JulianDay, BirthTolerance, initial->Offsets);
    solver->Publish(std::move(initial));

    solver->ExtendCore(years, token);
    return solver;
}

SecondaryProgressionSolver::SecondaryProgressionSolver(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                                                       SwissEphemeris::PlaceSnapshot natalPlace,
                                                       NatalChartFrame frame,
                                                       SwissEphemeris::SecondaryProgressionSettings settings,
                                                       Rates rates, Lists lists, std::vector<NatalPoint> points)
    : m_ephemeris(std::move(ephemeris)), m_natalPlace(std::move(natalPlace)), m_frame(frame), m_settings(settings),
      m_progressed(std::move(lists.ProgressedBodies)), m_points(std::move(points)),
      m_aspects(std::move(lists.Aspects)), m_daysPerYear(rates.DaysPerYear), m_rate(rates.Rate) {
    // The indexes turn a body number into its position in these lists, which SlotOf needs. They
    // are built from the members because the arguments have been moved from by now.
    m_progressedIndex = BodyIndex(m_progressed);
    m_pointIndex = BodyIndex(m_points);

    // The Bija day takes effect only with the Secondary and Tertiary rates. With any other rate
    // the setting is ignored and the factor stays 1.
    const bool bijaDay = m_settings.DayType() == SwissEphemeris::ProgressionDayType::Q1Bija &&
                         (m_settings.Rate() == SecondaryProgressionRate::Secondary ||
                          m_settings.Rate() == SecondaryProgressionRate::Tertiary);
    // The factor scales ephemeris time but not life time: at a rate of 1, 30 years of life reach
    // 29.918 progressed days instead of 30.
    m_dayFactor = bijaDay ? BijaDayFactor : 1.0;

    // Without a progressed angle the context stays empty, and evaluating an angle later throws
    // through RequireAngleContext.
    if (ProgressesADiurnalAngle(m_progressed)) {
        AngleContext context;
        context.NatalArmc = m_frame.Armc;
        context.Obliquity = m_frame.Obliquity;
        context.Latitude = m_frame.Latitude;
        const double armc = m_frame.Armc * M::DegToRad;
        // atan2 keeps the quadrant, which a plain arctangent would lose. With an obliquity of
        // 23.44° an ARMC of 45° gives a Midheaven of about 47.46°.
        context.NatalMidheaven = M::Norm360(
            std::atan2(std::sin(armc), std::cos(m_frame.Obliquity * M::DegToRad) * std::cos(armc)) * M::RadToDeg);
        // The Sun's values at birth are the base from which AdvanceAt measures the solar arc, so
        // they are read in the same way as the samplers read later ones.
        context.SolarLongitude = SolarArcMath::SolarLongitude(*m_ephemeris, m_frame.JulianDay, m_natalPlace);
        context.SolarRightAscension =
            SolarArcMath::SolarRightAscension(*m_ephemeris, m_frame.JulianDay, m_natalPlace, m_frame.Obliquity);
        // Must be stored before the right-ascension sampler is first called, because that sampler
        // reads the obliquity from m_angles.
        m_angles = context;
        // The samplers read only immutable members, so workers may share them.
        if (m_settings.AngleMethod() == ProgressedAngleMethod::SolarArcLongitude) {
            // The samplers hold a bare pointer to this solver, so they are valid only as long as
            // it lives at the same address. Deleted copying keeps that true.
            m_sunSampler = [this](double jd) { return SolarArcMath::SolarLongitude(*m_ephemeris, jd, m_natalPlace); };
        } else if (m_settings.AngleMethod() == ProgressedAngleMethod::SolarArcRightAscension) {
            // The obliquity of birth is used for every date, so the arc measures the Sun's
            // movement and not a change of the obliquity.
            m_sunSampler = [this](double jd) {
                return SolarArcMath::SolarRightAscension(*m_ephemeris, jd, m_natalPlace, m_angles->Obliquity);
            };
        }
        // When neither angle is progressed the list stays empty, and ScanSteps then skips the
        // search for breaks.
        if (std::any_of(m_progressed.begin(), m_progressed.end(), IsAscendantOrDescendant))
            m_breakArmcs = SecondaryProgressionMath::AscendantBreakArmcs(m_frame.Latitude, m_frame.Obliquity);
    }

    // One step covers half a progressed day, whatever the rate. With 365.24219 days per year and
    // one progressed day per year that is 182.62 days of life.
    m_scanStep = m_daysPerYear * 0.5 / (m_rate * m_dayFactor);
    // The cap matters at slow rates. For a 365.24219-day year it is about 2853 days of life, so it
    // takes over once Rate × DayFactor falls below about 0.064. It also keeps the ARMC far from a
    // full turn within one step, which FindAscendantBreaks relies on.
    if (m_angles) m_scanStep = std::min(m_scanStep, m_daysPerYear * AngleStepArc / NaibodRate);
}

// ---- table reads (any thread) --------------------------------------------------------------

int SecondaryProgressionSolver::AspectIndex(double angle) const noexcept {
    // The first match wins, so a repeated aspect is always read through its first slot. Angles are
    // compared as plain numbers: 360 does not match 0.
    for (std::size_t j = 0; j < m_aspects.size(); ++j)
        if (std::fabs(m_aspects[j] - angle) <= AspectMatchTolerance) return static_cast<int>(j);
    return -1;
}

// Bodies are matched by number; the name serves only the message. An unknown combination throws,
// so a valid slot without a perfection can be told apart from a wrong request.
std::size_t SecondaryProgressionSolver::Slot(const Body& progressed, const Body& natal, double aspect) const {
    const auto p = m_progressedIndex.Find(progressed.Nbr);
    if (!p)
        throw ArgumentException("The body '" + progressed.Name + "' is not among the solver's progressed bodies.",
                                "progressed");
    const auto n = m_pointIndex.Find(natal.Nbr);
    if (!n)
        throw ArgumentException("The body '" + natal.Name + "' is not among the solver's natal targets.", "natal");
    const int j = AspectIndex(aspect);
    if (j < 0)
        throw ArgumentException("The cycle angle " + NumberText(aspect) + "\u00B0 is not among the solver's aspects.",
                                "aspect");
    return SlotOf(*p, *n, static_cast<std::size_t>(j));
}

bool SecondaryProgressionSolver::TryFind(const Body& progressed, const Body& natal, double aspect,
                                         std::int32_t occurrence, ProgressionPerfection& perfection) const {
    if (occurrence < 1)
        throw ArgumentOutOfRangeException("occurrence ('" + std::to_string(occurrence) +
                                              "') must be greater than or equal to '1'.",
                                          "occurrence", ArgumentOutOfRangeException::Value{std::to_string(occurrence)});
    const std::size_t slot = Slot(progressed, natal, aspect);
    // The local pointer keeps this state alive while the reference below points into it, even if
    // an extension publishes a new one meanwhile.
    const auto state = State();
    const SharedList& list = state->Lists[slot];
    if (!list || list->size() < static_cast<std::size_t>(occurrence)) return false;
    // Passes count from 1 and the vector from 0, so pass 1 is element 0.
    perfection = (*list)[static_cast<std::size_t>(occurrence) - 1];
    return true;
}

void SecondaryProgressionSolver::RequireWithinScannedSpan(double elapsedYears) const {
    const double scanned = ScannedYears();
    // Written as a negated comparison so that NaN is refused too, since every ordered comparison
    // with NaN is false.
    if (!(elapsedYears <= scanned))
        throw ArgumentOutOfRangeException("The table is scanned to " + ThreeDecimals(scanned) +
                                              " years of life; a pass is counted only inside the scanned span. "
                                              "Extend the table first.",
                                          "elapsedYears", ArgumentOutOfRangeException::Value{NumberText(elapsedYears)});
}

// Does not check the scanned span itself: beyond it, the count covers only what the table holds so
// far. OccurrenceAfter makes that check first.
std::int32_t SecondaryProgressionSolver::CountAtOrBefore(const Body& progressed, const Body& natal, double aspect,
                                                         double elapsedYears) const {
    const std::size_t slot = Slot(progressed, natal, aspect);
    const auto state = State();
    const SharedList& list = state->Lists[slot];
    if (!list) return 0;
    // The list is chronological.
    const auto end = std::upper_bound(list->begin(), list->end(), elapsedYears,
                                      [](double e, const ProgressionPerfection& p) { return e < p.ElapsedYears; });
    // upper_bound stops at the first later pass, so a pass at exactly the given moment is counted.
    // With passes at 3.2, 7.9 and 12.4 years, 7.9 gives 2 and OccurrenceAfter gives 3.
    return static_cast<std::int32_t>(end - list->begin());
}

std::int32_t SecondaryProgressionSolver::OccurrenceAfter(const Body& progressed, const Body& natal, double aspect,
                                                         double elapsedYears) const {
    // The check must come before the count: past the scanned span there may be passes not yet
    // found, and the number would be too low. The table may grow between the two calls, which does
    // no harm because its span never shrinks.
    RequireWithinScannedSpan(elapsedYears);
    return CountAtOrBefore(progressed, natal, aspect, elapsedYears) + 1;
}

std::shared_ptr<const std::vector<ProgressionPerfection>>
SecondaryProgressionSolver::Perfections(const Body& progressed, const Body& natal, double aspect) const {
    // One shared empty list stands in for a null slot, so callers can use the result without a
    // null check.
    static const auto empty = std::make_shared<const PerfectionList>();
    const std::size_t slot = Slot(progressed, natal, aspect);
    const auto state = State();
    return state->Lists[slot] ? state->Lists[slot] : empty;
}

double SecondaryProgressionSolver::ScannedJulianDay() const {
    return State()->ScannedJulianDay;
}

double SecondaryProgressionSolver::ScannedYears() const {
    return State()->ScannedYears;
}

// ---- time ------------------------------------------------------------------------------------

double SecondaryProgressionSolver::JulianDayAt(double elapsedYears) const {
    // signbit is used because -0.0 < 0 is false and would let a negative zero through.
    if (std::signbit(elapsedYears))
        throw ArgumentOutOfRangeException("elapsedYears ('" + NumberText(elapsedYears) +
                                              "') must be a non-negative value.",
                                          "elapsedYears", ArgumentOutOfRangeException::Value{NumberText(elapsedYears)});
    return m_frame.JulianDay + elapsedYears * m_daysPerYear;
}

double SecondaryProgressionSolver::ProgressedJulianDayAt(double elapsedYears) const noexcept {
    // Counts the same years in ephemeris time: at a rate of 1 and a factor of 1, 30 years are 30
    // days here but 10957.27 days in JulianDayAt with a 365.24219-day year.
    return m_frame.JulianDay + elapsedYears * m_rate * m_dayFactor;
}

double SecondaryProgressionSolver::ProgressedEphemerisDay(double t) const noexcept {
    // Starts from a moment of life instead of years: dividing by the days per year gives the
    // years, which the rate and day factor turn into ephemeris days.
    return m_frame.JulianDay + (t - m_frame.JulianDay) / m_daysPerYear * m_rate * m_dayFactor;
}

// ---- angles ----------------------------------------------------------------------------------

bool SecondaryProgressionSolver::AnglesRequireSampling() const noexcept {
    return m_settings.AngleMethod() == ProgressedAngleMethod::SolarArcLongitude ||
           m_settings.AngleMethod() == ProgressedAngleMethod::SolarArcRightAscension;
}

const SecondaryProgressionSolver::AngleContext& SecondaryProgressionSolver::RequireAngleContext() const {
    if (!m_angles) throw InvalidOperationException(AngleContextMessage);
    return *m_angles;
}

// The longitude methods advance the Midheaven and derive the ARMC; the right-ascension methods
// advance the ARMC and derive the Midheaven. Advancing both separately would let them drift apart.
void SecondaryProgressionSolver::ProgressedMidheavenAndArmc(double t, double& midheaven, double& armc) const {
    const AngleContext& c = RequireAngleContext();
    const double years = (t - m_frame.JulianDay) / m_daysPerYear;
    // Only the solar-arc methods use these days. The Naibod methods advance by years, so rate and
    // day factor do not affect them.
    const double days = years * m_rate * m_dayFactor;
    const double eps = c.Obliquity * M::DegToRad;
    const auto armcFromMidheaven = [eps](double mc) {
        const double r = mc * M::DegToRad;
        return M::Norm360(std::atan2(std::cos(eps) * std::sin(r), std::cos(r)) * M::RadToDeg);
    };
    const auto midheavenFromArmc = [eps](double ra) {
        const double r = ra * M::DegToRad;
        return M::Norm360(std::atan2(std::sin(r), std::cos(eps) * std::cos(r)) * M::RadToDeg);
    };
    switch (m_settings.AngleMethod()) {
    case ProgressedAngleMethod::SolarArcLongitude:
        midheaven = M::Norm360(c.NatalMidheaven +
                               SolarArcMath::AdvanceAt(m_sunSampler, m_frame.JulianDay, c.SolarLongitude, days, 1.0));
        armc = armcFromMidheaven(midheaven);
        return;
    case ProgressedAngleMethod::SolarArcRightAscension:
        armc = M::Norm360(c.NatalArmc +
                          SolarArcMath::AdvanceAt(m_sunSampler, m_frame.JulianDay, c.SolarRightAscension, days, 1.0));
        midheaven = midheavenFromArmc(armc);
        return;
    case ProgressedAngleMethod::NaibodLongitude:
        // After 40 years the advance is 40 × 0.98564736, about 39.43°.
        midheaven = M::Norm360(c.NatalMidheaven + years * NaibodRate);
        armc = armcFromMidheaven(midheaven);
        return;
    case ProgressedAngleMethod::NaibodRightAscension:
        armc = M::Norm360(c.NatalArmc + years * NaibodRate);
        midheaven = midheavenFromArmc(armc);
        return;
    }
    // Reached only when the method holds a value outside the four cases.
    throw UnsupportedAngleMethod(m_settings.AngleMethod());
}

ProgressedAngles SecondaryProgressionSolver::ComputeAngles(double t) const {
    double midheaven = 0.0;
    double armc = 0.0;
    ProgressedMidheavenAndArmc(t, midheaven, armc);
    // Can be dereferenced without a test because the call above has already thrown if the context
    // is missing.
    const AngleContext& c = *m_angles;
    return ProgressedAngles{midheaven, SecondaryProgressionMath::AscendantFromArmc(armc, c.Latitude, c.Obliquity),
                            SecondaryProgressionMath::AscendantMotion(armc, c.Latitude, c.Obliquity)};
}

bool SecondaryProgressionSolver::TryAnglesAt(double elapsedYears, ProgressedAngles& angles) const {
    // Computed before the method is tested, so negative years throw for every method. When the
    // result is false, the output is left untouched.
    const double t = JulianDayAt(elapsedYears);
    if (AnglesRequireSampling()) return false;
    angles = ComputeAngles(t);
    return true;
}

QCoro::Task<ProgressedAngles> SecondaryProgressionSolver::ResolveAnglesAtAsync(double elapsedYears,
                                                                               std::stop_token token) const {
    const double t = JulianDayAt(elapsedYears);
    // The Naibod methods need arithmetic only, so they finish without going to the pool.
    if (!AnglesRequireSampling()) co_return ComputeAngles(t);
    // The worker may run after the caller has dropped its last reference. Holding the solver and
    // the result by shared pointer keeps both alive until the work ends.
    auto self = shared_from_this();
    auto result = std::make_shared<ProgressedAngles>();
    auto run = RunInNatalScopeAsync([self, result, t] { *result = self->ComputeAngles(t); }, std::move(token));
    co_await run;
    co_return *result;
}

double SecondaryProgressionSolver::AngleLongitude(const Body& angle, const ProgressedAngles& angles) const {
    switch (angle.Nbr) {
    case AscendantNbr:
        return angles.Ascendant;
    case MidheavenNbr:
        return angles.Midheaven;
    case DescendantNbr:
        // The opposite point, brought back into the circle: an Ascendant of 200° gives 380°, hence
        // 20°.
        return M::Norm360(angles.Ascendant + 180.0);
    case ImumCoeliNbr:
        return M::Norm360(angles.Midheaven + 180.0);
    default:
        throw UnsupportedDiurnalAngle(angle);
    }
}

// Only the sign carries meaning; the values are not degrees per day. Append classifies the motion
// from it, because an angle has no ephemeris position. The Descendant shares the Ascendant's
// motion, and the Midheaven and Imum Coeli count as direct.
double SecondaryProgressionSolver::AngleSpeed(const Body& angle, const ProgressedAngles& angles) {
    switch (angle.Nbr) {
    case AscendantNbr:
    case DescendantNbr:
        if (angles.AscendantMotion == MotionState::Retrograde) return -1.0;
        if (angles.AscendantMotion == MotionState::Stationary) return 0.0;
        return 1.0;
    case MidheavenNbr:
    case ImumCoeliNbr:
        return 1.0;
    default:
        throw UnsupportedDiurnalAngle(angle);
    }
}

// ---- progressed positions (ephemeris workers) ------------------------------------------------

double SecondaryProgressionSolver::ProgressedLongitude(std::size_t i, double t) const {
    const Body& body = m_progressed[i];
    if (IsDiurnalAngle(body)) {
        return AngleLongitude(body, ComputeAngles(t));
    }
    const double p = ProgressedEphemerisDay(t);
    const double longitude = m_ephemeris->GetBodyPos(body.Nbr, p, m_natalPlace).Longitude;
    // Natal points are compared by tropical longitude, so a sidereal reading has the ayanamsa of
    // the same progressed date added back: 350° with an ayanamsa of 24° becomes 14°. Angles are
    // computed as tropical values and skip this step.
    if (m_ephemeris->ZodiacSystem() == SwissEphemeris::ZodiacSystem::Sidereal)
        return M::Norm360(longitude + m_ephemeris->GetAyanamsa(p));
    return longitude;
}

// Finds the longitude as ProgressedLongitude does, so the two must stay in step, and adds the
// speed and the full position for the record of a perfection. Position keeps the values as the
// ephemeris gave them, without the conversion to tropical.
SecondaryProgressionSolver::ProgressedValue SecondaryProgressionSolver::ProgressedValueAt(std::size_t i,
                                                                                          double t) const {
    const Body& body = m_progressed[i];
    if (IsDiurnalAngle(body)) {
        const ProgressedAngles angles = ComputeAngles(t);
        return ProgressedValue{AngleLongitude(body, angles), AngleSpeed(body, angles), std::nullopt};
    }
    const double p = ProgressedEphemerisDay(t);
    const SwissEphemeris::BodyPosition position = m_ephemeris->GetBodyPos(body.Nbr, p, m_natalPlace);
    double longitude = position.Longitude;
    if (m_ephemeris->ZodiacSystem() == SwissEphemeris::ZodiacSystem::Sidereal)
        longitude = M::Norm360(longitude + m_ephemeris->GetAyanamsa(p));
    return ProgressedValue{longitude, position.LongitudeSpeed, position};
}

void SecondaryProgressionSolver::WriteOffsets(std::size_t i, double t, double tolerance,
                                              std::vector<double>& offsets) const {
    // One reading serves every point and aspect of the body; the loops below only subtract.
    const double longitude = ProgressedLongitude(i, t);
    for (std::size_t k = 0; k < m_points.size(); ++k) {
        for (std::size_t j = 0; j < m_aspects.size(); ++j) {
            // The signed distance from exact, taken the short way round: longitude 12°, natal 280°
            // and aspect 90° give -358°, hence 2°.
            const double offset = M::Norm180(longitude - m_points[k].TropicalLongitude - m_aspects[j]);
            // A stored 0 tells ScanBracket to report no crossing from this start. At birth the
            // tolerance turns a rounding remainder such as 1e-12 into 0, while a later return to
            // the aspect is still found.
            offsets[SlotOf(i, k, j)] = std::fabs(offset) <= tolerance ? 0.0 : offset;
        }
    }
}

// ---- extending -------------------------------------------------------------------------------

QCoro::Task<void> SecondaryProgressionSolver::ExtendToAsync(double years, std::stop_token token) {
    ValidateSpan(years, "years");
    // A quick way out without the gate, for a span that is already covered.
    if (years <= ScannedYears()) co_return;
    // Keeps the solver alive while the coroutine is suspended.
    auto self = shared_from_this();
    auto wait = m_gate.WaitAsync(token);
    co_await wait;
    // Gives the gate back on every way out, including a cancelled or failed scan, so the next
    // extension is not blocked.
    SemaphoreReleaser release(m_gate);
    // Another extension may have covered the span while this one waited.
    if (std::min(years, ScanLimitYears()) <= ScannedYears()) co_return;
    auto run = RunInNatalScopeAsync([self, years, token] { self->ExtendCore(years, token); }, token);
    co_await run;
}

void SecondaryProgressionSolver::ExtendCore(double years, const std::stop_token& token) {
    const double target = std::min(years, ScanLimitYears());
    const auto current = State();
    // Nothing is scanned or published when the target is already covered. This includes a build
    // with 0 years and a scan limit of 0.
    if (!(current->ScannedYears < target)) return;

    // Copies all offsets but only the pointers to the lists; a list itself is copied when
    // something is added to it. An exception during the scan discards this object and leaves the
    // published table as it was.
    Working working{current->Offsets, current->Lists, std::vector<PerfectionList*>(current->Lists.size(), nullptr)};
    const double frontier =
        ScanSteps(current->ScannedJulianDay, m_frame.JulianDay + target * m_daysPerYear, working, token);

    auto next = std::make_shared<TableState>();
    next->ScannedJulianDay = frontier;
    // The frontier has reached the target's Julian day; rounding in the division back to years
    // must not leave the span a hair short of the target, or a caller asking for the target again
    // would extend forever without progress.
    next->ScannedYears = std::max((frontier - m_frame.JulianDay) / m_daysPerYear, target);
    next->Offsets = std::move(working.Offsets);
    next->Lists = std::move(working.Lists);
    Publish(std::move(next));
}

double SecondaryProgressionSolver::ScanLimitYears() const noexcept {
    // Only positions read from the ephemeris are bounded; Naibod angles need none.
    const bool samples = AnglesRequireSampling() || !std::all_of(m_progressed.begin(), m_progressed.end(), IsDiurnalAngle);
    if (!samples) return MaxScanYears;
    // A fast rate, or a birth shortly before the last supported date, carries the progressed moment
    // past that date within the span: at 10,000 days per year of life 90 years reach 2,464 years of
    // ephemeris time. The table then ends where the dates end, as if it had reached its longest
    // span: a pass beyond is answered as beyond the span rather than as a failure. The frontier may
    // pass its target by one step, which the limit leaves room for.
    const double progressedDaysPerYear = m_rate * m_dayFactor;
    const double last = SwissEphemeris::DateBounds::Max().JulianDayNbr();
    // Takes one step off the span because ScanSteps may pass its target. With 100 progressed days
    // left, at one per year, the half-day step costs half a year and 99.5 years remain.
    const double reachable = (last - m_frame.JulianDay) / progressedDaysPerYear - m_scanStep / m_daysPerYear;
    // With no room for even one step the limit is 0, so the table stays at the birth moment
    // instead of failing.
    if (!(reachable > 0.0)) return 0.0;
    return std::min(MaxScanYears, reachable);
}

double SecondaryProgressionSolver::ScanSteps(double a, double b, Working& working,
                                             const std::stop_token& token) const {
    while (a < b) {
        // Checked once per step. The exception leaves before ExtendCore publishes, so a cancelled
        // scan has no visible effect.
        ThrowIfCancellationRequested(token);
        // Steps are not shortened at the end, so the last one may pass b. What it finds is kept,
        // and the returned frontier covers it.
        const double f = a + m_scanStep;
        // A rate so fast that the step vanishes below the resolution of a Julian day would never
        // reach the end.
        if (!(f > a))
            throw InvalidOperationException("The progression rate of " + NumberText(m_rate) +
                                            " days per year of life makes the scan step too small to advance "
                                            "through time.");
        std::vector<double> breaks;
        if (!m_breakArmcs.empty()) breaks = FindAscendantBreaks(a, f);
        for (std::size_t i = 0; i < m_progressed.size(); ++i) {
            // The start of the stretch still to be scanned for this body. Its stored offsets must
            // belong to this same moment.
            double g = a;
            if (!breaks.empty() && IsAscendantOrDescendant(m_progressed[i])) {
                for (double s : breaks) {
                    // Scans up to just before the jump. When two breaks lie closer together than
                    // the margins, max keeps the end from falling before the start, and the
                    // bracket has no length.
                    ScanBracket(i, g, std::max(g, s - BreakMargin), working);
                    g = std::min(f, s + BreakMargin);
                    // The Ascendant's jump is not a crossing: start again from beyond it.
                    WriteOffsets(i, g, 0.0, working.Offsets);
                }
            }
            // Covers the rest of the step after the last break, or the whole step when there is
            // none.
            ScanBracket(i, g, f, working);
        }
        // Moves on only after every body has been scanned to f, so that all offsets belong to the
        // same moment.
        a = f;
    }
    return a;
}

// Measures arcs from the ARMC at the start of the step, so a passage through 0° needs no special
// case: from 355° to 3° the span is 8°, and a break at 1° lies 6° along. This holds only while the
// ARMC moves forward by less than a full turn.
std::vector<double> SecondaryProgressionSolver::FindAscendantBreaks(double a, double f) const {
    const auto armcAt = [this](double t) {
        double midheaven = 0.0;
        double armc = 0.0;
        ProgressedMidheavenAndArmc(t, midheaven, armc);
        return armc;
    };
    const double start = armcAt(a);
    const double span = M::Norm360(armcAt(f) - start);
    std::vector<double> found;
    for (double beta : m_breakArmcs) {
        const double distance = M::Norm360(beta - start);
        if (!(0 < distance && distance < span)) continue;
        // The arc covered only grows within the step, so the condition changes once from false to
        // true, at the break.
        found.push_back(SwissEphemeris::EventTimeMath::BisectCondition(
            a, f, [&](double t) { return M::Norm360(armcAt(t) - start) >= distance; }, BreakTolerance));
    }
    // The break ARMCs need not come in the order in which this step meets them, while ScanSteps
    // works through the moments from left to right.
    std::sort(found.begin(), found.end());
    return found;
}

// Expects the body's stored offsets to be those at start and leaves those at end. It compares only
// the two ends, so two crossings of one aspect inside a single bracket cancel out; the step length
// has to keep brackets short.
void SecondaryProgressionSolver::ScanBracket(std::size_t i, double start, double end, Working& working) const {
    const double longitude = ProgressedLongitude(i, end);
    for (std::size_t k = 0; k < m_points.size(); ++k) {
        for (std::size_t j = 0; j < m_aspects.size(); ++j) {
            const std::size_t slot = SlotOf(i, k, j);
            const double offset = M::Norm180(longitude - m_points[k].TropicalLongitude - m_aspects[j]);
            // From -0.3° to 0.2° the change is 0.5°, a crossing. From 179.8° to -179.7° it is
            // 359.5°, only the wrap at the opposite point.
            const double previous = working.Offsets[slot];
            // A jump from one side of ±180 to the other is the opposite point, not the aspect. An
            // offset of exactly 0 at the bracket's end is a perfection there from either side: the
            // next bracket starts from 0, which is never compared, so it would otherwise be lost when
            // reached from below.
            if (previous != 0 && ((previous > 0) != (offset > 0) || offset == 0) &&
                std::fabs(offset - previous) < 180.0)
                Append(slot, Refine(i, k, j, start, end, offset), working);
            // Stored even without a crossing, as the starting value of the next bracket.
            working.Offsets[slot] = offset;
        }
    }
}

ScannedPerfection SecondaryProgressionSolver::Refine(std::size_t i, std::size_t k, std::size_t j, double start,
                                                     double end, double offset) const {
    const double natal = m_points[k].TropicalLongitude;
    const double aspect = m_aspects[j];
    // The side on which the bracket ends. The bisection looks for the moment from which the offset
    // stays on that side, so one condition serves direct and retrograde crossings.
    const bool after = offset > 0;
    // An offset of exactly 0 at the end is already the answer, and no bisection is needed.
    const double t = offset == 0 ? end
                                 : SwissEphemeris::EventTimeMath::BisectCondition(
                                       start, end,
                                       [&](double x) {
                                           return (M::Norm180(ProgressedLongitude(i, x) - natal - aspect) > 0) ==
                                                  after;
                                       },
                                       RefineTolerance);
    const double years = (t - m_frame.JulianDay) / m_daysPerYear;
    const double progressedDay = m_frame.JulianDay + years * m_rate * m_dayFactor;
    // Read again at the refined moment, because the longitude known to the caller belongs to the
    // end of the bracket.
    const ProgressedValue value = ProgressedValueAt(i, t);
    return ScannedPerfection{m_progressed[i], m_points[k], aspect,          t,
                             progressedDay,   years,       value.Longitude, value.Speed,
                             value.Position};
}

void SecondaryProgressionSolver::Append(std::size_t slot, const ScannedPerfection& crossing,
                                        Working& working) const {
    // Null until this extension first adds to the slot. Later additions reuse the same private
    // copy.
    PerfectionList* list = working.Copied[slot];
    if (!list) {
        // Readers may still hold the published list, so it is cloned and never appended to in
        // place.
        auto copy = working.Lists[slot] ? std::make_shared<PerfectionList>(*working.Lists[slot])
                                        : std::make_shared<PerfectionList>();
        list = copy.get();
        working.Copied[slot] = list;
        // Moving the shared pointer hands over ownership but not the vector's address, so the raw
        // pointer kept in Copied stays valid.
        working.Lists[slot] = std::move(copy);
    }
    // The motion state given by the ephemeris is preferred. Without one, as for every progressed
    // angle, the motion is classified from the speed.
    const MotionState motion = crossing.Position && crossing.Position->HasMotionState
                                   ? crossing.Position->MotionState
                                   : SwissEphemeris::Format::ClassifyMotion(crossing.LongitudeSpeed);
    // The number is the size before the addition plus 1, so the third entry is pass 3. Crossings
    // arrive in time order because the brackets do, and the binary search in CountAtOrBefore
    // depends on that order.
    list->push_back(ProgressionPerfection{static_cast<std::int32_t>(list->size()) + 1, crossing.EventJulDayNbr,
                                          crossing.ProgressedJulDayNbr, crossing.ElapsedYears, motion});
}

// Passes the ephemeris and natal place along with the work, so that extensions and angle readings
// run under the same observer as the build.
QCoro::Task<void> SecondaryProgressionSolver::RunInNatalScopeAsync(std::function<void()> work,
                                                                   std::stop_token token) const {
    auto run = RunObservedFromAsync(m_ephemeris, m_natalPlace, std::move(work), std::move(token));
    co_await run;
}

} // namespace Lumo::EventFinders
