#pragma once
// Drawing one sub-mesh of a mesh right away with the current shader pass.

class ChannelAssigns;
class Mesh;
struct MeshBuffers;

// Draws the sub-mesh from buffers already collected for the mesh. An index at
// or beyond the sub-mesh count, or negative, draws the last sub-mesh; a range
// without indices draws nothing.
void DrawMeshBuffersRaw(const MeshBuffers& buffers, const Mesh& mesh,
                        const ChannelAssigns& channels, int subMesh);
// Collects the mesh's buffers for the pass's channels (with the streams of
// extraStreams after its own, when given) and draws the sub-mesh; nothing
// without an index buffer.
void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subMesh, Mesh* extraStreams);
