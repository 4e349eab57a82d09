/*
 * Issues a single draw call for one sub-mesh through the graphics device. DrawMeshRaw gathers the
 * buffers the channels ask for and hands them to DrawMeshBuffersRaw, which settles the sub-mesh
 * index, asks the mesh for its index range and submits it.
 */
#include "Runtime/Graphics/Mesh/DrawMesh.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

namespace
{
// The device's program kinds whose presence asks for the extended draw range.
constexpr int kProgramKindHull = 4;
constexpr int kProgramKindDomain = 5;
}  // namespace

void DrawMeshBuffersRaw(const MeshBuffers& buffers, const Mesh& mesh,
                        const ChannelAssigns& channels, int subMesh)
{
    const int count = mesh.GetSubMeshCount();
    // With 3 sub-meshes both 7 and -1 become 2; the max keeps the index at 0 when the count is 0.
    if (subMesh < 0 || subMesh >= count)
        subMesh = std::max(count - 1, 0);
    GfxDevice& device = GetGfxDevice();
    const bool extended =
        device.IsShaderActive(kProgramKindHull) || device.IsShaderActive(kProgramKindDomain);
    // Either active program kind is enough to ask for the extended range.
    const DrawBuffersRange range = mesh.GetSubMeshDrawRange(subMesh, extended);
    if (range.indexCount == 0)
        return;
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, int(buffers.streamCount), &range, 1,
                       buffers.vertexDeclaration, &channels);
}

void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subMesh, Mesh* extraStreams)
{
    MeshBuffers buffers;
    mesh.GetMeshBuffers(buffers, channels.GetSourceMap(), extraStreams);
    if (buffers.indexBuffer == nullptr)
        return;
    DrawMeshBuffersRaw(buffers, mesh, channels, subMesh);
}
