#pragma once
// The secondary-progression solver of one progressed chart. A span of ephemeris time after birth
// stands for each year of life; a progressed-to-natal aspect perfects whenever a progressed body's
// longitude reaches a natal body's longitude plus the aspect, and may do so several times
// (retrograde loops), so every perfection is numbered by pass from birth.
//
// The solver scans the years of life once, in steps, for every (progressed body, natal point,
// aspect) combination, refines each sign change of the aspect's offset to a minute of life and keeps
// the perfections in a table with one chronological list per combination ("slot"). The table
// covers a span that grows on demand up to 360 years. It is built and extended only on ephemeris
// workers; extensions run one at a time and are published whole, copy-on-write, so that the UI
// thread reads the table (TryFind, OccurrenceAfter, ScannedYears) without waiting and never sees a
// half-filled list.
//
// Times are Julian days in UT; a "moment of life" t corresponds to the progressed ephemeris moment
// J + (t − J) / DaysPerYear × Rate × DayFactor, J being the birth moment. Angles are degrees.
#include "Common/AsyncSemaphore.h"
#include "Common/Exceptions.h"
#include "EventFinders/BodyIndex.h"
#include "EventFinders/NatalChartFrame.h"
#include "EventFinders/NatalPoint.h"
#include "EventFinders/ProgressedAngles.h"
#include "EventFinders/ProgressionPerfection.h"
#include "EventFinders/ScannedPerfection.h"
#include "EventFinders/SolarArcMath.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/IEphemeris.h"
#include "SwissEphemeris/NatalRecord.h"
#include "SwissEphemeris/PlaceSnapshot.h"
#include "SwissEphemeris/SecondaryProgressionSettings.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

namespace Lumo::EventFinders {

class SecondaryProgressionSolver : public std::enable_shared_from_this<SecondaryProgressionSolver> {
public:
    // The longest span of life the table covers.
    static constexpr double MaxScanYears = 360.0;
    // One sidereal day in solar days: the ephemeris time of a progressed day under the Bija day.
    static constexpr double BijaDayFactor = 0.997269566;
    // The Sun's mean motion, degrees per day: the Naibod advance of the angles per year of life.
    static constexpr double NaibodRate = 0.9856473590852142;
    // With progressed angles, a scan step never lets the mean solar arc move more than this.
    static constexpr double AngleStepArc = 7.7;
    // Perfections are refined to one minute of life.
    static constexpr double RefineTolerance = 1.0 / 1440.0;
    // An aspect within this many degrees of exact at birth is not a perfection.
    static constexpr double BirthTolerance = 1e-9;
    static constexpr double AspectMatchTolerance = 1e-9;
    static constexpr double BreakTolerance = 1e-6;
    // The Ascendant's jump is stepped over by this many days of life on either side.
    static constexpr double BreakMargin = 1e-5;

    static constexpr const char* SpanMessage = "The span of years the table covers must be a non-negative number.";
    static constexpr const char* AngleMethodMessage = "Unsupported progressed angle method.";
    static constexpr const char* AngleContextMessage =
        "The angle context was not built, so no progressed angle may be evaluated.";
    static constexpr const char* DiurnalAngleMessage = "Unsupported diurnal angle for progressed angle methods.";

    // The three sequences of a request, copied.
    struct Lists {
        std::vector<SwissEphemeris::Body> ProgressedBodies;
        std::vector<SwissEphemeris::Body> NatalBodies;
        std::vector<double> Aspects;
    };

    // Days per year of life (365.24219 or 360) and progressed days per year of life.
    struct Rates {
        double DaysPerYear = 0.0;
        double Rate = 0.0;
    };

