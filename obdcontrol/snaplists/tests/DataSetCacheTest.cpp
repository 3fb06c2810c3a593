#include "obdsnaplists/DataSetCache.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

namespace {

CTriggerSettings TriggerWithFrames(std::int32_t frames) {
    CTriggerSettings t;
    t.totalFrames = frames;
    return t;
}

CViewState ViewWithWidth(std::int32_t width) {
    CViewState v;
    v.currentDataLayout.values[1] = width;
    return v;
}

std::int32_t CachedFrames(const CDataSetCache& cache, std::int32_t id) {
    CViewState view;
    CTriggerSettings trigger;
    return cache.Lookup(id, view, trigger) ? trigger.totalFrames : -1;
}

} // namespace

TEST(DataSetCache, LookupGivesCopiesOfWhatWasStored) {
    CDataSetCache cache;
    CViewState view = ViewWithWidth(7);
    CTriggerSettings trigger = TriggerWithFrames(5);
    EXPECT_FALSE(cache.Lookup(1102, view, trigger));
    EXPECT_EQ(trigger.totalFrames, 5) << "a miss leaves the outputs alone";

    CTriggerSettings stored = TriggerWithFrames(300);
    stored.dtcText = CWString(L"P0300");
    stored.dtcCodes = {0x0300};
    cache.Store(1102, ViewWithWidth(222), stored);
    stored.totalFrames = 1; // the cache keeps its own copy

    ASSERT_TRUE(cache.Lookup(1102, view, trigger));
    EXPECT_EQ(trigger.totalFrames, 300);
    EXPECT_EQ(trigger.dtcCodes, std::vector<std::uint16_t>{0x0300});
    EXPECT_STREQ(trigger.dtcText.c_str(), L"P0300");
    EXPECT_EQ(view.currentDataLayout.values[1], 222);
}

// Storing an id again updates its one entry and makes it the newest; the
// eleventh id pushes out the entry stored or updated longest ago.
TEST(DataSetCache, TenEntriesTheOldestUseLeavesFirst) {
    CDataSetCache cache;
    for (std::int32_t id = 1; id <= 10; ++id)
        cache.Store(id, ViewWithWidth(id), TriggerWithFrames(id * 10));
    EXPECT_EQ(cache.Count(), 10u);

    cache.Store(1, ViewWithWidth(1), TriggerWithFrames(111)); // 1 is now the newest
    EXPECT_EQ(cache.Count(), 10u);
    EXPECT_EQ(CachedFrames(cache, 1), 111);

    cache.Store(11, ViewWithWidth(11), TriggerWithFrames(110));
    EXPECT_EQ(cache.Count(), 10u);
    EXPECT_EQ(CachedFrames(cache, 2), -1) << "2 was used longest ago";
    EXPECT_EQ(CachedFrames(cache, 1), 111);
    EXPECT_EQ(CachedFrames(cache, 11), 110);

    // Lookups do not count as use: 3 leaves next.
    EXPECT_EQ(CachedFrames(cache, 3), 30);
    cache.Store(12, ViewWithWidth(12), TriggerWithFrames(120));
    EXPECT_EQ(CachedFrames(cache, 3), -1);
    for (std::int32_t id : {1, 4, 5, 6, 7, 8, 9, 10, 11, 12})
        EXPECT_NE(CachedFrames(cache, id), -1) << "id " << id;
}

// Ten ids stored in order: the eleventh pushes out the first; clearing
// forgets them all.
TEST(DataSetCache, TheEleventhKeyPushesOutTheFirstAndClearForgets) {
    CDataSetCache cache;
    for (std::int32_t id = 1; id <= 10; ++id)
        cache.Store(id, ViewWithWidth(id), TriggerWithFrames(id));
    cache.Store(11, ViewWithWidth(11), TriggerWithFrames(11));
    EXPECT_EQ(CachedFrames(cache, 1), -1);
    for (std::int32_t id = 2; id <= 11; ++id)
        EXPECT_EQ(CachedFrames(cache, id), id) << "id " << id;
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(CachedFrames(cache, 5), -1);
    cache.Store(5, ViewWithWidth(5), TriggerWithFrames(50));
    EXPECT_EQ(CachedFrames(cache, 5), 50);
}
