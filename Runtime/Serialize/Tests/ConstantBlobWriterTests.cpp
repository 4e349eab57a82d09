#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Serialize/ConstantBlobWriter.h"

namespace
{
struct Values
{
    uint32_t count = 0;
    OffsetPtr<uint32_t> data;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "count");
        transfer.TransferOffsetArray(data, count, "data");
    }
};

struct Pair
{
    uint32_t first = 0;
    OffsetPtr<uint32_t> left;
    OffsetPtr<uint32_t> right;
    uint32_t last = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.TransferOffsetArray(left, 3, "left");
        transfer.TransferOffsetArray(right, 3, "right");
        transfer.Transfer(last, "last");
    }
};

// Pointers to structures that hold pointers themselves.
struct Tree
{
    uint32_t count = 0;
    OffsetPtr<Values> children;
    uint16_t tag = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "count");
        transfer.TransferOffsetArray(children, count, "children");
        transfer.Transfer(tag, "tag");
    }
};

// Two values, each followed by a pointer to a Values holding one value.
struct TwoValuesTwoChildren
{
    uint32_t v1 = 0;
    OffsetPtr<Values> a;
    uint32_t v2 = 0;
    OffsetPtr<Values> b;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(v1, "v1");
        transfer.TransferOffsetArray(a, 1, "a");
        transfer.Transfer(v2, "v2");
        transfer.TransferOffsetArray(b, 1, "b");
    }
};

template <class T>
dynamic_array<uint8_t> Write(T& root, int target, uint32_t options = 0, bool fold = false)
{
    dynamic_array<uint8_t> buffer(kMemSerialization);
    ConstantBlobWriter writer(buffer, options, target);
    writer.SetFoldDuplicates(fold);
    writer.TransferRoot(root);
    return buffer;
}

template <class T>
T ReadAt(const dynamic_array<uint8_t>& buffer, size_t offset, bool swapped = false)
{
    T value;
    std::memcpy(&value, buffer.data() + offset, sizeof(T));
    if (swapped)
        SwapEndianBytes(value);
    return value;
}

struct LayoutCase
{
    int target;
    size_t offsetSize;
    size_t fieldSize;
};

TEST(ConstantBlobWriter, OffsetPointerToAnArrayForEachTargetWidth)
{
    uint32_t three[] = {7, 8, 9};
    Values root;
    root.count = 3;
    root.data.Set(three);
    // Running platform: 8-byte offsets and 8 more bytes; 19, 24, 25: 8 bytes; others 4.
    const LayoutCase cases[] = {{-2, 8, 16}, {19, 8, 8}, {24, 8, 8},
                                {25, 8, 8},  {0, 4, 4},  {9, 4, 4}};
    for (const LayoutCase& c : cases)
    {
        dynamic_array<uint8_t> blob = Write(root, c.target);
        // count, padding to the offset's width, the field; the array at the
        // next multiple of 4 after the root.
        const size_t field = c.offsetSize;
        const size_t arrayStart = field + c.fieldSize;
        ASSERT_EQ(blob.size(), arrayStart + 12) << c.target;
        EXPECT_EQ(ReadAt<uint32_t>(blob, 0), 3u);
        int64_t offset =
            c.offsetSize == 8 ? ReadAt<int64_t>(blob, field) : ReadAt<int32_t>(blob, field);
        EXPECT_EQ(offset, int64_t(arrayStart - field)) << c.target;
        if (c.target == -2)
        {
            EXPECT_EQ(ReadAt<uint64_t>(blob, field + 8), 0u);
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ReadAt<uint32_t>(blob, arrayStart + 4 * i), three[i]) << c.target;
    }
}

TEST(ConstantBlobWriter, RunningPlatformBlobIsUsableInPlace)
{
    uint32_t a[] = {1, 2};
    uint32_t b[] = {3, 4, 5};
    Values children[2];
    children[0].count = 2;
    children[0].data.Set(a);
    children[1].count = 3;
    children[1].data.Set(b);
    Tree root;
    root.count = 2;
    root.children.Set(children);
    root.tag = 77;

    dynamic_array<uint8_t> blob = Write(root, ConstantBlobWriter::kRunningPlatform);
    // Copied to fresh memory, as a caller does, and read through the pointers.
    std::vector<uint64_t> storage(blob.size() / 8 + 1);
    std::memcpy(storage.data(), blob.data(), blob.size());
    const Tree& copy = *reinterpret_cast<const Tree*>(storage.data());
    EXPECT_EQ(copy.tag, 77);
    ASSERT_EQ(copy.count, 2u);
    EXPECT_EQ(copy.children[0].count, 2u);
    EXPECT_EQ(copy.children[0].data[1], 2u);
    EXPECT_EQ(copy.children[1].data[0], 3u);
    EXPECT_EQ(copy.children[1].data[2], 5u);
    EXPECT_EQ(sizeof(Tree), 32u);
}

