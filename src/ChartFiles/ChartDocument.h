#pragma once
// The content of one chart file: the schema version, the name of the chart kind and exactly one of
// six payloads, each holding what a chart window of that kind needs to reopen as it was saved.
//
// The records are immutable once built. A payload's lists compare element by element, as the window
// states they come from do; an absent list or value equals only an absent one.
#include "ChartContracts/MundaneChartParams.h"
#include "ChartContracts/NatalChartParams.h"
#include "ChartContracts/PrimaryDirectionsChartParams.h"
#include "ChartContracts/SecondaryProgressionsChartParams.h"
#include "ChartContracts/SolarArcDirectionsChartParams.h"
#include "ChartContracts/TransitChartParams.h"
#include "Controls.Charts/WindowStates/ChartDisplayState.h"
#include "Controls.Charts/WindowStates/ChartStateLists.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Orrivel::ChartFiles {

using ChartBodyList = ::Lumo::Controls::Charts::ChartBodyList;
using ChartAngleList = ::Lumo::Controls::Charts::ChartAngleList;
using ChartDirectionList = ::Lumo::Controls::Charts::ChartDirectionList;
using ChartDisplayState = ::Lumo::Controls::Charts::ChartDisplayState;

struct SavedMundaneChart {
    ::Lumo::ChartContracts::MundaneChartParams Params;
    ChartBodyList Bodies;
    ChartAngleList AspectAngles;
    std::optional<ChartDisplayState> Display;

    // "SavedMundaneChart { Params = MundaneChartParams { ... }, Bodies = List<Body>, AspectAngles = List<Double>,
    // Display = ChartDisplayState { ... } }" (an absent member is empty text)
    std::string ToString() const;
    friend bool operator==(const SavedMundaneChart& a, const SavedMundaneChart& b) noexcept;
};

struct SavedNatalChart {
    ::Lumo::ChartContracts::NatalChartParams Params;
    ChartBodyList Bodies;
    ChartAngleList AspectAngles;
    std::optional<ChartDisplayState> Display;

    std::string ToString() const;
    friend bool operator==(const SavedNatalChart& a, const SavedNatalChart& b) noexcept;
};

struct SavedTransitChart {
    ::Lumo::ChartContracts::TransitChartParams Params;
    ChartBodyList Bodies; // the transiting bodies
    ChartBodyList NatalBodies;
    ChartAngleList AspectAngles;
    std::optional<ChartDisplayState> Display;

    std::string ToString() const;
    friend bool operator==(const SavedTransitChart& a, const SavedTransitChart& b) noexcept;
};

struct SavedPrimaryDirectionsChart {
    ::Lumo::ChartContracts::PrimaryDirectionsChartParams Params;
    ChartBodyList Bodies; // the promissors
    ChartBodyList Significators;
    ChartAngleList AspectAngles;
    std::optional<ChartDisplayState> Display;
    ChartDirectionList Directions;
    std::optional<std::int32_t> MaxYears; // always written by this program

    std::string ToString() const;
    friend bool operator==(const SavedPrimaryDirectionsChart& a, const SavedPrimaryDirectionsChart& b) noexcept;
};

struct SavedSolarArcDirectionsChart {
    ::Lumo::ChartContracts::SolarArcDirectionsChartParams Params;
    ChartBodyList Bodies; // the directed bodies
    ChartBodyList NatalBodies;
    ChartAngleList AspectAngles;
    std::optional<ChartDisplayState> Display;
    ChartDirectionList Directions;
    std::optional<std::int32_t> MaxYears;

    std::string ToString() const;
    friend bool operator==(const SavedSolarArcDirectionsChart& a, const SavedSolarArcDirectionsChart& b) noexcept;
};

struct SavedSecondaryProgressionsChart {
    ::Lumo::ChartContracts::SecondaryProgressionsChartParams Params;
    ChartBodyList Bodies; // the progressed bodies
    ChartBodyList NatalBodies;
    ChartAngleList AspectAngles;
    std::optional<ChartDisplayState> Display;
    ChartDirectionList Directions;
    std::optional<std::int32_t> MaxYears;

    std::string ToString() const;
    friend bool operator==(const SavedSecondaryProgressionsChart& a,
                           const SavedSecondaryProgressionsChart& b) noexcept;
};

struct ChartDocument {
    // The format version of a document this program writes; a reader takes 1 and lower.
    static constexpr std::int32_t CurrentSchemaVersion = 1;

    std::int32_t SchemaVersion = CurrentSchemaVersion;
    // The member name of the payload present ("Natal"); informational only. A document read from a
    // file without the key has none.
    std::optional<std::string> ChartType = std::string();
    std::optional<SavedMundaneChart> Mundane;
    std::optional<SavedNatalChart> Natal;
    std::optional<SavedTransitChart> Transit;
    std::optional<SavedPrimaryDirectionsChart> PrimaryDirections;
    std::optional<SavedSolarArcDirectionsChart> SolarArcDirections;
    std::optional<SavedSecondaryProgressionsChart> SecondaryProgressions;

    // How many of the six payloads are present (a valid document has exactly one).
    int PayloadCount() const noexcept;

    // "ChartDocument { SchemaVersion = 1, ChartType = Natal, Mundane = , Natal = SavedNatalChart { ... }, ... }"
    std::string ToString() const;
    friend bool operator==(const ChartDocument& a, const ChartDocument& b) noexcept;
};

} // namespace Orrivel::ChartFiles
