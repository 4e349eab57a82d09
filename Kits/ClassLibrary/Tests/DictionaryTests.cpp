/*
 * Checks the class library's dictionary, its bucket remainder arithmetic and its list from native
 * code. Small helpers fill or read the containers, and plain functions serve as comparisons and as
 * a predicate. Failures are checked by running a lambda under ThrownClass and comparing the class
 * it reports with that of the expected exception. Several tests go past the public methods and
 * read backing arrays, versions and bucket chains directly, so a change to that layout has to be
 * followed here. Random input comes from generators with fixed seeds, so a failing run can be
 * repeated.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ClassLibrary/Tests/ThrownClass.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace DictionaryTests
{
using ClassLibraryTests::ThrownClass;
using System::Collections::Generic::Dictionary;
using System::Collections::Generic::List;

// Expanded twice, inside the struct and in the registration at the end, so both see the same
// members. The Field entries are also what declares id and ignored, and their order is the order
// of brace initialisation: LooseKey{5, -1} has id 5 and ignored -1.
#define LOOSE_KEY_MEMBERS(X)                                                                       \
    X(Field, int32_t, id, kScriptingFieldPublic)                                                   \
    X(Field, int32_t, ignored, kScriptingFieldPublic)                                              \
    X(Methods, Equals, GetHashCode)

// A key whose own equality looks at the id only, and whose hash is constant,
// so every lookup walks a chain.
struct LooseKey
{
    TAVIX_MANAGED_STRUCT(LooseKey)

    bool Equals(System::Object* other) const
    {
        // The cast checks nothing, so other has to be a boxed LooseKey.
        auto* box = static_cast<LooseKey*>(ScriptRuntimeUnbox(other));
        return box->id == id;
    }
    // Keys that compare equal must hash alike; a constant keeps that rule whatever the ignored
    // field holds.
    int32_t GetHashCode() const { return 7; }

    TAVIX_MANAGED_MEMBERS(LOOSE_KEY_MEMBERS)
};

// Copies the keys in the order enumeration yields them, so the result stays valid when the map
// changes later.
template <class K, class V>
std::vector<K> KeysOf(Dictionary<K, V>* map)
{
    std::vector<K> keys;
    for (auto entry : *map)
        keys.push_back(entry.key);
    return keys;
}

TEST(Dictionary, EnumeratesInInsertionOrderThroughGrowth)
{
    auto* map = New<Dictionary<int32_t, int32_t>>();
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < 100; ++i)
    {
        // 37 and the prime 101 share no factor, so the 100 keys are all different and Add meets no
        // duplicate. The first ones are -50, -13, 24 and -40.
        int32_t key = (i * 37) % 101 - 50;  // scattered, negatives included
        map->Add(key, i);
        expected.push_back(key);
    }
    EXPECT_EQ(map->get_Count(), 100);
    // Enumeration matches insertion order here because nothing has been removed, so no freed slot
    // was filled out of turn.
    EXPECT_EQ(KeysOf(map), expected);
    for (int32_t i = 0; i < 100; ++i)
        EXPECT_EQ(map->get_Item(expected[i]), i);
}

TEST(Dictionary, RemovedSlotIsReusedAndOrderOtherwiseKept)
{
    auto* map = New<Dictionary<int32_t, int32_t>>(4);
    for (int32_t key : {10, 20, 30, 40})
        map->Add(key, key);
    EXPECT_TRUE(map->Remove(20));
    // Removing an absent key answers false instead of raising.
    EXPECT_FALSE(map->Remove(20));
    EXPECT_FALSE(map->ContainsKey(20));
    EXPECT_EQ(KeysOf(map), (std::vector<int32_t>{10, 30, 40}));
    map->Add(50, 50);
    // 50 takes the slot that 20 left, the second one, so it is enumerated before 30 and 40
    // although it was added last.
    EXPECT_EQ(KeysOf(map), (std::vector<int32_t>{10, 50, 30, 40}));
    map->Clear();
    EXPECT_EQ(map->get_Count(), 0);
    map->Add(60, 60);
    // After Clear no earlier slot may show up again: 60 is the whole content.
    EXPECT_EQ(KeysOf(map), (std::vector<int32_t>{60}));
}

TEST(Dictionary, MissingDuplicateAndNullKeysRaiseTheRuntimeFailures)
{
    auto* map = New<Dictionary<System::String*, int32_t>>();
    map->Add(System::String::New("a"), 1);
    EXPECT_EQ(ThrownClass([&] { map->get_Item(System::String::New("b")); }),
              System::Collections::Generic::KeyNotFoundException::GetScriptingClassStatic());
    EXPECT_EQ(ThrownClass([&] { map->Add(System::String::New("a"), 2); }),
              System::ArgumentException::GetScriptingClassStatic());
    EXPECT_EQ(ThrownClass([&] { map->Add(nullptr, 2); }),
              System::ArgumentNullException::GetScriptingClassStatic());
    EXPECT_EQ(ThrownClass([&] { map->ContainsKey(nullptr); }),
              System::ArgumentNullException::GetScriptingClassStatic());
    // Another string object with the same text is the same key.
    map->set_Item(System::String::New("a"), 3);
    EXPECT_EQ(map->get_Count(), 1);
    EXPECT_EQ(map->get_Item(System::String::New("a")), 3);
    // Starts at a value other than 0, so the 0 expected below must have been written by the failed
    // lookup.
    int32_t value = -1;
    EXPECT_FALSE(map->TryGetValue(System::String::New("z"), value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(map->ContainsValue(3));
    // The value 1 was overwritten with 3 by set_Item, so it must no longer be found.
    EXPECT_FALSE(map->ContainsValue(1));
}

TEST(Dictionary, TryAddAddsAMissingKeyOnlyAndLeavesAPresentOneAsItWas)
{
    auto* map = New<Dictionary<System::String*, int32_t>>(2);
    // Past the first capacity, so that the table grows between adds.
    const char* texts[] = {"a", "b", "c", "d", "e"};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_TRUE(map->TryAdd(System::String::New(texts[i]), i)) << texts[i];
    // Another string object with a present text is the present key.
    EXPECT_FALSE(map->TryAdd(System::String::New("c"), 99));
    // "c" was added at index 2 and must still hold 2, not the 99 of the refused add.
    EXPECT_EQ(map->get_Item(System::String::New("c")), 2);
    EXPECT_EQ(map->get_Count(), 5);
    EXPECT_TRUE(map->Remove(System::String::New("b")));
    EXPECT_TRUE(map->TryAdd(System::String::New("b"), 7));  // into the freed slot
    EXPECT_EQ(map->get_Item(System::String::New("b")), 7);
    std::vector<std::string> order;
    for (auto entry : *map)
        order.push_back(entry.key->ToUTF8());
    // "b" went back into the second slot, so the order reads as if it had never been removed.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(ThrownClass([&] { map->TryAdd(nullptr, 1); }),
              System::ArgumentNullException::GetScriptingClassStatic());
    // The null key must be refused before anything is stored.
    EXPECT_EQ(map->get_Count(), 5);
}

TEST(Dictionary, StructureKeysUseTheirOwnEqualityAndHash)
{
    auto* map = New<Dictionary<LooseKey, int32_t>>();
    for (int32_t id = 0; id < 20; ++id)
        map->Add(LooseKey{id, id * 100}, id);
    EXPECT_EQ(map->get_Item(LooseKey{5, -1}), 5);  // the ignored field differs
    // LooseKey{7, 0} equals the stored LooseKey{7, 700}, so Add sees a duplicate.
    EXPECT_EQ(ThrownClass(
                  [&] {
                      map->Add(LooseKey{7, 0}, 0);
                  }),
              System::ArgumentException::GetScriptingClassStatic());
    // The first and the last key added, each named with an ignored value other than the stored one
    // (0 and 1900). The remaining 18 must stay reachable in the shared chain afterwards.
    EXPECT_TRUE(map->Remove(LooseKey{0, 42}));
    EXPECT_TRUE(map->Remove(LooseKey{19, 42}));
    EXPECT_EQ(map->get_Count(), 18);
    EXPECT_FALSE(map->ContainsKey(LooseKey{19, 19}));
    EXPECT_TRUE(map->ContainsKey(LooseKey{18, 18}));
}

TEST(Dictionary, AgreesWithAModelThroughMixedAddsRemovesAndClears)
{
    auto* map = New<Dictionary<int32_t, int32_t>>();
    std::map<int32_t, int32_t> model;
    // The seed is fixed, so each run makes the same moves. A step draws the key, then the action,
    // and in the default case one number more.
    std::mt19937 random(7);
    for (int step = 0; step < 5000; ++step)
    {
        // Keys run from -150 to 149. With 300 keys over 5000 steps, the same key is often
        // overwritten, removed and added again.
        int32_t key = static_cast<int32_t>(random() % 300) - 150;
        // Out of ten draws, four set a value, three remove, two look up and one may clear.
        switch (random() % 10)
        {
            case 0:
            case 1:
            case 2:
            case 3:
                map->set_Item(key, step);
                model[key] = step;
                break;
            case 4:
            case 5:
            case 6:
                // erase returns the number of keys it removed, 0 or 1, which is compared with the
                // answer of Remove.
                EXPECT_EQ(map->Remove(key), model.erase(key) == 1);
                break;
            case 7:
            case 8:
            {
                int32_t value = -1;
                bool found = map->TryGetValue(key, value);
                ASSERT_EQ(found, model.count(key) == 1) << step;
                // model[key] would insert a missing key and upset the size check below, so it is
                // read only for a key that was found.
                if (found)
                {
                    EXPECT_EQ(value, model[key]);
                }
                break;
            }
            default:
                // One default step in 50 clears, about one step in 500 overall, which leaves the
                // map time to fill up in between.
                if (random() % 50 == 0)
                {
                    map->Clear();
                    model.clear();
                }
        }
        ASSERT_EQ(map->get_Count(), static_cast<int32_t>(model.size())) << step;
    }
    std::map<int32_t, int32_t> enumerated;
    // emplace reports false for a key already present, so an entry enumerated twice fails here.
    // Collecting into a std::map also takes the order out of the comparison, since reused slots
    // make the dictionary's order differ from the model's.
    for (auto entry : *map)
        EXPECT_TRUE(enumerated.emplace(entry.key, entry.value).second);
    EXPECT_EQ(enumerated, model);
}

TEST(BucketModulo, GivesTheRemainderOfEveryHashForEveryBucketCount)
{
    // Divisors at the edges: 1, powers of two with their neighbours, and values around 2^31 and up
    // to 2^32 - 1. The loop below adds the bucket counts that the dictionary can ask for.
    std::vector<uint32_t> divisors = {
        1,     2,       3,           5,           641,         65535,       65536,
        65537, 6700417, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    // Asking for prime + 1 steps to the next larger count. The loop has no condition of its own:
    // the break at 0x7FFFFFFF ends it, and does so before prime + 1 would overflow int32_t.
    for (int32_t prime = System::DictionaryBucketCount(0);;
         prime = System::DictionaryBucketCount(prime + 1))
    {
        divisors.push_back(static_cast<uint32_t>(prime));
        if (prime == 0x7FFFFFFF)
            break;
    }
    std::mt19937 random(11);
    for (uint32_t d : divisors)
    {
        // The multiplier depends on the divisor alone, so it is computed once and used for all
        // values of x.
        uint64_t m = System::BucketModulo::MultiplierOf(d);
        // For a large d these sums wrap modulo 2^32, which is defined for unsigned numbers: with d
        // = 0x80000001, 2 * d is 2. The wrapped values are still valid inputs.
        std::vector<uint32_t> xs = {0,           1,           2,           d - 1,      d,
                                    d + 1,       2 * d - 1,   2 * d,       2 * d + 1,  0x7FFFFFFEu,
                                    0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
        // The multiples of d and their neighbours near the top of the range.
        for (uint32_t q = 0xFFFFFFFFu / d, k = 0; k < 3 && q > k; ++k)
            for (uint32_t near : {(q - k) * d - 1, (q - k) * d, (q - k) * d + 1})
                xs.push_back(near);
        for (int i = 0; i < 2000; ++i)
            xs.push_back(static_cast<uint32_t>(random()));
        for (uint32_t x : xs)
        {
            // The built-in % gives the expected value. An ASSERT stops at the first mismatch
            // instead of reporting thousands.
            ASSERT_EQ(System::BucketModulo::Reduce(x, m, d), x % d) << x << " % " << d;
            // The variant working in halves takes the same multiplier and must agree with it on
            // every x tried.
            ASSERT_EQ(System::BucketModulo::ReduceInHalves(x, m, d), x % d) << x << " % " << d;
        }
    }
}

TEST(Dictionary, EachEntryLiesInTheChainOfItsHashModuloTheBucketCount)
{
    // Keys whose hashes span the whole non-negative range, negative keys dropping the sign bit.
    auto* map = New<Dictionary<int32_t, int32_t>>();
    // The smallest int is written as -2147483647 - 1 so that each literal fits an int.
    std::vector<int32_t> keys = {0, 1, -1, 2147483647, -2147483647 - 1, 1073741824, -5};
    std::mt19937 random(3);
    for (int i = 0; i < 400; ++i)
        keys.push_back(static_cast<int32_t>(random()));
    // set_Item rather than Add, since a random key may repeat and Add would raise on it.
    for (size_t i = 0; i < keys.size(); ++i)
        map->set_Item(keys[i], static_cast<int32_t>(i));
    for (size_t i = 0; i < keys.size(); i += 3)
        map->Remove(keys[i]);
    // From here the test follows the dictionary's own arrays. A bucket holds an entry index plus
    // one, with 0 for empty, while next holds plain indices and ends a chain with a negative one.
    const int32_t size = map->buckets->get_Length();
    for (int32_t i = 0; i < map->count; ++i)
    {
        int32_t hash = map->hashCodes->Data()[i];
        // count also covers freed slots; their hash code is negative and they belong to no bucket
        // chain.
        if (hash < 0)
            continue;
        // A bucket value of 3 starts the chain at entry 2; an empty bucket gives -1 and the walk
        // ends at once.
        int32_t at = map->buckets->Data()[hash % size] - 1;
        while (at >= 0 && at != i)
            at = map->next->Data()[at];
        // If the chain ran out before reaching the entry, at is negative and the check fails.
        EXPECT_EQ(at, i) << "entry " << i << " hash " << hash;
    }
    // Collected by key and not by index: a key drawn twice counts as removed if either of its
    // positions is a multiple of three.
    std::set<int32_t> removed;
    for (size_t i = 0; i < keys.size(); i += 3)
        removed.insert(keys[i]);
    for (int32_t key : keys)
        EXPECT_EQ(map->ContainsKey(key), removed.count(key) == 0) << key;
}

// Sorting: by the first digit of each value; the second digit tells equal ones apart.
int32_t ByTens(int32_t a, int32_t b)
{
    // 31 and 32 compare equal (3 - 3), while 31 against 20 gives 1. The values used are small, so
    // the subtraction cannot overflow.
    return a / 10 - b / 10;
}
// Not an order at all: answers from a fixed sequence.
uint32_t s_Answer = 0;
int32_t Erratic(int32_t, int32_t)
{
    // The state carries over from call to call and the arguments are ignored. The first call gives
    // 12345, whose remainder by 3 is 0, so the answer is -1; answers stay within -1 to 1.
    s_Answer = (s_Answer * 1103515245u + 12345u) & 0x7FFFFFFFu;
    return static_cast<int32_t>(s_Answer % 3) - 1;
}
int32_t Throwing(int32_t, int32_t)
{
    // Does not return, which is why no value follows.
    System::ThrowNotSupportedException();
}

List<int32_t>* ListOf(std::vector<int32_t> values)
{
    // Filled through Add, so the capacity is whatever the list's own growth made it and may exceed
    // the count.
    auto* list = New<List<int32_t>>();
    for (int32_t v : values)
        list->Add(v);
    return list;
}

std::vector<int32_t> Items(List<int32_t>* list)
{
    // Two pointers cannot become int32_t items, so the braces pick the range constructor. It
    // copies the first get_Count() slots and leaves out the spare ones.
    return {list->_items->Data(), list->_items->Data() + list->get_Count()};
}

TEST(ListSort, SortsStablyWithAComparison)
{
    struct Case
    {
        std::vector<int32_t> in, out;
    };
    // In the mixed case 10, 11 and 12 share the tens digit, as do 31, 32 and 33, and each group
    // must come out in its input order.
    for (const Case& c : {
             Case{{}, {}}, Case{{42}, {42}},
             Case{{31, 10, 32, 11, 20, 33, 12}, {10, 11, 12, 20, 31, 32, 33}},
             Case{{91, 81, 71, 61, 51, 41, 31, 21, 11}, {11, 21, 31, 41, 51, 61, 71, 81, 91}},
             Case{{15, 14, 13, 12, 11}, {15, 14, 13, 12, 11}},  // all equal: untouched
         })
    {
        List<int32_t>* list = ListOf(c.in);
        list->Sort(System::Comparison<int32_t>::Bind<&ByTens>());
        EXPECT_EQ(Items(list), c.out);
    }
}

TEST(ListSort, AnyComparisonEndsAndKeepsTheItems)
{
    // Ascending and distinct, so sorting the result properly gives back this vector exactly when
    // no item was lost or doubled.
    std::vector<int32_t> values;
    for (int32_t i = 0; i < 257; ++i)
        values.push_back(i);
    List<int32_t>* list = ListOf(values);
    list->Sort(System::Comparison<int32_t>::Bind<&Erratic>());
    std::vector<int32_t> sorted = Items(list);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, values);  // a permutation: nothing lost, nothing read from outside
}

TEST(ListSort, ThrowingOrMissingComparisonLeavesTheList)
{
    // Unsorted on purpose: a sort that had moved anything would show in the last check, which
    // covers both failures.
    List<int32_t>* list = ListOf({3, 1, 2});
    EXPECT_EQ(ThrownClass([&] { list->Sort(System::Comparison<int32_t>::Bind<&Throwing>()); }),
              System::NotSupportedException::GetScriptingClassStatic());
    EXPECT_EQ(ThrownClass([&] { list->Sort(nullptr); }),
              System::ArgumentNullException::GetScriptingClassStatic());
    EXPECT_EQ(Items(list), (std::vector<int32_t>{3, 1, 2}));
}

bool IsOdd(int32_t value)
{
    // Compared with 0 and not 1, because -1 % 2 is -1 in C++.
    return value % 2 != 0;
}

TEST(ListRemoveAll, RemovesMatchesKeepsTheOrderAndClearsTheFreedSlots)
{
    struct Case
    {
        std::vector<int32_t> in, out;
    };
    for (const Case& c : {
             Case{{}, {}},
             Case{{1, 3, 5}, {}},
             Case{{2, 4}, {2, 4}},
             Case{{1, 2, 3, 4, 6, 7, 8}, {2, 4, 6, 8}},
         })
    {
        List<int32_t>* list = ListOf(c.in);
        // Returns how many items went: for the last case 7 - 4 = 3.
        EXPECT_EQ(list->RemoveAll(System::Predicate<int32_t>::Bind<&IsOdd>()),
                  static_cast<int32_t>(c.in.size() - c.out.size()));
        EXPECT_EQ(Items(list), c.out);
        // Looks at the slots between the new count and the old one, past what Items reads: 4, 5
        // and 6 in the last case.
        for (int32_t i = list->get_Count(); i < static_cast<int32_t>(c.in.size()); ++i)
            EXPECT_EQ(list->_items->Data()[i], 0) << i;
    }
    EXPECT_EQ(ThrownClass([] { ListOf({1})->RemoveAll(nullptr); }),
              System::ArgumentNullException::GetScriptingClassStatic());
}
TEST(ListClear, EmptiesTheListAndEverySlotItHeldWhateverItsSize)
{
    // A few items are cleared one by one, more at once: both leave no item behind.
    for (int32_t count : {0, 1, 4, 5, 9})
    {
        std::vector<int32_t> values(static_cast<size_t>(count));
        // Items start at 1, so a 0 in a slot afterwards can only come from clearing.
        for (int32_t i = 0; i < count; ++i)
            values[static_cast<size_t>(i)] = i + 1;
        List<int32_t>* list = ListOf(values);
        const int32_t version = list->_version;
        list->Clear();
        EXPECT_EQ(list->get_Count(), 0) << count;
        // The version moves by exactly one, for an empty list as well.
        EXPECT_EQ(list->_version, version + 1) << count;
        // Runs to the capacity, so spare slots beyond the old count are checked too.
        for (int32_t i = 0; i < list->get_Capacity(); ++i)
            EXPECT_EQ(list->_items->Data()[i], 0) << count << " " << i;
    }
}

TEST(ListCapacity, GrowsAndShrinksKeepingTheItemsButNeverBelowTheCount)
{
    List<int32_t>* list = ListOf({7, 8, 9});
    list->set_Capacity(300);
    EXPECT_EQ(list->get_Capacity(), 300);
    EXPECT_EQ(Items(list), (std::vector<int32_t>{7, 8, 9}));
    // Shrinking exactly to the count is the lower limit that is still allowed.
    list->set_Capacity(3);
    EXPECT_EQ(list->get_Capacity(), 3);
    EXPECT_EQ(Items(list), (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(ThrownClass([&] { list->set_Capacity(2); }),
              System::ArgumentOutOfRangeException::GetScriptingClassStatic());
    EXPECT_EQ(list->get_Capacity(), 3);
    list->Clear();
    // Capacity 0 is accepted only because the list was emptied first; the Add below then has to
    // grow from nothing.
    list->set_Capacity(0);
    EXPECT_EQ(list->get_Capacity(), 0);
    list->Add(1);
    EXPECT_EQ(Items(list), std::vector<int32_t>{1});
}

TEST(ListAppend, AddsTheItemsWrittenGrowingAsAnAddOrToTheCountNeeded)
{
    // From empty (to 4), within the capacity, past it (doubled), past the
    // double at once (to the count), and none.
    const struct
    {
        // The number appended and the capacity expected afterwards. With 6 items in 8 slots,
        // appending 11 needs 17, more than the doubled 16, so the capacity becomes 17.
        int32_t count, capacity;
    } steps[] = {{3, 4}, {1, 4}, {2, 8}, {11, 17}, {0, 17}};
    List<int32_t>* list = New<List<int32_t>>();
    std::vector<int32_t> expected;
    for (const auto& step : steps)
    {
        const int32_t version = list->_version;
        // Append raises the count first and returns the first new slot for the caller to fill. The
        // pointer is used only before the next Append, which may move the items to a larger array.
        int32_t* added = list->Append(step.count);
        for (int32_t i = 0; i < step.count; ++i)
        {
            added[i] = static_cast<int32_t>(expected.size()) + 1;
            expected.push_back(added[i]);
        }
        EXPECT_EQ(Items(list), expected) << step.count;
        EXPECT_EQ(list->get_Capacity(), step.capacity) << step.count;
        // The version changes when items were added and stays put for a count of 0.
        EXPECT_EQ(list->_version != version, step.count > 0) << step.count;
    }
    // A negative count, and counts whose sum with the size passes the largest
    // int (which would wrap to a size the array never grew to), change nothing.
    const int32_t version = list->_version;
    // With 17 items held, INT32_MAX - 16 is the smallest count whose sum passes INT32_MAX.
    for (const int32_t count : {-1, INT32_MAX - 16, INT32_MAX})
    {
        EXPECT_EQ(ThrownClass([&] { list->Append(count); }),
                  System::ArgumentOutOfRangeException::GetScriptingClassStatic())
            << count;
        EXPECT_EQ(list->get_Count(), 17) << count;
        EXPECT_EQ(list->get_Capacity(), 17) << count;
        EXPECT_EQ(list->_version, version) << count;
    }
}
}  // namespace DictionaryTests

TAVIX_MANAGED_CLASS_REGISTRATION(DictionaryTests::LooseKey, "RuntimeTests", "DictionaryTests",
                                 "LooseKey", LOOSE_KEY_MEMBERS);
