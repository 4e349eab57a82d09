// The mesh's stored form: its fields and tree, every backend and byte order,
// compressed and raw forms, older forms, and damaged contents.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The last index, 258, is 0x0102: its two bytes differ, so a wrong byte order shows. 259 itself,
// 0x0103, serves as the first index out of range.
constexpr uint32_t kVertexCount = 259;

// Fills column 3 of rows 0 to 2, which the stored form calls e03, e13 and e23.
Matrix4x4f TranslationPose(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 3) = x;
    m.Get(1, 3) = y;
    m.Get(2, 3) = z;
    return m;
}

// 259 vertices with positions, normals and texture coordinates, two
// sub-meshes (the first indexing vertex 258), bone weights, two bind poses
// and one blend-shape channel.
void MakeSkinnedMesh(Mesh& mesh)
{
    mesh.SetName("thing");
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv;
    std::vector<BoneInfluence> skin;
    for (uint32_t v = 0; v < kVertexCount; ++v)
    {
        // x runs from 0 to 6, the range from which the compressed round trip derives its
        // tolerance; changing one means changing the other.
        positions.push_back(Vector3f(float(v % 7), float(v % 5) * 0.5f, float(v) * 0.01f));
        // Both normals have unit length, since 0.6 squared plus 0.8 squared is 1.
        normals.push_back(Vector3f(0.0f, v % 2 == 0 ? 1.0f : 0.6f, v % 2 == 0 ? 0.0f : -0.8f));
        uv.push_back(Vector2f(float(v % 3) * 0.5f, float(v % 4) * 0.25f));
        // Even vertices lean on bone 0 and odd ones on bone 1, by 0.75 to 0.25, so vertex 3 has
        // bone 1 first.
        skin.push_back({{0.75f, 0.25f, 0.0f, 0.0f}, {int32_t(v % 2), 1 - int32_t(v % 2), 0, 0}});
    }
    mesh.SetVertices(positions.data(), kVertexCount);
    mesh.SetNormals(normals.data(), kVertexCount);
    mesh.SetUVChannel(0, uv.data(), kVertexCount);
    mesh.SetBoneWeights(skin.data(), kVertexCount);
    // The sub-meshes must exist before triangles can be assigned to numbers 0 and 1.
    mesh.SetSubMeshCount(2, false);
    const int32_t first[] = {0, 258, 1};
    const int32_t second[] = {2, 3, 4, 2, 4, 5};
    // ASSERT_TRUE can only be used in a function returning void, so the mesh is filled through a
    // reference.
    ASSERT_TRUE(mesh.SetTrianglesChecked(first, 3, 0));
    ASSERT_TRUE(mesh.SetTrianglesChecked(second, 6, 1));
    const Matrix4x4f poses[2] = {TranslationPose(1, 2, 3), TranslationPose(-1, 0, 0)};
    mesh.SetBindposes(poses, 2);
    // One hash for each bind pose, in the same order; the root bone is the first of them.
    mesh.GetBoneNameHashes().push_back(11);
    mesh.GetBoneNameHashes().push_back(22);
    mesh.SetRootBoneNameHash(11);
    mesh.SetMeshUsageFlags(6);
    BlendShapeData& shapes = mesh.GetBlendShapeData();
    // The last field is the index of the mesh vertex being moved: vertex 4, by 1 along z.
    shapes.vertices.push_back({Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 4});
    shapes.shapes.push_back({0, 1, false, false});
    BlendShapeChannel channel;
    channel.name.Assign("smile", kMemTempAlloc);
    channel.nameHash = 99;
    channel.frameIndex = 0;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
}

void BuildBox(ByteBuilder& b, const AABB& box)
{
    b.F32(box.m_Center.x).F32(box.m_Center.y).F32(box.m_Center.z);
    b.F32(box.m_Extent.x).F32(box.m_Extent.y).F32(box.m_Extent.z);
}

