#pragma once
// The common part of the storages that change the presets of the first load, once per run: the
// change is written back unless the file could not be read, and until a save succeeds it is
// re-applied to what the file holds, so the manager's merge does not take the changed presets for
// presets deleted elsewhere.
#include "AppServices.Core/Interfaces/IPresetFileStorage.h"
#include "AppServices.Core/Interfaces/IPresetStorage.h"
#include "AppServices.Core/PresetStorageFileInfo.h"
#include "Common/Exceptions.h"
#include "Common/Logging.h"
#include "Controls.Contracts/Interfaces/ICategorizedPreset.h"
#include "Infrastructure/BackgroundWork.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>

namespace Lumo::AppServices::Core {

template <class T>
    requires std::derived_from<T, Controls::Contracts::Interfaces::ICategorizedPreset>
class ReappliedUntilSavedPresetStorage : public Interfaces::IPresetStorage<T>, public Interfaces::IPresetFileStorage {
public:
    using PresetPtr = std::shared_ptr<T>;
    using PresetList = std::vector<PresetPtr>;

    std::string FilePath() const override { return InnerFilePath(*m_inner); }
    bool LastLoadDegraded() const override { return InnerLastLoadDegraded(*m_inner); }
    std::string ContentOf(const T& preset) const override { return m_inner->ContentOf(preset); }

    QCoro::Task<PresetList> LoadAsync() override {
        PresetList loaded = co_await m_inner->LoadAsync();
        if (m_firstLoadDone.exchange(true)) co_return loaded;
        bool degraded = InnerLastLoadDegraded(*m_inner);
        m_pending = degraded;

        // The change may read the file again (CategoryFanOutPresetStorage): off the caller's thread,
        // which is the UI thread.
        auto change = Infrastructure::detail::RunOnThreadPoolAsync([this, &loaded] { return ChangeFirstLoad(loaded); });
        std::optional<PresetList> changed = co_await change;
        if (!changed) co_return loaded;
        if (degraded) {
            LogHeldUnread(loaded, *changed);
            co_return std::move(*changed);
        }
        std::exception_ptr error;
        try {
            auto write = m_inner->SaveAsync(*changed);
            co_await write;
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            m_pending = true;
            LogWriteFailed(error, loaded, *changed);
        } else {
            LogWritten(loaded, *changed);
        }
        co_return std::move(*changed);
    }

    QCoro::Task<std::optional<PresetList>> ReadCurrentAsync() override {
        auto current = co_await m_inner->ReadCurrentAsync();
        if (!current || !m_pending) co_return current;
        auto reapply = Infrastructure::detail::RunOnThreadPoolAsync(
            [this, list = std::move(*current)]() mutable { return Reapply(std::move(list)); });
        co_return co_await reapply;
    }

    QCoro::Task<void> SaveAsync(PresetList presets) override {
        auto write = m_inner->SaveAsync(std::move(presets));
        co_await write;
        m_pending = false;
    }

protected:
    ReappliedUntilSavedPresetStorage(std::shared_ptr<Interfaces::IPresetStorage<T>> inner,
                                     std::shared_ptr<Logging::ILogger> logger)
        : m_inner(std::move(inner)), m_logger(logger ? std::move(logger) : Logging::NullLogger::Instance()) {
        if (!m_inner) throw ArgumentNullException("Value cannot be null.", "inner");
    }

    // The presets the first load of the run becomes, or none when the loaded presets need no change.
    virtual std::optional<PresetList> ChangeFirstLoad(const PresetList& loaded) const = 0;
    // The file's present content with the unsaved change applied again.
    virtual PresetList Reapply(PresetList current) const = 0;
    // The file could not be read: the change is held in memory only.
    virtual void LogHeldUnread(const PresetList& loaded, const PresetList& changed) const = 0;
    virtual void LogWriteFailed(std::exception_ptr error, const PresetList& loaded, const PresetList& changed) const = 0;
    virtual void LogWritten(const PresetList& loaded, const PresetList& changed) const = 0;

    Logging::ILogger& Logger() const { return *m_logger; }

    static std::size_t CountPresent(const PresetList& list) {
        return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](const auto& p) { return p != nullptr; }));
    }

private:
    std::shared_ptr<Interfaces::IPresetStorage<T>> m_inner;
    std::shared_ptr<Logging::ILogger> m_logger;
    std::atomic<bool> m_firstLoadDone{false};
    std::atomic<bool> m_pending{false};
};

} // namespace Lumo::AppServices::Core
