#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <numeric>
#include <stdexcept>

#include "Foundation/Utilities/DynamicArray.h"

namespace
{
using IntArray = dynamic_array<int, 4>;

TEST(DynamicArray, ConstructsEmptyAndOwned)
{
    IntArray a(kMemGeometry);
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.capacity(), 0u);
    EXPECT_TRUE(a.owns_data());
    EXPECT_EQ(a.get_memory_label(), kMemGeometry);
}

TEST(DynamicArray, PushBackDoublesFromOne)
{
    IntArray a;
    size_t capacities[9];
    for (int i = 0; i < 9; ++i)
    {
        a.push_back(i * 10);
        capacities[i] = a.capacity();
    }
    const size_t expected[9] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(capacities[i], expected[i]) << "after element " << i;
        EXPECT_EQ(a[i], i * 10);
    }
    EXPECT_EQ(a.size(), 9u);
}

TEST(DynamicArray, PushBackOfOwnElementSurvivesGrowth)
{
    IntArray a;
    a.push_back(7);
    for (int i = 0; i < 6; ++i)
        a.push_back(a.back());  // each push at full capacity moves the block
    for (int value : a)
        EXPECT_EQ(value, 7);
}

TEST(DynamicArray, ReserveOfWrappedMemoryCopiesOnceAndLeavesItUntouched)
{
    int external[4] = {1, 2, 3, 4};
    IntArray a;
    a.assign_external(external, external + 3);
    EXPECT_FALSE(a.owns_data());
    EXPECT_EQ(a.capacity(), 3u);

    a.reserve(2);  // within capacity: nothing changes, also for wrapped memory
    EXPECT_EQ(a.data(), external);
    EXPECT_FALSE(a.owns_data());

    a.reserve(10);
    EXPECT_NE(a.data(), external);
    EXPECT_TRUE(a.owns_data());
    EXPECT_EQ(a.capacity(), 10u);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[2], 3);
    a[0] = 99;
    EXPECT_EQ(external[0], 1);
    EXPECT_EQ(external[3], 4);
}

// Appending to full wrapped memory copies exactly its elements out of it;
// the heap block ends right after them, so a sanitizer build sees any read past.
TEST(DynamicArray, PushBackOntoFullWrappedMemoryReadsOnlyItsElements)
{
    std::unique_ptr<int[]> external(new int[2]{7, 8});
    IntArray a;
    a.assign_external(external.get(), external.get() + 2);
    a.push_back(9);
    EXPECT_TRUE(a.owns_data());
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], 7);
    EXPECT_EQ(a[1], 8);
    EXPECT_EQ(a[2], 9);
    EXPECT_EQ(external[1], 8);
}

TEST(DynamicArray, WrappedMemoryIsNeverFreed)
{
    // Freeing these stack blocks would abort the process.
    int external[3] = {5, 6, 7};
    {
        IntArray a;
        a.assign_external(external, external + 3);
    }
    IntArray b;
    b.push_back(1);  // owned block: freed by assign_external
    b.assign_external(external, external + 3);
    EXPECT_EQ(b.size(), 3u);
    EXPECT_EQ(b[1], 6);
    b.clear_dealloc();
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.capacity(), 0u);
    EXPECT_TRUE(b.owns_data());
    EXPECT_EQ(external[2], 7);
}

TEST(DynamicArray, ResizeInitializedGrowthRule)
{
    struct Case
    {
        size_t capacity;
        size_t n;
        bool doubling;
        size_t newCapacity;
    } cases[] = {
        {4, 6, true, 8},   // fits in twice the capacity: doubles
        {4, 8, true, 8},   // n equal to twice the capacity: exactly n
        {4, 9, true, 9},   // beyond twice: exactly n
        {4, 6, false, 6},  // no doubling: exactly n
        {0, 3, true, 3},   // twice zero holds nothing
        {4, 3, true, 4},   // within capacity: no growth
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.capacity << " -> " << c.n << " doubling " << c.doubling);
        IntArray a;
        a.reserve(c.capacity);
        a.resize_initialized(c.n, 5, c.doubling);
        EXPECT_EQ(a.capacity(), c.newCapacity);
        EXPECT_EQ(a.size(), c.n);
        for (int v : a)
            EXPECT_EQ(v, 5);
    }
}

TEST(DynamicArray, ResizeInitializedSmallerOnlyChangesSize)
{
    IntArray a;
    a.resize_initialized(6, 3);
    int* block = a.data();
    a.resize_initialized(2, 9);
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(a.capacity(), 6u);
    EXPECT_EQ(a.data(), block);
    EXPECT_EQ(block[5], 3);
    a.resize_initialized(4, 8);  // elements from the old size on take the value
    EXPECT_EQ(a[1], 3);
    EXPECT_EQ(a[2], 8);
    EXPECT_EQ(a[3], 8);
}

TEST(DynamicArray, CopyKeepsLabelAndOwnsExactlyTheSize)
{
    int external[5] = {1, 2, 3, 4, 5};
    IntArray source(kMemAudio);
    source.assign_external(external, external + 5);
    IntArray copy(source);
    EXPECT_EQ(copy.get_memory_label(), kMemAudio);
    EXPECT_TRUE(copy.owns_data());
    EXPECT_EQ(copy.capacity(), 5u);
    EXPECT_NE(copy.data(), external);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), external));

    IntArray target(kMemPhysics);
    target.push_back(42);
    target = source;
    EXPECT_EQ(target.get_memory_label(), kMemPhysics);
    EXPECT_EQ(target.size(), 5u);
    EXPECT_TRUE(std::equal(target.begin(), target.end(), external));

    IntArray& alias = target;
    target = alias;
    EXPECT_EQ(target.size(), 5u);
    EXPECT_EQ(target[4], 5);
}

TEST(DynamicArray, MoveTakesTheBlock)
{
    IntArray a(kMemAudio);
    a.push_back(1);
    a.push_back(2);
    int* block = a.data();
    IntArray b(std::move(a));
    EXPECT_EQ(b.data(), block);
    EXPECT_EQ(b.get_memory_label(), kMemAudio);
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.size(), 0u);
    IntArray c;
    c.push_back(9);
    c = std::move(b);
    EXPECT_EQ(c.data(), block);
    EXPECT_EQ(c.size(), 2u);
    EXPECT_EQ(b.size(), 0u);
}

TEST(DynamicArray, AssignInsertErase)
{
    const int values[] = {1, 2, 3, 4, 5};
    IntArray a;
    a.assign(values, values + 5);
    EXPECT_EQ(a.capacity(), 5u);
    a.erase(a.begin() + 1);
    a.erase(a.begin() + 2, a.begin() + 4);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[1], 3);
    a.insert(a.begin(), a[1]);  // the value comes from the growing block
    a.insert(a.end(), 8);
    const int expected[] = {3, 1, 3, 8};
    ASSERT_EQ(a.size(), 4u);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), expected));
}

TEST(DynamicArray, ErasingAnEmptyRangeLeavesTheArrayAlone)
{
    IntArray empty;  // no block at all
    EXPECT_EQ(empty.erase(empty.begin(), empty.end()), empty.begin());
    EXPECT_TRUE(empty.empty());

    const int values[] = {1, 2, 3};
    IntArray a;
    a.assign(values, values + 3);
    a.erase(a.begin() + 1, a.begin() + 1);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), values, values + 3));
}

TEST(DynamicArray, AlignmentOfTheBlock)
{
    dynamic_array<uint8_t, 32> a;
    a.resize_uninitialized(3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a.data()) % 32, 0u);
    a.resize_uninitialized(1000);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a.data()) % 32, 0u);
}
}  // namespace
