#pragma once
// What defines a solar-arc-directions chart: the natal chart, the technique settings and the target moment
// of the directed chart. The natal members are read through from Natal.
#include "ChartContracts/NatalChartParams.h"
#include "SwissEphemeris/SolarArcDirectionSettings.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Lumo::ChartContracts {

class SolarArcDirectionsChartParams {
public:
    // directedDateTime: the target moment as a wall-clock time; directedDateTimeUtc: the same moment given
    // explicitly in UT.
    SolarArcDirectionsChartParams(NatalChartParams natal, SwissEphemeris::SolarArcDirectionSettings settings,
        SwissEphemeris::WallClockDateTime directedDateTime,
        std::optional<SwissEphemeris::DateTimeUTC> directedDateTimeUtc)
        : m_natal(std::move(natal)), m_directedDateTime(directedDateTime),
          m_directedDateTimeUtc(std::move(directedDateTimeUtc)), m_settings(std::move(settings)) {}
    // The flattened form: builds Natal from the record, the clock time, the frame and dateTimeUtc.
    SolarArcDirectionsChartParams(std::shared_ptr<SwissEphemeris::NatalRecord> natalRecord,
        SwissEphemeris::WallClockDateTime natalDateTime, SwissEphemeris::ZodiacSystem zodiacSystem,
        SwissEphemeris::CoordinateOrigin coordinateOrigin, SwissEphemeris::ReferencePlane referencePlane,
        SwissEphemeris::SolarArcDirectionSettings settings, SwissEphemeris::WallClockDateTime directedDateTime,
        std::optional<SwissEphemeris::DateTimeUTC> dateTimeUtc = std::nullopt,
        std::optional<SwissEphemeris::DateTimeUTC> directedDateTimeUtc = std::nullopt)
        : m_natal(std::move(natalRecord), natalDateTime, zodiacSystem, coordinateOrigin, referencePlane,
                  std::move(dateTimeUtc)),
          m_directedDateTime(directedDateTime), m_directedDateTimeUtc(std::move(directedDateTimeUtc)),
          m_settings(std::move(settings)) {}

    const NatalChartParams& Natal() const noexcept { return m_natal; }
    const std::shared_ptr<SwissEphemeris::NatalRecord>& NatalRecord() const noexcept { return m_natal.NatalRecord(); }
    const SwissEphemeris::WallClockDateTime& NatalDateTime() const noexcept { return m_natal.NatalDateTime(); }
    const std::optional<SwissEphemeris::DateTimeUTC>& DateTimeUtc() const noexcept { return m_natal.DateTimeUtc(); }
    const SwissEphemeris::WallClockDateTime& DirectedDateTime() const noexcept { return m_directedDateTime; }
    const std::optional<SwissEphemeris::DateTimeUTC>& DirectedDateTimeUtc() const noexcept { return m_directedDateTimeUtc; }
    SwissEphemeris::ZodiacSystem ZodiacSystem() const noexcept { return m_natal.ZodiacSystem(); }
    SwissEphemeris::CoordinateOrigin CoordinateOrigin() const noexcept { return m_natal.CoordinateOrigin(); }
    SwissEphemeris::ReferencePlane ReferencePlane() const noexcept { return m_natal.ReferencePlane(); }
    const SwissEphemeris::SolarArcDirectionSettings& Settings() const noexcept { return m_settings; }

    // "SolarArcDirectionsChartParams { Natal = NatalChartParams { ... }, NatalRecord = ..., NatalDateTime = ..., DateTimeUtc = ...,
    // DirectedDateTime = ..., DirectedDateTimeUtc = ..., ZodiacSystem = ..., CoordinateOrigin = ..., ReferencePlane = ...,
    // Settings = ... }"
    std::string ToString() const;

    // Natal, Settings and the target moment (clock time and optional UT); the read-through members
    // always agree with Natal.
    friend bool operator==(const SolarArcDirectionsChartParams& a, const SolarArcDirectionsChartParams& b) noexcept;
    std::size_t Hash() const noexcept;

private:
    NatalChartParams m_natal;
    SwissEphemeris::WallClockDateTime m_directedDateTime;
    std::optional<SwissEphemeris::DateTimeUTC> m_directedDateTimeUtc;
    SwissEphemeris::SolarArcDirectionSettings m_settings;
};

} // namespace Lumo::ChartContracts

template <> struct std::hash<Lumo::ChartContracts::SolarArcDirectionsChartParams> {
    std::size_t operator()(const Lumo::ChartContracts::SolarArcDirectionsChartParams& value) const noexcept {
        return value.Hash();
    }
};
