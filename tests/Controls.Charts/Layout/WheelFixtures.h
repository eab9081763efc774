/*
 * Puts fixed places, moments, bodies and aspects into calculation requests and returns the
 * finished ChartData. Each chart function builds its params, turns them into a request with
 * ChartCalculationRequest::From and blocks in Calculate until the result is there. Results are not
 * kept, so each call calculates again; just the body catalogues are static. No chart function
 * calls StartPool, so a test or benchmark does that itself before it asks for charts.
 */
#pragma once
// Fixture charts for the wheel tests and benchmarks, calculated by the real chart calculator on the
// real ephemeris: the six chart kinds, a crowded transit chart, a polar chart whose houses fall back
// to Porphyry, an equatorial chart and a heliocentric one.
#include "ChartContracts/ChartSourceBodies.h"
#include "ChartContracts/MundaneChartParams.h"
#include "ChartContracts/NatalChartParams.h"
#include "ChartContracts/PrimaryDirectionsChartParams.h"
#include "ChartContracts/SecondaryProgressionsChartParams.h"
#include "ChartContracts/SolarArcDirectionsChartParams.h"
#include "ChartContracts/TransitChartParams.h"
#include "ChartEngine/ChartCalculationRequest.h"
#include "ChartEngine/ChartCalculator.h"
#include "SwissEphemeris/GeoEphemerisBodies.h"
#include "SwissEphemeris/HelioEphemerisBodies.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/NatalRecord.h"
#include "TestSupport/Await.h"
#include "TestSupport/EphemerisPool.h"

#include <cmath>
#include <string>
#include <vector>

