#pragma once
// What defines a mundane chart: a clock time at a place, and the frame.
//
// The location is a shared object compared by identity: two parameter records built from two equal
// but distinct locations are unequal.
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/FrameEnums.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Lumo::ChartContracts {

class MundaneChartParams {
public:
    // dateTimeUtc: the same moment given explicitly in UT; when absent it is resolved from the clock
    // time and the location's zone with the default ambiguity choice.
    MundaneChartParams(SwissEphemeris::WallClockDateTime localDateTime, std::shared_ptr<SwissEphemeris::Location> location,
                       SwissEphemeris::ZodiacSystem zodiacSystem, SwissEphemeris::CoordinateOrigin coordinateOrigin,
                       SwissEphemeris::ReferencePlane referencePlane,
                       std::optional<SwissEphemeris::DateTimeUTC> dateTimeUtc = std::nullopt)
        : m_localDateTime(localDateTime), m_dateTimeUtc(std::move(dateTimeUtc)), m_location(std::move(location)),
          m_zodiacSystem(zodiacSystem), m_coordinateOrigin(coordinateOrigin), m_referencePlane(referencePlane) {}

    const SwissEphemeris::WallClockDateTime& LocalDateTime() const noexcept { return m_localDateTime; }
    const std::optional<SwissEphemeris::DateTimeUTC>& DateTimeUtc() const noexcept { return m_dateTimeUtc; }
    const std::shared_ptr<SwissEphemeris::Location>& Location() const noexcept { return m_location; }
    SwissEphemeris::ZodiacSystem ZodiacSystem() const noexcept { return m_zodiacSystem; }
    SwissEphemeris::CoordinateOrigin CoordinateOrigin() const noexcept { return m_coordinateOrigin; }
    SwissEphemeris::ReferencePlane ReferencePlane() const noexcept { return m_referencePlane; }

    // "MundaneChartParams { LocalDateTime = ..., DateTimeUtc = ..., Location = <location name>, ZodiacSystem = ...,
    // CoordinateOrigin = ..., ReferencePlane = ... }"
    std::string ToString() const;

    friend bool operator==(const MundaneChartParams& a, const MundaneChartParams& b) noexcept;
    std::size_t Hash() const noexcept;

private:
    SwissEphemeris::WallClockDateTime m_localDateTime;
    std::optional<SwissEphemeris::DateTimeUTC> m_dateTimeUtc;
    std::shared_ptr<SwissEphemeris::Location> m_location;
    SwissEphemeris::ZodiacSystem m_zodiacSystem;
    SwissEphemeris::CoordinateOrigin m_coordinateOrigin;
    SwissEphemeris::ReferencePlane m_referencePlane;
};

} // namespace Lumo::ChartContracts

template <> struct std::hash<Lumo::ChartContracts::MundaneChartParams> {
    std::size_t operator()(const Lumo::ChartContracts::MundaneChartParams& value) const noexcept { return value.Hash(); }
};
