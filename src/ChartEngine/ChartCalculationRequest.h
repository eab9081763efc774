#pragma once
// Everything one chart calculation needs: the chart's own moment (for the directed kinds the natal
// moment), the natal moment where the kind has one, the frame, the body lists, the aspect and
// parallel definitions, the house system and the directed or progressed set.
//
// Immutable once built and safe to share between threads: places are read from the moments'
// snapshots, lists are shared and never changed. Lists compare by identity of the list object; a
// changed copy is made by copying the request and replacing members.
#include "ChartContracts/MundaneChartParams.h"
#include "ChartContracts/NatalChartParams.h"
#include "ChartContracts/SecondaryProgressionsChartParams.h"
#include "ChartContracts/SolarArcDirectionsChartParams.h"
#include "ChartContracts/TransitChartParams.h"
#include "ChartEngine/AspectDefinition.h"
#include "ChartEngine/ChartDirectedSet.h"
#include "ChartEngine/ChartFrame.h"
#include "ChartEngine/ChartMoment.h"
#include "ChartEngine/ChartProgressedSet.h"
#include "ChartEngine/ParallelAspectDefinition.h"
#include "ChartEngine/RecordSupport.h"
#include "SwissEphemeris/Body.h"
#include "SwissEphemeris/HouseSystem.h"

#include <optional>
#include <string>

namespace Lumo::ChartEngine {

struct ChartCalculationRequest {
    // A request for the moment with every other member at its default: no natal moment, the tropical
    // geocentric ecliptic frame, empty lists, no house system, no directed or progressed set. Set the
    // members after construction.
    explicit ChartCalculationRequest(ChartMoment primary) : Primary(std::move(primary)) {}

    ChartMoment Primary;
    std::optional<ChartMoment> Natal;
    ChartFrame Frame;
    // The bodies of the primary set, in display order.
    SharedList<SwissEphemeris::Body> Bodies = EmptyBodies();
    // The bodies of the natal set; null (absent) means the natal set uses Bodies.
    SharedList<SwissEphemeris::Body> NatalBodies;
    SharedList<AspectDefinition> Aspects = EmptyAspects();
    SharedList<ParallelAspectDefinition> ParallelAspects = EmptyParallelAspects();
    // Absent: the chart shows no cusps.
    std::optional<SwissEphemeris::HouseSystem> HouseSystem;
    std::optional<ChartDirectedSet> Directed;
    std::optional<ChartProgressedSet> Progressed;

    // The moment a chart window shows as the chart's own: the progressed set's, else the directed
    // set's, else Primary.
    const ChartMoment& DisplayedPrimaryMoment() const noexcept;

    // One request per chart kind. The natal moment of a natal record is always resolved: the params'
    // DateTimeUtc when present, else the clock time in the record's zone with its ambiguity choice
    // (which fails for a zone the database does not know).
    static ChartCalculationRequest From(const ChartContracts::MundaneChartParams& params,
                                        SharedList<SwissEphemeris::Body> bodies, SharedList<AspectDefinition> aspects,
                                        std::optional<SwissEphemeris::HouseSystem> houseSystem,
                                        SharedList<ParallelAspectDefinition> parallelAspects = nullptr);
    static ChartCalculationRequest From(const ChartContracts::NatalChartParams& params,
                                        SharedList<SwissEphemeris::Body> bodies, SharedList<AspectDefinition> aspects,
                                        std::optional<SwissEphemeris::HouseSystem> houseSystem,
                                        SharedList<ParallelAspectDefinition> parallelAspects = nullptr);
    static ChartCalculationRequest From(const ChartContracts::TransitChartParams& params,
                                        SharedList<SwissEphemeris::Body> bodies,
                                        SharedList<SwissEphemeris::Body> natalBodies,
                                        SharedList<AspectDefinition> aspects,
                                        std::optional<SwissEphemeris::HouseSystem> houseSystem,
                                        SharedList<ParallelAspectDefinition> parallelAspects = nullptr);
    static ChartCalculationRequest From(const ChartContracts::SolarArcDirectionsChartParams& params,
                                        ChartDirectedSet directed, SharedList<SwissEphemeris::Body> bodies,
                                        SharedList<SwissEphemeris::Body> natalBodies,
                                        SharedList<AspectDefinition> aspects,
                                        std::optional<SwissEphemeris::HouseSystem> houseSystem);
    static ChartCalculationRequest From(const ChartContracts::SecondaryProgressionsChartParams& params,
                                        ChartProgressedSet progressed, SharedList<SwissEphemeris::Body> bodies,
                                        SharedList<SwissEphemeris::Body> natalBodies,
                                        SharedList<AspectDefinition> aspects,
                                        std::optional<SwissEphemeris::HouseSystem> houseSystem);

    // The natal moment of a natal chart: (NatalDateTime, NatalRecord, the resolved UT moment).
    static ChartMoment NatalMoment(const ChartContracts::NatalChartParams& natal);

    // Shared empty lists, so that requests built with the defaults compare equal.
    static const SharedList<SwissEphemeris::Body>& EmptyBodies();
    static const SharedList<AspectDefinition>& EmptyAspects();
    static const SharedList<ParallelAspectDefinition>& EmptyParallelAspects();

    std::string ToString() const;

    friend bool operator==(const ChartCalculationRequest&, const ChartCalculationRequest&) = default;
};

} // namespace Lumo::ChartEngine
