#pragma once
// Plants the built-in presets of every category that holds no preset at all, once per run, on the
// first load. The top-up is written back unless the file could not be read; until a save succeeds
// it is re-applied to what the file holds, so the manager's merge does not take the planted
// presets for presets deleted elsewhere.
#include "AppServices.Core/Interfaces/IPresetFileStorage.h"
#include "AppServices.Core/Interfaces/IPresetStorage.h"
#include "AppServices.Core/PresetCategoryBaselines.h"
#include "AppServices.Core/PresetNames.h"
#include "AppServices.Core/PresetStorageFileInfo.h"
#include "Common/Exceptions.h"
#include "Common/Logging.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>

namespace Lumo::AppServices::Core {

template <class T>
    requires std::derived_from<T, Controls::Contracts::Interfaces::ICategorizedPreset>
class CategoryBaselinePresetStorage final : public Interfaces::IPresetStorage<T>, public Interfaces::IPresetFileStorage {
public:
    using PresetPtr = std::shared_ptr<T>;
    using PresetList = std::vector<PresetPtr>;

    CategoryBaselinePresetStorage(std::shared_ptr<Interfaces::IPresetStorage<T>> inner,
                                  std::shared_ptr<const PresetCategoryBaselines<T>> baselines,
                                  std::shared_ptr<Logging::ILogger> logger = nullptr)
        : m_inner(std::move(inner)), m_baselines(std::move(baselines)),
          m_logger(logger ? std::move(logger) : Logging::NullLogger::Instance()) {
        if (!m_inner) throw ArgumentNullException("Value cannot be null.", "inner");
        if (!m_baselines) throw ArgumentNullException("Value cannot be null.", "baselines");
    }

    std::string FilePath() const override { return InnerFilePath(*m_inner); }
    bool LastLoadDegraded() const override { return InnerLastLoadDegraded(*m_inner); }
    std::string ContentOf(const T& preset) const override { return m_inner->ContentOf(preset); }

    QCoro::Task<PresetList> LoadAsync() override {
        PresetList loaded = co_await m_inner->LoadAsync();
        if (m_firstLoadDone.exchange(true)) co_return loaded;
        bool degraded = InnerLastLoadDegraded(*m_inner);
        m_pending = degraded;

        PresetList planted = PresetsToPlant(loaded);
        if (planted.empty()) co_return loaded;

        PresetList toppedUp;
        for (const auto& p : loaded)
            if (p) toppedUp.push_back(p);
        toppedUp.insert(toppedUp.end(), planted.begin(), planted.end());
        PresetNames::StableSortByName(toppedUp);

        if (degraded) {
            m_logger->LogWarning("{File} could not be read, so it is left as it is: {Count} baseline preset(s) are held "
                                 "in memory until the first save.",
                                 FilePath(), planted.size());
            co_return toppedUp;
        }
        std::exception_ptr error;
        try {
            auto write = m_inner->SaveAsync(toppedUp);
            co_await write;
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            m_pending = true;
            m_logger->LogError(error,
                               "Could not write the top-up of {File}: {Count} baseline preset(s) are held in memory "
                               "until the first save.",
                               FilePath(), planted.size());
        } else {
            std::set<std::int32_t> categories;
            for (const auto& p : planted) categories.insert(p->CategoryId());
            m_logger->LogInformation("Topped up {File}: {Count} baseline preset(s) planted in {Categories} previously "
                                     "empty category(ies).",
                                     FilePath(), planted.size(), categories.size());
        }
        co_return toppedUp;
    }

    QCoro::Task<std::optional<PresetList>> ReadCurrentAsync() override {
        auto current = co_await m_inner->ReadCurrentAsync();
        if (!current || !m_pending) co_return current;
        PresetList present;
        for (const auto& p : *current)
            if (p) present.push_back(p);
        PresetList planted = PresetsToPlant(present);
        present.insert(present.end(), planted.begin(), planted.end());
        co_return present;
    }

    QCoro::Task<void> SaveAsync(PresetList presets) override {
        auto write = m_inner->SaveAsync(std::move(presets));
        co_await write;
        m_pending = false;
    }

    // The built-in presets of the categories that no preset of `presets` belongs to, at most one
    // default per category.
    PresetList PresetsToPlant(const PresetList& presets) const {
        std::set<std::int32_t> present;
        for (const auto& p : presets)
            if (p) present.insert(p->CategoryId());
        std::set<std::int32_t> empty;
        for (auto id : m_baselines->CategoryIds())
            if (!present.contains(id)) empty.insert(id);
        if (empty.empty()) return {};

        PresetList planted;
        for (auto& p : m_baselines->CreateBaselinePresets()())
            if (p && empty.contains(p->CategoryId())) planted.push_back(std::move(p));
        std::set<std::int32_t> withDefault;
        for (const auto& p : planted)
            if (p->IsDefault() && !withDefault.insert(p->CategoryId()).second) p->SetIsDefault(false);
        return planted;
    }

private:
    std::shared_ptr<Interfaces::IPresetStorage<T>> m_inner;
    std::shared_ptr<const PresetCategoryBaselines<T>> m_baselines;
    std::shared_ptr<Logging::ILogger> m_logger;
    std::atomic<bool> m_firstLoadDone{false};
    std::atomic<bool> m_pending{false};
};

} // namespace Lumo::AppServices::Core
