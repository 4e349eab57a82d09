// Hashed key sets: the lazy sort that keeps the first of equal keys, the
// content hash, removal, the difference of two sets, and the hash and GUID
// texts.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GI/GIGuid.h"
#include "Runtime/GI/HashedKeySet.h"

namespace
{
// The sets compare the key only. The value shows which entry survived, or which set it came from.
struct KeyEntry
{
    Hash128 key;
    int32_t value;
};
using KeySet = HashedKeySet<KeyEntry>;

// Takes a non-const set because walking it may sort it first. The copy is in key order without
// repeated keys.
std::vector<KeyEntry> Entries(KeySet& set)
{
    return std::vector<KeyEntry>(set.begin(), set.end());
}

Hash128 Key(uint64_t first, uint64_t second = 0)
{
    return Hash128(first, second);
}

TEST(HashedKeySet, EmptySetHashesToZeroAndOrderDoesNotMatter)
{
    KeySet empty;
    // An empty set hashes to the default Hash128, while the filled set below must give a valid
    // hash.
    EXPECT_EQ(empty.GetHash(), Hash128());

    // The first word decides as unsigned, then the second.
    const Hash128 keys[] = {Key(~0ull, 1), Key(5, 9), Key(5, 2), Key(0, ~0ull)};
    KeySet forward, backward;
    for (int i = 0; i < 4; ++i)
    {
        // The two sets get the same entries in opposite order: keys 0 to 3 here, 3 to 0 in the
        // other. Each value stays with its key.
        forward.Append({keys[i], i});
        backward.Append({keys[3 - i], 3 - i});
    }
    // Checked before GetHash, which needs the sorted order.
    EXPECT_TRUE(forward.NeedsSort());
    EXPECT_EQ(forward.GetHash(), backward.GetHash());
    EXPECT_TRUE(forward.GetHash().IsValid());
    const std::vector<KeyEntry> sorted = Entries(forward);
    ASSERT_EQ(sorted.size(), 4u);
    // First word 0 wins although its second word is the largest possible. The key starting with ~0
    // comes last; read as signed it would be -1 and come first.
    EXPECT_EQ(sorted[0].key, Key(0, ~0ull));
    EXPECT_EQ(sorted[1].key, Key(5, 2));
    EXPECT_EQ(sorted[2].key, Key(5, 9));
    EXPECT_EQ(sorted[3].key, Key(~0ull, 1));

    // The hash is the keys chained from seeds 0, 0 in sorted order.
    uint64_t h1 = 0, h2 = 0;
    // Each step takes the previous h1 and h2 as its seeds, so the order of the keys matters. Only
    // the 16 key bytes go in, never the value.
    for (const KeyEntry& entry : sorted)
        SpookyHash::Hash128(&entry.key, 16, &h1, &h2);
    EXPECT_EQ(forward.GetHash(), Hash128(h1, h2));

    KeySet other;
    other.Append({keys[0], 0});
    EXPECT_FALSE(other.GetHash() == forward.GetHash());
}

TEST(HashedKeySet, RepeatedKeyKeepsTheFirstEntry)
{
    KeySet set;
    set.Append({Key(7), 1});
    set.Append({Key(3), 2});
    set.Append({Key(7), 3});
    set.Append({Key(7), 4});
    // Four entries shrink to two, keys 3 and 7. Key 7 was added with values 1, 3 and 4, and the
    // first one stays.
    const std::vector<KeyEntry> entries = Entries(set);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].key, Key(7));
    EXPECT_EQ(entries[1].value, 1);

    KeySet single;
    single.Append({Key(7), 1});
    single.Append({Key(3), 2});
    // Repeats are dropped before hashing, so they do not affect the hash.
    EXPECT_EQ(set.GetHash(), single.GetHash());
}

TEST(HashedKeySet, FindAndRemove)
{
    KeySet set;
    for (int i = 1; i <= 5; ++i)
        set.Append({Key(uint64_t(i) * 10), i});
    ASSERT_NE(set.Find(Key(30)), nullptr);
    EXPECT_EQ(set.Find(Key(30))->value, 3);
    // 35 lies between two keys and 60 past the last one, so the search misses both inside and at
    // the end.
    EXPECT_EQ(set.Find(Key(35)), nullptr);
    EXPECT_EQ(set.Find(Key(60)), nullptr);

    const Hash128 before = set.GetHash();
    EXPECT_FALSE(set.Remove(Key(35)));
    // A removal that finds nothing leaves the content hash as it was.
    EXPECT_EQ(set.GetHash(), before);
    EXPECT_TRUE(set.Remove(Key(20)));
    // A successful removal leaves the set unsorted and its hash out of date; both are put right on
    // the next read.
    EXPECT_TRUE(set.NeedsSort());
    EXPECT_TRUE(set.HashStale());
    // The set is still waiting to be sorted here, so the removal must cope with that state.
    EXPECT_TRUE(set.Remove(Key(50)));  // the last entry itself
    std::vector<int> values;
    for (const KeyEntry& entry : Entries(set))
        values.push_back(entry.value);
    EXPECT_EQ(values, (std::vector<int>{1, 3, 4}));

    KeySet same;
    for (int i : {4, 1, 3})
        same.Append({Key(uint64_t(i) * 10), i});
    // The hash after removals equals that of a set built afresh from the survivors in another
    // order.
    EXPECT_EQ(set.GetHash(), same.GetHash());
}

