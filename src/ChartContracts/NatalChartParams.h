#pragma once
// What defines a natal chart: the birth record, the birth time on the clock and the frame. Also the
// natal half of the three directed chart kinds.
//
// The natal record is a shared object compared by identity: two parameter records built from two
// equal but distinct records are unequal.
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/FrameEnums.h"
#include "SwissEphemeris/NatalRecord.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Lumo::ChartContracts {

class NatalChartParams {
public:
    // dateTimeUtc: the same moment given explicitly in UT; when absent it is resolved from the clock
    // time, the record's zone and its ambiguity choice.
    NatalChartParams(std::shared_ptr<SwissEphemeris::NatalRecord> natalRecord,
                     SwissEphemeris::WallClockDateTime natalDateTime, SwissEphemeris::ZodiacSystem zodiacSystem,
                     SwissEphemeris::CoordinateOrigin coordinateOrigin, SwissEphemeris::ReferencePlane referencePlane,
                     std::optional<SwissEphemeris::DateTimeUTC> dateTimeUtc = std::nullopt)
        : m_natalRecord(std::move(natalRecord)), m_natalDateTime(natalDateTime), m_dateTimeUtc(std::move(dateTimeUtc)),
          m_zodiacSystem(zodiacSystem), m_coordinateOrigin(coordinateOrigin), m_referencePlane(referencePlane) {}

    const std::shared_ptr<SwissEphemeris::NatalRecord>& NatalRecord() const noexcept { return m_natalRecord; }
    const SwissEphemeris::WallClockDateTime& NatalDateTime() const noexcept { return m_natalDateTime; }
    const std::optional<SwissEphemeris::DateTimeUTC>& DateTimeUtc() const noexcept { return m_dateTimeUtc; }
    SwissEphemeris::ZodiacSystem ZodiacSystem() const noexcept { return m_zodiacSystem; }
    SwissEphemeris::CoordinateOrigin CoordinateOrigin() const noexcept { return m_coordinateOrigin; }
    SwissEphemeris::ReferencePlane ReferencePlane() const noexcept { return m_referencePlane; }

    // "NatalChartParams { NatalRecord = <record name>, NatalDateTime = ..., DateTimeUtc = ..., ZodiacSystem = ...,
    // CoordinateOrigin = ..., ReferencePlane = ... }"; an absent DateTimeUtc is empty text.
    std::string ToString() const;

    friend bool operator==(const NatalChartParams& a, const NatalChartParams& b) noexcept;
    std::size_t Hash() const noexcept;

private:
    std::shared_ptr<SwissEphemeris::NatalRecord> m_natalRecord;
    SwissEphemeris::WallClockDateTime m_natalDateTime;
    std::optional<SwissEphemeris::DateTimeUTC> m_dateTimeUtc;
    SwissEphemeris::ZodiacSystem m_zodiacSystem;
    SwissEphemeris::CoordinateOrigin m_coordinateOrigin;
    SwissEphemeris::ReferencePlane m_referencePlane;
};

} // namespace Lumo::ChartContracts

template <> struct std::hash<Lumo::ChartContracts::NatalChartParams> {
    std::size_t operator()(const Lumo::ChartContracts::NatalChartParams& value) const noexcept { return value.Hash(); }
};
