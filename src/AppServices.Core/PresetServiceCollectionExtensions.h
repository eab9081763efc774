/*
 * Defers all construction: AddPresetManager and AddPresetManagerOverStorage only pack their
 * arguments into closures and hand them to a PresetRegistration. The first Manager() call runs the
 * manager closure, which asks the same registration for its Storage(), so the manager works over
 * the object that other callers of Storage() receive. Both closures share the service container by
 * pointer and read its members only when they run. One mutex per registration guards the two
 * cached objects.
 */
#pragma once
// Registration of a preset kind: its storage chain (JSON file, category fan-out, category
// baselines) and its manager, each built once on first request. Descriptions are checked at
// registration; the container's services at first request.
#include "AppServices.Core/CategoryBaselinePresetStorage.h"
#include "AppServices.Core/CategoryFanOutPresetStorage.h"
#include "AppServices.Core/JsonFilePresetStorage.h"
#include "AppServices.Core/PresetCategoryBaselines.h"
#include "AppServices.Core/PresetCategoryFanOut.h"
#include "AppServices.Core/PresetManager.h"
#include "AppServices.Core/PresetSerializerOptions.h"
#include "AppServices.Core/PresetServiceCollection.h"
#include "Common/Exceptions.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Lumo::AppServices::Core {

// One registered preset kind. Storage() and Manager() build their object on the first call and
// hand out the same one afterwards.
template <class T>
class PresetRegistration {
public:
    using StorageFactory = std::function<std::shared_ptr<Interfaces::IPresetStorage<T>>()>;
    using ManagerFactory =
        std::function<std::shared_ptr<Controls::Contracts::Interfaces::IPresetManager<T>>(PresetRegistration<T>&)>;

    // Neither factory is called here, and an empty storage factory is accepted until Storage()
    // needs it.
    PresetRegistration(StorageFactory storage, ManagerFactory manager)
        : m_storageFactory(std::move(storage)), m_managerFactory(std::move(manager)) {}

    std::shared_ptr<Interfaces::IPresetStorage<T>> Storage() {
        // Held while the factory runs, so concurrent first callers wait and then share one
        // storage. The mutex is not recursive: a storage factory must not call Storage() or
        // Manager() on this registration.
        std::lock_guard lock(m_mutex);
        if (!m_storage) {
            // AddPresetManagerOverStorage passes its factory on unchecked, so an empty one shows
            // up here, at the first request.
            if (!m_storageFactory)
                throw InvalidOperationException("No preset storage is registered for this preset kind.");
            // If the factory throws, m_storage stays null and the next call tries again, so a
            // request can succeed once a missing service has been filled in.
            m_storage = m_storageFactory();
        }
        return m_storage;
    }

    std::shared_ptr<Controls::Contracts::Interfaces::IPresetManager<T>> Manager() {
        {
            // This lock must end before the factory runs, because the factory calls Storage(),
            // which locks the same mutex; keeping it would block the thread on itself.
            std::lock_guard lock(m_mutex);
            if (m_manager) return m_manager;
        }
        auto manager = m_managerFactory(*this);  // may request the storage
        std::lock_guard lock(m_mutex);
        // Two threads may both have built a manager by now. The first one stored wins and both
        // callers get it; the surplus one is destroyed after the mutex is released, since
        // `manager` is declared before the lock.
        if (!m_manager) m_manager = std::move(manager);
        return m_manager;
    }

private:
    // Guards m_storage and m_manager. The factories are set in the constructor and not changed
    // afterwards.
    std::mutex m_mutex;
    StorageFactory m_storageFactory;
    ManagerFactory m_managerFactory;
    // Null means not built yet; once set, it is kept for the life of the registration.
    std::shared_ptr<Interfaces::IPresetStorage<T>> m_storage;
    std::shared_ptr<Controls::Contracts::Interfaces::IPresetManager<T>> m_manager;
};

