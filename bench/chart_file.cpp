// Writing and reading a transit chart file of a realistic size: 40 transiting and 40 natal bodies,
// 20 aspect angles, a place, a natal record and a display state.
#include "ChartFiles/ChartFileSerializer.h"

#include "SwissEphemeris/BodyTypeResolver.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Lumo::SwissEphemeris;
using namespace Lumo::ChartContracts;
using namespace Orrivel::ChartFiles;

std::vector<Body> FortyBodies() {
    std::vector<Body> bodies;
    for (std::int32_t i = 0; i < 40; ++i) {
        Body body;
        // The numbers run from 0 to 20, then 40 to 47, then cycle through 1000 to 1004: i = 28
        // gives 47, while i = 29, 34 and 39 all give 1000. The names are built from i, so bodies
        // that share a number still differ in the file.
        body.Nbr = i < 21 ? i : (i < 29 ? 40 + (i - 21) : 1000 + (i - 29) % 5);
        body.Name = std::string("Body number ").append(std::to_string(i));
        body.ShortName = std::string("B").append(std::to_string(i));
        // Type and retrograde flag are both derived from the number, so Nbr has to be set before
        // them.
        body.BodyType = BodyTypeResolver::Resolve(body.Nbr, BodyType::Undefined);
        body.GoesRetrograde = BodyTypeResolver::GoesRetrograde(body.Nbr);
        bodies.push_back(body);
    }
    return bodies;
}

ChartDocument TransitDocument() {
    // The angles run from 0.5 to 342.5 (19 * 18 + 0.5); the half gives each one a fraction to
    // write and parse.
    std::vector<double> angles;
    for (int i = 0; i < 20; ++i)
        angles.push_back(i * 18.0 + 0.5);
    ChartDocument document;
    document.ChartType = "Transit";
    // 08:30:15 in Berlin on 1 May is 06:30:15 UTC because of summer time, so the local and UTC
    // values name the same instant and have to be changed together.
    document.Transit = SavedTransitChart{
        TransitChartParams(WallClockDateTime(2024, 5, 1, 8, 30, 15, 1'250'000),
                           std::make_shared<Location>("Berlin", "Europe/Berlin", 52.52, 13.405, 112),
                           ZodiacSystem::Tropical, CoordinateOrigin::Geocentric, ReferencePlane::Ecliptic,
                           std::make_shared<NatalRecord>("Ada Lovelace", WallClockDateTime(1815, 12, 10, 13, 0),
                                                         "Europe/London", "London", 51.5074, -0.1278, 35.0),
                           WallClockDateTime(1815, 12, 10, 13, 0), DateTimeUTC(2024, 5, 1, 6, 30, 15.125)),
        FortyBodies(), FortyBodies(), angles,
        ChartDisplayState(ChartOrientation::Horizon, HouseSystem::Placidus, CoordinateDisplayFormat::SignCoordinates,
                          false, true, ParallelAspectDisplay::All, Lumo::Controls::Charts::TimeStepUnit::Days)};
    return document;
}

void BM_SerializeTransitChartFile(benchmark::State& state) {
    // Built ahead of the loop so that the cost of making the document stays out of the measured
    // time.
    const ChartDocument document = TransitDocument();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = ChartFileSerializer::Serialize(document);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    // The library wants the total over all passes: 1000 passes over a 20,000-byte text count as
    // 20,000,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SerializeTransitChartFile);

void BM_DeserializeTransitChartFile(benchmark::State& state) {
    const std::string text = ChartFileSerializer::Serialize(TransitDocument());
    for (auto _ : state) {
        // Declared inside the loop so that each read starts without a document; destroying the
        // result is therefore part of the measured time.
        std::optional<ChartDocument> document;
        const auto verdict = ChartFileSerializer::TryDeserialize(text, document);
        if (verdict != ChartFileParseResult::Success) state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DeserializeTransitChartFile);

} // namespace

BENCHMARK_MAIN();
