/*
 * Builds predictable answers for the chart view models under test and wires them into one
 * environment. A calculation is recorded and held until a test completes, fails or cancels it; its
 * result is derived from the request alone, so expected values can be worked out by hand. The
 * presentation turns its inputs into short texts that show which of them arrived. The environment
 * hands shared pointers to a chart, and settling it moves the clock first and then completes
 * calculations, because delayed work must start before it can be finished. The test chart is
 * constructed first and initialized in separate steps, and it derives its saved state and its
 * requests from the same parameters.
 */
#include "ChartTestEnvironment.h"

#include "Controls.Charts/WindowStates/NatalChartWindowState.h"

#include <QColor>
#include <QString>

namespace ChartTests {

using Lumo::TaskCompletionSource;

QCoro::Task<CE::ChartData> FakeCalculator::CalculateAsync(CE::ChartCalculationRequest request,
                                                          std::stop_token token) const {
    // Shared between the recorded call, through which the test completes it, and this coroutine,
    // which waits on it. Either side may finish with it first.
    auto completion = std::make_shared<TaskCompletionSource<CE::ChartData>>();
    // Recorded before anything is awaited, so a test can count and inspect the call while it is
    // still held.
    m_calls.push_back(Call{request, completion});
    if (AutoComplete) completion->TrySetResult(ResultFor(request, PolarFallback));
    // A cancelled calculation ends with the cancellation failure, as the real calculator's does.
    if (IgnoreCancellation) co_return co_await completion->Task();
    // The callback lives in the coroutine frame until the wait is over and unregisters itself
    // there. A token that is already stopped runs it inside this constructor, so the wait below
    // ends at once.
    std::stop_callback onStop(token, [completion] { completion->TrySetCanceled(); });
    co_return co_await completion->Task();
}

// A pure function of its arguments. The request must carry the body list and both aspect lists,
// since they are dereferenced without a check.
CE::ChartData FakeCalculator::ResultFor(const CE::ChartCalculationRequest& request, bool polar) {
    CE::ChartData data;
    data.Frame = request.Frame;
    std::vector<CE::ChartPoint> points;
    // The index restarts with each group, so the same position in the natal and the primary list
    // gets the same longitude. Body 0 is at 0, body 3 at 30 and body 9 at 90 degrees.
    auto add = [&points](const std::vector<SE::Body>& bodies, CE::ChartPointGroup group) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            CE::ChartPoint point;
            point.Body = bodies[i];
            point.Group = group;
            point.Longitude = 10.0 * static_cast<double>(i);
            point.Latitude = 0.5;
            point.LongitudeSpeed = 1.0;
            point.Distance = 1.0;
            points.push_back(point);
        }
    };
    // Natal points come before the primary ones in the list. A request without its own natal
    // bodies uses the primary bodies for both groups.
    if (request.Natal) add(request.NatalBodies ? *request.NatalBodies : *request.Bodies, CE::ChartPointGroup::Natal);
    add(*request.Bodies, CE::ChartPointGroup::Primary);
    data.Points = CE::MakeList(std::move(points));
    // A heliocentric frame gets neither angles nor cusps, even if the request names a house
    // system.
    if (!request.Frame.IsHeliocentric()) data.Angles = CE::ChartAngles{100, 10, 280, 190, 200};
    if (request.HouseSystem && !request.Frame.IsHeliocentric()) {
        std::vector<double> cusps;
        // Cusp i is at 100 + 30·i, so cusps 0, 3 and 6 fall on 100, 190 and 280, values that also
        // occur among the angles above.
        for (int i = 0; i < 12; ++i) cusps.push_back(100.0 + 30.0 * i);
        data.Cusps = CE::MakeList(std::move(cusps));
    }
    data.AspectDefinitions = request.Aspects;
    data.ParallelAspectDefinitions = request.ParallelAspects;
    data.TransitPairing = request.Natal.has_value();
    // Uses the real matcher on the invented longitudes, so it has to come after the points, the
    // frame and the pairing flag are set.
    data.Aspects = CE::MakeList(CE::AspectMatcher::Match(*data.Points, data.TransitPairing, *request.Aspects,
                                                         *request.ParallelAspects, data.Frame));
    // The fallback concerns houses, so it is reported only when the result has cusps.
    data.PolarHouseFallback = polar && data.Cusps != nullptr;
    return data;
}

// Finished calls stay in the list for later inspection, so the pending ones are found by scanning.
// A cancelled call counts as finished.
std::size_t FakeCalculator::PendingCount() const {
    std::size_t pending = 0;
    for (const auto& call : m_calls)
        if (!call.Completion->IsCompleted()) ++pending;
    return pending;
}

void FakeCalculator::CompleteNext() {
    for (auto& call : m_calls) {
        if (!call.Completion->IsCompleted()) {
            // PolarFallback is read now, not when the call was made, so a test can still change it
            // while the calculation is held.
            call.Completion->TrySetResult(ResultFor(call.Request, PolarFallback));
            // Resumes the code waiting for the result, so its effects are visible to the test as
            // soon as this method returns.
            TestSupport::FakeClock::ProcessEvents();
            // Leaving right away matters beyond stopping at one call: the resumed code may start a
            // new calculation, which grows m_calls and can invalidate both the iterator and the
            // reference of this loop.
            return;
        }
    }
}

