#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Foundation/Utilities/DenseHashMap.h"

namespace
{
using IntMap = DenseHashMap<int32_t, int32_t, DenseHashInt32>;

void SetKeys(IntMap& map)
{
    map.SetEmptyKey(-1);
    map.SetDeletedKey(-2);
}

// Every key lands in bucket 30 of a 32-bucket table.
struct HashTo30
{
    size_t operator()(int32_t) const { return 30; }
};

TEST(DenseHashMap, JenkinsHashOfIntegerKeys)
{
    struct Case
    {
        int32_t key;
        uint32_t hash;
    };
    const Case cases[] = {
        {0, 0x6b4ed927u},      {1, 0xb48681b6u},          {-2, 0x7e1dcac2u},
        {-10002, 0xcbd28c1fu}, {0x7fffffff, 0xeb5744b1u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DenseHashInt32()(c.key), c.hash) << c.key;
    EXPECT_EQ(DenseHashUpper32()(0x1234567890abcdefull), 0x12345678u);
}

TEST(DenseHashMap, NewMapHas32BucketsAndGrowsOnThe17thEntry)
{
    IntMap map;
    SetKeys(map);
    EXPECT_EQ(map.GetBucketCount(), 32u);
    EXPECT_EQ(map.Find(5), map.end());
    for (int32_t i = 0; i < 16; ++i)
        ASSERT_TRUE(map.Insert({i, i * 10}).second);
    EXPECT_EQ(map.GetBucketCount(), 32u);
    ASSERT_TRUE(map.Insert({16, 160}).second);
    EXPECT_EQ(map.GetBucketCount(), 64u);
    EXPECT_EQ(map.size(), 17u);
    for (int32_t i = 0; i < 17; ++i)
    {
        auto it = map.Find(i);
        ASSERT_NE(it, map.end());
        EXPECT_EQ(it->second, i * 10);
    }
}

TEST(DenseHashMap, MinimumBucketCountIsRoundedAndDelaysGrowth)
{
    EXPECT_EQ(IntMap(0).GetBucketCount(), 32u);
    EXPECT_EQ(IntMap(33).GetBucketCount(), 64u);
    EXPECT_EQ(IntMap(64).GetBucketCount(), 64u);

    // The instance-ID map's table: 0x20000 buckets, first growth past 65536 entries.
    DenseHashMap<int32_t, void*, DenseHashInt32> map(0x20000, kMemBaseObject);
    map.SetEmptyKey(-1);
    map.SetDeletedKey(-2);
    int32_t id = -10002;
    for (int i = 0; i < 65536; ++i, id -= 2)
        map.Insert({id, nullptr});
    EXPECT_EQ(map.GetBucketCount(), 0x20000u);
    map.Insert({id, nullptr});
    EXPECT_EQ(map.GetBucketCount(), 0x40000u);
}

TEST(DenseHashMap, InsertingAPresentKeyKeepsTheExistingEntry)
{
    IntMap map;
    SetKeys(map);
    auto first = map.Insert({7, 70});
    auto second = map.Insert({7, 99});
    EXPECT_FALSE(second.second);
    EXPECT_EQ(&*second.first, &*first.first);
    EXPECT_EQ(map.Find(7)->second, 70);
    EXPECT_EQ(map.size(), 1u);
}

TEST(DenseHashMap, EraseHidesTheEntryAndReinsertReusesItsBucket)
{
    IntMap map;
    SetKeys(map);
    for (int32_t i = 0; i < 10; ++i)
        map.Insert({i, i});
    const std::pair<int32_t, int32_t>* bucket = &*map.Find(4);

    EXPECT_EQ(map.Erase(4), 1u);
    EXPECT_EQ(map.Erase(4), 0u);
    EXPECT_EQ(map.Erase(100), 0u);
    EXPECT_EQ(map.Find(4), map.end());
    EXPECT_EQ(map.GetNumDeleted(), 1u);
    EXPECT_EQ(map.size(), 9u);
    std::vector<int32_t> seen;
    for (const auto& entry : map)
        seen.push_back(entry.first);
    EXPECT_EQ(seen.size(), 9u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 4), 0);

    auto again = map.Insert({4, 44});
    EXPECT_TRUE(again.second);
    EXPECT_EQ(&*again.first, bucket);
    EXPECT_EQ(map.GetNumDeleted(), 0u);
    EXPECT_EQ(map.GetNumElements(), 10u);
    EXPECT_EQ(map.Find(4)->second, 44);
}

TEST(DenseHashMap, EraseNeverReallocates)
{
    IntMap map;
    SetKeys(map);
    for (int32_t i = 0; i < 1000; ++i)
        map.Insert({i, i});
    const auto buckets = map.GetBucketCount();
    for (int32_t i = 0; i < 1000; ++i)
        map.Erase(i);
    EXPECT_EQ(map.GetBucketCount(), buckets);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.begin(), map.end());
}

