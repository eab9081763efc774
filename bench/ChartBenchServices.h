/*
 * Puts a chart view model on a bench with cheap parts around it. A caller hands Services() a
 * calculator, a natal record and a timer factory, and gets a bundle whose other parts are made
 * anew on each call, so two bundles share no settings or presets. With ZeroCostCalculator the
 * positions follow from the order of the requested bodies alone, and only the aspect matching is
 * real work. Presentation then builds the aspect colours but reduces the appearance to a number
 * and the texts to an argument or nothing.
 */
#pragma once
// What the chart view-model benchmarks share: chart window services over the tests' in-memory
// settings, presets and natal records, a presentation that composes nothing, and delays that end at once.
#include "ChartEngine/AspectMatcher.h"
#include "AppServices.SwissEph/ChartAspectSettingsService.h"
#include "ChartEngine/ChartCalculator.h"
#include "Common/Timers.h"
#include "Controls.Charts.ViewModels/ChartWindowServices.h"
#include "TestSupport/MemoryChartServices.h"

#include <QColor>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ChartBench {

namespace VM = Lumo::Controls::Charts::ViewModels;
namespace SE = Lumo::SwissEphemeris;
namespace CE = Lumo::ChartEngine;
namespace AS = Lumo::AppServices::SwissEph;

// Delays that end at once: the measured time is the chart's own work, without the 150 ms pause.
class ImmediateTimers final : public Lumo::ITimerFactory {
public:
    // Only DelayAsync is cut short; timers come from the shared Qt factory and are not shortened
    // here.
    std::unique_ptr<Lumo::ITimer> CreateTimer() override { return Lumo::QtTimerFactory::Instance().CreateTimer(); }
    QCoro::Task<void> DelayAsync(std::chrono::milliseconds, std::stop_token token) override {
        // The token is looked at once, on entry: a stop already requested reaches the awaiting
        // caller as an exception, so superseded work still ends there. Otherwise the body finishes
        // without suspending, and the caller goes on without a turn of the event loop.
        if (token.stop_requested()) throw Lumo::OperationCanceledException();
        co_return;
    }
};

// The natal aspect and parallel settings, whatever kind is asked for.
class Catalog final : public AS::Interfaces::IChartAspectSettingsCatalog {
public:
    // Every kind gets the same object, so a change made under one kind shows under all of them.
    std::shared_ptr<AS::Interfaces::IChartAspectSettingsService> GetAspectSettings(AS::ChartType) const override { return m_aspects; }
    std::shared_ptr<AS::Interfaces::IParallelAspectSettingsService> GetParallelSettings(AS::ChartType) const override {
        return m_parallels;
    }
    QCoro::Task<void> LoadAllAsync() override { co_return; }

private:
    std::shared_ptr<TestSupport::MemoryAspectSettings> m_aspects =
        std::make_shared<TestSupport::MemoryAspectSettings>(AS::ChartType::Natal);
    std::shared_ptr<TestSupport::MemoryParallelSettings> m_parallels =
        std::make_shared<TestSupport::MemoryParallelSettings>(AS::ChartType::Natal);
};

// A calculator that costs nothing: body i at 9·i degrees, aspects matched as the real one does.
class ZeroCostCalculator final : public CE::IChartCalculator {
public:
    // The request must carry bodies, aspects and parallel aspects, since all three are
    // dereferenced unchecked. Its moment is never read, so a new date gives the same positions.
    // The stop token is ignored and nothing is awaited: the matching runs to its end on the
    // calling thread and counts in that thread's time.
    QCoro::Task<CE::ChartData> CalculateAsync(CE::ChartCalculationRequest request, std::stop_token) const override {
        CE::ChartData data;
        data.Frame = request.Frame;
        std::vector<CE::ChartPoint> points;
        for (std::size_t i = 0; i < request.Bodies->size(); ++i) {
            CE::ChartPoint point;
            point.Body = (*request.Bodies)[i];
            // Bodies 10 places apart stand exactly 90 degrees apart, and 20 places apart 180. 33
            // bodies reach 288 degrees; the value is not wrapped, so it stays below 360 for up to
            // 40 bodies.
            point.Longitude = 9.0 * static_cast<double>(i);
            // Latitudes run from 0.0 to 0.6 and repeat every seven bodies: bodies 0, 7 and 14
            // share 0.0.
            point.Latitude = 0.1 * static_cast<double>(i % 7);
            // With one speed for all, the gap between two bodies neither closes nor widens.
            point.LongitudeSpeed = 1.0;
            points.push_back(point);
        }
        data.Points = CE::MakeList(std::move(points));
        data.AspectDefinitions = request.Aspects;
        data.ParallelAspectDefinitions = request.ParallelAspects;
        // Matching reads the list and frame stored above, so both must be set first. The false
        // treats the points as one chart, without the transit pairing.
        data.Aspects = CE::MakeList(CE::AspectMatcher::Match(*data.Points, false, *request.Aspects,
                                                             *request.ParallelAspects, data.Frame));
        co_return data;
    }
};