    // Argument checks before anything is built: ArgumentNullException ("ephemeris", "natalRecord",
    // "progressedBodies", "natalBodies", "aspects"); ArgumentOutOfRangeException ("natalInstant")
    // for a birth moment outside DateBounds. Gives copies of the three sequences.
    static Lists Validate(const std::shared_ptr<const SwissEphemeris::IEphemeris>& ephemeris,
                          const std::shared_ptr<const SwissEphemeris::NatalRecord>& natalRecord,
                          const SwissEphemeris::DateTimeUTC& natalInstant,
                          const std::shared_ptr<const std::vector<SwissEphemeris::Body>>& progressedBodies,
                          const std::shared_ptr<const std::vector<SwissEphemeris::Body>>& natalBodies,
                          const std::shared_ptr<const std::vector<double>>& aspects);

    // Refuses (ArgumentOutOfRangeException with the given parameter name) a span that is NaN or negative.
    static void ValidateSpan(double years, std::string_view paramName);

    // The settings' days per year and rate; throws for an unknown rate or reckoning.
    static Rates ResolveRates(const SwissEphemeris::SecondaryProgressionSettings& settings);

    // Whether any body is a diurnal angle (its BodyType is DiurnalAngle).
    static bool ProgressesADiurnalAngle(const std::vector<SwissEphemeris::Body>& progressedBodies);

    // The failure for an angle method outside the four: parameter "Settings", the method as value.
    static ArgumentOutOfRangeException UnsupportedAngleMethod(SwissEphemeris::ProgressedAngleMethod method);

    // Builds the solver on the ephemeris worker pool (the topocentric observer set from the natal
    // record first) and scans it to `years` (at most 360) before handing it out. The natal place is
    // copied on the calling thread. Cancellation is observed at every scan step.
    static QCoro::Task<std::shared_ptr<SecondaryProgressionSolver>>
    CreateOnWorkerAsync(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                        std::shared_ptr<const SwissEphemeris::NatalRecord> natalRecord,
                        SwissEphemeris::DateTimeUTC natalInstant,
                        SwissEphemeris::SecondaryProgressionSettings settings, Rates rates, Lists lists, double years,
                        std::stop_token token = {});

    // The same on the calling ephemeris worker (observer already set for a topocentric frame).
    static std::shared_ptr<SecondaryProgressionSolver>
    Build(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris, const SwissEphemeris::PlaceSnapshot& natalPlace,
          const SwissEphemeris::DateTimeUTC& natalInstant, const SwissEphemeris::SecondaryProgressionSettings& settings,
          Rates rates, Lists lists, double years, std::stop_token token = {});

    SecondaryProgressionSolver(const SecondaryProgressionSolver&) = delete;
    SecondaryProgressionSolver& operator=(const SecondaryProgressionSolver&) = delete;

    // The occurrence-th perfection of the combination when the table holds it. Throws
    // ArgumentOutOfRangeException ("occurrence") below 1 and ArgumentException for a combination
    // the solver does not know. Any thread; never waits.
    bool TryFind(const SwissEphemeris::Body& progressed, const SwissEphemeris::Body& natal, double aspect,
                 std::int32_t occurrence, ProgressionPerfection& perfection) const;

    // The number of the first pass after a moment of life: the perfections at or before it plus 1.
    // Throws ArgumentOutOfRangeException ("elapsedYears") beyond the scanned span.
    std::int32_t OccurrenceAfter(const SwissEphemeris::Body& progressed, const SwissEphemeris::Body& natal,
                                 double aspect, double elapsedYears) const;
    // Throws ArgumentOutOfRangeException ("elapsedYears") when the years lie beyond the scanned span
    // (or are NaN).
    void RequireWithinScannedSpan(double elapsedYears) const;
    // The combination's perfections with ElapsedYears at or before the years.
    std::int32_t CountAtOrBefore(const SwissEphemeris::Body& progressed, const SwissEphemeris::Body& natal,
                                 double aspect, double elapsedYears) const;
    // The combination's published list, in time order (an empty list when it has none yet).
    std::shared_ptr<const std::vector<ProgressionPerfection>> Perfections(const SwissEphemeris::Body& progressed,
                                                                          const SwissEphemeris::Body& natal,
                                                                          double aspect) const;

