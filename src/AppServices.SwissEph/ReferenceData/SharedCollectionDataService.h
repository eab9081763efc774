#pragma once
// One reference collection kept as a JSON file in the shared data folder. The folder is shared with
// the maker's other programs, so the file may change under us at any time: every save reads the file
// again and merges three versions of the list (what we last loaded or saved, what the caller wants,
// what the file holds now), keeping the changes made on both sides. Items are compared only by their
// whole JSON text, so an edited item is the removal of its old text and the addition of its new one.
//
// Use from one thread (the UI thread): the waits resume in the caller's context, so Items changes
// only there. The file work itself runs on worker threads on copies of the items.
#include "AppServices.SwissEph/ReferenceData/Interfaces/ICollectionDataService.h"
#include "Common/AsyncSemaphore.h"
#include "Common/Logging.h"
#include "Common/ObservableList.h"
#include "Infrastructure/Interfaces/IAppDataService.h"
#include "Infrastructure/JsonFileStore.h"
#include "Infrastructure/JsonTypeInfo.h"

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Lumo::AppServices::SwissEph::ReferenceData {

// T: a record with a copy constructor and CompareTo(const T*) giving its natural order.
template <class T>
class SharedCollectionDataService : public virtual Interfaces::ICollectionDataService<T> {
public:
    using ItemPtr = std::shared_ptr<T>;
    using ItemList = std::vector<ItemPtr>;

    SharedCollectionDataService(const SharedCollectionDataService&) = delete;
    SharedCollectionDataService& operator=(const SharedCollectionDataService&) = delete;

    ObservableList<ItemPtr>& Items() override { return m_items; }

    // Loads the file once per run, also when that load fails; a missing or unusable file leaves
    // Items as it is (empty) and raises no notification.
    QCoro::Task<void> LoadAsync() override {
        if (m_loaded) co_return;
        try {
            auto load = m_store.LoadAsync();
            std::optional<ItemList> loaded = co_await load;
            if (loaded) {
                ItemList items;
                items.reserve(loaded->size());
                for (auto& item : *loaded) {
                    if (!item) continue; // a JSON null entry
                    UpgradeItem(*item);
                    items.push_back(std::move(item));
                }
                Counts counts = CountByValue(items);
                Assign(items);
                m_baseCounts = std::move(counts);
            }
        } catch (...) {
            m_loaded = true;
            throw;
        }
        m_loaded = true;
    }

    // One save at a time; a later call waits for the earlier one and merges against its result.
    // Null entries of `items` are ignored.
    QCoro::Task<ItemList> SaveAsync(ItemList items) override {
        ItemList ours;
        ours.reserve(items.size());
        for (auto& item : items)
            if (item) ours.push_back(std::move(item));

        auto wait = m_saveGate.WaitAsync();
        co_await wait;
        SemaphoreReleaser release(m_saveGate);

        std::vector<std::string> oursValues;
        oursValues.reserve(ours.size());
        Counts oursCounts;
        for (const auto& item : ours) {
            UpgradeItem(*item);
            oursValues.push_back(ValueOf(*item));
            ++oursCounts[oursValues.back()];
        }

        auto reload = m_store.LoadAsync();
        std::optional<ItemList> theirs = co_await reload;

        std::optional<ItemList> merged;
        if (theirs) merged = Merge(ours, oursValues, oursCounts, *theirs);
        const ItemList& result = merged ? *merged : ours;
        Counts resultCounts = merged ? CountByValue(result) : std::move(oursCounts);

        // The worker that writes the file gets copies: the UI may change the shared items meanwhile.
        auto write = m_store.SaveAsync(Snapshot(result));
        co_await write;

        m_baseCounts = std::move(resultCounts);
        Assign(result);
        co_return result;
    }

protected:
    // The file is `fileName` in the shared data folder (created here when missing).
    SharedCollectionDataService(Infrastructure::Interfaces::IAppDataService& appData, const std::string& fileName,
                                Infrastructure::JsonTypeInfo<ItemList> listContract,
                                std::shared_ptr<Logging::ILogger> logger = nullptr)
        : m_logger(logger ? std::move(logger) : Logging::NullLogger::Instance()),
          m_listContract(listContract),
          m_store(appData.GetSharedDataFolder() / fileName, std::move(listContract), m_logger) {}

    // Brings an item read from the file, or about to be saved, up to date, in place. Must not throw
    // for anything a file can hold.
    virtual void UpgradeItem(T& item) = 0;

    Logging::ILogger& Logger() const { return *m_logger; }

private:
    using Counts = std::unordered_map<std::string, int>;

    // The target count of one value, given how often it occurs in base, ours and theirs.
    static int MergedCount(int base, int ours, int theirs) {
        if (ours > base && theirs > base) return std::max(ours, theirs); // both sides added copies
        if (ours < base && theirs < base) return std::min(ours, theirs); // both sides removed copies
        return ours + theirs - base; // a change on one side only, or an addition against a removal
    }

    static int CountIn(const Counts& counts, const std::string& value) {
        auto it = counts.find(value);
        return it == counts.end() ? 0 : it->second;
    }

    // The merged list, or nothing when the file is as we last saw it (then ours stands as it is).
    std::optional<ItemList> Merge(const ItemList& ours, const std::vector<std::string>& oursValues,
                                  const Counts& oursCounts, ItemList& theirsRead) {
        std::vector<std::pair<ItemPtr, std::string>> theirs;
        theirs.reserve(theirsRead.size());
        Counts theirsCounts;
        for (auto& item : theirsRead) {
            if (!item) continue;
            UpgradeItem(*item);
            std::string value = ValueOf(*item);
            ++theirsCounts[value];
            theirs.emplace_back(std::move(item), std::move(value));
        }
        if (theirsCounts == m_baseCounts) return std::nullopt;

        Counts targets;
        for (const auto& [value, count] : oursCounts)
            targets[value] = MergedCount(CountIn(m_baseCounts, value), count, CountIn(theirsCounts, value));
        for (const auto& [value, count] : theirsCounts)
            if (!targets.contains(value))
                targets[value] = MergedCount(CountIn(m_baseCounts, value), 0, count);

        ItemList result;
        result.reserve(ours.size() + theirs.size());
        for (std::size_t i = 0; i < ours.size(); ++i) {
            int& target = targets[oursValues[i]];
            if (target >= 1) {
                result.push_back(ours[i]);
                --target;
            }
        }
        bool appendedTheirs = false;
        for (auto& [item, value] : theirs) {
            int& target = targets[value];
            if (target >= 1) {
                result.push_back(item);
                --target;
                appendedTheirs = true;
            }
        }
        if (appendedTheirs)
            std::stable_sort(result.begin(), result.end(),
                             [](const ItemPtr& a, const ItemPtr& b) { return a->CompareTo(b.get()) < 0; });
        return result;
    }

    Counts CountByValue(const ItemList& items) const {
        Counts counts;
        for (const auto& item : items) ++counts[ValueOf(*item)];
        return counts;
    }

    // The JSON text of a list holding just this item, as the file would hold it.
    std::string ValueOf(const T& item) const {
        // A non-owning pointer: the writer only reads the item.
        return m_listContract.Write(ItemList{ItemPtr(ItemPtr(), const_cast<T*>(&item))});
    }

    static ItemList Snapshot(const ItemList& items) {
        ItemList copies;
        copies.reserve(items.size());
        for (const auto& item : items) copies.push_back(std::make_shared<T>(*item));
        return copies;
    }

    // Replaces the contents of Items: one reset notification, then one addition per item.
    void Assign(const ItemList& items) {
        m_items.Clear();
        for (const auto& item : items) m_items.Add(item);
    }

    std::shared_ptr<Logging::ILogger> m_logger;
    Infrastructure::JsonTypeInfo<ItemList> m_listContract;
    Infrastructure::JsonFileStore<ItemList> m_store;
    AsyncSemaphore m_saveGate{1, 1};
    Counts m_baseCounts;
    ObservableList<ItemPtr> m_items;
    bool m_loaded = false;
};

} // namespace Lumo::AppServices::SwissEph::ReferenceData
