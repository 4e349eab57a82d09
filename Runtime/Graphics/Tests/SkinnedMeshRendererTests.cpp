// The skinned mesh renderer's stored form, its former mesh field name and
// its mesh reference.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Tests/RendererStoredForm.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Each test builds bare objects with NewObjectOfClass, drives them by direct calls and destroys
// them itself, since there is no fixture. The stored form is pinned from three sides: the bytes of
// a new renderer, a filled stream that is read and written back through the same object, and the
// names, types and flags of the type tree. The other tests link a renderer to a mesh, first to see
// how blend shape weights are sized and bounds-checked by the mesh's channels, then to see the
// mesh reference resolve, and stop resolving once the mesh is gone.
TEST(SkinnedMeshRenderer, StoredFormInEveryBackend)
{
    auto* renderer = NewObjectOfClass<SkinnedMeshRenderer>();
    SetUpStoredFormRenderer(*renderer);
    // A new renderer: bounds dirty, everything else zero or empty.
    CheckObjectStoredForm(
        *renderer,
        [](ByteBuilder& b)
        {
            RendererFields(b, true);
            b.I32(0).U8(0).Align();
            b.Reference(0, 0);
            b.U32(0).Align();
            b.U32(0);
            b.Reference(0, 0);
            b.F32(0).F32(0).F32(0).F32(0).F32(0).F32(0);
            // A one here marks the bounds as dirty, which is why the six floats before it can
            // still be zero.
            b.U8(1).Align();
        },
        true);

    // Every field set: read, then written back byte for byte.
    const Build filled = [](ByteBuilder& b)
    {
        RendererFields(b, true);
        b.I32(4).U8(1).Align();  // quality, update when offscreen
        b.Reference(0, 0);       // mesh
        b.U32(3).Reference(0, 0).Reference(0, 0).Reference(0, 0).Align();  // bones
        b.U32(2).F32(0.5f).F32(100);                                       // blend shape weights
        b.Reference(0, 0);                                                 // root bone
        b.F32(1).F32(2).F32(3).F32(0.5f).F32(0.25f).F32(4);                // bounds
        b.U8(0).Align();                                                   // bounds clean
    };
    // The same builder serves as input and as expected output, so a field that is read but not
    // written back, or the reverse, shows up as a byte difference.
    ByteBuilder bytes(false);
    filled(bytes);
    // The returned size must equal the whole stream: a field read too short or too long would
    // shift the fields after it and change the total.
    EXPECT_EQ(ReadObjectStream<BinaryReadTransfer>(bytes.Get(), *renderer), bytes.Get().size());
    CheckObjectStoredForm(*renderer, filled, true);

    TypeTree tree;
    GenerateObjectTypeTree(*renderer, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 2);
    const struct
    {
        const char* field;
        const char* type;
        uint32_t flags;
    } fields[] = {
        {"m_Quality", "int", kFieldScript},
        {"m_UpdateWhenOffscreen", "bool", kFieldScript},
        {"m_Mesh", "PPtr<Mesh>", 0},
        {"m_Bones", "vector", kFieldHidden},
        {"m_Bones.Array.data", "PPtr<Transform>", kFieldHidden},
        {"m_BlendShapeWeights", "vector", 0},
        {"m_RootBone", "PPtr<Transform>", 0},
        {"m_AABB.m_Extent", "Vector3f", 0},
        {"m_DirtyAABB", "bool", kFieldHidden},
    };
    for (const auto& f : fields)
    {
        // Starts with all bits set, so if the lookup leaves the flags untouched the comparison
        // below fails, even for fields whose expected flags are 0.
        uint32_t flags = ~0u;
        EXPECT_EQ(NodeAt(tree, f.field, &flags), f.type) << f.field;
        // The two alignment bits are masked out because they follow from the padding after a
        // field, such as that after the bool, and the table lists just the other flags.
        EXPECT_EQ(flags & ~uint32_t(kFieldAlignAfter | kFieldAnyChildAligned), f.flags) << f.field;
    }
    DestroySingleObject(renderer);
}

TEST(SkinnedMeshRenderer, BlendShapeWeightsFollowTheMeshsChannels)
{
    Mesh* mesh = NewObjectOfClass<Mesh>();
    for (const char* name : {"smile", "blink", "frown"})
    {
        BlendShapeChannel channel;
        channel.name.Assign(name, kMemTempAlloc);
        // The length serves as the hash, and all three names have five letters, so every channel
        // gets hash 5 and a lookup by hash has to settle a tie.
        channel.nameHash = uint32_t(std::strlen(name));
        mesh->GetBlendShapeData().channels.push_back(channel);
    }
    const BlendShapeData& shapes = mesh->GetBlendShapeData();
    EXPECT_EQ(shapes.GetChannelIndex("blink"), 1);
    EXPECT_EQ(shapes.GetChannelIndex("wink"), -1);
    EXPECT_EQ(shapes.GetChannelIndexByHash(5), 0);  // the first of two with hash 5
    EXPECT_STREQ(shapes.GetChannelName(2), "frown");
    // An index past the last channel gives an empty string, not null.
    EXPECT_STREQ(shapes.GetChannelName(3), "");

    auto* renderer = NewObjectOfClass<SkinnedMeshRenderer>();
    renderer->SetMesh(PPtr<Mesh>(mesh));
    // No stored weights: every channel reads 0; setting one grows them to the channels.
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 0.0f);
    // Index 1 is the first weight stored, yet the array grows to all three channels; the size=3 in
    // the messages below confirms it.
    renderer->SetBlendShapeWeight(1, 40.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 40.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(2), 0.0f);
    // Reading past the channels gives 0 and expects no message, while writing there is an error.
    EXPECT_EQ(renderer->GetBlendShapeWeight(3), 0.0f);
    // The expectation has to be set before the call that logs. The index is passed unsigned but
    // appears in the message as -1.
    TestLog::ExpectError("Array index (-1) is out of bounds (size=3)");
    renderer->SetBlendShapeWeight(uint32_t(-1), 1.0f);
    TestLog::ExpectError("Array index (3) is out of bounds (size=3)");
    renderer->SetBlendShapeWeight(3, 1.0f);
    DestroySingleObject(renderer);
    DestroySingleObject(mesh);
}

TEST(SkinnedMeshRenderer, AMeshStoredUnderItsFormerFieldNameLoadsAndResolves)
{
    Mesh* mesh = NewObjectOfClass<Mesh>();
    auto* renderer = NewObjectOfClass<SkinnedMeshRenderer>();
    ReadFormerMeshFieldForm(*renderer, mesh);
    EXPECT_EQ(renderer->GetMesh(), mesh);
    // A destroyed mesh resolves to none.
    DestroySingleObject(mesh);
    EXPECT_EQ(renderer->GetMesh(), nullptr);
    DestroySingleObject(renderer);
}
}  // namespace