    // Makes the table reach at least `years` of life (at most ScanLimitYears, passed by up to one
    // step); beyond that limit it stops there without an error. At once
    // when it already does; otherwise waits for the extension gate (with the token), checks again
    // and scans on the ephemeris pool. A failed or cancelled extension publishes nothing.
    QCoro::Task<void> ExtendToAsync(double years, std::stop_token token = {});

    // How far the table reaches: its frontier (moment of life) and its years of life.
    double ScannedJulianDay() const;
    double ScannedYears() const;
    // The longest span of life the table can cover: 360 years, or less when the progressed moment
    // of a sampled body would otherwise pass the last supported date (DateBounds::Max). A table
    // scanned to this limit holds every pass it ever will.
    double ScanLimitYears() const noexcept;

    // The moment of life after the years: J + years × DaysPerYear. Throws
    // ArgumentOutOfRangeException ("elapsedYears") for negative years (-0 included).
    double JulianDayAt(double elapsedYears) const;
    // The progressed ephemeris moment after the years: J + years × Rate × DayFactor.
    double ProgressedJulianDayAt(double elapsedYears) const noexcept;

    // True for the two solar-arc angle methods, which sample the Sun.
    bool AnglesRequireSampling() const noexcept;
    // The progressed angles after the years without the ephemeris; false for a sampling method.
    bool TryAnglesAt(double elapsedYears, ProgressedAngles& angles) const;
    // The progressed angles after the years, computed on the pool for a sampling method.
    QCoro::Task<ProgressedAngles> ResolveAnglesAtAsync(double elapsedYears, std::stop_token token = {}) const;

    // The index of the first aspect within 1e-9 degrees of the angle, or -1.
    int AspectIndex(double angle) const noexcept;
    bool HasProgressedBody(std::int32_t bodyNbr) const { return m_progressedIndex.Contains(bodyNbr); }
    bool HasNatalBody(std::int32_t bodyNbr) const { return m_pointIndex.Contains(bodyNbr); }

    const std::shared_ptr<const SwissEphemeris::IEphemeris>& Ephemeris() const noexcept { return m_ephemeris; }
    const SwissEphemeris::PlaceSnapshot& NatalPlace() const noexcept { return m_natalPlace; }
    const NatalChartFrame& Frame() const noexcept { return m_frame; }
    const SwissEphemeris::SecondaryProgressionSettings& Settings() const noexcept { return m_settings; }
    const std::vector<SwissEphemeris::Body>& ProgressedBodies() const noexcept { return m_progressed; }
    const std::vector<NatalPoint>& Points() const noexcept { return m_points; }
    const std::vector<double>& Aspects() const noexcept { return m_aspects; }
    double DaysPerYear() const noexcept { return m_daysPerYear; }
    double Rate() const noexcept { return m_rate; }
    double DayFactor() const noexcept { return m_dayFactor; }
    // The scan step in days of life.
    double ScanStep() const noexcept { return m_scanStep; }
    const std::vector<double>& AscendantBreakArmcs() const noexcept { return m_breakArmcs; }
    bool HasAngleContext() const noexcept { return m_angles.has_value(); }

private:
    using PerfectionList = std::vector<ProgressionPerfection>;
    using SharedList = std::shared_ptr<const PerfectionList>;

    // The birth-time values the progressed angles are advanced from.
    struct AngleContext {
        double NatalArmc = 0.0;
        double NatalMidheaven = 0.0;
        double Obliquity = 0.0;
        double Latitude = 0.0;
        double SolarLongitude = 0.0;
        double SolarRightAscension = 0.0;
    };

    // One published state of the table; never changed once published.
    struct TableState {
        double ScannedJulianDay = 0.0;
        double ScannedYears = 0.0;
        std::vector<double> Offsets;
        std::vector<SharedList> Lists;
    };

    // What one extension works on before it publishes.
    struct Working {
        std::vector<double> Offsets;
        std::vector<SharedList> Lists;
        // The slots whose list this extension has copied, writable until published.
        std::vector<PerfectionList*> Copied;
    };

