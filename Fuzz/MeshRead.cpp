// Stored meshes over untrusted bytes. The first byte picks the reader (value
// % 4: 0 native, 1 byte-swapped, 2 matched against the class's own type tree,
// 3 matched against a stored tree the input carries); the rest is the stored
// form. Whatever the bytes, a read mesh keeps its indices below its vertex
// count, its sub-meshes inside its index buffer and one bone weight per
// vertex or none; it then uploads to the null device, and computes its bone
// forms and bounds.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzDevice.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
void CheckMesh(Mesh& mesh)
{
    const SharedMeshData& shared = mesh.GetSharedMeshData();
    const uint32_t vertexCount = mesh.GetVertexCount();
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(shared.indexBuffer.data());
    for (size_t i = 0; i < shared.indexBuffer.size() / 2; ++i)
        if (indices[i] >= vertexCount)
            __builtin_trap();
    for (int s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = mesh.GetSubMesh(s);
        if (uint64_t(sub.firstByte) + 2 * uint64_t(sub.indexCount) > shared.indexBuffer.size())
            __builtin_trap();
    }
    if (!shared.skin.empty() && shared.skin.size() != vertexCount)
        __builtin_trap();
    mesh.OnAfterLoad(kDidLoadFromDisk);
    for (int bones : {1, 2, 4})
    {
        mesh.GetBoneWeights(bones);
        mesh.GetBoneWeightsBuffer(bones);
    }
    mesh.GetCachedBonesBounds();
    MeshBuffers buffers;
    mesh.GetMeshBuffers(buffers, mesh.GetChannelMask());
}

// A mesh stored before channels shared one vertex block.
struct VersionFourMesh
{
    EngineString name{"old"};
    dynamic_array<Vector3f> vertices{kMemTempAlloc};
    dynamic_array<Vector3f> normals{kMemTempAlloc};
    dynamic_array<Vector2f> uv{kMemTempAlloc};
    dynamic_array<uint8_t> indices{kMemTempAlloc};

    static const char* GetTypeString() { return "Mesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(indices, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(vertices, "m_Vertices");
        transfer.Transfer(normals, "m_Normals");
        transfer.Transfer(uv, "m_UV");
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClassesWithNullDevice();
    if (size == 0)
        return 0;
    Mesh* mesh = FuzzNewObject<Mesh>();
    const int reader = data[0] % 4;
    if (reader == 3)
        FuzzReadObjectWithStoredTree(data + 1, size - 1, *mesh);
    else
        FuzzReadObject(reader, data + 1, size - 1, *mesh, &FuzzNewObject<Mesh>);
    CheckMesh(*mesh);
    DestroySingleObject(mesh);
    return 0;
}

// A small skinned mesh with every channel, stored raw and at levels 1 and 3,
// in each reader's form, and a version-4 mesh with its stored tree.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartClassesWithNullDevice();
    Mesh* mesh = FuzzNewObject<Mesh>();
    mesh->SetName("seed");
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5f}};
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0.6f, 0.8f}, {0, 0, -1}, {0.6f, 0, 0.8f}};
    const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const ColorRGBA32 colors[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}};
    const BoneInfluence skin[4] = {{{1, 0, 0, 0}, {0, 0, 0, 0}},
                                   {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
                                   {{0.4f, 0.3f, 0.2f, 0.1f}, {0, 1, 2, 3}},
                                   {{0, 1, 0, 0}, {2, 3, 0, 0}}};
    mesh->SetVertices(positions, 4);
    mesh->SetNormals(normals, 4);
    mesh->SetUVChannel(0, uv, 4);
    mesh->SetColors32(colors, 4);
    mesh->SetBoneWeights(skin, 4);
    Matrix4x4f poses[4];
    for (Matrix4x4f& pose : poses)
        pose.SetIdentity();
    mesh->SetBindposes(poses, 4);
    const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetTrianglesChecked(triangles, 6, 0);
    BlendShapeData& shapes = mesh->GetBlendShapeData();
    shapes.vertices.push_back({Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 2});
    shapes.shapes.push_back({0, 1, false, false});
    BlendShapeChannel channel;
    channel.name.Assign("bulge", kMemTempAlloc);
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);

    const std::vector<uint8_t> raw = WriteObjectToBytes(*mesh);
    mesh->SetMeshCompression(1);
    const std::vector<uint8_t> level1 = WriteObjectToBytes(*mesh);
    mesh->SetMeshCompression(3);
    const std::vector<uint8_t> level3 = WriteObjectToBytes(*mesh);
    DestroySingleObject(mesh);

    VersionFourMesh old;
    for (int v = 0; v < 4; ++v)
    {
        old.vertices.push_back(positions[v]);
        old.normals.push_back(normals[v]);
        old.uv.push_back(uv[v]);
    }
    for (uint8_t byte : {0, 0, 1, 0, 2, 0})
        old.indices.push_back(byte);
    TypeTree oldTree;
    TypeTreeTransfer generate(oldTree, 0, nullptr, 0);
    generate.Transfer(old, "Base");
    const std::vector<uint8_t> oldBytes =
        WriteTransferToBytes([&](BinaryWriteTransfer& transfer) { old.Transfer(transfer); });
    return {
        {"raw-native", FuzzJoin({0}, raw)},
        {"raw-swapped", FuzzJoin({1}, raw)},
        {"raw-type-tree", FuzzJoin({2}, raw)},
        {"level1-native", FuzzJoin({0}, level1)},
        {"level3-native", FuzzJoin({0}, level3)},
        {"level3-type-tree", FuzzJoin({2}, level3)},
        {"version4-stored-tree", FuzzJoin({3}, FuzzStoredTree(oldTree), oldBytes)},
    };
}
