/*
 * Runs whole objects through VirtualTransfer with different transfer backends and compares the
 * results with bytes laid out by hand. The written bytes feed the native reader, while the
 * byte-swapped reader gets a big-endian fixture, so a mistake shared by writer and reader still
 * shows up against the fixture. References are written as instance IDs, so the objects they name
 * must stay alive until the read copies have been checked.
 */
#include <gtest/gtest.h>

#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
Bytes WriteObject(Object& object, uint32_t options = kNoTransferOptions)
{
    return WriteStream(options,
                       [&](BinaryWriteTransfer& transfer) { object.VirtualTransfer(transfer); });
}

// Backend picks the byte order that bytes must already be in; the result carries the end position,
// which callers compare with the stored length.
template <class Backend>
ReadResult ReadObject(const Bytes& bytes, Object& object, uint32_t options = kNoTransferOptions)
{
    return ReadStream<Backend>(bytes, options,
                               [&](Backend& transfer) { object.VirtualTransfer(transfer); });
}

TEST(ObjectTransfer, NamedObjectStoresItsNameAsAString)
{
    TestNamedAsset* asset = NewTestObject<TestNamedAsset>();
    asset->SetName("Stone");
    Bytes bytes = WriteObject(*asset);
    // The length takes 4 bytes and the text 5, so three zero bytes bring the form from 9 up to 12,
    // the position the native read must end at.
    EXPECT_EQ(bytes, ByteBuilder().U32(5).Text("Stone").U8(0).U8(0).U8(0).Get());

    TestNamedAsset* native = NewTestObject<TestNamedAsset>();
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *native).position, 12u);
    EXPECT_STREQ(native->GetName(), "Stone");
    TestNamedAsset* swapped = NewTestObject<TestNamedAsset>();
    ReadObject<SwappedBinaryReadTransfer>(ByteBuilder(true).String("Stone").Get(), *swapped);
    EXPECT_STREQ(swapped->GetName(), "Stone");

    // The name holds no reference: remapping visits nothing.
    struct CountingFunctor : GenerateIDFunctor
    {
        int calls = 0;
        // The comma operator counts the call and still returns the ID unchanged, so a visit would
        // alter only the counter.
        int RemapID(int id, uint32_t) override { return ++calls, id; }
    } functor;
    PPtrRemapTransfer remap(kNoTransferOptions, true);
    remap.SetGenerateIDFunctor(&functor);
    asset->VirtualTransfer(remap);
    EXPECT_EQ(functor.calls, 0);
    EXPECT_STREQ(asset->GetName(), "Stone");

    TypeTree tree;
    GenerateObjectTypeTree(*asset, tree, 0);
    ASSERT_EQ(tree.GetNodeCount(), 5);
    EXPECT_STREQ(tree.GetTypeName(0), "TestNamedAsset");
    EXPECT_STREQ(tree.GetFieldName(1), "m_Name");
    EXPECT_STREQ(tree.GetTypeName(1), "string");
    DestroyTestObjects({asset, native, swapped});
}

TEST(ObjectTransfer, ObjectsRoundTripInBothByteOrders)
{
    TestReferrer* a = NewTestObject<TestReferrer>();
    TestReferrer* b = NewTestObject<TestReferrer>();
    TestReferrer* source = NewTestObject<TestReferrer>();
    source->number = -7;
    source->followed = a;
    source->list.push_back(b);
    source->list.push_back(nullptr);
    // The object refers to itself; a copy must read this back as source, not as the copy.
    source->link = {9, source};
    source->label = "root";

    // In memory a reference is stored as (instance ID, 0).
    auto reference = [](TestReferrer* target)
    { return target != nullptr ? target->GetInstanceID() : 0; };
    auto build = [&](bool bigEndian)
    {
        // Fields follow in transfer order. The list is its count, 2, then one reference per
        // element, with the null element keeping its place as (0, 0).
        return ByteBuilder(bigEndian)
            .I32(-7)
            .Reference(reference(a), 0)
            .Reference(0, 0)
            .U32(2)
            .Reference(reference(b), 0)
            .Reference(0, 0)
            .I32(9)
            .Reference(reference(source), 0)
            .String("root")
            .Get();
    };
    Bytes bytes = WriteObject(*source, kNoTransferOptions);
    EXPECT_EQ(bytes, build(false));

    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "byte-swapped" : "native");
        TestReferrer* copy = NewTestObject<TestReferrer>();
        // Set beforehand so that the null check below proves the read overwrote the field.
        copy->notFollowed = a;  // stored as none
        ReadResult result =
            bigEndian
                ? ReadObject<SwappedBinaryReadTransfer>(build(true), *copy, kNoTransferOptions)
                : ReadObject<BinaryReadTransfer>(bytes, *copy, kNoTransferOptions);
        EXPECT_EQ(result.position, bytes.size());
        EXPECT_FALSE(result.outOfBounds);
        EXPECT_EQ(copy->number, -7);
        EXPECT_EQ(copy->followed, a);
        EXPECT_EQ(copy->notFollowed, nullptr);
        ASSERT_EQ(copy->list.size(), 2u);
        EXPECT_EQ(copy->list[0], b);
        EXPECT_EQ(copy->list[1], nullptr);
        EXPECT_EQ(copy->link.tag, 9);
        EXPECT_EQ(copy->link.target, source);
        EXPECT_EQ(copy->label, "root");
        EXPECT_EQ(copy->list.get_memory_label(), kMemBaseObject);
        DestroySingleObject(copy);
    }
    DestroyTestObjects({a, b, source});
}
}  // namespace
