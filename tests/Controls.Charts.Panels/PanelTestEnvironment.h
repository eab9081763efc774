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
#include "TestSupport/MemoryChartServices.h"
#include "TestSupport/RecordingLogger.h"

#include <memory>
#include <string>
#include <vector>

namespace PanelTests {

namespace VM = Lumo::Controls::Charts::ViewModels;
namespace SE = Lumo::SwissEphemeris;
namespace CE = Lumo::ChartEngine;
namespace AS = Lumo::AppServices::SwissEph;

using TestSupport::MemoryAspectSettings;
using TestSupport::MemoryDocument;
using TestSupport::MemoryLocations;
using TestSupport::MemoryNatalRecords;
using TestSupport::MemoryParallelSettings;
using TestSupport::MemoryPresetManager;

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
