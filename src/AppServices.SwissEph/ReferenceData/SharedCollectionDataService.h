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
#include "Infrastructure/BackgroundWork.h"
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
                ItemList items = Upgraded(std::move(*loaded));
                auto counts = std::make_shared<const Counts>(CountByValue(items));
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
    // Null entries of `items` are ignored. Only the upgrade of the caller's items, their copying and
    // the final assignment run on the calling thread: the items' JSON texts, the merge and the write
    // are worked out on workers, on the copies.
    QCoro::Task<ItemList> SaveAsync(ItemList items) override {
        ItemList ours;
        ours.reserve(items.size());
        for (auto& item : items)
            if (item) ours.push_back(std::move(item));

        auto wait = m_saveGate.WaitAsync();
        co_await wait;
        SemaphoreReleaser release(m_saveGate);

        for (const auto& item : ours) UpgradeItem(*item);
        // The workers get copies: the UI may change the shared items meanwhile. Their results come
        // back behind pointers, so that the hand-over copies no texts on this thread.
        auto valuation = Infrastructure::detail::RunOnThreadPoolAsync([this, copies = Snapshot(ours)]() mutable {
            return std::make_shared<Valued>(ValueAll(std::move(copies)));
        });
        std::shared_ptr<Valued> mine = co_await valuation;

        auto reload = m_store.LoadAsync();
        std::optional<ItemList> theirs = co_await reload;

        auto merging = Infrastructure::detail::RunOnThreadPoolAsync(
            [this, mine = std::move(mine), theirs = std::move(theirs), base = m_baseCounts]() mutable {
                return std::make_shared<MergePlan>(MergeAgainst(std::move(*mine), std::move(theirs), *base));
            });
        std::shared_ptr<MergePlan> plan = co_await merging;

        auto write = m_store.SaveAsync(std::move(plan->Written));
        co_await write;

        ItemList result;
        result.reserve(plan->Sources.size());
        for (const Source& source : plan->Sources)
            result.push_back(source.FromOurs ? ours[source.Index] : plan->Theirs[source.Index]);
        m_baseCounts = std::make_shared<const Counts>(std::move(plan->ResultCounts));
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

    // The items read from the file, brought up to date, without its null entries.
    ItemList Upgraded(ItemList read) {
        ItemList items;
        items.reserve(read.size());
        for (auto& item : read) {
            if (!item) continue; // a JSON null entry
            UpgradeItem(*item);
            items.push_back(std::move(item));
        }
        return items;
    }

    // Items with their JSON texts and how often each text occurs.
    struct Valued {
        ItemList Items;
        std::vector<std::string> Values;
        Counts ValueCounts;
    };

    Valued ValueAll(ItemList items) const {
        Valued valued;
        valued.Values.reserve(items.size());
        for (const auto& item : items) {
            valued.Values.push_back(ValueOf(*item));
            ++valued.ValueCounts[valued.Values.back()];
        }
        valued.Items = std::move(items);
        return valued;
    }

    // Where an item of the merged list comes from: the caller's list or the file.
    struct Source {
        bool FromOurs;
        std::size_t Index;
    };

    struct MergePlan {
        std::vector<Source> Sources; // the merged list, in order
        ItemList Theirs;             // the items read from the file that the merged list takes
        ItemList Written;            // what the file gets: the merged list, with copies of the caller's items
        Counts ResultCounts;
    };

    // The merged list against the file as read now (ours as it is when the file is missing,
    // unusable or as we last saw it).
    MergePlan MergeAgainst(Valued ours, std::optional<ItemList> theirsRead, const Counts& base) {
        MergePlan plan;
        std::optional<Valued> theirs;
        if (theirsRead) {
            theirs = ValueAll(Upgraded(std::move(*theirsRead)));
            if (theirs->ValueCounts == base) theirs.reset();
        }
        if (!theirs) {
            plan.Sources.reserve(ours.Items.size());
            for (std::size_t i = 0; i < ours.Items.size(); ++i) plan.Sources.push_back({true, i});
            plan.Written = std::move(ours.Items);
            plan.ResultCounts = std::move(ours.ValueCounts);
            return plan;
        }

        Counts targets;
        for (const auto& [value, count] : ours.ValueCounts)
            targets[value] = MergedCount(CountIn(base, value), count, CountIn(theirs->ValueCounts, value));
        for (const auto& [value, count] : theirs->ValueCounts)
            if (!targets.contains(value)) targets[value] = MergedCount(CountIn(base, value), 0, count);

        std::vector<Source> sources;
        sources.reserve(ours.Items.size() + theirs->Items.size());
        auto take = [&](bool fromOurs, std::size_t index, const std::string& value) {
            int& target = targets[value];
            if (target < 1) return false;
            --target;
            sources.push_back({fromOurs, index});
            ++plan.ResultCounts[value];
            return true;
        };
        for (std::size_t i = 0; i < ours.Items.size(); ++i) take(true, i, ours.Values[i]);
        bool appendedTheirs = false;
        for (std::size_t i = 0; i < theirs->Items.size(); ++i) {
            if (!take(false, plan.Theirs.size(), theirs->Values[i])) continue;
            plan.Theirs.push_back(theirs->Items[i]);
            appendedTheirs = true;
        }
        auto itemOf = [&](const Source& source) -> const T& {
            return source.FromOurs ? *ours.Items[source.Index] : *plan.Theirs[source.Index];
        };
        if (appendedTheirs)
            std::stable_sort(sources.begin(), sources.end(), [&](const Source& a, const Source& b) {
                return itemOf(a).CompareTo(&itemOf(b)) < 0;
            });

        plan.Written.reserve(sources.size());
        for (const Source& source : sources)
            plan.Written.push_back(source.FromOurs ? ours.Items[source.Index] : plan.Theirs[source.Index]);
        plan.Sources = std::move(sources);
        return plan;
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
    // Shared with the merge worker of a save; replaced, never changed.
    std::shared_ptr<const Counts> m_baseCounts = std::make_shared<const Counts>();
    ObservableList<ItemPtr> m_items;
    bool m_loaded = false;
};

} // namespace Lumo::AppServices::SwissEph::ReferenceData
