#pragma once
// One line describing a body or an aspect line of the wheel, copied to the clipboard from the entity
// context menu.
#include "ChartContracts/CoordinateDisplayFormat.h"
#include "ChartEngine/AspectHit.h"
#include "ChartEngine/ChartPoint.h"
#include "Controls.Charts/Entities/ChartEntity.h"
#include "Controls.Charts/Layout/EquatableList.h"
#include "SwissEphemeris/FrameEnums.h"
#include "SwissEphemeris/WallClockDateTime.h"

#include <optional>
#include <string>

namespace Lumo::Controls::Charts::Layout {

struct ChartEntityDescriptionContext {
    ChartContracts::CoordinateDisplayFormat CoordinateFormat = ChartContracts::CoordinateDisplayFormat::SignCoordinates;
    SwissEphemeris::ReferencePlane ReferencePlane = SwissEphemeris::ReferencePlane::Ecliptic;
    bool ShowBodyLatitude = false;
    SwissEphemeris::WallClockDateTime PrimaryMoment;
    // The natal moment of charts that also show natal points.
    std::optional<SwissEphemeris::WallClockDateTime> NatalMoment;
    // Aspect angle in degrees to the aspect's name.
    EquatableDictionary<double, std::string> AspectNamesByAngle;
    // "directed", "progressed" or nothing: a word added to the names of primary points.
    std::optional<std::string> PrimaryQualifier;

    friend bool operator==(const ChartEntityDescriptionContext&, const ChartEntityDescriptionContext&) = default;
};

class ChartEntityDescriber {
public:
    ChartEntityDescriber() = delete;

    // Bodies and aspects; the other kinds have no description (empty text).
    static std::string Describe(const ChartEntity& entity, const ChartEntityDescriptionContext& context);
    // "01/15/2024 12:00:00 Mars is at 3°Leo27'R +1°14'"
    static std::string DescribeBody(const ChartEngine::ChartPoint& point, const ChartEntityDescriptionContext& context);
    // "01/15/2024 12:00:00 Sun Trine Moon (241.750°) applying (orb -1.750°)"
    static std::string DescribeAspect(const ChartEngine::AspectHit& hit, const ChartEntityDescriptionContext& context);
    // "Moon (natal)", "Sun (directed)", "Mars".
    static std::string PointName(const ChartEngine::ChartPoint& point, const ChartEntityDescriptionContext& context);
};

} // namespace Lumo::Controls::Charts::Layout
