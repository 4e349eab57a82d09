#pragma once
// Drawing right away with the current shader pass, outside the renderer
// scene: a sub-mesh of a mesh, a whole mesh at a matrix, a small mesh through
// the device's dynamic buffer, and geometry without vertex buffers.

#include <cstdint>

class ChannelAssigns;
class GfxDevice;
struct Matrix4x4f;
class Mesh;
struct Quaternionf;
struct MeshBuffers;
struct Vector3f;

// A hull or domain program is active: draw ranges are taken as patches.
bool IsTessellationActive(GfxDevice& device);
// Draws the sub-mesh from buffers already collected for the mesh. An index at
// or beyond the sub-mesh count, or negative, draws the last sub-mesh; a range
// without indices draws nothing.
void DrawMeshBuffersRaw(const MeshBuffers& buffers, const Mesh& mesh,
                        const ChannelAssigns& channels, int subMesh);
// Collects the mesh's buffers for the pass's channels (with the streams of
// extraStreams after its own, when given) and draws the sub-mesh; nothing
// without an index buffer.
void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subMesh, Mesh* extraStreams);
// Copies the mesh's vertices (laid out as channelMask, the mesh's own
// channels) and its 16-bit indices into the device's dynamic buffer and draws
// them there on the renderer types that want it; other devices draw
// sub-mesh 0 from the mesh's buffers.
void DrawMeshThroughDynamicVBO(const ChannelAssigns& channels, Mesh& mesh, uint32_t channelMask);
// Draws the sub-mesh (-1: every sub-mesh in order) at the matrix, in the
// current camera's view when there is one; the device's view and world
// matrices are put back afterwards.
void DrawMeshNow(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh,
                 int transformType = 1);
void DrawMeshNow(const ChannelAssigns& channels, Mesh& mesh, const Vector3f& position,
                 const Quaternionf& rotation, int subMesh);

namespace Graphics
{
// Vertex count x instance count vertices without vertex buffers; more than one
// instance needs a device with instancing (reported otherwise).
void DrawProcedural(int topology, int vertexCount, int instanceCount);
// The draw's arguments read from the buffer at the offset; needs instancing
// and indirect drawing, and a buffer (each refusal reported).
void DrawProceduralIndirect(int topology, uint32_t argumentBuffer, uint32_t argumentOffset);
}  // namespace Graphics
