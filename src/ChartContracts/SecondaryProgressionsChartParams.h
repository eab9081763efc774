#pragma once
// What defines a secondary-progressions chart: the natal chart, the technique settings and the target moment
// of the progressed chart. The natal members are read through from Natal.
#include "ChartContracts/NatalChartParams.h"
#include "SwissEphemeris/SecondaryProgressionSettings.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Lumo::ChartContracts {

class SecondaryProgressionsChartParams {
public:
    // progressedDateTime: the target moment as a wall-clock time; progressedDateTimeUtc: the same moment given
    // explicitly in UT.
    SecondaryProgressionsChartParams(NatalChartParams natal, SwissEphemeris::SecondaryProgressionSettings settings,
        SwissEphemeris::WallClockDateTime progressedDateTime,
        std::optional<SwissEphemeris::DateTimeUTC> progressedDateTimeUtc)
        : m_natal(std::move(natal)), m_progressedDateTime(progressedDateTime),
          m_progressedDateTimeUtc(std::move(progressedDateTimeUtc)), m_settings(std::move(settings)) {}
    // The flattened form: builds Natal from the record, the clock time, the frame and dateTimeUtc.
    SecondaryProgressionsChartParams(std::shared_ptr<SwissEphemeris::NatalRecord> natalRecord,
        SwissEphemeris::WallClockDateTime natalDateTime, SwissEphemeris::ZodiacSystem zodiacSystem,
        SwissEphemeris::CoordinateOrigin coordinateOrigin, SwissEphemeris::ReferencePlane referencePlane,
        SwissEphemeris::SecondaryProgressionSettings settings, SwissEphemeris::WallClockDateTime progressedDateTime,
        std::optional<SwissEphemeris::DateTimeUTC> dateTimeUtc = std::nullopt,
        std::optional<SwissEphemeris::DateTimeUTC> progressedDateTimeUtc = std::nullopt)
        : m_natal(std::move(natalRecord), natalDateTime, zodiacSystem, coordinateOrigin, referencePlane,
                  std::move(dateTimeUtc)),
          m_progressedDateTime(progressedDateTime), m_progressedDateTimeUtc(std::move(progressedDateTimeUtc)),
          m_settings(std::move(settings)) {}

    const NatalChartParams& Natal() const noexcept { return m_natal; }
    const std::shared_ptr<SwissEphemeris::NatalRecord>& NatalRecord() const noexcept { return m_natal.NatalRecord(); }
    const SwissEphemeris::WallClockDateTime& NatalDateTime() const noexcept { return m_natal.NatalDateTime(); }
    const std::optional<SwissEphemeris::DateTimeUTC>& DateTimeUtc() const noexcept { return m_natal.DateTimeUtc(); }
    const SwissEphemeris::WallClockDateTime& ProgressedDateTime() const noexcept { return m_progressedDateTime; }
    const std::optional<SwissEphemeris::DateTimeUTC>& ProgressedDateTimeUtc() const noexcept { return m_progressedDateTimeUtc; }
    SwissEphemeris::ZodiacSystem ZodiacSystem() const noexcept { return m_natal.ZodiacSystem(); }
    SwissEphemeris::CoordinateOrigin CoordinateOrigin() const noexcept { return m_natal.CoordinateOrigin(); }
    SwissEphemeris::ReferencePlane ReferencePlane() const noexcept { return m_natal.ReferencePlane(); }
    const SwissEphemeris::SecondaryProgressionSettings& Settings() const noexcept { return m_settings; }

    // "SecondaryProgressionsChartParams { Natal = NatalChartParams { ... }, NatalRecord = ..., NatalDateTime = ..., DateTimeUtc = ...,
    // ProgressedDateTime = ..., ProgressedDateTimeUtc = ..., ZodiacSystem = ..., CoordinateOrigin = ..., ReferencePlane = ...,
    // Settings = ... }"
    std::string ToString() const;

    // Natal, Settings and the target moment (clock time and optional UT); the read-through members
    // always agree with Natal.
    friend bool operator==(const SecondaryProgressionsChartParams& a, const SecondaryProgressionsChartParams& b) noexcept;
    std::size_t Hash() const noexcept;

private:
    NatalChartParams m_natal;
    SwissEphemeris::WallClockDateTime m_progressedDateTime;
    std::optional<SwissEphemeris::DateTimeUTC> m_progressedDateTimeUtc;
    SwissEphemeris::SecondaryProgressionSettings m_settings;
};

} // namespace Lumo::ChartContracts

template <> struct std::hash<Lumo::ChartContracts::SecondaryProgressionsChartParams> {
    std::size_t operator()(const Lumo::ChartContracts::SecondaryProgressionsChartParams& value) const noexcept {
        return value.Hash();
    }
};
