/*
 * Supplies the panel tests with chart view models whose calculated positions are known in advance.
 * The constructor puts one natal record and one location into the in-memory lists, Services()
 * bundles those same shared objects, and Natal() and Mundane() build charts from that bundle.
 * Because a test and its charts hold the same lists, presets and clock, a change made through the
 * environment reaches the charts. Recalculation waits on the fake clock, so a test calls Settle()
 * to let it run.
 */
#include "PanelTestEnvironment.h"

#include "Controls.Charts.ViewModels/ChartPresentation.h"

#include <chrono>

namespace PanelTests {

QCoro::Task<CE::ChartData> InstantCalculator::CalculateAsync(CE::ChartCalculationRequest request,
                                                             std::stop_token) const {
    Requests.push_back(request);
    CE::ChartData data;
    data.Frame = request.Frame;
    std::vector<CE::ChartPoint> points;
    for (std::size_t i = 0; i < request.Bodies->size(); ++i) {
        CE::ChartPoint point;
        point.Body = (*request.Bodies)[i];
        point.Group = CE::ChartPointGroup::Primary;
        // The position follows from the place in the request, not from the body: the third one,
        // index 2, stands at 20.0 degrees.
        point.Longitude = 10.0 * static_cast<double>(i);
        point.LongitudeSpeed = 1.0;
        points.push_back(point);
    }
    data.Points = CE::MakeList(std::move(points));
    data.AspectDefinitions = request.Aspects;
    data.ParallelAspectDefinitions = request.ParallelAspects;
    data.Aspects = CE::MakeList(std::vector<CE::AspectHit>{});
    co_return data;
}

PanelEnvironment::PanelEnvironment() {
    Record = std::make_shared<SE::NatalRecord>("Ada", SE::WallClockDateTime(1990, 1, 31, 12, 0, 0), "America/New_York",
                                               "New York", 40.7, -74.0, 10.0);
    Records->Items().Add(Record);
    Place = std::make_shared<SE::Location>("New York", "America/New_York", 40.7, -74.0, 10.0);
    Locations->Items().Add(Place);
}

VM::ChartWindowServices PanelEnvironment::Services() const {
    VM::ChartWindowServices services;
    services.ChartCalculator = Calculator;
    services.NatalRecordsDataService = Records;
    services.LocationsDataService = Locations;
    services.BodiesPresetManager = BodyPresets;
    services.AspectsPresetManager = AspectPresets;
    services.ChartSettingsService = Settings;
    // The catalog, the message dialogs and the presentation are made anew on each call; the other
    // services are shared by every chart of one environment.
    services.AspectSettingsCatalog = std::make_shared<MemoryCatalog>();
    services.NameEntryDialogService = NameDialog;
    services.ShowMessageDialogService = std::make_shared<TestSupport::SilentMessageDialogs>();
    services.TimeProvider = Clock;
    services.Logger = Logger;
    // One object gives both the time and the timers, so a single Advance moves the two together.
    services.Timers = Clock;
    services.Presentation = std::make_shared<VM::ChartPresentation>(nullptr);
    services.ListEditors = Editors;
    return services;
}

std::unique_ptr<VM::NatalChartViewModel> PanelEnvironment::Natal(std::optional<std::vector<double>> angles) const {
    Lumo::ChartContracts::NatalChartParams params(Record, Record->NatalDateTime(), SE::ZodiacSystem::Tropical,
                                                  SE::CoordinateOrigin::Geocentric, SE::ReferencePlane::Ecliptic);
    return VM::NatalChartViewModel::Create(Services(), params, std::nullopt, std::move(angles));
}

std::unique_ptr<VM::MundaneChartViewModel> PanelEnvironment::Mundane() const {
    Lumo::ChartContracts::MundaneChartParams params(SE::WallClockDateTime(2024, 3, 20, 12, 0, 0), Place,
                                                    SE::ZodiacSystem::Tropical, SE::CoordinateOrigin::Geocentric,
                                                    SE::ReferencePlane::Ecliptic);
    return VM::MundaneChartViewModel::Create(Services(), params, std::nullopt, std::vector<double>{0, 60, 90, 180});
}

void PanelEnvironment::Settle() {
    // The clock has to move first: the events processed next include the work that the elapsed
    // timers made ready.
    Clock->Advance(std::chrono::milliseconds(200));
    TestSupport::FakeClock::ProcessEvents();
}

} // namespace PanelTests
