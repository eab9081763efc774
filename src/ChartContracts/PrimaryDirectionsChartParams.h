#pragma once
// What defines a primary-directions chart: the natal chart that is directed and the technique
// settings. The natal members are read through from Natal.
#include "ChartContracts/NatalChartParams.h"
#include "SwissEphemeris/PrimaryDirectionSettings.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Lumo::ChartContracts {

class PrimaryDirectionsChartParams {
public:
    PrimaryDirectionsChartParams(NatalChartParams natal, SwissEphemeris::PrimaryDirectionSettings settings)
        : m_natal(std::move(natal)), m_settings(std::move(settings)) {}
    // The flattened form: builds Natal from the record, the clock time, the frame and dateTimeUtc.
    PrimaryDirectionsChartParams(std::shared_ptr<SwissEphemeris::NatalRecord> natalRecord,
                                 SwissEphemeris::WallClockDateTime natalDateTime,
                                 SwissEphemeris::ZodiacSystem zodiacSystem,
                                 SwissEphemeris::CoordinateOrigin coordinateOrigin,
                                 SwissEphemeris::ReferencePlane referencePlane,
                                 SwissEphemeris::PrimaryDirectionSettings settings,
                                 std::optional<SwissEphemeris::DateTimeUTC> dateTimeUtc = std::nullopt)
        : m_natal(std::move(natalRecord), natalDateTime, zodiacSystem, coordinateOrigin, referencePlane,
                  std::move(dateTimeUtc)),
          m_settings(std::move(settings)) {}

    const NatalChartParams& Natal() const noexcept { return m_natal; }
    const std::shared_ptr<SwissEphemeris::NatalRecord>& NatalRecord() const noexcept { return m_natal.NatalRecord(); }
    const SwissEphemeris::WallClockDateTime& NatalDateTime() const noexcept { return m_natal.NatalDateTime(); }
    const std::optional<SwissEphemeris::DateTimeUTC>& DateTimeUtc() const noexcept { return m_natal.DateTimeUtc(); }
    SwissEphemeris::ZodiacSystem ZodiacSystem() const noexcept { return m_natal.ZodiacSystem(); }
    SwissEphemeris::CoordinateOrigin CoordinateOrigin() const noexcept { return m_natal.CoordinateOrigin(); }
    SwissEphemeris::ReferencePlane ReferencePlane() const noexcept { return m_natal.ReferencePlane(); }
    const SwissEphemeris::PrimaryDirectionSettings& Settings() const noexcept { return m_settings; }

    // "PrimaryDirectionsChartParams { Natal = NatalChartParams { ... }, NatalRecord = ..., NatalDateTime = ...,
    // DateTimeUtc = ..., ZodiacSystem = ..., CoordinateOrigin = ..., ReferencePlane = ..., Settings = ... }"
    std::string ToString() const;

    // Natal and Settings only; the read-through members always agree with Natal.
    friend bool operator==(const PrimaryDirectionsChartParams& a, const PrimaryDirectionsChartParams& b) noexcept {
        return a.m_natal == b.m_natal && a.m_settings == b.m_settings;
    }
    std::size_t Hash() const noexcept;

private:
    NatalChartParams m_natal;
    SwissEphemeris::PrimaryDirectionSettings m_settings;
};

} // namespace Lumo::ChartContracts

template <> struct std::hash<Lumo::ChartContracts::PrimaryDirectionsChartParams> {
    std::size_t operator()(const Lumo::ChartContracts::PrimaryDirectionsChartParams& value) const noexcept {
        return value.Hash();
    }
};
