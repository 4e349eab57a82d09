/*
 * Submits meshes and buffer-less procedural geometry to the graphics device. DrawMeshNow sets the
 * view and world matrices, then goes through DrawMeshRaw, which fetches the mesh's buffers, to
 * DrawMeshBuffersRaw, which picks the index range and issues the draw. DrawMeshThroughDynamicVBO
 * copies the mesh into the device's dynamic buffer on two renderer types and falls back to
 * DrawMeshRaw on others. The procedural calls bypass meshes and update the frame statistics
 * themselves.
 */
#include "Runtime/Mesh/DrawMesh.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"

namespace
{
// The device's program kinds whose presence asks for the extended draw range.
constexpr int kProgramKindHull = 4;
constexpr int kProgramKindDomain = 5;
// Renderer types that draw small meshes from the dynamic buffer.
constexpr int kRendererDynamicCopyA = 0;
constexpr int kRendererDynamicCopyB = 18;

void AddProceduralStats(GfxDevice& device, uint32_t count)
{
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.AddDrawCall();
    stats.primitives += count;
    stats.primitives2 += count;
    stats.vertices += count;
}
}  // namespace

bool IsTessellationActive(GfxDevice& device)
{
    return device.IsShaderActive(kProgramKindHull) || device.IsShaderActive(kProgramKindDomain);
}

void DrawMeshBuffersRaw(const MeshBuffers& buffers, const Mesh& mesh,
                        const ChannelAssigns& channels, int subMesh)
{
    const int count = mesh.GetSubMeshCount();
    // An index outside the range selects the last submesh: with 3 submeshes, both 7 and -1 draw
    // submesh 2. With no submeshes the index becomes 0.
    if (subMesh < 0 || subMesh >= count)
        subMesh = std::max(count - 1, 0);
    GfxDevice& device = GetGfxDevice();
    const DrawBuffersRange range = mesh.GetSubMeshDrawRange(subMesh, IsTessellationActive(device));
    if (range.indexCount == 0)
        return;
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, int(buffers.streamCount), &range, 1,
                       buffers.vertexDeclaration, &channels);
}

void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subMesh, Mesh* extraStreams)
{
    MeshBuffers buffers;
    mesh.GetMeshBuffers(buffers, channels.GetSourceMap(), extraStreams);
    // A null index buffer after the fetch means there is nothing to draw, so the call ends
    // silently.
    if (buffers.indexBuffer == nullptr)
        return;
    DrawMeshBuffersRaw(buffers, mesh, channels, subMesh);
}

// Draws the whole index buffer as one triangle list on the copying renderers, whereas the fallback
// draws submesh 0 only.
void DrawMeshThroughDynamicVBO(const ChannelAssigns& channels, Mesh& mesh, uint32_t channelMask)
{
    GfxDevice& device = GetGfxDevice();
    const int renderer = device.GetRenderer();
    if (renderer != kRendererDynamicCopyA && renderer != kRendererDynamicCopyB)
    {
        DrawMeshRaw(channels, mesh, 0, nullptr);
        return;
    }
    const VertexData& vertexData = mesh.GetVertexData();
    uint32_t stride = 0;
    // The stride is the summed size of the masked channels, e.g. 12 + 8 = 20 bytes. The vertices
    // are later copied as one block without gathering channels, so the mask must describe the
    // layout as stored.
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if ((channelMask & (1u << channel)) != 0)
            stride += vertexData.GetChannelSize(channel);
    const uint32_t vertexCount = mesh.GetVertexCount();
    const uint32_t indexCount = mesh.GetTotalIndexCount();
    // The copy reads vertex count x stride bytes as the mesh stores them.
    const uint64_t bytes = uint64_t(vertexCount) * stride;
    // The product is 64-bit, so a large mesh cannot wrap around and slip past this size check.
    if (vertexData.GetDataPtr() == nullptr || bytes > vertexData.GetDataSize())
        return;
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.ReserveChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, &vertices,
                          &indices))
        return;
    std::memcpy(vertices, vertexData.GetDataPtr(), size_t(bytes));
    // Indices are 16-bit, hence two bytes each; 36 indices copy 72 bytes.
    if (indexCount != 0)
        std::memcpy(indices, mesh.GetSharedMeshData().indexBuffer.data(), size_t(indexCount) * 2);
    vbo.CommitChunk(vertexCount, indexCount);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetFormat(vertexData.GetChannels());
    vbo.DrawCommittedChunk(&channels, format->GetVertexDeclaration(channelMask));
}

void DrawMeshNow(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh,
                 int transformType)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // Without a current camera the device's present view matrix stays in use.
    if (Camera* camera = GetRenderRegistry().GetCurrentCamera())
        device.SetViewMatrix(camera->GetWorldToCameraMatrix());
    device.SetWorldMatrixAndType(matrix, transformType);
    // -1 means every submesh and has to be handled here, because DrawMeshBuffersRaw would turn it
    // into the last one.
    if (subMesh == -1)
    {
        for (int i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawMeshRaw(channels, mesh, i, nullptr);
    }
    else
        DrawMeshRaw(channels, mesh, subMesh, nullptr);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void DrawMeshNow(const ChannelAssigns& channels, Mesh& mesh, const Vector3f& position,
                 const Quaternionf& rotation, int subMesh)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    // The matrix holds only translation and rotation, no scale, and goes with transform type 0.
    DrawMeshNow(channels, mesh, matrix, subMesh, 0);
}

namespace Graphics
{
void DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    TAVIX_FAIL_IF(instanceCount > 1 && !GetGraphicsCaps().supportsInstancing,
                  "Can't do instanced Graphics.DrawProcedural");
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    // Instances multiply the count: 6 vertices drawn 10 times are recorded as 60.
    AddProceduralStats(device, uint32_t(vertexCount) * uint32_t(instanceCount));
}

void DrawProceduralIndirect(int topology, uint32_t argumentBuffer, uint32_t argumentOffset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    TAVIX_FAIL_IF(!caps.supportsInstancing || !caps.supportsIndirectDraw,
                  "Can't do indirect Graphics.DrawProcedural");
    TAVIX_FAIL_IF(argumentBuffer == 0, "Graphics.DrawProcedural with invalid buffer");
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometryIndirect(topology, argumentBuffer, argumentOffset);
    // The real counts sit in the argument buffer and are not read back here, so the statistics
    // receive a nominal 1.
    AddProceduralStats(device, 1);
}
}  // namespace Graphics