// Ends the oldest pending call with the given exception, which is rethrown where the calculation
// is awaited. With nothing pending it does nothing, as in CompleteNext.
void FakeCalculator::FailNext(std::exception_ptr failure) {
    for (auto& call : m_calls) {
        if (!call.Completion->IsCompleted()) {
            call.Completion->TrySetException(failure);
            TestSupport::FakeClock::ProcessEvents();
            return;
        }
    }
}

VM::AspectColorMap FakePresentation::BuildAspectColors(std::span<const AS::ResolvedAspect> resolved) const {
    VM::AspectColorMap colors;
    for (const auto& entry : resolved) {
        if (!entry.ColorHex) continue;
        const QColor color(QString::fromStdString(*entry.ColorHex));
        // A text that QColor cannot parse is left out of the map, just like an aspect without a
        // color.
        if (color.isValid()) colors.emplace(entry.Angle, color.rgba());
    }
    return colors;
}

// The appearance is a text made of the inputs, so two appearances are equal when these inputs are,
// and a test can tell which one changed. Colors are written in hexadecimal.
QVariant FakePresentation::CreateAppearance(const AS::ChartSettings& settings, const VM::AspectColorMap& aspectColors,
                                            const AS::ParallelAspectSettings& parallelSettings) const {
    ++AppearanceCount;
    QString text = QString::fromStdString(settings.DefaultBodyColor) + QStringLiteral("|") +
                   QString::fromStdString(parallelSettings.ParallelColor) + QStringLiteral("|theme%1").arg(ThemeVariant);
    for (const auto& [angle, color] : aspectColors) text += QStringLiteral("|%1=%2").arg(angle).arg(color, 8, 16);
    return QVariant(text);
}

std::string FakePresentation::Describe(const Lumo::Controls::Charts::ChartEntity& entity,
                                       const VM::ChartEntityDescriptionContext& context) const {
    // Keeps the context as it was when the description was asked for, so a test can examine it
    // after the chart has moved on.
    DescribedContexts.push_back(context);
    return "described " + Lumo::Controls::Charts::ToString(entity).substr(0, 12);
}

std::string FakePresentation::ComposeNatal(const std::string& heading, const std::string& locationName,
                                           const CE::ChartMoment& moment, const CE::ChartFrame&,
                                           std::optional<SE::HouseSystem>) const {
    // The frame and the house system are left out of the text, so a test using it does not see
    // changes to them.
    return heading + " @ " + locationName + " " + moment.LocalDateTime().ToString();
}

std::string FakePresentation::ComposeMundane(const std::string& locationName, const CE::ChartMoment& moment,
                                             const CE::ChartFrame&, std::optional<SE::HouseSystem>) const {
    return "Mundane @ " + locationName + " " + moment.LocalDateTime().ToString();
}

std::string FakePresentation::ComposeTransit(const std::string& locationName, const CE::ChartMoment& moment,
                                             const std::string& natalRecordName, const std::string& natalLocationName,
                                             const CE::ChartMoment& natalMoment, const CE::ChartFrame&,
                                             std::optional<SE::HouseSystem>) const {
    return "Transit @ " + locationName + " " + moment.LocalDateTime().ToString() + " / " + natalRecordName + " @ " +
           natalLocationName + " " + natalMoment.LocalDateTime().ToString();
}

std::string FakePresentation::FormatCoordinate(double longitude, Lumo::ChartContracts::CoordinateDisplayFormat,
                                               bool withSeconds) const {
    if (ThrowOnFormatCoordinate) throw Lumo::InvalidOperationException("The glyph font is missing.");
    // The cast cuts off the fraction, so 10.9 becomes 10. The trailing s is the sole trace of the
    // request for seconds.
    return std::to_string(static_cast<int>(longitude)) + (withSeconds ? "°s" : "°");
}

std::string FakePresentation::FormatPosition(double longitude, bool retrograde,
                                             Lumo::ChartContracts::CoordinateDisplayFormat format) const {
    // Tells CycleAngles apart from the other formats and nothing more. A retrograde body at 10
    // degrees gives "10degR" or "10signR".
    return std::to_string(static_cast<int>(longitude)) +
           (format == Lumo::ChartContracts::CoordinateDisplayFormat::CycleAngles ? "deg" : "sign") + (retrograde ? "R" : "");
}

std::string FakePresentation::FormatLatitude(double latitude, Lumo::ChartContracts::CoordinateDisplayFormat format,
                                             bool) const {
    // Three characters keep one decimal of a one-digit value: the fake latitude 0.5 prints as
    // 0.500000 and becomes "lat0.5".
    return "lat" + std::to_string(latitude).substr(0, 3) +
           (format == Lumo::ChartContracts::CoordinateDisplayFormat::CycleAngles ? "deg" : "sign");
}