class Presentation final : public VM::IChartPresentation {
public:
    VM::AspectColorMap BuildAspectColors(std::span<const AS::ResolvedAspect> resolved) const override {
        VM::AspectColorMap colors;
        // An aspect without a colour gets no entry, so the map can be smaller than the list.
        for (const auto& entry : resolved)
            if (entry.ColorHex) colors.emplace(entry.Angle, QColor(QString::fromStdString(*entry.ColorHex)).rgba());
        return colors;
    }
    // The appearance is just the number of colours: recolouring an aspect without adding or
    // removing one gives an equal value.
    QVariant CreateAppearance(const AS::ChartSettings&, const VM::AspectColorMap& colors,
                              const AS::ParallelAspectSettings&) const override {
        return QVariant(static_cast<int>(colors.size()));
    }
    Lumo::Event<>& ThemeChanged() override { return m_theme; }
    std::string Describe(const Lumo::Controls::Charts::ChartEntity&, const VM::ChartEntityDescriptionContext&) const override {
        return {};
    }
    std::string ComposeNatal(const std::string& heading, const std::string&, const CE::ChartMoment&, const CE::ChartFrame&,
                             std::optional<SE::HouseSystem>) const override {
        return heading;
    }
    std::string ComposeMundane(const std::string& place, const CE::ChartMoment&, const CE::ChartFrame&,
                               std::optional<SE::HouseSystem>) const override {
        return place;
    }
    std::string ComposeTransit(const std::string& place, const CE::ChartMoment&, const std::string&, const std::string&,
                               const CE::ChartMoment&, const CE::ChartFrame&, std::optional<SE::HouseSystem>) const override {
        return place;
    }
    std::string FormatCoordinate(double, Lumo::ChartContracts::CoordinateDisplayFormat, bool) const override { return {}; }
    std::string FormatPosition(double, bool, Lumo::ChartContracts::CoordinateDisplayFormat) const override { return {}; }
    std::string FormatLatitude(double, Lumo::ChartContracts::CoordinateDisplayFormat, bool) const override { return {}; }
    std::string SpeedRow(const CE::ChartPoint&) const override { return {}; }
    std::string DistanceRow(const CE::ChartPoint&) const override { return {}; }

private:
    Lumo::Event<> m_theme;
};

class SystemClock final : public Lumo::ITimeProvider {
public:
    std::chrono::system_clock::time_point GetUtcNow() const override { return std::chrono::system_clock::now(); }
};

// The time is local: 14:30 in London in June is 13:30 UTC.
inline std::shared_ptr<SE::NatalRecord> Record() {
    return std::make_shared<SE::NatalRecord>("London 1990", SE::WallClockDateTime(1990, 6, 15, 14, 30), "Europe/London",
                                             "London", 51.5074, -0.1278, 36.0);
}

inline VM::ChartWindowServices Services(std::shared_ptr<CE::IChartCalculator> calculator, std::shared_ptr<SE::NatalRecord> record,
                                 std::shared_ptr<Lumo::ITimerFactory> timers) {
    VM::ChartWindowServices services;
    auto records = std::make_shared<TestSupport::MemoryNatalRecords>();
    // The record is added through the concrete type, before the pointer is stored in the bundle.
    records->Items().Add(std::move(record));
    services.ChartCalculator = std::move(calculator);
    services.NatalRecordsDataService = records;
    services.BodiesPresetManager = std::make_shared<TestSupport::MemoryPresetManager<AS::SelectableBodiesPreset>>();
    services.AspectsPresetManager = std::make_shared<TestSupport::MemoryPresetManager<AS::ChartAspectsPreset>>();
    services.ChartSettingsService = std::make_shared<TestSupport::MemoryChartSettings>();
    services.AspectSettingsCatalog = std::make_shared<Catalog>();
    services.NameEntryDialogService = std::make_shared<TestSupport::UnansweredNameEntry>();
    services.ShowMessageDialogService = std::make_shared<TestSupport::SilentMessageDialogs>();
    services.TimeProvider = std::make_shared<SystemClock>();
    services.Timers = std::move(timers);
    services.Presentation = std::make_shared<Presentation>();
    return services;
}

} // namespace ChartBench
