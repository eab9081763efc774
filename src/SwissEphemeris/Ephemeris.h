#pragma once
// The per-thread discipline kept around the Swiss Ephemeris. The library keeps its state (data
// path, open files, topocentric observer) per thread, so every thread that calculates must set
// the data path first; without it the library silently answers from its built-in Moshier
// ephemeris instead of the data files.
#include "SwissEphemeris/EphemerisBodies.h"
#include "SwissEphemeris/EphemerisMemos.h"
#include "SwissEphemeris/IEphemeris.h"
#include "SwissEphemerisLibrary/Compute.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Lumo::SwissEphemeris {

class EphemerisFactory;

// The static part keeps the per-thread library discipline; an instance is one configured view of the
// library for a frame (built by EphemerisFactory::Build), computing on the calling thread.
//
// An instance has no lock: its two memos are replaced whole through atomic pointers, so two
// threads sharing one ephemeris can at worst compute the same memo twice.
class Ephemeris final : public IEphemeris {
public:
    // The longest data folder the library takes as given (in bytes): its path buffer holds 255
    // bytes, and it keeps 13 of them for "/" and a file name. A longer path is silently replaced
    // by the library's compiled-in search path.
    static constexpr std::size_t MaxDataPathLength = 256 - 1 - 13;

    // Stores the data folder for all threads (UTF-8 bytes, handed to the library unchanged), sets
    // it on the calling thread and marks the calling thread initialised. Called at start-up on the
    // UI thread, so that thread may calculate too.
    static void Initialize(const std::string& dataPath);
    // With a stored data folder: sets it on the calling thread and marks the thread initialised.
    // Without one: does nothing.
    static void InitializeThread();
    // Drops the calling thread's library state (open files, topocentric observer, caches) and then
    // does what InitializeThread does.
    static void ResetThread();
    // Closes the calling thread's library state and marks the thread uninitialised.
    static void CloseThread();

    // Returns when the calling thread has its data path; otherwise throws
    // EphemerisNotInitializedException. Every calculation that reaches the library through a body,
    // house or ayanamsa call checks this first.
    static void EnsureThreadInitialized();
    static bool IsThreadInitialized();

    // The stored data folder, absent until Initialize.
    static std::optional<std::string> DataPath();

    // The calling thread's error buffer for body, house, obliquity and ayanamsa calls.
    static SwissEphemerisLibrary::ErrorBuffer& ErrDesc();

    // Builds the exception for a failed body calculation at `julianDayUt` (Julian day, UT): takes
    // and clears the thread's error text, converts the moment to Terrestrial Time with the
    // library's delta T (using `bodyFlags`, the ephemeris' body flags) and gives an
    // EphemerisRangeException when the body's ephemeris does not cover that moment, else a general
    // exception with the library's text.
    static std::exception_ptr DescribeCalculationFailure(std::int32_t body, double julianDayUt,
                                                         std::int32_t bodyFlags);

    // Whether the library can be handed this folder exactly as it is. It cannot take a path that
    // is empty, longer than MaxDataPathLength, or that holds a NUL, ':' or ';' (the library reads
    // ':' and ';' as separators of a folder list). Such a folder counts as holding no data files.
    static bool CanPassDataPath(std::string_view path);

    // Whether a successful swe_calc_ut answered from the built-in Moshier ephemeris rather than
    // the data files (`returnedFlags` is its non-negative result). The library falls back silently
    // when a data file is missing; its returned flags are the only sign.
    static bool CameFromMoshier(std::int32_t returnedFlags);

    // The number by which the refusal message names the calling thread (the kernel's thread id).
    static long CurrentThreadId();

    // ---- The configured view of one frame ----

    // Body numbers the ephemeris computes itself.
    static constexpr std::int32_t TenetNbr = 55;
    static constexpr std::int32_t AscendantNbr = 1000;
    static constexpr std::int32_t MidheavenNbr = 1001;
    static constexpr std::int32_t DescendantNbr = 1002;
    static constexpr std::int32_t ImumCoeliNbr = 1003;
    static constexpr std::int32_t VertexNbr = 1004;

    // The eight planets of Tenet with their normalised masses, in summation order.
    struct TenetWeight {
        std::int32_t Body;
        double Weight;
    };
    static const std::array<TenetWeight, 8>& TenetWeights();

    Ephemeris(const Ephemeris&) = delete;
    Ephemeris& operator=(const Ephemeris&) = delete;

