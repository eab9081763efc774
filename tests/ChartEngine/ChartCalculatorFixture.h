/*
 * Gives the tests a running pool, ready inputs and a blocking call that returns the finished
 * chart. Suites derived from the pool fixture have the pool started before their first test, and
 * starting it again while it is up does nothing. Apart from hand-picked lists, bodies and aspects
 * are cached and keep the same pointer from call to call, whereas places and records are new
 * objects each time, so one test can alter them without touching another.
 */
#pragma once
// Shared set-up of the chart calculator tests: the ephemeris worker pool over the test data files,
// fixture places and records, body lists and aspect definitions.
#include "ChartEngine/ChartCalculationRequest.h"
#include "ChartEngine/ChartCalculator.h"
#include "SwissEphemeris/Ephemeris.h"
#include "SwissEphemeris/GeoEphemerisBodies.h"
#include "SwissEphemeris/HelioEphemerisBodies.h"
#include "SwissEphemeris/SwissEphemerisThreadPool.h"
#include "TestSupport/Await.h"
#include "TestSupport/EphemerisPool.h"
#include "TestSupport/TestPaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace ChartEngineTesting {

using namespace Lumo;
using namespace Lumo::ChartEngine;
using namespace Lumo::SwissEphemeris;

inline void StartPool() {
    if (SwissEphemerisThreadPool::IsInitialized()) return;
    // Initialize runs on a short-lived thread that closes its own ephemeris state. The join keeps
    // the required order: the pool starts only after Initialize has finished.
    std::thread([] {
        Ephemeris::Initialize(TestSupport::EphemeridesDir().string());
        Ephemeris::CloseThread();
    }).join();
    TestSupport::Await(SwissEphemerisThreadPool::InitializeAsync(2));
}

using TestSupport::OnPool;

inline SharedList<Body> GeoBodies() {
    static const GeoEphemerisBodies catalogue;
    static const SharedList<Body> list = MakeList(catalogue.Bodies());
    return list;
}

inline SharedList<Body> HelioBodies() {
    static const HelioEphemerisBodies catalogue;
    static const SharedList<Body> list = MakeList(catalogue.Bodies());
    return list;
}

inline SharedList<Body> Pick(std::initializer_list<std::int32_t> numbers) {
    static const GeoEphemerisBodies catalogue;
    std::vector<Body> bodies;
    for (auto nbr : numbers) bodies.push_back(catalogue.GetBody(nbr));
    return MakeList(std::move(bodies));
}

// The major aspects on both sides.
inline SharedList<AspectDefinition> DefaultAspects() {
    // A phase runs from 0 up to 360, so a sextile shows as 60 or 300 and needs both entries; 0 and
    // 180 are their own mirror.
    static const SharedList<AspectDefinition> list = MakeList<AspectDefinition>(
        {{0, 8}, {60, 6}, {300, 6}, {90, 7}, {270, 7}, {120, 7}, {240, 7}, {180, 8}});
    return list;
}

inline SharedList<ParallelAspectDefinition> BothParallels() {
    static const SharedList<ParallelAspectDefinition> list = MakeList<ParallelAspectDefinition>(
        {{ChartAspectKind::Parallel, 1.0, 1.0}, {ChartAspectKind::Contraparallel, 1.0, 1.0}});
    return list;
}

inline std::shared_ptr<NatalRecord> London1990() {
    return std::make_shared<NatalRecord>("London 1990", WallClockDateTime(1990, 6, 15, 14, 30), "Europe/London",
                                         "London", 51.5074, -0.1278, 36.0);
}

inline std::shared_ptr<Location> Paris() {
    return std::make_shared<Location>("Paris", "Europe/Paris", 48.8566, 2.3522, 115.0);
}

inline std::shared_ptr<Location> Tromso() {
    return std::make_shared<Location>("Tromsø", "Europe/Oslo", 69.6492, 18.9553, 30.0);
}

inline ChartData Calculate(const ChartCalculationRequest& request, std::stop_token token = {}) {
    return TestSupport::Await(ChartCalculator().CalculateAsync(request, token));
}

class PoolTest : public ::testing::Test {
protected:
    // There is no matching teardown, so the pool stays up for the suites that follow.
    static void SetUpTestSuite() { StartPool(); }
};

} // namespace ChartEngineTesting
