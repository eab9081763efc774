#pragma once
// The presets of one kind: the live list, the menu operations on it, and its persistence.
//
// The preset file may be changed by another process while the application runs, so a save never
// writes the list blindly: it reads the file's current content and merges it three ways (what was
// last read or written, the live list, the file now), so that changes made elsewhere and changes
// made here both survive.
//
// Locks: the load lock guards only the shared load; the list lock guards the live list and the
// snapshot of what the storage held; the save gate (FIFO) runs saves one at a time from their read
// of the file to the recording of what they wrote. No await happens while either lock is held, so
// a confirmation is asked outside the locks and its condition is looked up again afterwards.
// (Calls whose arguments are temporaries are started in a statement of their own before being
// awaited: g++ 12 may destroy the temporaries of a co_await expression twice.)
#include "AppServices.Core/Interfaces/IConfirmationPrompt.h"
#include "AppServices.Core/Interfaces/IPresetSaveErrorNotifier.h"
#include "AppServices.Core/Interfaces/IPresetStorage.h"
#include "AppServices.Core/PresetNames.h"
#include "Common/AsyncSemaphore.h"
#include "Common/Exceptions.h"
#include "Common/Logging.h"
#include "Common/ObservableList.h"
#include "Common/TaskCompletionSource.h"
#include "Controls.Contracts/Interfaces/ICategorizedPreset.h"
#include "Controls.Contracts/Interfaces/IPresetManager.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Lumo::AppServices::Core {

namespace PresetMessages {
inline constexpr const char* ConfirmationTitle = "Confirmation Required";
inline constexpr const char* ReplaceSameName = "A preset with the same name already exists. Do you want to replace it?";
inline constexpr const char* SaveFailedLog = "The preset collection could not be saved";
inline constexpr const char* SaveFailedPrefix = "The preset changes could not be saved: ";
} // namespace PresetMessages

template <class T>
    requires std::derived_from<T, Controls::Contracts::Interfaces::IPreset>
class PresetManager final : public Controls::Contracts::Interfaces::IPresetManager<T> {
public:
    using PresetPtr = std::shared_ptr<T>;
    using PresetList = std::vector<PresetPtr>;
    using Storage = Interfaces::IPresetStorage<T>;

    explicit PresetManager(std::shared_ptr<Storage> storage,
                           std::shared_ptr<Interfaces::IConfirmationPrompt> confirmationPrompt = nullptr,
                           std::shared_ptr<Logging::ILogger> logger = nullptr,
                           std::shared_ptr<Interfaces::IPresetSaveErrorNotifier> saveErrorNotifier = nullptr)
        : m_storage(std::move(storage)), m_confirmationPrompt(std::move(confirmationPrompt)),
          m_logger(logger ? std::move(logger) : Logging::NullLogger::Instance()),
          m_saveErrorNotifier(std::move(saveErrorNotifier)) {
        if (!m_storage) throw ArgumentNullException("Value cannot be null.", "storage");
    }
    PresetManager(const PresetManager&) = delete;
    PresetManager& operator=(const PresetManager&) = delete;

    ObservableList<PresetPtr>& Presets() override { return m_presets; }

    QCoro::Task<void> AddPresetAsync(PresetPtr preset) override {
        if (!preset) co_return;
        bool hasMatch = false;
        {
            std::lock_guard lock(m_listLock);
            hasMatch = FindMatch(*preset) != nullptr;
        }
        if (hasMatch) {
            auto question = ConfirmAsync(PresetMessages::ConfirmationTitle, PresetMessages::ReplaceSameName);
            bool confirmed = co_await question;
            if (!confirmed) co_return;
        }
        {
            std::lock_guard lock(m_listLock);
            if (auto match = FindMatch(*preset)) {
                bool wasDefault = match->IsDefault();
                m_presets.Remove(match);
                if (wasDefault) preset->SetIsDefault(true);
            }
            m_presets.Add(preset);
        }
        Sort();
        co_await GuardedSaveAsync();
    }

    QCoro::Task<void> SetDefaultPreset(PresetPtr preset) override {
        if (!preset) co_return;
        {
            std::lock_guard lock(m_listLock);
            auto* categorized = AsCategorized(*preset);
            for (const auto& p : m_presets) {
                if (categorized) {
                    auto* other = AsCategorized(*p);
                    if (!other || other->CategoryId() != categorized->CategoryId()) continue;
                }
                p->SetIsDefault(false);
            }
        }
        preset->SetIsDefault(true);
        co_await GuardedSaveAsync();
    }