    // A progressed body at a moment of life.
    struct ProgressedValue {
        double Longitude = 0.0;
        double Speed = 0.0;
        std::optional<SwissEphemeris::BodyPosition> Position;
    };

    SecondaryProgressionSolver(std::shared_ptr<const SwissEphemeris::IEphemeris> ephemeris,
                               SwissEphemeris::PlaceSnapshot natalPlace, NatalChartFrame frame,
                               SwissEphemeris::SecondaryProgressionSettings settings, Rates rates, Lists lists,
                               std::vector<NatalPoint> points);

    std::size_t SlotOf(std::size_t progressed, std::size_t natal, std::size_t aspect) const noexcept {
        return aspect + m_aspects.size() * (natal + m_points.size() * progressed);
    }
    std::size_t Slot(const SwissEphemeris::Body& progressed, const SwissEphemeris::Body& natal, double aspect) const;
    // The published table. The lock guards only the copy or swap of the pointer, never a scan, so a
    // reader waits at most for another pointer copy. (libstdc++ 12's std::atomic<std::shared_ptr>
    // releases its internal lock with relaxed order, which ThreadSanitizer rightly reports.)
    std::shared_ptr<const TableState> State() const {
        std::lock_guard lock(m_stateLock);
        return m_state;
    }
    void Publish(std::shared_ptr<const TableState> state) {
        std::lock_guard lock(m_stateLock);
        m_state.swap(state);
    }

    static bool IsDiurnalAngle(const SwissEphemeris::Body& body) noexcept;
    static bool IsAscendantOrDescendant(const SwissEphemeris::Body& body) noexcept;

    double ProgressedEphemerisDay(double t) const noexcept;
    double ProgressedLongitude(std::size_t i, double t) const;
    ProgressedValue ProgressedValueAt(std::size_t i, double t) const;
    double AngleLongitude(const SwissEphemeris::Body& angle, const ProgressedAngles& angles) const;
    static double AngleSpeed(const SwissEphemeris::Body& angle, const ProgressedAngles& angles);

    // The progressed Midheaven and ARMC at a moment of life.
    void ProgressedMidheavenAndArmc(double t, double& midheaven, double& armc) const;
    ProgressedAngles ComputeAngles(double t) const;
    const AngleContext& RequireAngleContext() const;

    void WriteOffsets(std::size_t i, double t, double tolerance, std::vector<double>& offsets) const;
    void ExtendCore(double years, const std::stop_token& token);
    // Refuses (ArgumentOutOfRangeException, "years") a scan to `target` years whose progressed
    // moment would leave the supported dates while the scan reads the ephemeris.
    double ScanSteps(double from, double to, Working& working, const std::stop_token& token) const;
    std::vector<double> FindAscendantBreaks(double a, double f) const;
    void ScanBracket(std::size_t i, double start, double end, Working& working) const;
    ScannedPerfection Refine(std::size_t i, std::size_t k, std::size_t j, double start, double end,
                             double offset) const;
    void Append(std::size_t slot, const ScannedPerfection& crossing, Working& working) const;

    QCoro::Task<void> RunInNatalScopeAsync(std::function<void()> work, std::stop_token token) const;

    std::shared_ptr<const SwissEphemeris::IEphemeris> m_ephemeris;
    SwissEphemeris::PlaceSnapshot m_natalPlace;
    NatalChartFrame m_frame;
    SwissEphemeris::SecondaryProgressionSettings m_settings;
    std::vector<SwissEphemeris::Body> m_progressed;
    BodyIndex m_progressedIndex;
    std::vector<NatalPoint> m_points;
    BodyIndex m_pointIndex;
    std::vector<double> m_aspects;
    double m_daysPerYear;
    double m_rate;
    double m_dayFactor;
    std::optional<AngleContext> m_angles;
    SolarArcMath::Sampler m_sunSampler;
    std::vector<double> m_breakArmcs;
    double m_scanStep;

    mutable std::mutex m_stateLock;
    std::shared_ptr<const TableState> m_state;
    AsyncSemaphore m_gate{1, 1};
};

} // namespace Lumo::EventFinders