// Fields 0 to 9 of the mesh and the alignment after them.
void BuildHead(ByteBuilder& b, const Mesh& mesh, uint8_t level)
{
    // Sub-mesh values are read from the mesh, but the name, blend shapes, poses and hashes are
    // written out here and have to be kept in step with MakeSkinnedMesh. Tests also use the length
    // of this head to find where the index buffer starts, so it must end exactly after the
    // alignment.
    b.String("thing");
    b.U32(2);
    for (int s = 0; s < 2; ++s)
    {
        const SubMesh& sub = mesh.GetSubMesh(s);
        b.U32(sub.firstByte).U32(sub.indexCount).I32(sub.topology);
        b.U32(sub.firstVertex).U32(sub.vertexCount);
        BuildBox(b, sub.localAABB);
    }
    // Blend shapes: one vertex, one shape, one channel, one full weight.
    b.U32(1).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(0).F32(0).F32(0).U32(4);
    // The two flags take one byte each, and the alignment brings the next count back to a multiple
    // of four.
    b.U32(1).U32(0).U32(1).U8(0).U8(0).Align();
    b.U32(1).String("smile").U32(99).I32(0).I32(1);
    b.U32(1).F32(100.0f);
    // Two bind poses, row by row: a translation sits in e03, e13, e23.
    b.U32(2);
    const float poses[2][16] = {{1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1},
                                {1, 0, 0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    for (const float* rows : poses)
        for (int i = 0; i < 16; ++i)
            b.F32(rows[i]);
    // The count covers 11 and 22 only; the second 11 is the root bone's hash, a field of its own.
    b.U32(2).U32(11).U32(22).U32(11);
    // The level is the only one of these bytes that differs between the forms: 0 for an
    // uncompressed mesh, 2 for a compressed one, even when a clone stores its raw fields.
    b.U8(level).U8(1).U8(0).U8(0).Align();
}

// A vertex block of float channels: its table, then every component.
void BuildVertexData(ByteBuilder& b, const VertexData& data)
{
    b.U32(data.GetChannelMask()).U32(data.GetVertexCount()).U32(kShaderChannelCount);
    // The table lists every channel, absent ones included, so its length does not depend on the
    // mask.
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = data.GetChannel(c);
        b.U8(info.stream).U8(info.offset).U8(info.format).U8(info.dimension);
    }
    b.U32(data.GetDataSize());
    // Each component goes through F32 instead of being copied as bytes, so that a big-endian
    // builder swaps it. This holds only while every channel consists of four-byte floats.
    for (uint32_t at = 0; at < data.GetDataSize(); at += 4)
    {
        float value;
        std::memcpy(&value, data.GetDataPtr() + at, 4);
        b.F32(value);
    }
}

void BuildEmptyCompressedMesh(ByteBuilder& b)
{
    // Says which of the ten packed arrays store two extra floats after their count. Empty, such an
    // array takes 20 bytes and the others 12, so five of each and the closing integer make 164
    // bytes. A flag in the wrong place keeps that total but shifts the fields between.
    const bool floatForm[10] = {true, true, true, true, false, false, false, true, false, false};
    for (bool isFloat : floatForm)
    {
        b.U32(0);
        if (isFloat)
            b.F32(0).F32(0);
        b.U32(0).U8(0).Align();
    }
    b.U32(0);
}

void BuildTail(ByteBuilder& b, const Mesh& mesh)
{
    BuildBox(b, mesh.GetBounds());
    // The 6 is the usage flags given in MakeSkinnedMesh; the zeros are the lengths of the two
    // baked collision meshes.
    b.I32(6).U32(0).U32(0);
}

void BuildRawMesh(ByteBuilder& b, const Mesh& mesh, uint8_t level)
{
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    BuildHead(b, mesh, level);
    // The stored count is in bytes, while the values go out as 16-bit units so that they follow
    // the builder's byte order. An odd number of indices leaves two bytes for the alignment to
    // fill.
    b.U32(uint32_t(shared.indexBuffer.size()));
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(shared.indexBuffer.data());
    for (size_t i = 0; i < shared.indexBuffer.size() / 2; ++i)
        b.U16(indices[i]);
    b.Align();
    b.U32(uint32_t(shared.skin.size()));
    // Four weights come first, then four bone indices, for each vertex.
    for (const BoneInfluence& influence : shared.skin)
    {
        for (float w : influence.weight)
            b.F32(w);
        for (int32_t bone : influence.boneIndex)
            b.I32(bone);
    }
    BuildVertexData(b, shared.vertexData);
    BuildEmptyCompressedMesh(b);
    BuildTail(b, mesh);
}

template <class Backend>
size_t ReadWithOptions(const StreamBytes& bytes, Object& object, uint32_t options)
{
    // Declared before the transfer so that it outlives it, since the reader works on the stream's
    // cache.
    SingleBlockStream stream(bytes);
    Backend transfer(options, kMemBaseObject);
    transfer.GetCachedReader().InitRead(stream.GetCache(), 0, stream.size());
    object.VirtualTransfer(transfer);
    // EndRead gives the number of bytes consumed; callers compare it with the size written to show
    // that nothing was left over.
    return transfer.GetCachedReader().EndRead();
}

using MeshStoredForm = MeshTest;

TEST_F(MeshStoredForm, AnUncompressedMeshRoundTripsEveryFieldInEveryBackend)
{
    Mesh& mesh = *NewMesh();
    MakeSkinnedMesh(mesh);
    CheckObjectStoredForm(mesh, [&](ByteBuilder& b) { BuildRawMesh(b, mesh, 0); });

    // The big-endian index 258 is the bytes 01 02.
    ByteBuilder big(true);
    BuildRawMesh(big, mesh, 0);
    ByteBuilder head(true);
    BuildHead(head, mesh, 0);
    const Bytes& bytes = big.Get();
    // Past the head come the four-byte length and the first index, 0, which takes two bytes; the
    // next one is 258.
    const size_t second = head.Get().size() + 4 + 2;
    EXPECT_EQ(bytes[second], 0x01);
    EXPECT_EQ(bytes[second + 1], 0x02);

    Mesh& back = *NewMesh();
    // Reading the big-endian bytes through the swapping reader has to restore the values exactly,
    // since nothing here is compressed.
    ReadObjectStream<SwappedBinaryReadTransfer>(bytes, back);
    EXPECT_EQ(MeshTriangles(back), MeshTriangles(mesh));
    EXPECT_EQ(MeshPositions(back), MeshPositions(mesh));
    ASSERT_EQ(back.GetBlendShapeData().channels.size(), 1u);
    EXPECT_STREQ(back.GetBlendShapeData().channels[0].name.c_str(), "smile");
}

TEST_F(MeshStoredForm, TheTreeMarksHiddenFieldsVectorsAndAlignment)
{
    Mesh& mesh = *NewMesh();
    TypeTree tree;
    // Only the type description is wanted, so an empty mesh will do: an array's element node is
    // there even when the array has no elements.
    GenerateObjectTypeTree(mesh, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 8);
    struct Expected
    {
        const char* path;
        const char* type;
        uint32_t flags;
    };
    const uint32_t hidden = kFieldHidden;
    const uint32_t aligned = kFieldHidden | kFieldAlignAfter;
    const uint32_t vector = kFieldHidden | kFieldVectorOrColor;
    // A field that is itself aligned carries kFieldAlignAfter, and a type enclosing one carries
    // kFieldAnyChildAligned. The aligned hasTangents thus marks MeshBlendShape, while m_SubMeshes
    // has nothing aligned inside and is only hidden.
    const Expected rows[] = {
        {"m_SubMeshes", "vector", hidden},
        {"m_SubMeshes.Array.data.localAABB.m_Center", "Vector3f", vector},
        {"m_Shapes.vertices.Array.data.vertex", "Vector3f", vector},
        {"m_Shapes.shapes.Array.data", "MeshBlendShape", hidden | kFieldAnyChildAligned},
        {"m_Shapes.shapes.Array.data.hasTangents", "bool", aligned},
        {"m_Shapes.channels.Array.data", "MeshBlendShapeChannel", hidden | kFieldAnyChildAligned},
        {"m_BindPose.Array.data", "Matrix4x4f", hidden},
        {"m_BindPose.Array.data.e03", "float", hidden},
        {"m_KeepIndices", "bool", aligned},
        {"m_IndexBuffer.Array", "Array", aligned},
        {"m_Skin.Array.data.boneIndex[3]", "int", hidden},
        {"m_VertexData", "VertexData", aligned | kFieldAnyChildAligned},
        {"m_CompressedMesh.m_UVInfo", "unsigned int", hidden},
        {"m_LocalAABB.m_Extent", "Vector3f", vector},
        {"m_MeshUsageFlags", "int", hidden},
        {"m_BakedConvexCollisionMesh.Array", "Array", aligned},
        {"m_BakedTriangleCollisionMesh.Array", "Array", aligned},
    };
    for (const Expected& row : rows)
    {
        // Every row expects at least the hidden flag, so a value left at 0 cannot match.
        uint32_t flags = 0;
        EXPECT_EQ(NodeAt(tree, row.path, &flags), row.type) << row.path;
        EXPECT_EQ(flags, row.flags) << row.path;
    }
    // The node is searched for by type name because its version is needed as well as its flags.
    // The -1 start lets the assertion below stop the test before an invalid index is used.
    int subMesh = -1;
    for (int i = 0; i < tree.GetNodeCount(); ++i)
        if (std::string(tree.GetTypeName(i)) == "SubMesh")
            subMesh = i;
    ASSERT_GE(subMesh, 0);
    EXPECT_EQ(tree.GetNode(subMesh).version, 2);
}

TEST_F(MeshStoredForm, ACompressedMeshWritesItsRawFieldsEmptyAndEveryReaderDecompresses)
{
    Mesh& mesh = *NewMesh();
    MakeSkinnedMesh(mesh);
    mesh.SetMeshCompression(2);
    const StreamBytes written = WriteObjectStream(mesh);

    ByteBuilder expected;
    BuildHead(expected, mesh, 2);
    expected.U32(0).U32(0);  // no index bytes, no bone weights
    // An empty vertex block still stores its channel count and a zeroed four-byte entry for each
    // channel; only the mask, the vertex count and the data size say that it is empty.
    expected.U32(0).U32(0).U32(kShaderChannelCount);
    for (int c = 0; c < kShaderChannelCount; ++c)
        expected.U32(0);
    expected.U32(0);
    // Guards the range below from running past the end of the written bytes, and shows that more
    // follows the empty fields.
    ASSERT_GT(written.size(), expected.Get().size());
    // Only the part before the packed data is compared byte by byte. The packed data is checked by
    // what the readers get out of it.
    EXPECT_EQ(StreamBytes(written.begin(), written.begin() + expected.Get().size()),
              expected.Get());

    TypeTree tree;
    GenerateObjectTypeTree(mesh, tree, kNoTransferOptions);
    const std::vector<Vector3f> original = MeshPositions(mesh);
    // Backend 0 reads the current layout directly; backend 1 finds the fields through the type
    // tree. Both have to consume every byte and decompress.
    for (int backend = 0; backend < 2; ++backend)
    {
        Mesh& back = *NewMesh();
        if (backend == 0)
            EXPECT_EQ(ReadObjectStream(written, back), written.size());
        else
            EXPECT_EQ(ReadObjectByTypeTree(tree, written, back), written.size());
        // Compression may move positions slightly, but triangles and the set of channels have to
        // survive exactly.
        EXPECT_EQ(MeshTriangles(back), MeshTriangles(mesh)) << backend;
        EXPECT_EQ(back.GetChannelMask(), mesh.GetChannelMask()) << backend;
        ASSERT_EQ(back.GetVertexCount(), kVertexCount) << backend;
        const std::vector<Vector3f> positions = MeshPositions(back);
        // 16 bits over a range of 6 in x.
        for (uint32_t v = 0; v < kVertexCount; ++v)
            EXPECT_NEAR(positions[v].x, original[v].x, 6.0 / 65535) << v;
        EXPECT_TRUE(back.HasBoneWeights());
        // Vertex 3 is odd, so its stronger bone is 1.
        EXPECT_EQ(back.GetSharedMeshData().skin[3].boneIndex[0], 1);
    }
}

TEST_F(MeshStoredForm, ACloneKeepsTheRawFieldsOfACompressedMesh)
{
    Mesh& mesh = *NewMesh();
    MakeSkinnedMesh(mesh);
    mesh.SetMeshCompression(2);
    // The cloning option makes the writer keep the raw fields and leave the packed arrays empty,
    // although the stored compression level is still 2.
    const StreamBytes written = WriteStream(kIsCloningObject, [&](BinaryWriteTransfer& transfer)
                                            { mesh.VirtualTransfer(transfer); });
    ByteBuilder expected;
    BuildRawMesh(expected, mesh, 2);
    EXPECT_EQ(written, expected.Get());

    Mesh& back = *NewMesh();
    // The reader needs the same option as the writer. Were it to go by the level of 2 and
    // decompress, it would find empty packed arrays. The positions are therefore expected to match
    // exactly, without a tolerance.
    EXPECT_EQ(ReadWithOptions<BinaryReadTransfer>(written, back, kIsCloningObject), written.size());
    EXPECT_EQ(MeshPositions(back), MeshPositions(mesh));
}

// Older stored forms, written through the tree they make.
struct OldSubMesh
{
    // The current sub-mesh is version 2; version 1 has isTriStrip where the newer form stores a
    // topology.
    int version = 1;
    uint32_t firstByte = 0, indexCount = 0, isTriStrip = 0;
    AABB localAABB = AABB::zero;
    // The element the tree is made from is default-constructed: one switch for all.
    static inline bool withStripField = true;

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(localAABB, "localAABB");
        if (withStripField)
            transfer.Transfer(isTriStrip, "isTriStrip");
    }
};