    QCoro::Task<void> ClearDefaultPreset() override {
        {
            std::lock_guard lock(m_listLock);
            for (const auto& p : m_presets) p->SetIsDefault(false);
        }
        co_await GuardedSaveAsync();
    }

    QCoro::Task<void> ClearDefaultPreset(std::int32_t categoryId) override {
        {
            std::lock_guard lock(m_listLock);
            for (const auto& p : m_presets) {
                auto* categorized = AsCategorized(*p);
                if (categorized && categorized->CategoryId() == categoryId) p->SetIsDefault(false);
            }
        }
        co_await GuardedSaveAsync();
    }

    PresetPtr GetDefaultPreset(std::int32_t categoryId) override {
        std::lock_guard lock(m_listLock);
        for (const auto& p : m_presets) {
            auto* categorized = AsCategorized(*p);
            if (p->IsDefault() && categorized && categorized->CategoryId() == categoryId) return p;
        }
        return nullptr;
    }

    QCoro::Task<void> DeletePresetAsync(PresetPtr preset) override {
        if (!preset) co_return;
        auto question = ConfirmAsync(PresetMessages::ConfirmationTitle, "Delete the preset named " + preset->Name() + "?");
        bool confirmed = co_await question;
        if (!confirmed) co_return;
        {
            std::lock_guard lock(m_listLock);
            m_presets.Remove(preset);
        }
        co_await GuardedSaveAsync();
    }

    QCoro::Task<void> RenamePreset(std::string newName, PresetPtr preset) override {
        if (!preset) co_return;
        bool hasConflict = false;
        {
            std::lock_guard lock(m_listLock);
            hasConflict = FindRenameConflict(newName, *preset) != nullptr;
        }
        if (hasConflict) {
            auto question = ConfirmAsync(PresetMessages::ConfirmationTitle, PresetMessages::ReplaceSameName);
            bool confirmed = co_await question;
            if (!confirmed) co_return;
        }
        {
            std::lock_guard lock(m_listLock);
            if (auto conflict = FindRenameConflict(newName, *preset)) {
                bool wasDefault = conflict->IsDefault();
                m_presets.Remove(conflict);
                if (wasDefault) preset->SetIsDefault(true);
            }
            preset->SetName(std::move(newName));
        }
        Sort();
        co_await GuardedSaveAsync();
    }

    QCoro::Task<void> ReplacePreset(PresetPtr replacement) override {
        if (!replacement) co_return;
        auto question = ConfirmAsync(PresetMessages::ConfirmationTitle,
                                     "Replace the preset named " + replacement->Name() + " using the current settings?");
        bool confirmed = co_await question;
        if (!confirmed) co_return;
        bool replaced = false;
        {
            std::lock_guard lock(m_listLock);
            if (auto match = FindMatch(*replacement)) {
                replacement->SetIsDefault(match->IsDefault());
                m_presets.Replace(m_presets.IndexOf(match), replacement);
                replaced = true;
            }
        }
        if (replaced) co_await GuardedSaveAsync();
    }

    QCoro::Task<void> SaveAsync() override {
        co_await m_saveGate.WaitAsync();
        SemaphoreReleaser release(m_saveGate);

        bool loaded = false;
        {
            std::lock_guard lock(m_listLock);
            loaded = m_storedSnapshot.has_value();
        }
        std::optional<PresetList> stored;
        if (loaded) stored = co_await m_storage->ReadCurrentAsync();
        else stored = co_await m_storage->LoadAsync();

        if (stored) Merge(*stored);
        Sort();

        PresetList copy;
        PresetStates written;
        {
            std::lock_guard lock(m_listLock);
            copy = m_presets.ToVector();
            written = Describe(copy);
        }
        auto write = m_storage->SaveAsync(copy);
        co_await write;
        {
            std::lock_guard lock(m_listLock);
            m_storedSnapshot = std::move(written);
        }
    }

