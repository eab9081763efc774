#pragma once
#include "Common/Logging.h"
#include "Infrastructure/BackgroundWork.h"
#include "Infrastructure/Interfaces/IJsonFileStore.h"
#include "Infrastructure/JsonFileStoreCore.h"
#include "Infrastructure/JsonTypeInfo.h"

#include <memory>
#include <utility>

namespace Lumo::Infrastructure {

// One JSON file of the user's data. Not for concurrent use: the owning service serialises its loads
// and saves. The asynchronous operations run their file work on Qt's global thread pool; the store
// must outlive them.
template <class T>
class JsonFileStore final : public Interfaces::IJsonFileStore<T> {
public:
    // `maxBytes`: the most read from the file, and so the most a save writes (MaxJsonFileBytes, or
    // MaxSmallJsonFileBytes for a file read on the UI thread).
    JsonFileStore(std::filesystem::path filePath, JsonTypeInfo<T> typeInfo,
                  std::shared_ptr<Logging::ILogger> logger = nullptr, std::int64_t maxBytes = MaxJsonFileBytes)
        : m_typeInfo(std::move(typeInfo)),
          m_core(std::make_shared<detail::JsonFileStoreCore>(std::move(filePath), std::move(logger), maxBytes)) {}

    const std::filesystem::path& FilePath() const override { return m_core->FilePath(); }

    // True after a load that found the file malformed, unreadable or inaccessible; cleared by every
    // other load outcome and by a successful backup.
    bool LastLoadDegraded() const { return m_core->IsDegraded(); }

    std::optional<T> Load() override { return LoadOn(*m_core, m_typeInfo, false, {}); }

    // (Each operation starts its work in a statement of its own: g++ 12 destroys temporaries of a
    // co_await expression twice.)
    QCoro::Task<std::optional<T>> LoadAsync(std::stop_token token = {}) override {
        auto work = detail::RunOnThreadPoolAsync(
            [core = m_core, info = m_typeInfo, token] { return LoadOn(*core, info, true, token); });
        co_return co_await work;
    }

    QCoro::Task<void> SaveAsync(T value, std::stop_token token = {}) override {
        auto work = detail::RunOnThreadPoolAsync([core = m_core, info = m_typeInfo, value = std::move(value), token] {
            core->Save(token, [&] { return info.Write(value); });
        });
        co_await work;
    }

    void Save(T value) override {
        m_core->Save({}, [&] { return m_typeInfo.Write(value); });
    }

private:
    static std::optional<T> LoadOn(detail::JsonFileStoreCore& core, const JsonTypeInfo<T>& info, bool retry,
                                   std::stop_token token) {
        std::optional<T> result;
        core.Load(retry, token, [&](std::string_view text) { result = info.Read(text); });
        return result;
    }

    JsonTypeInfo<T> m_typeInfo;
    std::shared_ptr<detail::JsonFileStoreCore> m_core;
};

} // namespace Lumo::Infrastructure