struct OldMesh
{
    // Left changeable so that a test can pair a newer version number with these older fields.
    int version = 4;
    EngineString name{"old"};
    std::vector<OldSubMesh> subMeshes;
    dynamic_array<Vector3f> vertices{kMemTempAlloc};
    dynamic_array<Vector3f> normals{kMemTempAlloc};
    uint8_t compression = 0;

    // The tree's root has to carry the name of the real class, not of this stand-alone struct.
    static const char* GetTypeString() { return "Mesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(subMeshes, "m_SubMeshes");
        transfer.Transfer(compression, "m_MeshCompression");
        transfer.Align();
        // The older form keeps one array for each channel, with neither a vertex block nor a
        // compressed mesh.
        transfer.Transfer(vertices, "m_Vertices");
        transfer.Transfer(normals, "m_Normals");
    }
};

void ReadOld(OldMesh& old, Mesh& mesh)
{
    TypeTree tree;
    // The tree and the bytes both come from OldMesh::Transfer, so they describe the same layout as
    // long as withStripField does not change between them.
    TypeTreeTransfer generate(tree, kNoTransferOptions, nullptr, 0);
    generate.Transfer(old, "Base");
    const StreamBytes bytes = WriteStreamBytes([&](BinaryWriteTransfer& t) { old.Transfer(t); });
    // Arrays read in place leave the reader before their end: only the read matters.
    ReadObjectByTypeTree(tree, bytes, mesh);
}

