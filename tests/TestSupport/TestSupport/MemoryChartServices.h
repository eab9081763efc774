#pragma once
// In-memory stand-ins for the settings documents, presets and reference data that chart view models
// read: what several test folders wire into a chart's services record. Each keeps its data in memory,
// raises the change events the real service raises, and completes every asynchronous call at once.
#include "AppServices.SwissEph/ChartAspectSettingsService.h"
#include "AppServices.SwissEph/ChartSettings.h"
#include "AppServices.SwissEph/Interfaces/IChartAspectSettingsService.h"
#include "AppServices.SwissEph/Interfaces/IChartSettingsService.h"
#include "AppServices.SwissEph/Interfaces/IParallelAspectSettingsService.h"
#include "AppServices.SwissEph/ParallelAspectSettings.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/ILocationsDataService.h"
#include "AppServices.SwissEph/ReferenceData/Interfaces/INatalRecordsDataService.h"
#include "Common/Event.h"
#include "Common/ObservableList.h"
#include "Controls.Contracts/Interfaces/INameEntryDialogService.h"
#include "Controls.Contracts/Interfaces/IPresetManager.h"
#include "MessageDialogs/IShowMessageDialogService.h"
#include "SwissEphemeris/Location.h"
#include "SwissEphemeris/NatalRecord.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

// A settings document: Current() is the document; ApplyAsync and Apply change it and raise Changed.
template <class TDocument, class TInterface>
class MemoryDocument : public TInterface {
public:
    explicit MemoryDocument(TDocument document = TDocument()) : m_current(std::make_shared<TDocument>(std::move(document))) {}
    std::shared_ptr<TDocument> Current() const override { return m_current; }
    Lumo::Event<>& Changed() override { return m_changed; }
    QCoro::Task<void> LoadAsync() override { co_return; }
    QCoro::Task<void> ApplyAsync(std::function<void(TDocument&)> change) override {
        Apply(change);
        co_return;
    }
    QCoro::Task<void> SaveAsync() override { co_return; }
    // Changes the document and raises Changed, as ApplyAsync does.
    void Apply(std::function<void(TDocument&)> change) override {
        change(*m_current);
        m_changed.Raise();
    }
    void Save() override {}

private:
    std::shared_ptr<TDocument> m_current;
    Lumo::Event<> m_changed;
};

using MemoryChartSettings =
    MemoryDocument<Lumo::AppServices::SwissEph::ChartSettings, Lumo::AppServices::SwissEph::Interfaces::IChartSettingsService>;

// One chart kind's aspect settings, starting from that kind's defaults.
class MemoryAspectSettings final
    : public MemoryDocument<std::vector<Lumo::AppServices::SwissEph::AspectSetting>,
                            Lumo::AppServices::SwissEph::Interfaces::IChartAspectSettingsService> {
public:
    explicit MemoryAspectSettings(Lumo::AppServices::SwissEph::ChartType type)
        : MemoryDocument(Lumo::AppServices::SwissEph::ChartAspectSettingsService::CreateDefaults(type)), m_type(type) {}
    Lumo::AppServices::SwissEph::ChartType ChartType() const override { return m_type; }

private:
    Lumo::AppServices::SwissEph::ChartType m_type;
};

// One chart kind's parallel-aspect settings, starting from the record's defaults.
class MemoryParallelSettings final
    : public MemoryDocument<Lumo::AppServices::SwissEph::ParallelAspectSettings,
                            Lumo::AppServices::SwissEph::Interfaces::IParallelAspectSettingsService> {
public:
    explicit MemoryParallelSettings(Lumo::AppServices::SwissEph::ChartType type) : m_type(type) {}
    Lumo::AppServices::SwissEph::ChartType ChartType() const override { return m_type; }

private:
    Lumo::AppServices::SwissEph::ChartType m_type;
};

// Presets held in memory; adding and deleting change the list as a real manager does, the storage
// steps do nothing.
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

// A shared list of reference data (natal records or locations); saving hands the list back.
template <class TItem, class TInterface>
class MemoryReferenceList final : public TInterface {
public:
    Lumo::ObservableList<std::shared_ptr<TItem>>& Items() override { return m_items; }
    QCoro::Task<void> LoadAsync() override { co_return; }
    QCoro::Task<typename TInterface::ItemList> SaveAsync(typename TInterface::ItemList items) override { co_return items; }

private:
    Lumo::ObservableList<std::shared_ptr<TItem>> m_items;
};

using MemoryNatalRecords =
    MemoryReferenceList<Lumo::SwissEphemeris::NatalRecord,
                        Lumo::AppServices::SwissEph::ReferenceData::Interfaces::INatalRecordsDataService>;
using MemoryLocations =
    MemoryReferenceList<Lumo::SwissEphemeris::Location,
                        Lumo::AppServices::SwissEph::ReferenceData::Interfaces::ILocationsDataService>;

// The two dialog services every chart needs, for tests that never answer a dialog: the name prompt is
// cancelled, boxes close at once, a Yes/No question answers No and a Yes/No/Cancel question Cancel.
class UnansweredNameEntry final : public Lumo::Controls::Contracts::Interfaces::INameEntryDialogService {
public:
    QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync() override { co_return std::nullopt; }
    QCoro::Task<std::optional<std::string>> ShowNameEntryDialogAsync(std::string) override { co_return std::nullopt; }
};

class SilentMessageDialogs final : public Lumo::MessageDialogs::IShowMessageDialogService {
public:
    QCoro::Task<void> ShowErrorDialogAsync(QString, QString, QWidget*) override { co_return; }
    QCoro::Task<void> ShowInfoDialogAsync(QString, QString, QWidget*) override { co_return; }
    QCoro::Task<Lumo::MessageDialogs::MessageDialogResponse> ShowYesNoDialogAsync(QString, QString, QWidget*) override {
        co_return Lumo::MessageDialogs::MessageDialogResponse::No;
    }
    QCoro::Task<Lumo::MessageDialogs::MessageDialogResponse> ShowYesNoCancelDialogAsync(QString, QString,
                                                                                        QWidget*) override {
        co_return Lumo::MessageDialogs::MessageDialogResponse::Cancel;
    }
};

} // namespace TestSupport
