#pragma once
// Drawing a run of render nodes that share one material pass with as few
// draw calls as possible: the nodes of one static batch in one draw with a
// range per node, small meshes merged on the CPU into the device's dynamic
// vertex buffer, everything else node by node.

#include <cstdint>

class ChannelAssigns;
class Mesh;
struct BatchDescription;

// At most 300 vertices and 900 vertex-channel units (vertices x channels of
// the mask); never a mesh without vertex channels.
bool CanDynamicBatch(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount);
// The pass's channel mask with the colour and texture-coordinate channels
// filled from the lowest to the highest set one, so they are copied as one run.
uint32_t GetBatchChannelMask(uint32_t channelMask);
void DrawBatchedMeshNodes(const BatchDescription& batch, const ChannelAssigns& channels);