TEST(HashedKeySet, DifferenceListsAddedKeysAndRemovedEntries)
{
    struct Case
    {
        const char* name;
        std::vector<uint64_t> current, wanted, added, removed;
    };
    // In "interleaved", 3 and 7 are in both sets, so 2, 6 and 9 are added and 1 and 5 removed,
    // five changes in all. "tails" has entries left over in one set after the other has run out.
    const Case cases[] = {
        {"equal", {1, 2, 3}, {3, 2, 1}, {}, {}},
        {"both empty", {}, {}, {}, {}},
        {"from empty", {}, {4, 2}, {2, 4}, {}},
        {"to empty", {4, 2}, {}, {}, {2, 4}},
        {"interleaved", {1, 3, 5, 7}, {2, 3, 6, 7, 9}, {2, 6, 9}, {1, 5}},
        {"tails", {1, 2}, {2, 8, 9}, {8, 9}, {1}},
    };
    for (const Case& c : cases)
    {
        KeySet current, wanted;
        // The offsets mark the source: an added key 2 must carry 202 from the wanted set, a
        // removed key 1 must carry 101 from the current set.
        for (uint64_t k : c.current)
            current.Append({Key(k), int32_t(k) + 100});
        for (uint64_t k : c.wanted)
            wanted.Append({Key(k), int32_t(k) + 200});
        HashedKeySetDiff<KeyEntry> diff;
        const size_t changes = ComputeHashedKeySetDiff(current, wanted, diff);
        EXPECT_EQ(changes, c.added.size() + c.removed.size()) << c.name;
        std::vector<uint64_t> added, removed;
        for (const KeyEntry& e : diff.added)
        {
            added.push_back(e.key.u64[0]);
            EXPECT_EQ(e.value, int32_t(e.key.u64[0]) + 200) << c.name;
        }
        for (const KeyEntry& e : diff.removed)
        {
            removed.push_back(e.key.u64[0]);
            EXPECT_EQ(e.value, int32_t(e.key.u64[0]) + 100) << c.name;
        }
        // Both lists come out in ascending key order, whatever the order of adding: wanted {4, 2}
        // gives added {2, 4}.
        EXPECT_EQ(added, c.added) << c.name;
        EXPECT_EQ(removed, c.removed) << c.name;
    }
}

TEST(HashedKeySet, EqualHashesLeaveTheDifferenceUntouched)
{
    KeySet current, wanted;
    current.Append({Key(1), 0});
    wanted.Append({Key(1), 0});
    HashedKeySetDiff<KeyEntry> diff;
    // A leftover entry that must survive, since equal hashes end the comparison before the diff is
    // written. A caller that reuses a diff must go by the returned count, not by the list sizes.
    diff.added.push_back({Key(99), 99});
    EXPECT_EQ(ComputeHashedKeySetDiff(current, wanted, diff), 0u);
    ASSERT_EQ(diff.added.size(), 1u);
    EXPECT_EQ(diff.added[0].value, 99);
}

TEST(GIGuid, HashAndGuidTexts)
{
    // Bytes 00 01 02 ... 0f in memory order.
    Hash128 value(0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull);
    struct Case
    {
        Hash128 value;
        const char* hash;
        const char* guid;
    };
    // The hash text lists the bytes in memory order, while the GUID text writes each 64-bit word
    // as a number, high digits first. The word 0xdeadbeef00c0ffee is thus "eeffc000efbeadde" in
    // one and "deadbeef00c0ffee" in the other.
    const Case cases[] = {
        {value, "000102030405060708090a0b0c0d0e0f", "07060504030201000f0e0d0c0b0a0908"},
        {Hash128(0xdeadbeef00c0ffeeull, 1), "eeffc000efbeadde0100000000000000",
         "deadbeef00c0ffee0000000000000001"},
        {Hash128(), "00000000000000000000000000000000", "00000000000000000000000000000000"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(std::string(GIHashToString(c.value).c_str()), c.hash);
        EXPECT_EQ(std::string(GIGuidToString(c.value).c_str()), c.guid);
    }
}
}  // namespace
