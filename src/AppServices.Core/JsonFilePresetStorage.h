#pragma once
// The presets of one kind as a JSON file in a data folder: an array with one object per preset,
// read tolerantly (a missing, empty or damaged file is no presets) and written atomically, with a
// backup of a damaged file before it is overwritten.
#include "AppServices.Core/Interfaces/IPresetFileStorage.h"
#include "AppServices.Core/Interfaces/IPresetStorage.h"
#include "AppServices.Core/PresetSerializerOptions.h"
#include "Common/Exceptions.h"
#include "Common/Logging.h"
#include "Infrastructure/Interfaces/IAppDataService.h"
#include "Infrastructure/JsonFileStore.h"
#include "Infrastructure/JsonTypeInfo.h"

#include <memory>
#include <string>

namespace Lumo::AppServices::Core {

template <class T>
class JsonFilePresetStorage final : public Interfaces::IPresetStorage<T>, public Interfaces::IPresetFileStorage {
public:
    using PresetList = std::vector<std::shared_ptr<T>>;

    // The file is `presetFileName` + ".json" in the shared data folder when asked, else in the product
    // data folder (created when missing). The options must carry the JSON contract of T.
    JsonFilePresetStorage(const std::string& presetFileName,
                          const std::shared_ptr<Infrastructure::Interfaces::IAppDataService>& appDataService,
                          PresetSerializerOptions options, bool useSharedDataFolder,
                          std::shared_ptr<Logging::ILogger> logger = nullptr)
        : m_options(std::move(options)) {
        if (!appDataService) throw ArgumentNullException("Value cannot be null.", "appDataService");
        m_options.Require<T>();
        auto folder = useSharedDataFolder ? appDataService->GetSharedDataFolder() : appDataService->GetProductDataFolder();
        Infrastructure::JsonTypeInfo<PresetList> typeInfo;
        typeInfo.Read = [options = m_options](std::string_view text) { return options.template ReadList<T>(text); };
        typeInfo.Write = [options = m_options](const PresetList& list) { return options.template WriteList<T>(list); };
        m_store = std::make_unique<Infrastructure::JsonFileStore<PresetList>>(
            folder / (presetFileName + ".json"), std::move(typeInfo),
            logger ? std::move(logger) : Logging::NullLogger::Instance());
    }

    std::string FilePath() const override { return m_store->FilePath().string(); }
    bool LastLoadDegraded() const override { return m_store->LastLoadDegraded(); }
    std::string ContentOf(const T& preset) const override { return m_options.ContentOf(preset); }

    QCoro::Task<PresetList> LoadAsync() override {
        auto load = m_store->LoadAsync();
        auto presets = co_await load;
        co_return presets ? std::move(*presets) : PresetList{};
    }

    QCoro::Task<std::optional<PresetList>> ReadCurrentAsync() override {
        auto load = m_store->LoadAsync();
        co_return co_await load;
    }

    QCoro::Task<void> SaveAsync(PresetList presets) override {
        auto save = m_store->SaveAsync(std::move(presets));
        co_await save;
    }

private:
    PresetSerializerOptions m_options;
    std::unique_ptr<Infrastructure::JsonFileStore<PresetList>> m_store;
};

} // namespace Lumo::AppServices::Core
