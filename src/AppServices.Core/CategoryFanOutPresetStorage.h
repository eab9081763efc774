#pragma once
// Upgrades, once per run, a preset file written before presets had categories: every old preset is
// copied into every category and the built-in presets are merged in. The upgrade is written back
// unless the file could not be read; until a save succeeds it is re-applied to what the file holds,
// so the manager's merge does not take the upgraded presets for presets deleted elsewhere.
#include "AppServices.Core/Interfaces/IPresetFileStorage.h"
#include "AppServices.Core/Interfaces/IPresetStorage.h"
#include "AppServices.Core/PresetCategoryFanOut.h"
#include "AppServices.Core/PresetFileFormat.h"
#include "AppServices.Core/PresetNames.h"
#include "AppServices.Core/PresetStorageFileInfo.h"
#include "Common/Exceptions.h"
#include "Common/Logging.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace Lumo::AppServices::Core {

template <class T>
    requires std::derived_from<T, Controls::Contracts::Interfaces::ICategorizedPreset>
class CategoryFanOutPresetStorage final : public Interfaces::IPresetStorage<T>, public Interfaces::IPresetFileStorage {
public:
    using PresetPtr = std::shared_ptr<T>;
    using PresetList = std::vector<PresetPtr>;

    CategoryFanOutPresetStorage(std::shared_ptr<Interfaces::IPresetStorage<T>> inner,
                                std::shared_ptr<const PresetCategoryFanOut<T>> fanOut,
                                std::shared_ptr<Logging::ILogger> logger = nullptr)
        : m_inner(std::move(inner)), m_fanOut(std::move(fanOut)),
          m_logger(logger ? std::move(logger) : Logging::NullLogger::Instance()) {
        if (!m_inner) throw ArgumentNullException("Value cannot be null.", "inner");
        if (!m_fanOut) throw ArgumentNullException("Value cannot be null.", "fanOut");
    }

    std::string FilePath() const override { return InnerFilePath(*m_inner); }
    bool LastLoadDegraded() const override { return InnerLastLoadDegraded(*m_inner); }
    std::string ContentOf(const T& preset) const override { return m_inner->ContentOf(preset); }

    QCoro::Task<PresetList> LoadAsync() override {
        PresetList loaded = co_await m_inner->LoadAsync();
        if (m_firstLoadDone.exchange(true)) co_return loaded;
        bool degraded = InnerLastLoadDegraded(*m_inner);
        m_pending = degraded;
        if (!PresetFileFormat::PredatesCategories(FilePath(), *m_logger)) co_return loaded;

        PresetList fannedOut = FanOut(loaded);
        if (degraded) {
            m_logger->LogWarning("{File} predates categorized presets but could not be read, so it is left as it is: "
                                 "{Count} baseline preset(s) are held in memory until the first save.",
                                 FilePath(), fannedOut.size());
            co_return fannedOut;
        }
        std::exception_ptr error;
        try {
            auto write = m_inner->SaveAsync(fannedOut);
            co_await write;
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            m_pending = true;
            m_logger->LogError(error,
                               "Could not write the upgrade of {File} to categorized presets: {Count} preset(s) are "
                               "held in memory until the first save.",
                               FilePath(), fannedOut.size());
        } else {
            m_logger->LogInformation("Upgraded {File} to categorized presets: {Before} preset(s) fanned out across "
                                     "{Categories} categories, {After} preset(s) written.",
                                     FilePath(), CountPresent(loaded), m_fanOut->CategoryIds().size(), fannedOut.size());
        }
        co_return fannedOut;
    }

    QCoro::Task<std::optional<PresetList>> ReadCurrentAsync() override {
        auto current = co_await m_inner->ReadCurrentAsync();
        if (current && m_pending && PresetFileFormat::PredatesCategories(FilePath(), *m_logger))
            co_return FanOut(*current);
        co_return current;
    }

    QCoro::Task<void> SaveAsync(PresetList presets) override {
        auto write = m_inner->SaveAsync(std::move(presets));
        co_await write;
        m_pending = false;
    }

    // The old presets copied into every category with the built-in presets merged in, category by
    // category in the description's order.
    PresetList FanOut(const PresetList& oldPresets) const {
        PresetList builtIns = m_fanOut->BuiltInPresets()();
        PresetList result;
        for (auto category : m_fanOut->CategoryIds()) {
            PresetList list;
            for (const auto& old : oldPresets)
                if (old) list.push_back(m_fanOut->WithCategory()(*old, category));

            PresetPtr builtInDefault;
            for (const auto& builtIn : builtIns) {
                if (!builtIn || builtIn->CategoryId() != category) continue;
                auto same = std::find_if(list.begin(), list.end(), [&](const PresetPtr& p) {
                    return PresetNames::EqualsOrdinalIgnoreCase(p->Name(), builtIn->Name());
                });
                if (same != list.end()) {
                    if (builtIn->IsDefault()) {
                        (*same)->SetIsDefault(true);
                        builtInDefault = *same;
                    }
                } else {
                    list.push_back(builtIn);
                    if (builtIn->IsDefault()) builtInDefault = builtIn;
                }
            }
            if (builtInDefault)
                for (const auto& p : list)
                    if (p != builtInDefault) p->SetIsDefault(false);
            bool seenDefault = false;
            for (const auto& p : list) {
                if (!p->IsDefault()) continue;
                if (seenDefault) p->SetIsDefault(false);
                seenDefault = true;
            }
            PresetNames::SortByNameOrdinalIgnoreCase(list);
            result.insert(result.end(), list.begin(), list.end());
        }
        return result;
    }

private:
    static std::size_t CountPresent(const PresetList& list) {
        return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](const auto& p) { return p != nullptr; }));
    }

    std::shared_ptr<Interfaces::IPresetStorage<T>> m_inner;
    std::shared_ptr<const PresetCategoryFanOut<T>> m_fanOut;
    std::shared_ptr<Logging::ILogger> m_logger;
    std::atomic<bool> m_firstLoadDone{false};
    std::atomic<bool> m_pending{false};
};

} // namespace Lumo::AppServices::Core
