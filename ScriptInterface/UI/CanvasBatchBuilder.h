#pragma once
// The canvas batch builder: a canvas's flat element list becomes as few draw
// calls as possible. Each element gets a drawing depth from rectangle
// overlaps, the elements are sorted so that those sharing material and texture
// become neighbours, the sorted run is cut into batches, and the batches are
// packed into meshes of at most 65535 vertices (one submesh per batch), their
// vertices already in root-canvas space. Main thread only.

#include <cstdint>
#include <map>

#include "Foundation/Utilities/DynamicArray.h"
#include "ScriptInterface/UI/CanvasElement.h"

class Mesh;
class PropertyBlock;

constexpr int kMaxCanvasBatchVertices = 65535;

// One run of sorted elements drawn with one draw call.
struct CanvasBatch
{
    int vertexCount = 0;
    const CanvasElement* first = nullptr;
    int elementCount = 0;
    bool hasGeometry = false;  // false for a nested canvas's batch
};

// One generated mesh and, per submesh, its material, property sheet and
// whether it stands for a nested canvas.
struct CanvasBatchSet
{
    dynamic_array<int> materials;
    dynamic_array<PropertyBlock*> sheets;  // owned; null without a texture
    Mesh* mesh = nullptr;                  // owned "BatchedMesh"
    dynamic_array<uint8_t> nestedFlags;
};

// Keyed by mesh number 0, 1, 2 ...
using CanvasBatchSets = std::map<int, CanvasBatchSet>;

// What the sort learns of an element beyond its own fields.
struct CanvasSortRecord
{
    int depth;
};

// Rebuilds every set from the elements (count 0 leaves them empty, set 0 with
// its mesh).
void BuildCanvasBatches(const CanvasElement* elements, int count, CanvasBatchSets& sets,
                        float canvasAlpha);

// Depth -1 for elements that take no part; else the overlap depth.
void AssignElementDepths(const CanvasElement* elements, int count, CanvasSortRecord* records);
// Copies the elements that take part into sorted, ordered by depth,
// material, texture and owner index; answers how many.
int SortElements(const CanvasElement* elements, int count, CanvasElement* sorted);
// The batch starting at first; *next is where the following one starts.
CanvasBatch GroupBatch(const CanvasElement* first, const CanvasElement* end,
                       const CanvasElement** next);
void BuildBatchedMesh(const CanvasBatch* batches, int count, CanvasBatchSet& set,
                      float canvasAlpha);

CanvasBatchSet& GetBatchSet(CanvasBatchSets& sets, int meshNumber);
Mesh& EnsureBatchedMesh(CanvasBatchSet& set);
// Destroys every set's mesh and sheets and empties its arrays; keys stay.
void ClearBatchSets(CanvasBatchSets& sets);
