#pragma once
// What the chart view-model benchmarks share: chart window services over in-memory settings, presets
// and natal records, a presentation that composes nothing, and delays that end at once.
#include "AppServices.SwissEph/ChartAspectSettingsService.h"
#include "ChartEngine/ChartCalculator.h"
#include "Common/Timers.h"
#include "Controls.Charts.ViewModels/ChartWindowServices.h"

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
    std::unique_ptr<Lumo::ITimer> CreateTimer() override { return Lumo::QtTimerFactory::Instance().CreateTimer(); }
    QCoro::Task<void> DelayAsync(std::chrono::milliseconds, std::stop_token token) override {
        if (token.stop_requested()) throw Lumo::OperationCanceledException();
        co_return;
    }
};

template <class TDocument, class TInterface>
class Document : public TInterface {
public:
    explicit Document(TDocument document = TDocument()) : m_current(std::make_shared<TDocument>(std::move(document))) {}
    std::shared_ptr<TDocument> Current() const override { return m_current; }
    Lumo::Event<>& Changed() override { return m_changed; }
    QCoro::Task<void> LoadAsync() override { co_return; }
    QCoro::Task<void> ApplyAsync(std::function<void(TDocument&)> change) override {
        change(*m_current);
        m_changed.Raise();
        co_return;
    }
    QCoro::Task<void> SaveAsync() override { co_return; }

private:
    std::shared_ptr<TDocument> m_current;
    Lumo::Event<> m_changed;
};

class AspectDocument final : public Document<std::vector<AS::AspectSetting>, AS::Interfaces::IChartAspectSettingsService> {
public:
    AspectDocument() : Document(AS::ChartAspectSettingsService::CreateDefaults(AS::ChartType::Natal)) {}
    AS::ChartType ChartType() const override { return AS::ChartType::Natal; }
};

class ParallelDocument final : public Document<AS::ParallelAspectSettings, AS::Interfaces::IParallelAspectSettingsService> {
public:
    AS::ChartType ChartType() const override { return AS::ChartType::Natal; }
};

class Catalog final : public AS::Interfaces::IChartAspectSettingsCatalog {
public:
    std::shared_ptr<AspectDocument> Aspects = std::make_shared<AspectDocument>();
    std::shared_ptr<ParallelDocument> Parallels = std::make_shared<ParallelDocument>();
    std::shared_ptr<AS::Interfaces::IChartAspectSettingsService> GetAspectSettings(AS::ChartType) const override { return Aspects; }
    std::shared_ptr<AS::Interfaces::IParallelAspectSettingsService> GetParallelSettings(AS::ChartType) const override {
        return Parallels;
    }
    QCoro::Task<void> LoadAllAsync() override { co_return; }
};

template <class T> class PresetList final : public Lumo::Controls::Contracts::Interfaces::IPresetManager<T> {
public:
    using PresetPtr = std::shared_ptr<T>;
    Lumo::ObservableList<PresetPtr>& Presets() override { return m_presets; }
    QCoro::Task<void> AddPresetAsync(PresetPtr) override { co_return; }
    QCoro::Task<void> SetDefaultPreset(PresetPtr) override { co_return; }
    QCoro::Task<void> ClearDefaultPreset() override { co_return; }
    QCoro::Task<void> DeletePresetAsync(PresetPtr) override { co_return; }
    QCoro::Task<void> RenamePreset(std::string, PresetPtr) override { co_return; }
    QCoro::Task<void> ReplacePreset(PresetPtr) override { co_return; }
    QCoro::Task<void> SaveAsync() override { co_return; }
    QCoro::Task<void> LoadAsync() override { co_return; }

private:
    Lumo::ObservableList<PresetPtr> m_presets;
};

class Records final : public AS::ReferenceData::Interfaces::INatalRecordsDataService {
public:
    Lumo::ObservableList<std::shared_ptr<SE::NatalRecord>>& Items() override { return m_items; }
    QCoro::Task<void> LoadAsync() override { co_return; }
    QCoro::Task<ItemList> SaveAsync(ItemList items) override { co_return items; }

private:
    Lumo::ObservableList<std::shared_ptr<SE::NatalRecord>> m_items;
};

class Presentation final : public VM::IChartPresentation {
public:
    VM::AspectColorMap BuildAspectColors(std::span<const AS::ResolvedAspect> resolved) const override {
        VM::AspectColorMap colors;
        for (const auto& entry : resolved)
            if (entry.ColorHex) colors.emplace(entry.Angle, QColor(QString::fromStdString(*entry.ColorHex)).rgba());
        return colors;
    }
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

inline std::shared_ptr<SE::NatalRecord> Record() {
    return std::make_shared<SE::NatalRecord>("London 1990", SE::WallClockDateTime(1990, 6, 15, 14, 30), "Europe/London",
                                             "London", 51.5074, -0.1278, 36.0);
}

inline VM::ChartWindowServices Services(std::shared_ptr<CE::IChartCalculator> calculator, std::shared_ptr<SE::NatalRecord> record,
                                 std::shared_ptr<Lumo::ITimerFactory> timers) {
    VM::ChartWindowServices services;
    auto records = std::make_shared<Records>();
    records->Items().Add(std::move(record));
    services.ChartCalculator = std::move(calculator);
    services.NatalRecordsDataService = records;
    services.BodiesPresetManager = std::make_shared<PresetList<AS::SelectableBodiesPreset>>();
    services.AspectsPresetManager = std::make_shared<PresetList<AS::ChartAspectsPreset>>();
    services.ChartSettingsService =
        std::make_shared<Document<AS::ChartSettings, AS::Interfaces::IChartSettingsService>>();
    services.AspectSettingsCatalog = std::make_shared<Catalog>();
    services.TimeProvider = std::make_shared<SystemClock>();
    services.Timers = std::move(timers);
    services.Presentation = std::make_shared<Presentation>();
    return services;
}

} // namespace ChartBench