namespace PresetServiceCollectionExtensions {

// Throws instead of returning null, so callers can use the result without a check of their own.
inline std::shared_ptr<Logging::ILoggerFactory> RequireLoggerFactory(const PresetServiceCollection& services) {
    if (!services.LoggerFactory)
        throw InvalidOperationException("No service for type 'ILoggerFactory' has been registered.");
    return services.LoggerFactory;
}

// The logger "Lumo.AppServices.Core." + typeName + "." + presetName.
inline std::shared_ptr<Logging::ILogger> CreateLogger(const PresetServiceCollection& services, const std::string& typeName,
                                                      const std::string& presetName) {
    // With typeName "PresetManager" and presetName "Bodies" the name is
    // "Lumo.AppServices.Core.PresetManager.Bodies".
    return RequireLoggerFactory(services)->CreateLogger("Lumo.AppServices.Core." + typeName + "." + presetName);
}

// The data-folder service is checked before the logger factory, so when both are absent the
// exception names IAppDataService.
template <class T>
std::shared_ptr<JsonFilePresetStorage<T>> CreateFileStorage(const PresetServiceCollection& services,
                                                            const std::string& presetName,
                                                            const PresetSerializerOptions& options, bool useSharedDataFolder) {
    if (!services.AppDataService)
        throw InvalidOperationException("No service for type 'IAppDataService' has been registered.");
    return std::make_shared<JsonFilePresetStorage<T>>(presetName, services.AppDataService, options, useSharedDataFolder,
                                                      CreateLogger(services, "JsonFilePresetStorage", presetName));
}

template <class T>
std::shared_ptr<Interfaces::IPresetStorage<T>> WrapWithFanOut(const PresetServiceCollection& services,
                                                              const std::string& presetName,
                                                              std::shared_ptr<Interfaces::IPresetStorage<T>> inner,
                                                              std::shared_ptr<const PresetCategoryFanOut<T>> fanOut) {
    return std::make_shared<CategoryFanOutPresetStorage<T>>(std::move(inner), std::move(fanOut),
                                                            CreateLogger(services, "CategoryFanOutPresetStorage", presetName));
}

// Takes over the caller's reference to `inner`, which from then on is reached through the wrapper.
template <class T>
std::shared_ptr<Interfaces::IPresetStorage<T>> WrapWithBaselines(const PresetServiceCollection& services,
                                                                 const std::string& presetName,
                                                                 std::shared_ptr<Interfaces::IPresetStorage<T>> inner,
                                                                 std::shared_ptr<const PresetCategoryBaselines<T>> baselines) {
    return std::make_shared<CategoryBaselinePresetStorage<T>>(
        std::move(inner), std::move(baselines), CreateLogger(services, "CategoryBaselinePresetStorage", presetName));
}

// The manager of T over the registration's storage, with the prompt and the notifier when offered.
template <class T>
std::shared_ptr<Controls::Contracts::Interfaces::IPresetManager<T>> CreateManager(const PresetServiceCollection& services,
                                                                                  const std::string& presetName,
                                                                                  std::shared_ptr<Interfaces::IPresetStorage<T>> storage) {
    // Throws when the logger factory is absent. The prompt and the notifier are passed on as they
    // stand at this moment, null included.
    auto logger = CreateLogger(services, "PresetManager", presetName);
    return std::make_shared<PresetManager<T>>(std::move(storage), services.ConfirmationPrompt, std::move(logger),
                                              services.SaveErrorNotifier);
}

// Registers the storage chain (file storage of presetName + ".json", fan-out, baselines) and the
// manager of T. Absent descriptions are refused here, not at first use.
template <class T>
std::shared_ptr<PresetRegistration<T>> AddPresetManager(std::shared_ptr<const PresetServiceCollection> services,
                                                        std::string presetName, PresetSerializerOptions options,
                                                        std::shared_ptr<const PresetCategoryFanOut<T>> categoryFanOut,
                                                        std::shared_ptr<const PresetCategoryBaselines<T>> categoryBaselines,
                                                        bool useSharedDataFolder) {
    // Only the container pointer is checked here; its members may still be empty and are looked at
    // when the closures run.
    if (!services) throw ArgumentNullException("Value cannot be null.", "services");
    if (!categoryFanOut) throw ArgumentNullException("Value cannot be null.", "categoryFanOut");
    if (!categoryBaselines) throw ArgumentNullException("Value cannot be null.", "categoryBaselines");
    // Sharing the container keeps it alive as long as the registration and lets services set after
    // this call be seen. presetName is copied because the manager closure needs it too, while
    // options is moved because only this closure uses it.
    auto storage = [services, presetName, options = std::move(options), categoryFanOut, categoryBaselines,
                    useSharedDataFolder]() -> std::shared_ptr<Interfaces::IPresetStorage<T>> {
        // The chain is built from the inside out: the file storage is innermost, the fan-out wraps
        // it and the baselines wrap both. Storage() hands out the outermost object.
        std::shared_ptr<Interfaces::IPresetStorage<T>> file =
            CreateFileStorage<T>(*services, presetName, options, useSharedDataFolder);
        auto fanOut = WrapWithFanOut<T>(*services, presetName, std::move(file), categoryFanOut);
        return WrapWithBaselines<T>(*services, presetName, std::move(fanOut), categoryBaselines);
    };
    // The registration arrives as a parameter; a captured shared pointer to it would form a cycle
    // that keeps it from ever being freed.
    auto manager = [services, presetName](PresetRegistration<T>& registration) {
        return CreateManager<T>(*services, presetName, registration.Storage());
    };
    return std::make_shared<PresetRegistration<T>>(std::move(storage), std::move(manager));
}

// Registers only the manager of T, over the storage that `storage` provides on first request.
template <class T>
std::shared_ptr<PresetRegistration<T>> AddPresetManagerOverStorage(
    std::shared_ptr<const PresetServiceCollection> services, std::string presetName,
    typename PresetRegistration<T>::StorageFactory storage) {
    if (!services) throw ArgumentNullException("Value cannot be null.", "services");
    // Storage() goes through the registration's cache, so the supplied factory is not run again
    // for the manager once it has produced a storage.
    auto manager = [services, presetName](PresetRegistration<T>& registration) {
        return CreateManager<T>(*services, presetName, registration.Storage());
    };
    return std::make_shared<PresetRegistration<T>>(std::move(storage), std::move(manager));
}

} // namespace PresetServiceCollectionExtensions

} // namespace Lumo::AppServices::Core
