#pragma once
// What defines a transit chart: a moving moment at a place (as in a mundane chart), drawn against a
// natal chart. The natal moment has no explicit UT member: it is always resolved from the natal
// clock time in the record's zone with the record's ambiguity choice.
//
// The location and the natal record are shared objects compared by identity.
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/FrameEnums.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/NatalRecord.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Lumo::ChartContracts {

class TransitChartParams {
public:
    TransitChartParams(SwissEphemeris::WallClockDateTime localDateTime, std::shared_ptr<SwissEphemeris::Location> location,
                       SwissEphemeris::ZodiacSystem zodiacSystem, SwissEphemeris::CoordinateOrigin coordinateOrigin,
                       SwissEphemeris::ReferencePlane referencePlane,
                       std::shared_ptr<SwissEphemeris::NatalRecord> natalRecord,
                       SwissEphemeris::WallClockDateTime natalDateTime,
                       std::optional<SwissEphemeris::DateTimeUTC> dateTimeUtc = std::nullopt)
        : m_localDateTime(localDateTime), m_dateTimeUtc(std::move(dateTimeUtc)), m_location(std::move(location)),
          m_zodiacSystem(zodiacSystem), m_coordinateOrigin(coordinateOrigin), m_referencePlane(referencePlane),
          m_natalRecord(std::move(natalRecord)), m_natalDateTime(natalDateTime) {}

    const SwissEphemeris::WallClockDateTime& LocalDateTime() const noexcept { return m_localDateTime; }
    const std::optional<SwissEphemeris::DateTimeUTC>& DateTimeUtc() const noexcept { return m_dateTimeUtc; }
    const std::shared_ptr<SwissEphemeris::Location>& Location() const noexcept { return m_location; }
    SwissEphemeris::ZodiacSystem ZodiacSystem() const noexcept { return m_zodiacSystem; }
    SwissEphemeris::CoordinateOrigin CoordinateOrigin() const noexcept { return m_coordinateOrigin; }
    SwissEphemeris::ReferencePlane ReferencePlane() const noexcept { return m_referencePlane; }
    const std::shared_ptr<SwissEphemeris::NatalRecord>& NatalRecord() const noexcept { return m_natalRecord; }
    const SwissEphemeris::WallClockDateTime& NatalDateTime() const noexcept { return m_natalDateTime; }

    // "TransitChartParams { LocalDateTime = ..., DateTimeUtc = ..., Location = ..., ZodiacSystem = ...,
    // CoordinateOrigin = ..., ReferencePlane = ..., NatalRecord = ..., NatalDateTime = ... }"
    std::string ToString() const;

    friend bool operator==(const TransitChartParams& a, const TransitChartParams& b) noexcept;
    std::size_t Hash() const noexcept;

private:
    SwissEphemeris::WallClockDateTime m_localDateTime;
    std::optional<SwissEphemeris::DateTimeUTC> m_dateTimeUtc;
    std::shared_ptr<SwissEphemeris::Location> m_location;
    SwissEphemeris::ZodiacSystem m_zodiacSystem;
    SwissEphemeris::CoordinateOrigin m_coordinateOrigin;
    SwissEphemeris::ReferencePlane m_referencePlane;
    std::shared_ptr<SwissEphemeris::NatalRecord> m_natalRecord;
    SwissEphemeris::WallClockDateTime m_natalDateTime;
};

} // namespace Lumo::ChartContracts

template <> struct std::hash<Lumo::ChartContracts::TransitChartParams> {
    std::size_t operator()(const Lumo::ChartContracts::TransitChartParams& value) const noexcept { return value.Hash(); }
};