    QCoro::Task<void> LoadAsync() override {
        std::shared_ptr<TaskCompletionSource<void>> load;
        bool start = false;
        {
            std::lock_guard lock(m_loadLock);
            if (!m_loadTask) {
                m_loadTask = std::make_shared<TaskCompletionSource<void>>();
                start = true;
            }
            load = m_loadTask;
        }
        // The core load runs on by itself; every caller awaits its one completion. A load that fails
        // (even before its first suspension) forgets itself, so the next call starts a new one.
        if (start) CoreLoadAsync(load);
        co_await load->Task();
    }

private:
    // What a list of presets looks like to the storage: identity key -> content text (first of each
    // key), and default scope -> identity key of its default (first default of each scope).
    struct PresetStates {
        std::unordered_map<std::string, std::string> Contents;
        std::map<std::int32_t, std::string> Defaults;
        bool operator==(const PresetStates&) const = default;
    };

    static const Controls::Contracts::Interfaces::ICategorizedPreset* AsCategorized(const T& preset) {
        return dynamic_cast<const Controls::Contracts::Interfaces::ICategorizedPreset*>(&preset);
    }

    PresetStates Describe(const PresetList& presets) const {
        PresetStates states;
        for (const auto& p : presets) {
            if (!p) continue;
            std::string key = PresetNames::IdentityKey(*p);
            if (!states.Contents.contains(key)) states.Contents.emplace(key, m_storage->ContentOf(*p));
            if (p->IsDefault()) states.Defaults.try_emplace(PresetNames::DefaultScope(*p), std::move(key));
        }
        return states;
    }

    // The preset that a new preset would replace: same name and, for a categorized preset, same
    // category; for an uncategorized one, the same name whatever the category.
    PresetPtr FindMatch(const T& preset) const {
        auto* categorized = AsCategorized(preset);
        for (const auto& p : m_presets) {
            if (p->Name() != preset.Name()) continue;
            if (!categorized) return p;
            auto* other = AsCategorized(*p);
            if (other && other->CategoryId() == categorized->CategoryId()) return p;
        }
        return nullptr;
    }

    PresetPtr FindRenameConflict(const std::string& newName, const T& preset) const {
        if (newName == preset.Name()) return nullptr;
        auto scope = PresetNames::DefaultScope(preset);
        for (const auto& p : m_presets)
            if (p->Name() == newName && PresetNames::DefaultScope(*p) == scope) return p;
        return nullptr;
    }

    void Sort() {
        std::lock_guard lock(m_listLock);
        auto presets = m_presets.ToVector();
        PresetNames::StableSortByName(presets);
        m_presets.Clear();
        for (auto& p : presets) m_presets.Add(std::move(p));
    }

    QCoro::Task<void> CoreLoadAsync(std::shared_ptr<TaskCompletionSource<void>> completion) {
        PresetList loaded;
        std::exception_ptr error;
        try {
            loaded = co_await m_storage->LoadAsync();
        } catch (...) {
            error = std::current_exception();
        }
        if (!error) {
            try {
                {
                    std::lock_guard lock(m_listLock);
                    m_presets.Clear();
                    for (auto& p : loaded)
                        if (p) m_presets.Add(std::move(p));
                    m_storedSnapshot = Describe(m_presets.ToVector());
                }
                Sort();
            } catch (...) {
                error = std::current_exception();
            }
        }
        if (error) {
            {
                std::lock_guard lock(m_loadLock);
                if (m_loadTask == completion) m_loadTask.reset();
            }
            completion->TrySetException(error);
            co_return;
        }
        completion->TrySetResult();
    }

    // Merges what the storage holds now into the live list.
    void Merge(const PresetList& storedWithGaps) {
        PresetList stored;
        for (const auto& p : storedWithGaps)
            if (p) stored.push_back(p);
        PresetStates candidate = Describe(stored);

        std::lock_guard lock(m_listLock);
        PresetStates baseline = m_storedSnapshot.value_or(PresetStates{});
        if (!(candidate == baseline)) ApplyStoredChanges(stored, baseline, candidate);
        m_storedSnapshot = std::move(candidate);
    }

