#pragma once
// The base of the JSON settings documents (chart settings, aspect settings and parallel-aspect
// settings): a built-in default, one shared load that sanitises what it read, changes in place with
// change notifications, and saves of a snapshot.
#include "AppServices.SwissEph/Interfaces/ISettingsDocumentService.h"
#include "Common/AsyncSemaphore.h"
#include "Common/Event.h"
#include "Common/Logging.h"
#include "Common/TaskCompletionSource.h"
#include "Infrastructure/Interfaces/IJsonFileStore.h"

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace Lumo::AppServices::SwissEph {

namespace Detail {

// The change event reports a subscriber that throws through its logger. This logger turns that
// report into the document's own Error entry, naming the document.
class ChangedSubscriberFailureLogger final : public Logging::ILogger {
public:
    ChangedSubscriberFailureLogger(std::shared_ptr<Logging::ILogger> inner, std::function<std::string()> description)
        : m_inner(std::move(inner)), m_description(std::move(description)) {}
    bool IsEnabled(Logging::LogLevel) const override { return m_inner->IsEnabled(Logging::LogLevel::Error); }
    void Write(Logging::LogLevel, std::string_view, std::string_view, std::exception_ptr exception) override {
        m_inner->LogError(std::move(exception),
                          "A {SettingsDocument} Changed subscriber threw; the remaining subscribers still run",
                          m_description());
    }

private:
    std::shared_ptr<Logging::ILogger> m_inner;
    std::function<std::string()> m_description;
};

// A task that has already completed.
inline QCoro::Task<void> CompletedTask() { co_return; }

} // namespace Detail

// TDocument is held by std::shared_ptr: callers read Current()'s members directly and never replace
// it. The service must outlive its operations (services live as long as the process).
template <class TDocument>
class SettingsDocumentService : public virtual Interfaces::ISettingsDocumentService<TDocument> {
public:
    using Store = Infrastructure::Interfaces::IJsonFileStore<TDocument>;

    SettingsDocumentService(TDocument defaultDocument, std::unique_ptr<Store> store,
                            std::shared_ptr<Logging::ILogger> logger)
        : m_store(std::move(store)),
          m_logger(logger ? std::move(logger) : Logging::NullLogger::Instance()),
          m_current(std::make_shared<TDocument>(std::move(defaultDocument))),
          m_saveGate(1, 1),
          m_changed(std::make_shared<Detail::ChangedSubscriberFailureLogger>(
              m_logger, [this] { return DocumentDescription(); })) {}

    SettingsDocumentService(const SettingsDocumentService&) = delete;
    SettingsDocumentService& operator=(const SettingsDocumentService&) = delete;

    std::shared_ptr<TDocument> Current() const override {
        std::lock_guard lock(m_documentMutex);
        return m_current;
    }

    Event<>& Changed() override { return m_changed; }

    QCoro::Task<void> LoadAsync() override {
        std::shared_ptr<TaskCompletionSource<void>> load = StartOrJoinLoad();
        auto done = load->Task();
        co_await done;
    }

    QCoro::Task<void> ApplyAsync(std::function<void(TDocument&)> change) override {
        Apply(std::move(change));
        return Detail::CompletedTask();
    }

    void Apply(std::function<void(TDocument&)> change) override {
        {
            std::lock_guard lock(m_documentMutex);
            change(*m_current);
        }
        RaiseChanged();
    }

    void Save() override {
        std::optional<TDocument> snapshot;
        {
            std::lock_guard lock(m_documentMutex);
            // Blocking on the gate could wait for a save that needs this thread to finish; a save
            // that cannot write now goes behind the others as an ordinary asynchronous save.
            const bool loaded = IsLoaded();
            if (!loaded || !m_saveGate.TryWait()) {
                StartQueuedSave();
                return;
            }
            snapshot.emplace(Clone(*m_current));
        }
        SemaphoreReleaser release(m_saveGate);
        m_store->Save(std::move(*snapshot));
    }

    QCoro::Task<void> SaveAsync() override {
        auto load = LoadAsync();
        co_await load;
        // The snapshot is taken and the place in the gate's queue claimed in one step, so saves
        // write in the order of their snapshots even when they come from several threads: an
        // older snapshot never lands after a newer one.
        std::optional<TDocument> snapshot;
        std::optional<QCoro::Task<void>> gate;
        {
            std::lock_guard lock(m_documentMutex);
            snapshot.emplace(Clone(*m_current));
            gate.emplace(m_saveGate.WaitAsync());
        }
        co_await *gate;
        SemaphoreReleaser release(m_saveGate);
        auto write = m_store->SaveAsync(std::move(*snapshot));
        co_await write;
    }

protected:
    // Names the document in log messages ("chart settings").
    virtual std::string DocumentDescription() const = 0;
    // Repairs a freshly read document in place.
    virtual void Sanitize(TDocument& document) const = 0;
    // An independent deep copy: the snapshot that a save writes.
    virtual TDocument Clone(const TDocument& document) const = 0;

private:
    bool IsLoaded() {
        std::lock_guard lock(m_cacheMutex);
        // A failed load forgets itself before it completes, so a completed cached load succeeded.
        return m_cachedLoad && m_cachedLoad->IsCompleted();
    }

    // Runs by itself (the task object is dropped); the service outlives it.
    void StartQueuedSave() {
        auto running = QueuedSaveAsync();
    }

    QCoro::Task<void> QueuedSaveAsync() {
        try {
            auto save = SaveAsync();
            co_await save;
        } catch (...) {
            m_logger->LogError(std::current_exception(), "Saving the {SettingsDocument} failed", DocumentDescription());
        }
    }

    std::shared_ptr<TaskCompletionSource<void>> StartOrJoinLoad() {
        std::shared_ptr<TaskCompletionSource<void>> load;
        {
            std::lock_guard lock(m_cacheMutex);
            if (m_cachedLoad) return m_cachedLoad;
            load = std::make_shared<TaskCompletionSource<void>>();
            m_cachedLoad = load;
        }
        // Started outside the lock; it runs on by itself (the task object is dropped) and
        // completes `load`.
        auto running = LoadCoreAsync(load);
        return load;
    }

    QCoro::Task<void> LoadCoreAsync(std::shared_ptr<TaskCompletionSource<void>> completion) {
        try {
            auto read = m_store->LoadAsync();
            std::optional<TDocument> loaded = co_await read;
            if (loaded) {
                Sanitize(*loaded);
                {
                    std::lock_guard lock(m_documentMutex);
                    m_current = std::make_shared<TDocument>(std::move(*loaded));
                }
                RaiseChanged();
            }
            completion->TrySetResult();
        } catch (...) {
            // A failed load is forgotten, so that the next LoadAsync tries again.
            {
                std::lock_guard lock(m_cacheMutex);
                if (m_cachedLoad == completion) m_cachedLoad.reset();
            }
            completion->TrySetException(std::current_exception());
        }
    }

    void RaiseChanged() { m_changed.Raise(); }

    std::unique_ptr<Store> m_store;
    std::shared_ptr<Logging::ILogger> m_logger;
    // Guards the Current() pointer, changes applied to it and the snapshots taken of it. Recursive,
    // so that a change may read Current().
    mutable std::recursive_mutex m_documentMutex;
    std::shared_ptr<TDocument> m_current;
    AsyncSemaphore m_saveGate;
    std::mutex m_cacheMutex;
    std::shared_ptr<TaskCompletionSource<void>> m_cachedLoad;
    Event<> m_changed;
};

} // namespace Lumo::AppServices::SwissEph
