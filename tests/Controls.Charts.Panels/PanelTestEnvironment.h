#pragma once
// Charts for the panel tests: real natal and mundane chart view models over in-memory settings,
// presets, natal records and locations, a calculator that answers at once with a simple chart, a
// fake clock for the recalculation delay, and the real list editors.
#include "AppServices.SwissEph/ChartAspectSettingsService.h"
#include "AppServices.SwissEph/ChartSettings.h"
#include "AppServices.SwissEph/ParallelAspectSettings.h"
#include "ChartEngine/IChartCalculator.h"
#include "Controls.Charts.Panels/ChartListEditors.h"
#include "Controls.Charts.ViewModels/ChartWindowServices.h"
#include "Controls.Charts.ViewModels/MundaneChartViewModel.h"
#include "Controls.Charts.ViewModels/NatalChartViewModel.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/NatalRecord.h"
#include "TestSupport/FakeClock.h"
#include "TestSupport/RecordingLogger.h"

#include <memory>
#include <string>
#include <vector>

namespace PanelTests {

namespace VM = Lumo::Controls::Charts::ViewModels;
namespace SE = Lumo::SwissEphemeris;
namespace CE = Lumo::ChartEngine;
namespace AS = Lumo::AppServices::SwissEph;

template <class TDocument, class TInterface>
class MemoryDocument : public TInterface {
public:
    explicit MemoryDocument(TDocument document = TDocument()) : m_current(std::make_shared<TDocument>(std::move(document))) {}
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

class MemoryAspectSettings final
    : public MemoryDocument<std::vector<AS::AspectSetting>, AS::Interfaces::IChartAspectSettingsService> {
public:
    explicit MemoryAspectSettings(AS::ChartType type)
        : MemoryDocument(AS::ChartAspectSettingsService::CreateDefaults(type)), m_type(type) {}
    AS::ChartType ChartType() const override { return m_type; }

private:
    AS::ChartType m_type;
};

class MemoryParallelSettings final
    : public MemoryDocument<AS::ParallelAspectSettings, AS::Interfaces::IParallelAspectSettingsService> {
public:
    explicit MemoryParallelSettings(AS::ChartType type) : m_type(type) {}
    AS::ChartType ChartType() const override { return m_type; }

private:
    AS::ChartType m_type;
};

class MemoryCatalog final : public AS::Interfaces::IChartAspectSettingsCatalog {
public:
    std::shared_ptr<AS::Interfaces::IChartAspectSettingsService> GetAspectSettings(AS::ChartType type) const override {
        return std::make_shared<MemoryAspectSettings>(type);
    }
    std::shared_ptr<AS::Interfaces::IParallelAspectSettingsService> GetParallelSettings(AS::ChartType type) const override {
        return std::make_shared<MemoryParallelSettings>(type);
    }
    QCoro::Task<void> LoadAllAsync() override { co_return; }
};

// Presets held in memory; the commands' storage steps do what a real manager does to the list.
template <class T>
class MemoryPresetManager final : public Lumo::Controls::Contracts::Interfaces::IPresetManager<T> {
public:
    using PresetPtr = std::shared_ptr<T>;
    Lumo::ObservableList<PresetPtr>& Presets() override { return m_presets; }
    QCoro::Task<void> AddPresetAsync(PresetPtr preset) override {
        m_presets.Add(std::move(preset));
        co_return;
    }
    QCoro::Task<void> SetDefaultPreset(PresetPtr preset) override {
        preset->SetIsDefault(true);
        co_return;
    }
    QCoro::Task<void> ClearDefaultPreset() override { co_return; }
    QCoro::Task<void> DeletePresetAsync(PresetPtr preset) override {
        m_presets.Remove(preset);
        co_return;
    }
    QCoro::Task<void> RenamePreset(std::string, PresetPtr) override { co_return; }
    QCoro::Task<void> ReplacePreset(PresetPtr) override { co_return; }
    QCoro::Task<void> SaveAsync() override { co_return; }
    QCoro::Task<void> LoadAsync() override { co_return; }

private:
    Lumo::ObservableList<PresetPtr> m_presets;
};

class MemoryNatalRecords final : public AS::ReferenceData::Interfaces::INatalRecordsDataService {
public:
    Lumo::ObservableList<std::shared_ptr<SE::NatalRecord>>& Items() override { return m_items; }
    QCoro::Task<void> LoadAsync() override { co_return; }
    QCoro::Task<ItemList> SaveAsync(ItemList items) override { co_return items; }

private:
    Lumo::ObservableList<std::shared_ptr<SE::NatalRecord>> m_items;
};

class MemoryLocations final : public AS::ReferenceData::Interfaces::ILocationsDataService {
public:
    Lumo::ObservableList<std::shared_ptr<SE::Location>>& Items() override { return m_items; }
    QCoro::Task<void> LoadAsync() override { co_return; }
    QCoro::Task<ItemList> SaveAsync(ItemList items) override { co_return items; }

private:
    Lumo::ObservableList<std::shared_ptr<SE::Location>> m_items;
};

// Answers every name prompt with the next of its names (none left: the prompt is cancelled).
class ScriptedNameDialog final : public Lumo::Controls::Contracts::Interfaces::INameEntryDialogService {
public:
    std::vector<std::string> Names;
    QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync() override { return Next(); }
    QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync(std::string) override { return Next(); }

private:
    QCoro::Task<std::optional<std::string>> Next() {
        std::optional<std::string> name;
        if (!Names.empty()) {
            name = Names.front();
            Names.erase(Names.begin());
        }
        co_return name;
    }
};

// Answers every request at once: body i at 10·i degrees, no aspects. Keeps the requests.
class InstantCalculator final : public CE::IChartCalculator {
public:
    QCoro::Task<CE::ChartData> CalculateAsync(CE::ChartCalculationRequest request, std::stop_token token) const override;
    mutable std::vector<CE::ChartCalculationRequest> Requests;
};

struct PanelEnvironment {
    PanelEnvironment();

