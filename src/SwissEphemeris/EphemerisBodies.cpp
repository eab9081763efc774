/*
 * Answers questions about a catalogue's bodies from fixed statistics rows found by body number.
 * The table indexes its rows once and refuses duplicates; the catalogue then makes one Body per
 * row in the same order, so a single position serves both lists. The by-number queries go through
 * Find and turn a missing row into a neutral answer, while the list queries walk the bodies and so
 * keep catalogue order.
 */
#include "SwissEphemeris/EphemerisBodies.h"

#include "Common/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Lumo::SwissEphemeris {

namespace {

constexpr double UnknownZodiacCyclePeriod = 365.256;
constexpr std::int32_t LunarApogeeNbr = 13;

// Adds each row's number to the index; a repeated number means a broken table.
std::unordered_map<std::int32_t, std::size_t> IndexByNumber(std::span<const BodyStatistics> rows) {
    std::unordered_map<std::int32_t, std::size_t> index;
    index.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // emplace leaves an existing entry alone and reports false, so the second row with the
        // same number is caught here instead of silently hiding behind the first.
        if (!index.emplace(rows[i].Nbr, i).second) {
            throw ArgumentException("The body catalogue lists body number " + std::to_string(rows[i].Nbr) +
                                        " more than once; body numbers must be unique within a catalogue.",
                                    "rows");
        }
    }
    return index;
}

} // namespace

// The index is built from m_rows, not from the moved-from parameter; this works because m_rows is
// declared, and so initialised, before m_indexByNbr.
EphemerisBodies::StatisticsTable::StatisticsTable(std::vector<BodyStatistics> rows)
    : m_rows(std::move(rows)), m_indexByNbr(IndexByNumber(m_rows)) {}

const BodyStatistics* EphemerisBodies::StatisticsTable::Find(std::int32_t nbr) const noexcept {
    auto it = m_indexByNbr.find(nbr);
    return it == m_indexByNbr.end() ? nullptr : &m_rows[it->second];
}

EphemerisBodies::EphemerisBodies(const StatisticsTable& table) : m_table(table) {
    const auto rows = table.Rows();
    m_bodies.reserve(rows.size());
    for (const BodyStatistics& row : rows) {
        m_bodies.push_back(Body{row.Nbr, row.Name, row.ShortName, row.Type, row.GoesRetrograde});
    }
}

Body EphemerisBodies::GetBody(std::int32_t nbr) const {
    const BodyStatistics* row = m_table.Find(nbr);
    // The row's offset from the start of the table is also its place in m_bodies: the third row
    // gives 2, hence m_bodies[2]. Reordering or filtering m_bodies would break this.
    return row ? m_bodies[static_cast<std::size_t>(row - m_table.Rows().data())] : Body::Unknown();
}

std::vector<Body> EphemerisBodies::FilterBodies(bool planets, bool otherBodies, bool diurnalAngles, bool lunarAxes,
                                                bool retrogradeOnly, bool uranianPoints) const {
    auto selected = [&](BodyType type) {
        switch (type) {
        case BodyType::Planet:
            return planets;
        case BodyType::Barycenter:
        case BodyType::Asteroid:
        case BodyType::Centaur:
            return otherBodies;
        case BodyType::DiurnalAngle:
            return diurnalAngles;
        case BodyType::LunarAxis:
        case BodyType::MeanLunarAxis:
            return lunarAxes;
        case BodyType::Uranian:
            return uranianPoints;
        case BodyType::Undefined:
            return false;
        }
        // Reached only by a value outside the enumeration, which no flag can select.
        return false;
    };
    std::vector<Body> result;
    for (const Body& body : m_bodies) {
        if (!selected(body.BodyType)) continue;
        if (retrogradeOnly && !body.GoesRetrograde) continue;
        result.push_back(body);
    }
    return result;
}

std::vector<Body> EphemerisBodies::GetStationingBodies() const {
    std::vector<Body> result;
    std::copy_if(m_bodies.begin(), m_bodies.end(), std::back_inserter(result),
                 [](const Body& body) { return body.GoesRetrograde || body.Nbr == LunarApogeeNbr; });
    return result;
}

double EphemerisBodies::ZodiacCyclePeriod(std::int32_t nbr) const noexcept {
    const BodyStatistics* row = m_table.Find(nbr);
    return row ? row->ZodiacCyclePeriod : UnknownZodiacCyclePeriod;
}

double EphemerisBodies::DiurnalSynodicPeriod(std::int32_t nbr) const noexcept {
    // With a period of 365.256 days this gives about 1.0000 day; with 27.3 days about 1.035,
    // because a faster body has to be caught up with for longer.
    return SiderealDay / (1.0 - SiderealDay / ZodiacCyclePeriod(nbr));
}

double EphemerisBodies::AzimuthalRateBound(std::int32_t nbr, ReferencePlane plane) const noexcept {
    const BodyStatistics* row = m_table.Find(nbr);
    // Here 0 means that no usable bound exists, not that the body stands still.
    if (row == nullptr || std::isinf(row->MotionMargin)) return 0.0;
    const double bound = std::max(std::abs(row->MinSpeed.For(plane)), std::abs(row->MaxSpeed.For(plane)));
    return bound * row->MotionMargin;
}

bool EphemerisBodies::NeverTurns(std::int32_t nbr, ReferencePlane plane) const noexcept {
    const BodyStatistics* row = m_table.Find(nbr);
    // The product is positive only when both bounds have the same sign, so a bound of exactly zero
    // counts as a possible turn.
    return row != nullptr && row->MotionMargin == 1.0 && row->MinSpeed.For(plane) * row->MaxSpeed.For(plane) > 0.0;
}

std::int32_t EphemerisBodies::AspectRank(std::int32_t nbr) const noexcept {
    const BodyStatistics* row = m_table.Find(nbr);
    return row ? row->AspectRank : 0;
}

} // namespace Lumo::SwissEphemeris