    const EphemerisBodies& Bodies() const override { return *m_bodies; }
    ::Lumo::SwissEphemeris::ZodiacSystem ZodiacSystem() const override { return m_zodiacSystem; }
    ::Lumo::SwissEphemeris::CoordinateOrigin CoordinateOrigin() const override { return m_coordinateOrigin; }
    ::Lumo::SwissEphemeris::ReferencePlane ReferencePlane() const override { return m_referencePlane; }

    bool IsSiderealRightAscensionFrame() const override;
    std::int32_t FrameFlags() const override { return m_frameFlags; }
    // Frame flags + SEFLG_SPEED, without SEFLG_SIDEREAL in the sidereal right-ascension frame.
    std::int32_t BodyCalculationFlag() const override;
    // BodyCalculationFlag, and without SEFLG_TOPOCTR for the nodes and apogees (10 to 13).
    std::int32_t BodyCalculationFlagFor(std::int32_t body) const override;
    // Frame flags, without SEFLG_SIDEREAL in the sidereal right-ascension frame.
    std::int32_t HouseCalculationFlag() const override;

    // Fails with "An error occurred while setting the topocentric location." when the place has a
    // non-finite number or a latitude outside [-90, 90] (the library would compute nonsense from
    // it without a word). Height is in feet.
    void SetTopocentricLocation(const PlaceSnapshot& place) const override;
    // Any failure reading the place is reported the same way, without its cause.
    void SetTopocentricLocation(const ILocation& place) const override;

    BodyPosition GetBodyPos(std::int32_t body, double julianDayUt, const PlaceSnapshot& place) const override;
    double GetBodyMetric(std::int32_t body, BodyMetric metric, double julianDayUt,
                         const PlaceSnapshot& place) const override;
    using IEphemeris::GetHouses;
    HousePositions GetHouses(double julianDayUt, const PlaceSnapshot& place, std::int32_t houseSystemLetter,
                             bool& fallbackUsed, bool fallbackAllowed) const override;

    // Does not check the thread: its callers do.
    double GetTrueObliquity(double julianDayUt) const override;
    double GetMemoizedTrueObliquity(double julianDayUt) const override;
    double GetAyanamsa(double julianDayUt) const override;
    double GetSiderealRightAscensionAnchor(double julianDayUt) const override;

    // The anchor memo for the Julian day, computed when the memo holds another day.
    SiderealRaAnchorMemo EnsureSiderealRightAscensionAnchor(double julianDayUt) const;
    // How many times the calling thread has computed the Sun for the solar-disk test (its Sun cache
    // answers the other times). A diagnostic of the cache; it never changes a result.
    static std::uint64_t SolarDiskSunLookUps();

    // The memos as they stand (absent until first computed).
    std::optional<SiderealRaAnchorMemo> SiderealAnchorMemo() const;
    std::optional<TrueObliquityMemo> ObliquityMemo() const;

private:
    friend class EphemerisFactory;
    Ephemeris(std::unique_ptr<EphemerisBodies> bodies, ::Lumo::SwissEphemeris::ZodiacSystem zodiac,
              ::Lumo::SwissEphemeris::CoordinateOrigin origin, ::Lumo::SwissEphemeris::ReferencePlane plane);

    using Values = std::array<double, 6>;

    // The library's six values of a body (no disk or station handling, anchor applied).
    Values LibraryBody(std::int32_t body, double julianDayUt) const;
    Values RawBody(std::int32_t body, double julianDayUt, const PlaceSnapshot& place) const;
    BodyPosition LibraryBodyPosition(std::int32_t body, double julianDayUt) const;
    BodyPosition CardinalPoint(std::int32_t body, double julianDayUt, const PlaceSnapshot& place) const;
    BodyPosition Tenet(double julianDayUt) const;
    BodyPosition ApplyStationRule(BodyPosition position, double julianDayUt, const PlaceSnapshot& place) const;
    void ApplyAnchor(double& longitude, double& longitudeSpeed, double julianDayUt) const;
    double AnchorAt(double julianDayUt) const;

    std::unique_ptr<EphemerisBodies> m_bodies;
    mutable std::atomic<std::shared_ptr<const SiderealRaAnchorMemo>> m_siderealAnchorMemo;
    mutable std::atomic<std::shared_ptr<const TrueObliquityMemo>> m_obliquityMemo;
    ::Lumo::SwissEphemeris::ZodiacSystem m_zodiacSystem;
    ::Lumo::SwissEphemeris::CoordinateOrigin m_coordinateOrigin;
    ::Lumo::SwissEphemeris::ReferencePlane m_referencePlane;
    std::int32_t m_frameFlags;
};


} // namespace Lumo::SwissEphemeris
