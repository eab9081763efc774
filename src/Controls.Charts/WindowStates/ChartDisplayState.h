#pragma once
// The display choices a chart window saves with its chart: how the wheel is turned and labelled, which
// houses and parallels it shows, and the unit of its time stepping.
#include "ChartContracts/ChartOrientation.h"
#include "ChartContracts/CoordinateDisplayFormat.h"
#include "ChartContracts/ParallelAspectDisplay.h"
#include "ChartContracts/TimeStepUnit.h"
#include "SwissEphemeris/HouseSystem.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace Lumo::Controls::Charts {

class ChartDisplayState {
public:
    // houseSystem: absent when the chart draws no houses.
    ChartDisplayState(ChartContracts::ChartOrientation orientation,
                      std::optional<SwissEphemeris::HouseSystem> houseSystem,
                      ChartContracts::CoordinateDisplayFormat coordinateFormat, bool showBodyLatitude,
                      bool showChartInformation, ChartContracts::ParallelAspectDisplay parallelAspectDisplay,
                      ::Lumo::Controls::Charts::TimeStepUnit timeStepUnit) noexcept
        : m_orientation(orientation), m_houseSystem(houseSystem), m_coordinateFormat(coordinateFormat),
          m_showBodyLatitude(showBodyLatitude), m_showChartInformation(showChartInformation),
          m_parallelAspectDisplay(parallelAspectDisplay), m_timeStepUnit(timeStepUnit) {}

    ChartContracts::ChartOrientation Orientation() const noexcept { return m_orientation; }
    const std::optional<SwissEphemeris::HouseSystem>& HouseSystem() const noexcept { return m_houseSystem; }
    ChartContracts::CoordinateDisplayFormat CoordinateFormat() const noexcept { return m_coordinateFormat; }
    bool ShowBodyLatitude() const noexcept { return m_showBodyLatitude; }
    bool ShowChartInformation() const noexcept { return m_showChartInformation; }
    ChartContracts::ParallelAspectDisplay ParallelAspectDisplay() const noexcept { return m_parallelAspectDisplay; }
    ::Lumo::Controls::Charts::TimeStepUnit TimeStepUnit() const noexcept { return m_timeStepUnit; }

    // "ChartDisplayState { Orientation = Horizon, HouseSystem = Placidus, CoordinateFormat = SignCoordinates,
    // ShowBodyLatitude = False, ShowChartInformation = True, ParallelAspectDisplay = All, TimeStepUnit = Days }"
    // (an absent house system is empty text)
    std::string ToString() const;

    friend bool operator==(const ChartDisplayState&, const ChartDisplayState&) noexcept = default;
    std::size_t Hash() const noexcept;

private:
    ChartContracts::ChartOrientation m_orientation;
    std::optional<SwissEphemeris::HouseSystem> m_houseSystem;
    ChartContracts::CoordinateDisplayFormat m_coordinateFormat;
    bool m_showBodyLatitude;
    bool m_showChartInformation;
    ChartContracts::ParallelAspectDisplay m_parallelAspectDisplay;
    ::Lumo::Controls::Charts::TimeStepUnit m_timeStepUnit;
};

} // namespace Lumo::Controls::Charts

template <> struct std::hash<Lumo::Controls::Charts::ChartDisplayState> {
    std::size_t operator()(const Lumo::Controls::Charts::ChartDisplayState& value) const noexcept {
        return value.Hash();
    }
};