    std::shared_ptr<InstantCalculator> Calculator = std::make_shared<InstantCalculator>();
    std::shared_ptr<MemoryNatalRecords> Records = std::make_shared<MemoryNatalRecords>();
    std::shared_ptr<MemoryLocations> Locations = std::make_shared<MemoryLocations>();
    std::shared_ptr<MemoryPresetManager<AS::SelectableBodiesPreset>> BodyPresets =
        std::make_shared<MemoryPresetManager<AS::SelectableBodiesPreset>>();
    std::shared_ptr<MemoryPresetManager<AS::ChartAspectsPreset>> AspectPresets =
        std::make_shared<MemoryPresetManager<AS::ChartAspectsPreset>>();
    std::shared_ptr<MemoryDocument<AS::ChartSettings, AS::Interfaces::IChartSettingsService>> Settings =
        std::make_shared<MemoryDocument<AS::ChartSettings, AS::Interfaces::IChartSettingsService>>();
    std::shared_ptr<ScriptedNameDialog> NameDialog = std::make_shared<ScriptedNameDialog>();
    std::shared_ptr<TestSupport::FakeClock> Clock = std::make_shared<TestSupport::FakeClock>();
    std::shared_ptr<TestSupport::RecordingLogger> Logger = std::make_shared<TestSupport::RecordingLogger>();
    std::shared_ptr<Lumo::Controls::Charts::Panels::ChartListEditors> Editors =
        std::make_shared<Lumo::Controls::Charts::Panels::ChartListEditors>();
    std::shared_ptr<SE::NatalRecord> Record;
    std::shared_ptr<SE::Location> Place;

    VM::ChartWindowServices Services() const;
    std::unique_ptr<VM::NatalChartViewModel> Natal(std::optional<std::vector<double>> angles = std::vector<double>{0, 90, 120}) const;
    std::unique_ptr<VM::MundaneChartViewModel> Mundane() const;

    // Moves the fake clock past the recalculation delay and runs what that resumed.
    void Settle();
};

} // namespace PanelTests