std::string FakePresentation::SpeedRow(const CE::ChartPoint& point) const {
    return std::to_string(point.LongitudeSpeed).substr(0, 4) + "°/day";
}

std::string FakePresentation::DistanceRow(const CE::ChartPoint& point) const {
    // The fake distance 1.0 gives "1.00 AU"; a point without a distance gives a dash.
    return point.Distance ? std::to_string(*point.Distance).substr(0, 4) + " AU" : "\u2014";
}

// The member initializers have run by now, so the records collection exists and can take the
// default record.
ChartEnvironment::ChartEnvironment() {
    Record = MakeRecord();
    Records->Items().Add(Record);
}

std::shared_ptr<SE::NatalRecord> ChartEnvironment::MakeRecord(std::string name, std::string zone, double latitude) {
    return std::make_shared<SE::NatalRecord>(std::move(name), SE::WallClockDateTime(1990, 1, 31, 12, 0, 0),
                                             std::move(zone), "New York", latitude, -74.0, 10.0);
}

// Hands out copies of the pointers as they are at this moment. A test that wants a service missing
// must clear the member before it creates the chart.
VM::ChartWindowServices ChartEnvironment::Services() const {
    VM::ChartWindowServices services;
    services.ChartCalculator = Calculator;
    services.NatalRecordsDataService = Records;
    services.BodiesPresetManager = BodyPresets;
    services.AspectsPresetManager = AspectPresets;
    services.ChartSettingsService = Settings;
    services.AspectSettingsCatalog = Catalog;
    services.NameEntryDialogService = NameEntry;
    services.ShowMessageDialogService = Dialogs;
    services.TimeProvider = Clock;
    services.Logger = Logger;
    services.ClipboardService = Clipboard;
    services.ChartFileService = Files;
    // The same object as the time provider, so advancing it moves the current time and fires
    // delays together.
    services.Timers = Clock;
    services.Presentation = Presentation;
    services.ListEditors = Editors;
    return services;
}

void ChartEnvironment::Settle() {
    // 200 ms is more than the 150 ms recalculation delay, so a waiting recalculation has started
    // before the pending ones are completed.
    Advance(std::chrono::milliseconds(200));
    while (Calculator->PendingCount() > 0) Calculator->CompleteNext();
    // The loop above asks for the pending count again each time, because completing one
    // calculation may start the next. This last pass runs what the final completion left in the
    // queue.
    Process();
}

TestChart::TestChart(const ChartEnvironment& environment, const std::optional<Lumo::Controls::Charts::ChartDisplayState>& saved)
    : NatalMomentChartViewModelBase(environment.Services(), AS::ChartType::Natal, AS::BodyListCategory::ChartNatal,
                                    environment.Record, environment.Record->NatalDateTime(), std::nullopt, saved,
                                    std::nullopt) {}

// The constructor is private, so std::make_unique cannot reach it and the pointer is built with
// new. The initialization steps run on the finished object, where virtual calls reach the
// overrides of TestChart. State and lists are filled before CompleteInitialization.
std::unique_ptr<TestChart> TestChart::Create(const ChartEnvironment& environment, std::optional<Lumo::Controls::Charts::ChartDisplayState> saved,
                                             SE::CoordinateOrigin origin, std::optional<std::vector<double>> angles) {
    std::unique_ptr<TestChart> chart(new TestChart(environment, saved));
    chart->InitializeState(SE::ZodiacSystem::Tropical, origin, SE::ReferencePlane::Ecliptic, saved);
    chart->SeedBodies(std::nullopt, AS::BodyListCategory::ChartNatal);
    chart->SeedAspectAngles(angles);
    chart->CompleteInitialization();
    return chart;
}

// Feeds both CaptureState and BuildRequest, so what is saved and what is calculated describe the
// same moment. The pinned instant is part of it, which is why stepping forward and back still
// leaves a changed state.
Lumo::ChartContracts::NatalChartParams ParamsOf(const TestChart& chart) {
    return Lumo::ChartContracts::NatalChartParams(chart.NatalMoment().NatalRecord(), chart.NatalMoment().NatalDateTime(),
                                                  chart.ZodiacSystem(), chart.CoordinateOrigin(), chart.ReferencePlane(),
                                                  chart.PinnedNatalInstant());
}

// Unsaved changes are found by comparing such states, so anything left out here would not make the
// chart dirty. The body list goes in as a snapshot.
Lumo::Controls::Charts::ChartWindowState TestChart::CaptureState() const {
    return Lumo::Controls::Charts::NatalChartWindowState(CaptureDisplayState(), ParamsOf(*this),
                                                         SnapshotBodyList(ChartBodies()), AspectAngleList());
}

// Reads the chart's current values on each call, so a request built after several steps is for the
// newest moment.
CE::ChartCalculationRequest TestChart::BuildRequest() {
    return CE::ChartCalculationRequest::From(ParamsOf(*this), CE::MakeList(SnapshotBodyList(ChartBodies())),
                                             CurrentAspectDefinitions(), EffectiveHouseSystem(),
                                             CurrentParallelDefinitions());
}

} // namespace ChartTests