namespace WheelFixtures {

using namespace Lumo;
using namespace Lumo::ChartEngine;
using namespace Lumo::SwissEphemeris;

struct Fixture {
    std::string Name;
    ChartData Data;
};

inline void StartPool() { TestSupport::EnsureEphemerisPool(2); }

// Looks the numbers up one by one, so the list keeps the order given and a repeated number gives a
// repeated body. The catalogue is built on the first call and shared by later ones.
inline SharedList<Body> Bodies(std::initializer_list<std::int32_t> numbers) {
    static const GeoEphemerisBodies catalogue;
    std::vector<Body> bodies;
    for (auto nbr : numbers) bodies.push_back(catalogue.GetBody(nbr));
    return MakeList(std::move(bodies));
}

inline SharedList<Body> AllGeoBodies() {
    static const GeoEphemerisBodies catalogue;
    return MakeList(catalogue.Bodies());
}

inline SharedList<Body> AllHelioBodies() {
    static const HelioEphemerisBodies catalogue;
    return MakeList(catalogue.Bodies());
}

// The twenty bodies most charts show: the planets, nodes, apogee, four asteroids, two centaurs and the angles.
inline SharedList<Body> TwentyBodies() {
    // The run from 0 to 20 leaves out 10, 14 and 16, which makes 18 bodies; 1000 and 1001 are the
    // angles and bring the count to 20.
    return Bodies({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 15, 17, 18, 19, 20, 1000, 1001});
}

inline SharedList<AspectDefinition> MajorAspects() {
    // Apart from 0 and 180, each angle appears twice, as itself and as 360 minus itself, with the
    // same second value: 60 and 300, 90 and 270, 120 and 240, 72 and 288. Change both entries of a
    // pair together.
    return MakeList<AspectDefinition>(
        {{0, 8}, {60, 6}, {300, 6}, {90, 7}, {270, 7}, {120, 7}, {240, 7}, {180, 8}, {72, 2}, {288, 2}});
}

inline SharedList<ParallelAspectDefinition> Parallels() {
    return MakeList<ParallelAspectDefinition>(
        {{ChartAspectKind::Parallel, 1.0, 1.0}, {ChartAspectKind::Contraparallel, 1.0, 1.0}});
}

// Each call makes a new record, so two charts never share one. Within a chart, the functions below
// take the natal time from the same record they pass on, which keeps the two in agreement.
inline std::shared_ptr<NatalRecord> London1990() {
    return std::make_shared<NatalRecord>("London 1990", WallClockDateTime(1990, 6, 15, 14, 30), "Europe/London",
                                         "London", 51.5074, -0.1278, 36.0);
}

inline std::shared_ptr<Location> Paris() {
    return std::make_shared<Location>("Paris", "Europe/Paris", 48.8566, 2.3522, 115.0);
}

// At 78.2 degrees north this lies well inside the Arctic Circle, where parts of the ecliptic never
// rise or set. Polar depends on that, so a place further south would not do.
inline std::shared_ptr<Location> Longyearbyen() {
    return std::make_shared<Location>("Longyearbyen", "Arctic/Longyearbyen", 78.2232, 15.6267, 30.0);
}

// The temporary calculator lives until the end of the full expression and so outlasts the wait.
// Split into two statements, it would be destroyed before the result is awaited.
inline ChartData Calculate(const ChartCalculationRequest& request) {
    return TestSupport::Await(ChartCalculator().CalculateAsync(request, {}));
}

// Natal params of the London record in the given frame. The default argument is a
// default-constructed ChartFrame; Equatorial and Heliocentric pass their own frame here.
inline ChartContracts::NatalChartParams NatalParams(ChartFrame frame = {}) {
    auto record = London1990();
    return ChartContracts::NatalChartParams(record, record->NatalDateTime(), frame.ZodiacSystem, frame.CoordinateOrigin,
                                            frame.ReferencePlane);
}

inline ChartData Natal() {
    return Calculate(ChartCalculationRequest::From(NatalParams(), TwentyBodies(), MajorAspects(), HouseSystem::Placidus,
                                                   Parallels()));
}

inline ChartData Mundane() {
    const ChartContracts::MundaneChartParams params(WallClockDateTime(2025, 3, 1, 9, 0), Paris(), ZodiacSystem::Tropical,
                                                    CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic);
    // Koch here, Placidus in the natal chart and Regiomontanus in the primary directions, so the
    // fixtures between them cover three house systems.
    return Calculate(ChartCalculationRequest::From(params, TwentyBodies(), MajorAspects(), HouseSystem::Koch, Parallels()));
}

// Transiting bodies over natal ones: the benchmark's chart (20 + 20 points, 12 cusps).
inline ChartData Transit(SharedList<Body> bodies = TwentyBodies()) {
    auto record = London1990();
    const ChartContracts::TransitChartParams params(WallClockDateTime(2025, 3, 1, 9, 0), Paris(), ZodiacSystem::Tropical,
                                                    CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic, record,
                                                    record->NatalDateTime());
    // The same list is given for the transiting and the natal bodies, so a longer list such as the
    // one in CrowdedTransit fills both sets at once.
    return Calculate(ChartCalculationRequest::From(params, bodies, bodies, MajorAspects(), HouseSystem::Placidus,
                                                   Parallels()));
}

inline ChartData PrimaryDirections() {
    const ChartContracts::PrimaryDirectionsChartParams params(
        NatalParams(), PrimaryDirectionSettings(DirectionMethod{}, DirectionFrame{}, DirectionLatitudeMode{},
                                                ConverseDefinition{}, DirectionKey{}, 1.0, YearReckoning{}));
    // The request is made from the natal part of the params, so the direction settings above do
    // not take part in this calculation. No parallels are asked for either.
    return Calculate(ChartCalculationRequest::From(params.Natal(), TwentyBodies(), MajorAspects(),
                                                   HouseSystem::Regiomontanus));
}

inline ChartData SolarArcDirections() {
    const auto natalParams = NatalParams();
    const ChartContracts::SolarArcDirectionsChartParams params(
        natalParams, SolarArcDirectionSettings(SolarArcRate{}, 1.0, ProgressionDayType{}, ArcMultiple{}, YearReckoning{}),
        WallClockDateTime(2025, 3, 1, 9, 0), std::nullopt);
    // The directed set is given fixed numbers instead of ones worked out from the settings. Its
    // moment repeats the date given to the params above, so the two must be changed together.
    const ChartDirectedSet directed{ChartMoment(WallClockDateTime(2025, 3, 1, 9, 0), natalParams.NatalRecord()), 33.7,
                                    0.0};
    return Calculate(ChartCalculationRequest::From(params, directed, TwentyBodies(), TwentyBodies(), MajorAspects(),
                                                   HouseSystem::Placidus));
}

inline ChartData SecondaryProgressions() {
    const auto natalParams = NatalParams();
    const DateTimeUTC instant(2448058.0625 + 35.0);
    // The progressed instant and both angles are fixed too, the angles 90 degrees apart. The
    // moment must stay the same as the date passed to the params below.
    const ChartProgressedSet progressed{ChartMoment(WallClockDateTime(2025, 3, 1, 9, 0), natalParams.NatalRecord()),
                                        instant, ChartProgressedAngles{100.0, 190.0, MotionState::Direct}};
    const ChartContracts::SecondaryProgressionsChartParams params(
        natalParams,
        SecondaryProgressionSettings(SecondaryProgressionRate{}, 1.0, ProgressionDayType{}, ProgressedAngleMethod{},
                                     YearReckoning{}),
        WallClockDateTime(2025, 3, 1, 9, 0), std::nullopt);
    return Calculate(ChartCalculationRequest::From(params, progressed, TwentyBodies(), TwentyBodies(), MajorAspects(),
                                                   HouseSystem::Placidus));
}

// Placidus cannot be drawn so far north: the calculator falls back to Porphyry houses.
inline ChartData Polar() {
    const ChartContracts::MundaneChartParams params(WallClockDateTime(2025, 1, 10, 12, 0), Longyearbyen(),
                                                    ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                                    ReferencePlane::Ecliptic);
    return Calculate(ChartCalculationRequest::From(params, TwentyBodies(), MajorAspects(), HouseSystem::Placidus));
}

// The equatorial plane with the usual twenty bodies. No house system is passed, so the request
// asks for no houses.
inline ChartData Equatorial() {
    return Calculate(ChartCalculationRequest::From(NatalParams({ZodiacSystem::Tropical, CoordinateOrigin::Geocentric,
                                                                ReferencePlane::Equatorial}),
                                                   TwentyBodies(), MajorAspects(), std::nullopt));
}

// Takes its bodies from the heliocentric catalogue, because the numbers in TwentyBodies are looked
// up in the geocentric one. It also asks for no houses.
inline ChartData Heliocentric() {
    return Calculate(ChartCalculationRequest::From(NatalParams({ZodiacSystem::Tropical, CoordinateOrigin::Heliocentric,
                                                                ReferencePlane::Ecliptic}),
                                                   AllHelioBodies(), MajorAspects(), std::nullopt));
}

// Every transiting body over every natal body: the crowded wheel.
inline ChartData CrowdedTransit() { return Transit(AllGeoBodies()); }

// Runs ten full calculations on each call, so a caller that needs the charts more than once should
// keep the vector. The names tell the charts apart.
inline std::vector<Fixture> AllKinds() {
    return {{"mundane", Mundane()},
            {"natal", Natal()},
            {"transit", Transit()},
            {"primary-directions", PrimaryDirections()},
            {"solar-arc", SolarArcDirections()},
            {"progressions", SecondaryProgressions()},
            {"polar", Polar()},
            {"equatorial", Equatorial()},
            {"heliocentric", Heliocentric()},
            {"crowded-transit", CrowdedTransit()}};
}

} // namespace WheelFixtures