TEST_F(MeshStoredForm, OlderFormsReadTheirTopologyAndPerChannelArrays)
{
    struct Row
    {
        bool withField;
        uint32_t isTriStrip;
        int topology;
    };
    // The last row leaves the field out of the tree altogether, and the topology has to fall back
    // to plain triangles.
    for (const Row& row : {Row{true, 1, kPrimitiveTriangleStrip}, Row{true, 0, kPrimitiveTriangles},
                           Row{false, 0, kPrimitiveTriangles}})
    {
        OldMesh old;
        old.subMeshes.resize(1);
        old.subMeshes[0].isTriStrip = row.isTriStrip;
        // Has to be set before ReadOld, which builds the tree and writes the bytes under this
        // switch.
        OldSubMesh::withStripField = row.withField;
        for (int v = 0; v < 3; ++v)
        {
            old.vertices.push_back(Vector3f(float(v), 0, 0));
            old.normals.push_back(Vector3f(0, 0, 1));
        }
        Mesh& mesh = *NewMesh();
        ReadOld(old, mesh);
        ASSERT_EQ(mesh.GetSubMeshCount(), 1);
        EXPECT_EQ(mesh.GetSubMesh(0).topology, row.topology) << row.isTriStrip;
        EXPECT_EQ(mesh.GetVertexCount(), 3u);
        // Bits 0 and 1: the separate position and normal arrays were both gathered into the vertex
        // data.
        EXPECT_EQ(mesh.GetChannelMask(), 0x03u);
        EXPECT_EQ(MeshPositions(mesh)[2], Vector3f(2, 0, 0));
    }
    // The switch is static and outlives the test. The last row leaves it false, so the default is
    // put back.
    OldSubMesh::withStripField = true;
}

