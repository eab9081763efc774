#pragma once
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/BodyStatistics.h"
#include "SwissEphemeris/FrameEnums.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace Lumo::SwissEphemeris {

// The bodies the system can compute in one kind of frame, in a fixed order, each with its fixed
// statistics. Immutable after construction, so it is read from any thread without locks.
//
// A body is passed by its number; a number the catalogue does not hold is "unknown" and every
// operation gives a neutral answer for it instead of failing.
class EphemerisBodies {
public:
    // A concrete catalogue's statistics rows in catalogue order with their index by body number.
    // Built once per process by each concrete catalogue.
    class StatisticsTable {
    public:
        // Fails with ArgumentException when two rows carry the same body number.
        explicit StatisticsTable(std::vector<BodyStatistics> rows);
        std::span<const BodyStatistics> Rows() const noexcept { return m_rows; }
        // The row of a number, or null when the table has none.
        const BodyStatistics* Find(std::int32_t nbr) const noexcept;

    private:
        std::vector<BodyStatistics> m_rows;
        std::unordered_map<std::int32_t, std::size_t> m_indexByNbr;
    };

    // Length of the sidereal day in days: the Earth's turn relative to the stars.
    static constexpr double SiderealDay = 0.9972695663;

    virtual ~EphemerisBodies() = default;
    EphemerisBodies(const EphemerisBodies&) = delete;
    EphemerisBodies& operator=(const EphemerisBodies&) = delete;

    // The catalogue's bodies in catalogue order.
    const std::vector<Body>& Bodies() const noexcept { return m_bodies; }
    // The statistics rows in catalogue order.
    std::span<const BodyStatistics> Statistics() const noexcept { return m_table.Rows(); }

    // The catalogue's body for the number; Body::Unknown() for an unknown number.
    Body GetBody(std::int32_t nbr) const;

    // The bodies, in catalogue order, whose type a set flag selects: planets selects Planet; other
    // bodies Barycenter, Asteroid and Centaur; diurnal angles DiurnalAngle; lunar axes LunarAxis and
    // MeanLunarAxis; Uranian points Uranian. With retrogradeOnly, bodies that never go retrograde in
    // this frame are dropped.
    std::vector<Body> FilterBodies(bool planets, bool otherBodies, bool diurnalAngles, bool lunarAxes,
                                   bool retrogradeOnly, bool uranianPoints) const;

    // The bodies that can station, in catalogue order: those that go retrograde, plus the Lunar
    // Apogee (13), whose osculating motion turns although it is not counted as retrograde.
    std::vector<Body> GetStationingBodies() const;

    // Days for one circuit of the zodiac in this frame; a year (365.256) for an unknown number.
    double ZodiacCyclePeriod(std::int32_t nbr) const noexcept;

    // Days until the body comes back to the same place relative to the horizon:
    // SiderealDay / (1 - SiderealDay / ZodiacCyclePeriod(nbr)).
    double DiurnalSynodicPeriod(std::int32_t nbr) const noexcept;

    // Upper bound of the absolute speed (degrees per day) of the body's first coordinate in the
    // plane: the larger absolute speed bound times the motion margin. 0 for an unknown number and
    // for a body whose bounds are unusable (infinite margin).
    double AzimuthalRateBound(std::int32_t nbr, ReferencePlane plane) const noexcept;

    // Whether the body's first coordinate never changes direction in the plane: a known number,
    // a margin of exactly 1 and both speed bounds on the same side of zero.
    bool NeverTurns(std::int32_t nbr, ReferencePlane plane) const noexcept;

    // Rank for ordering a pair of bodies (lower first); 0 for an unknown number.
    std::int32_t AspectRank(std::int32_t nbr) const noexcept;

    // Scan step in days for the event finders when they follow this set of bodies.
    virtual double StepSize(std::span<const Body> bodies) const = 0;

protected:
    // The table must outlive the catalogue (concrete catalogues pass their process-wide table).
    explicit EphemerisBodies(const StatisticsTable& table);

private:
    const StatisticsTable& m_table;
    // Row for row the table's bodies, so the table's index by number serves this list too: a
    // catalogue is built for every calculation and costs one allocation.
    std::vector<Body> m_bodies;
};

} // namespace Lumo::SwissEphemeris