TEST(ConstantBlobWriter, NullPointerStoresZeroAndSkipsFolding)
{
    Values root;
    for (int target : {-2, 0})
    {
        dynamic_array<uint8_t> blob = Write(root, target, 0, true);
        EXPECT_EQ(blob.size(), target == -2 ? 24u : 8u);
        for (uint8_t byte : blob)
            EXPECT_EQ(byte, 0);
    }
    dynamic_array<uint8_t> buffer(kMemSerialization);
    ConstantBlobWriter writer(buffer, 0, 0);
    writer.PushBlock(8, &root, 4);
    ConstantBlobWriter::TargetRecord record;
    writer.TransferOffsetPtr(false, record, 4);
    EXPECT_EQ(record.fieldPosition, 0xfffffu);
    EXPECT_EQ(record.targetStart, 0xfffffu);
    EXPECT_EQ(record.lengthBeforeTarget, 0xfffffu);
    writer.SetFoldDuplicates(true);
    writer.FoldDuplicate(record, 4);
    EXPECT_EQ(buffer.size(), 8u);
}

TEST(ConstantBlobWriter, FoldingPointsEqualArraysAtOneCopy)
{
    uint32_t left[] = {4, 5, 6};
    uint32_t right[] = {4, 5, 6};
    uint32_t other[] = {4, 5, 7};
    for (bool equal : {true, false})
    {
        Pair root;
        root.first = 1;
        root.last = 2;
        root.left.Set(left);
        root.right.Set(equal ? right : other);
        dynamic_array<uint8_t> folded = Write(root, 0, 0, true);
        dynamic_array<uint8_t> plain = Write(root, 0, 0, false);
        // Root: first, left, right, last = 16 bytes, then the arrays.
        ASSERT_EQ(plain.size(), 16u + 24u);
        EXPECT_EQ(folded.size(), equal ? 16u + 12u : 16u + 24u);
        EXPECT_EQ(ReadAt<int32_t>(folded, 4), 12);
        EXPECT_EQ(ReadAt<int32_t>(folded, 8), equal ? 8 : 20);
        EXPECT_EQ(ReadAt<uint32_t>(folded, 12), 2u);
    }
}

TEST(ConstantBlobWriter, FoldingNeverPointsIntoDroppedBytes)
{
    // Target 0: the count 2 at 0, the pointer at 4 holds 4, the array at 8
    // is 4, 4. Bytes 4..11 equal the array, but its second value would lie
    // past the folded blob: the array stays where it is.
    uint32_t fours[] = {4, 4};
    Values root;
    root.count = 2;
    root.data.Set(fours);
    dynamic_array<uint8_t> blob = Write(root, 0, 0, true);
    ASSERT_EQ(blob.size(), 16u);
    EXPECT_EQ(ReadAt<int32_t>(blob, 4), 4);
    EXPECT_EQ(ReadAt<uint32_t>(blob, 12), 4u);
}

// Follows a 4-byte offset field of a target-0 blob.
size_t Follow(const dynamic_array<uint8_t>& blob, size_t field)
{
    return size_t(int64_t(field) + ReadAt<int32_t>(blob, field));
}

TEST(ConstantBlobWriter, FoldingKeepsTargetsWhosePointersLeaveThem)
{
    // Each child's one value folds onto the root's equal value just before
    // the child's pointer, so both children read as {1, -20}; the second child
    // must still lead to 200, not to the first child's 100.
    uint32_t hundred = 100;
    uint32_t twoHundred = 200;
    Values children[2];
    children[0].count = 1;
    children[0].data.Set(&hundred);
    children[1].count = 1;
    children[1].data.Set(&twoHundred);
    TwoValuesTwoChildren root;
    root.v1 = 100;
    root.a.Set(&children[0]);
    root.v2 = 200;
    root.b.Set(&children[1]);

    dynamic_array<uint8_t> blob = Write(root, 0, 0, true);
    size_t a = Follow(blob, 4);
    size_t b = Follow(blob, 12);
    EXPECT_EQ(ReadAt<uint32_t>(blob, Follow(blob, a + 4)), 100u);
    EXPECT_EQ(ReadAt<uint32_t>(blob, Follow(blob, b + 4)), 200u);
    // Both arrays were folded onto the root's values.
    EXPECT_EQ(blob.size(), 16u + 8u + 8u);
}

TEST(ConstantBlobWriter, SwappedOptionReversesValuesAndOffsets)
{
    uint32_t three[] = {0x01020304, 5, 6};
    Tree tree;
    Values values[1];
    values[0].count = 3;
    values[0].data.Set(three);
    tree.count = 1;
    tree.children.Set(values);
    tree.tag = 0x0a0b;
    for (int target : {0, 24})
    {
        dynamic_array<uint8_t> plain = Write(tree, target);
        dynamic_array<uint8_t> swapped = Write(tree, target, kSwapEndianess);
        ASSERT_EQ(plain.size(), swapped.size());
        size_t width = target == 0 ? 4 : 8;
        // Tree: count, children, tag; then the Values, then the array.
        EXPECT_EQ(ReadAt<uint32_t>(swapped, 0, true), 1u);
        if (width == 4)
        {
            EXPECT_EQ(ReadAt<int32_t>(swapped, 4, true), ReadAt<int32_t>(plain, 4));
        }
        else
        {
            EXPECT_EQ(ReadAt<int64_t>(swapped, 8, true), ReadAt<int64_t>(plain, 8));
        }
        EXPECT_EQ(ReadAt<uint16_t>(swapped, 2 * width, true), 0x0a0bu);
        EXPECT_EQ(ReadAt<uint32_t>(swapped, plain.size() - 12, true), 0x01020304u);
        EXPECT_EQ(ReadAt<uint32_t>(plain, plain.size() - 12), 0x01020304u);
    }
}
}  // namespace
