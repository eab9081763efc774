#pragma once
// The solve requests of the three directed chart kinds: what a technique service needs to build a
// solver. Records with value equality, except that the natal record and the lists compare by
// identity of the object.
#include "ChartEngine/ChartFrame.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/DateTimeUTC.h"
#include "SwissEphemeris/NatalRecord.h"
#include "SwissEphemeris/PrimaryDirectionSettings.h"
#include "SwissEphemeris/SecondaryProgressionSettings.h"
#include "SwissEphemeris/SolarArcDirectionSettings.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lumo::Controls::Charts {

using BodyList = std::shared_ptr<const std::vector<SwissEphemeris::Body>>;
using AngleList = std::shared_ptr<const std::vector<double>>;

// The members every solve request starts with.
struct DirectionSolveRequestBase {
    // Zodiac, origin and plane of the directed chart; the solver's ephemeris is built from them.
    ChartEngine::ChartFrame Frame;
    // The birth record (compared by identity).
    std::shared_ptr<SwissEphemeris::NatalRecord> NatalRecord;
    // The birth moment on the clock in the record's zone; used only when NatalInstant is absent.
    SwissEphemeris::WallClockDateTime NatalLocalDateTime;
    // The birth moment in UT, used as it stands when present.
    std::optional<SwissEphemeris::DateTimeUTC> NatalInstant;

protected:
    bool BaseEquals(const DirectionSolveRequestBase& other) const noexcept;
    std::string BaseText() const;
    std::size_t BaseHash() const noexcept;
};

struct PrimaryDirectionSolveRequest : DirectionSolveRequestBase {
    SwissEphemeris::PrimaryDirectionSettings Settings;
    // Every body that may act as promissor or significator; repeated numbers are dropped by the solver.
    BodyList Points;

    friend bool operator==(const PrimaryDirectionSolveRequest& a, const PrimaryDirectionSolveRequest& b) noexcept {
        return a.BaseEquals(b) && a.Settings == b.Settings && a.Points == b.Points;
    }
    std::string ToString() const;
    std::size_t Hash() const noexcept;
};

struct SolarArcSolveRequest : DirectionSolveRequestBase {
    SwissEphemeris::SolarArcDirectionSettings Settings;
    BodyList Points;

    friend bool operator==(const SolarArcSolveRequest& a, const SolarArcSolveRequest& b) noexcept {
        return a.BaseEquals(b) && a.Settings == b.Settings && a.Points == b.Points;
    }
    std::string ToString() const;
    std::size_t Hash() const noexcept;
};

struct SecondaryProgressionSolveRequest : DirectionSolveRequestBase {
    SwissEphemeris::SecondaryProgressionSettings Settings;
    // The progressed bodies (the promissors); diurnal angles allowed.
    BodyList ProgressedBodies;
    // The natal targets (the significators).
    BodyList NatalBodies;
    // The aspect angles, degrees.
    AngleList Aspects;
    // The years of life the directions list covers.
    std::int32_t MaxYears = 0;
    // The progressed moment the chart shows; the solver scans at least up to it.
    SwissEphemeris::DateTimeUTC DisplayedInstant;

    friend bool operator==(const SecondaryProgressionSolveRequest& a,
                           const SecondaryProgressionSolveRequest& b) noexcept {
        return a.BaseEquals(b) && a.Settings == b.Settings && a.ProgressedBodies == b.ProgressedBodies &&
               a.NatalBodies == b.NatalBodies && a.Aspects == b.Aspects && a.MaxYears == b.MaxYears &&
               a.DisplayedInstant == b.DisplayedInstant;
    }
    std::string ToString() const;
    std::size_t Hash() const noexcept;
};

} // namespace Lumo::Controls::Charts
