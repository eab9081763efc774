/*
 * Checks the contract between the list and its subscribers: a change arrives with its action,
 * index and items, and a refused or empty operation is silent. The tests subscribe a lambda that
 * copies the notifications, change the list, then compare the records with the list's contents.
 * The range test goes further and rebuilds a second list from the notifications alone, which works
 * only if the indexes fit the state the subscriber has reached.
 */
#include "Common/ObservableList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Lumo;

TEST(ObservableListTest, EveryChangeIsReportedWithItsPlaceAndItems) {
    ObservableList<int> list;
    std::vector<ListChange<int>> changes;
    list.CollectionChanged.Subscribe([&](const ListChange<int>& c) { changes.push_back(c); });

    list.Add(1);
    list.Add(3);
    list.Insert(1, 2);
    list.Replace(0, 10);
    EXPECT_TRUE(list.Remove(3));
    // A value that is not in the list returns false and raises nothing, which is why the eight
    // calls here give seven changes.
    EXPECT_FALSE(list.Remove(42));
    list.RemoveAt(0);
    list.Clear();

    ASSERT_EQ(changes.size(), 7u);
    EXPECT_EQ(changes[2].Action, ListChangeAction::Add);
    EXPECT_EQ(changes[2].Index, 1u);
    EXPECT_EQ(changes[2].NewItems, std::vector<int>{2});
    EXPECT_EQ(changes[3].Action, ListChangeAction::Replace);
    EXPECT_EQ(changes[3].OldItems, std::vector<int>{1});
    EXPECT_EQ(changes[3].NewItems, std::vector<int>{10});
    EXPECT_EQ(changes[4].Action, ListChangeAction::Remove);
    // By now the list is 10, 2, 3, so the removed 3 is reported at index 2, its place before the
    // removal.
    EXPECT_EQ(changes[4].Index, 2u);
    EXPECT_EQ(changes[4].OldItems, std::vector<int>{3});
    EXPECT_EQ(changes[5].OldItems, std::vector<int>{10});
    EXPECT_EQ(changes[6].Action, ListChangeAction::Reset);
    EXPECT_TRUE(list.Empty());
}

TEST(ObservableListTest, OutOfRangeIsRefusedAndChangesNothing) {
    ObservableList<int> list;
    int raised = 0;
    list.CollectionChanged.Subscribe([&](const ListChange<int>&) { ++raised; });
    EXPECT_THROW(list.Insert(1, 5), ArgumentOutOfRangeException);
    EXPECT_THROW(list.RemoveAt(0), ArgumentOutOfRangeException);
    EXPECT_THROW(list.Replace(0, 1), ArgumentOutOfRangeException);
    EXPECT_THROW((void)list.At(0), ArgumentOutOfRangeException);
    list.Add(7);
    // Add(7) raised a change of its own. Starting again from zero leaves only the Move calls in
    // the count.
    raised = 0;
    EXPECT_THROW(list.Move(0, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(list.Move(1, 0), ArgumentOutOfRangeException);
    list.Move(0, 0); // to where it is: nothing to tell
    EXPECT_EQ(raised, 0);
}

TEST(ObservableListTest, AMoveShiftsTheItemsBetweenAndIsReportedAsOneMove) {
    struct Case {
        std::size_t from;
        std::size_t to;
        std::vector<int> after;
    };
    // The target is the item's index after the move. For 0 to 3, taking out 0 leaves 1, 2, 3, 4,
    // and inserting it at index 3 gives 1, 2, 3, 0, 4.
    for (const Case& c : {Case{0, 3, {1, 2, 3, 0, 4}}, Case{4, 1, {0, 4, 1, 2, 3}}, Case{3, 4, {0, 1, 2, 4, 3}}}) {
        ObservableList<int> list;
        for (int i = 0; i < 5; ++i) list.Add(i);
        std::vector<ListChange<int>> changes;
        list.CollectionChanged.Subscribe([&](const ListChange<int>& change) { changes.push_back(change); });
        list.Move(c.from, c.to);
        EXPECT_EQ(list.ToVector(), c.after) << c.from << " -> " << c.to;
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].Action, ListChangeAction::Move);
        EXPECT_EQ(changes[0].OldIndex, c.from);
        EXPECT_EQ(changes[0].Index, c.to);
        // The list starts as 0 to 4, so an item's value equals its starting index and "from" is
        // also the moved item.
        EXPECT_EQ(changes[0].NewItems, std::vector<int>{static_cast<int>(c.from)});
        EXPECT_EQ(changes[0].OldItems, changes[0].NewItems);
    }
}

TEST(ObservableListTest, RangesComeAsOneNotificationPerBlockThatASubscriberCanReplayInOrder) {
    struct Case {
        std::vector<int> appended;
        std::vector<int> removed;  // the values RemoveWhere takes out
        // Neighbouring removed items share a notification. Taking 2, 3 and 5 out of 1 to 6 gives
        // the blocks {2, 3} and {5}, so two; 1 and 4 out of 1 to 4 are not adjacent and also give
        // two.
        std::size_t notifications; // of the removal
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6}, {2, 3, 5}, 2},
        {{1, 2, 3}, {1, 2, 3}, 1},
        {{1, 2, 3}, {}, 0},
        {{1, 2, 3, 4}, {1, 4}, 2},
        {{}, {1}, 0},
    };
    for (const Case& c : cases) {
        ObservableList<int> list;
        std::vector<int> replayed;
        std::vector<ListChange<int>> changes;
        list.CollectionChanged.Subscribe([&](const ListChange<int>& change) {
            changes.push_back(change);
            // The index is applied to the copy as it stands now, with earlier blocks already gone.
            // If {2, 3} leaves first, 5 must be reported at index 2, not at its original 4.
            const auto at = replayed.begin() + static_cast<std::ptrdiff_t>(change.Index);
            if (change.Action == ListChangeAction::Add) replayed.insert(at, change.NewItems.begin(), change.NewItems.end());
            if (change.Action == ListChangeAction::Remove) {
                // A failed assertion returns from this lambda only. The erase is then skipped, and
                // the comparison of the replayed list fails as well.
                ASSERT_TRUE(std::equal(change.OldItems.begin(), change.OldItems.end(), at));
                replayed.erase(at, at + static_cast<std::ptrdiff_t>(change.OldItems.size()));
            }
        });
        list.AddRange(c.appended);
        EXPECT_EQ(changes.size(), c.appended.empty() ? 0u : 1u);
        // Drops the notification of the append so that the final count covers the removal alone.
        changes.clear();

        const auto taken = [&](int value) { return std::find(c.removed.begin(), c.removed.end(), value) != c.removed.end(); };
        std::vector<int> expected;
        for (int value : c.appended)
            if (!taken(value)) expected.push_back(value);
        EXPECT_EQ(list.RemoveWhere(taken), c.appended.size() - expected.size());
        EXPECT_EQ(list.ToVector(), expected);
        EXPECT_EQ(replayed, expected);
        EXPECT_EQ(changes.size(), c.notifications);
    }
}