    // Three-way merge: `baseline` is what the storage held when last read or written, the live list
    // is what the user has now, `stored`/`candidate` is the file now. Called under the list lock.
    void ApplyStoredChanges(const PresetList& stored, const PresetStates& baseline, const PresetStates& candidate) {
        PresetStates local = Describe(m_presets.ToVector());

        std::unordered_map<std::string, PresetPtr> storedByKey;
        for (const auto& s : stored) storedByKey.try_emplace(PresetNames::IdentityKey(*s), s);

        PresetList kept;
        for (const auto& live : m_presets) {
            std::string key = PresetNames::IdentityKey(*live);
            std::string content = m_storage->ContentOf(*live);
            auto base = baseline.Contents.find(key);
            if (base == baseline.Contents.end() || base->second != content) {
                kept.push_back(live); // new or changed here
                continue;
            }
            auto there = storedByKey.find(key);
            if (there != storedByKey.end()) {
                // Unchanged here: the file's version wins; keep our own object when they agree.
                kept.push_back(candidate.Contents.at(key) == content ? live : there->second);
                continue;
            }
            // Deleted elsewhere: gone, unless it became the default here since.
            auto baseDefault = baseline.Defaults.find(PresetNames::DefaultScope(*live));
            bool becameDefaultHere =
                live->IsDefault() && (baseDefault == baseline.Defaults.end() || baseDefault->second != key);
            if (becameDefaultHere) kept.push_back(live);
        }
        for (const auto& s : stored) {
            std::string key = PresetNames::IdentityKey(*s);
            if (!local.Contents.contains(key) && !baseline.Contents.contains(key)) kept.push_back(s); // added elsewhere
        }

        std::set<std::int32_t> scopes;
        for (const PresetStates* states : {&baseline, static_cast<const PresetStates*>(&local), &candidate})
            for (const auto& [scope, key] : states->Defaults) scopes.insert(scope);
        auto lookup = [](const PresetStates& states, std::int32_t scope) -> std::optional<std::string> {
            auto it = states.Defaults.find(scope);
            if (it == states.Defaults.end()) return std::nullopt;
            return it->second;
        };
        std::map<std::int32_t, std::string> resolved;
        for (auto scope : scopes) {
            auto b = lookup(baseline, scope);
            auto l = lookup(local, scope);
            auto s = lookup(candidate, scope);
            // The file's default wins unless the default was changed or cleared here; a default
            // whose preset was deleted here counts as unchanged.
            bool takeStored = l == b || (!l && b && !local.Contents.contains(*b));
            auto result = takeStored ? s : l;
            if (result) resolved.emplace(scope, *result);
        }
        std::set<std::int32_t> taken;
        for (const auto& p : kept) {
            auto scope = PresetNames::DefaultScope(*p);
            auto it = resolved.find(scope);
            bool isDefault = it != resolved.end() && it->second == PresetNames::IdentityKey(*p) && !taken.contains(scope);
            if (isDefault) taken.insert(scope);
            p->SetIsDefault(isDefault);
        }

        m_presets.Clear();
        for (const auto& p : kept) m_presets.Add(p);
    }

    QCoro::Task<bool> ConfirmAsync(std::string title, std::string message) {
        if (!m_confirmationPrompt) co_return true;
        auto answer = m_confirmationPrompt->ConfirmAsync(std::move(title), std::move(message));
        co_return co_await answer;
    }

    // Saves after a change; a failure is logged and reported to the user, never thrown.
    QCoro::Task<void> GuardedSaveAsync() {
        std::exception_ptr error;
        try {
            co_await SaveAsync();
        } catch (...) {
            error = std::current_exception();
        }
        if (!error) co_return;
        m_logger->LogError(error, PresetMessages::SaveFailedLog);
        if (!m_saveErrorNotifier) co_return;
        try {
            auto notify = m_saveErrorNotifier->NotifySaveFailureAsync(PresetMessages::SaveFailedPrefix + ExceptionMessage(error));
            co_await notify;
        } catch (...) {
            // The failure is in the log already; a notifier that cannot show it changes nothing.
        }
    }

    std::shared_ptr<Storage> m_storage;
    ObservableList<PresetPtr> m_presets;
    std::shared_ptr<TaskCompletionSource<void>> m_loadTask;
    std::mutex m_loadLock;
    // Recursive: list-change subscribers run under it and may read the manager again.
    mutable std::recursive_mutex m_listLock;
    AsyncSemaphore m_saveGate{1, 1};
    std::optional<PresetStates> m_storedSnapshot;
    std::shared_ptr<Interfaces::IConfirmationPrompt> m_confirmationPrompt;
    std::shared_ptr<Logging::ILogger> m_logger;
    std::shared_ptr<Interfaces::IPresetSaveErrorNotifier> m_saveErrorNotifier;
};

} // namespace Lumo::AppServices::Core