TEST_F(MeshStoredForm, ATreeWithoutTheCompressedMeshDoesNotDecompress)
{
    Mesh& mesh = *NewMesh();
    // These four vertices are the ones that have to survive. The level of 2 below asks for
    // decompression, but the tree has no compressed mesh, and unpacking an empty one would wipe
    // them out.
    mesh.SetVertices(kQuadVertices, 4);
    OldMesh old;
    old.version = 8;
    old.compression = 2;
    ReadOld(old, mesh);
    EXPECT_EQ(mesh.GetVertexCount(), 4u);
}

TEST_F(MeshStoredForm, DamagedContentsLeaveAnEmptyMeshWithAnError)
{
    struct Row
    {
        const char* what;
        std::function<void(Mesh&)> damage;
        const char* fault;
    };
    // Each row breaks one bound: 40 indices where the buffer holds 9, vertex 259 where the last is
    // 258, and two vertices or two frames where there is one. The const_cast is needed because
    // GetSubMesh returns a const reference.
    const Row rows[] = {
        {"sub-mesh", [](Mesh& m) { const_cast<SubMesh&>(m.GetSubMesh(1)).indexCount = 40; },
         "sub-meshes past its index buffer"},
        {"blend vertex", [](Mesh& m) { m.GetBlendShapeData().vertices[0].index = kVertexCount; },
         "blend-shape vertices past its vertices"},
        {"shape", [](Mesh& m) { m.GetBlendShapeData().shapes[0].vertexCount = 2; },
         "blend shapes past its blend-shape vertices"},
        {"channel", [](Mesh& m) { m.GetBlendShapeData().channels[0].frameCount = 2; },
         "blend-shape channels past its shapes"},
    };
    for (const Row& row : rows)
    {
        Mesh& mesh = *NewMesh();
        MakeSkinnedMesh(mesh);
        row.damage(mesh);
        // The damage is written out as it is; it is the reading mesh that has to notice it.
        const StreamBytes written = WriteObjectStream(mesh);
        // Announced before the read that logs it. The message contains the stored name, so the
        // name has to be read even though the contents are dropped.
        TestLog::ExpectError(std::string("Mesh 'thing' is damaged (") + row.fault +
                             ") and is left empty.");
        Mesh& back = *NewMesh();
        ReadObjectStream(written, back);
        // Everything is cleared, not only the damaged part, so that no remaining field refers to
        // data that is gone.
        EXPECT_EQ(back.GetVertexCount(), 0u) << row.what;
        EXPECT_EQ(back.GetSubMeshCount(), 0) << row.what;
        EXPECT_EQ(back.GetTotalIndexCount(), 0u) << row.what;
        EXPECT_FALSE(back.HasBoneWeights()) << row.what;
        EXPECT_TRUE(back.GetBlendShapeData().channels.empty()) << row.what;
    }
}

TEST_F(MeshStoredForm, AStoredIndexPastTheVerticesLeavesAnEmptyMesh)
{
    Mesh& mesh = *NewMesh();
    MakeSkinnedMesh(mesh);
    StreamBytes written = WriteObjectStream(mesh);
    ByteBuilder head;
    BuildHead(head, mesh, 0);
    // The same place as in the round-trip test: the second index, after the length and the first
    // index.
    const size_t second = head.Get().size() + 4 + 2;
    // Little-endian 03 01 is 0x0103. The index is changed in the written bytes, so the mesh being
    // written stays valid and only the stored form is damaged.
    written[second] = 0x03;  // 259: one past the last vertex
    written[second + 1] = 0x01;
    TestLog::ExpectError("Mesh 'thing' is damaged (indices past its vertices) and is left empty.");
    Mesh& back = *NewMesh();
    ReadObjectStream(written, back);
    EXPECT_EQ(back.GetVertexCount(), 0u);
}
}  // namespace