TEST(DenseHashMap, NextInsertAfterErasesShrinksByHalvingDownTo32)
{
    struct Case
    {
        int32_t live;      // entries kept out of 1000 (2048 buckets)
        uint64_t buckets;  // after the next insert
    };
    // 10 live: halves while 10 < size * 0.2, down to the floor of 32.
    // 20 live: stops at 64 (20 is not below 12.8); 500 live: no shrink (not below 409).
    const Case cases[] = {{0, 32}, {10, 32}, {20, 64}, {100, 256}, {408, 1024}, {500, 2048}};
    for (const Case& c : cases)
    {
        IntMap map;
        SetKeys(map);
        for (int32_t i = 0; i < 1000; ++i)
            map.Insert({i, i});
        ASSERT_EQ(map.GetBucketCount(), 2048u);
        for (int32_t i = c.live; i < 1000; ++i)
            map.Erase(i);
        map.Insert({5000, 1});
        EXPECT_EQ(map.GetBucketCount(), c.buckets) << c.live;
        EXPECT_EQ(map.size(), static_cast<uint64_t>(c.live) + 1) << c.live;
        for (int32_t i = 0; i < c.live; ++i)
            ASSERT_NE(map.Find(i), map.end()) << c.live;
        if (c.buckets != 2048u)
        {
            EXPECT_EQ(map.GetNumDeleted(), 0u) << c.live;
        }
    }
}

TEST(DenseHashMap, ProbesTriangularSteps)
{
    // All keys start at bucket 30: they land in 30, 31, 1, 4 and 8.
    DenseHashMap<int32_t, int32_t, HashTo30> map;
    map.SetEmptyKey(-1);
    for (int32_t key = 100; key < 105; ++key)
        map.Insert({key, 0});
    ASSERT_EQ(map.GetBucketCount(), 32u);
    const auto* base = &*map.Find(102);  // bucket 1
    const ptrdiff_t expected[] = {29, 30, 0, 3, 7};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(&*map.Find(100 + i) - base, expected[i]) << i;

    // Iteration runs in bucket order.
    std::vector<int32_t> order;
    for (const auto& entry : map)
        order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<int32_t>{102, 103, 104, 100, 101}));
}

TEST(DenseHashMap, ProbeSkipsDeletedBucketsAndInsertsIntoTheFirst)
{
    DenseHashMap<int32_t, int32_t, HashTo30> map;
    map.SetEmptyKey(-1);
    map.SetDeletedKey(-2);
    for (int32_t key = 100; key < 104; ++key)
        map.Insert({key, key});
    const auto* bucket31 = &*map.Find(101);
    map.Erase(100);
    map.Erase(101);
    // Keys further down the probe chain are still found past the erased buckets.
    EXPECT_EQ(map.Find(103)->second, 103);
    // A new key goes to the first erased bucket met (30), the next to 31.
    const auto* first = &*map.Insert({200, 0}).first;
    EXPECT_EQ(first, bucket31 - 1);
    EXPECT_EQ(&*map.Insert({201, 0}).first, bucket31);
    EXPECT_EQ(map.GetNumDeleted(), 0u);
}

TEST(DenseHashMap, SettingTheDeletedKeyAgainSquashesErasedEntries)
{
    IntMap map;
    SetKeys(map);
    for (int32_t i = 0; i < 100; ++i)
        map.Insert({i, i});
    for (int32_t i = 0; i < 90; ++i)
        map.Erase(i);
    map.SetDeletedKey(-3);
    EXPECT_EQ(map.GetNumDeleted(), 0u);
    EXPECT_EQ(map.GetNumElements(), 10u);
    EXPECT_EQ(map.GetBucketCount(), 32u);
    for (int32_t i = 90; i < 100; ++i)
        EXPECT_EQ(map.Find(i)->second, i);
    // -2 is an ordinary key now.
    EXPECT_TRUE(map.Insert({-2, 5}).second);
    EXPECT_EQ(map.Find(-2)->second, 5);
}

TEST(DenseHashMap, SurvivesEraseInsertChurn)
{
    // Mirrors random inserts and erases in a reference map; the values own heap
    // memory so that a leak or a double destruction shows under the sanitizers.
    DenseHashMap<int32_t, std::string, DenseHashInt32> map;
    map.SetEmptyKey(-1);
    map.SetDeletedKey(-2);
    std::unordered_map<int32_t, std::string> reference;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int32_t> keys(0, 3000);
    for (int round = 0; round < 60000; ++round)
    {
        // Phases that favour inserting, then erasing, so the table grows and shrinks.
        const bool inserting = (round / 7500) % 2 == 0 ? random() % 4 != 0 : random() % 4 == 0;
        const int32_t key = keys(random);
        if (inserting)
        {
            std::string value = "value of a key long enough for the heap " + std::to_string(key);
            bool inserted = map.Insert({key, value}).second;
            EXPECT_EQ(inserted, reference.emplace(key, value).second);
        }
        else
        {
            EXPECT_EQ(map.Erase(key), reference.erase(key));
        }
        if (round % 1000 == 0)
        {
            const uint64_t buckets = map.GetBucketCount();
            ASSERT_EQ(buckets & (buckets - 1), 0u);
            ASSERT_GE(buckets, 32u);
            ASSERT_LT(map.GetNumElements(), buckets);
        }
    }
    ASSERT_EQ(map.size(), reference.size());
    size_t visited = 0;
    for (const auto& entry : map)
    {
        auto it = reference.find(entry.first);
        ASSERT_NE(it, reference.end());
        EXPECT_EQ(entry.second, it->second);
        ++visited;
    }
    EXPECT_EQ(visited, reference.size());
    for (const auto& [key, value] : reference)
        EXPECT_EQ(map.Find(key)->second, value);
}
}  // namespace
