// The tree renderer's partition of mesh trees, its walk, and the billboard
// meshes of distant trees with the camera values their shader reads.

#include <algorithm>
#include <cmath>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Plane.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Intersection.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeImposter.h"

namespace
{
FastPropertyName s_BillboardCameraRight, s_BillboardCameraUp, s_BillboardCameraFront,
    s_BillboardCameraPos, s_BillboardDistances;

bool QueueBillboardNames()
{
    FastPropertyName::Init(&s_BillboardCameraRight, "_TreeBillboardCameraRight");
    FastPropertyName::Init(&s_BillboardCameraUp, "_TreeBillboardCameraUp");
    FastPropertyName::Init(&s_BillboardCameraFront, "_TreeBillboardCameraFront");
    FastPropertyName::Init(&s_BillboardCameraPos, "_TreeBillboardCameraPos");
    FastPropertyName::Init(&s_BillboardDistances, "_TreeBillboardDistances");
    return true;
}
// Evaluated during static initialisation for its side effect. It has to stay below the names,
// which must be constructed before Init is given their addresses.
[[maybe_unused]] const bool s_BillboardNamesQueued = QueueBillboardNames();

// One mask serves both the vertex layout and the dirty marking in FillBillboardMesh, and must
// cover the four channels written there.
constexpr uint32_t kBillboardChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                        (1u << kShaderChannelTexCoord0) |
                                        (1u << kShaderChannelTexCoord1);

// Instance positions are fractions of the terrain size. With a size of 200 on x and the terrain at
// 50, a position of 0.25 lands at 0.25 * 200 + 50 = 100.
Vector3f WorldPositionOf(const TreeInstance& instance, const Vector3f& terrainPosition,
                         const Vector3f& terrainSize)
{
    return Scale(instance.position, terrainSize) + terrainPosition;
}

// The instance's box from its prototype's, unturned.
AABB InstanceBox(const TreeDatabase& trees, size_t index, const Vector3f& terrainPosition,
                 const Vector3f& terrainSize)
{
    const TreeInstance& instance = trees.m_Instances[index];
    const TreePrototypeData& p = trees.GetPrototypeData()[size_t(instance.index)];
    // The width scale serves both x and z, so a tree stays equally wide in both horizontal
    // directions. The prototype index is not tested here; BuildTreeBsp has filtered out invalid
    // ones.
    const Vector3f scale(instance.widthScale, instance.heightScale, instance.widthScale);
    return AABB(WorldPositionOf(instance, terrainPosition, terrainSize) +
                    Scale(p.bounds.m_Center, scale),
                Scale(p.bounds.m_Extent, scale));
}

// A leaf keeps its trees' positions and boxes side by side: the walk reads
// them in order instead of gathering them from the database.
void MakeLeafTrees(TreeBspNode& node, const Vector3f& terrainPosition, const Vector3f& terrainSize)
{
    // Entry k of instances, walkTrees and boxes describes the same tree. The walk indexes the
    // arrays together, so they must be filled in step. Only x and z are kept, because tree
    // distances are measured horizontally.
    const TreeDatabase& trees = *node.database;
    node.walkTrees.resize_uninitialized(node.instances.size());
    node.boxes.resize_uninitialized(node.instances.size());
    for (size_t k = 0; k < node.instances.size(); ++k)
    {
        const size_t index = node.instances[k];
        const Vector3f p = WorldPositionOf(trees.m_Instances[index], terrainPosition, terrainSize);
        node.walkTrees[k] = {p.x, p.z, uint32_t(index)};
        node.boxes[k] = InstanceBox(trees, index, terrainPosition, terrainSize);
    }
}

// Splits a node at the middle of its trees' positions until at most limit trees remain, giving
// each node the bounds of its trees' full boxes. A leaf can exceed the limit when its trees cannot
// be separated.
void BuildNode(TreeBspNode& node, const Vector3f& terrainPosition, const Vector3f& terrainSize,
               int limit)
{
    const TreeDatabase& trees = *node.database;
    if (node.instances.empty())
        node.boundsMin = node.boundsMax = terrainPosition;
    for (size_t index : node.instances)
    {
        const AABB box = InstanceBox(trees, index, terrainPosition, terrainSize);
        node.boundsMin = Min(node.boundsMin, box.GetMin());
        node.boundsMax = Max(node.boundsMax, box.GetMax());
    }
    if (node.instances.size() <= size_t(limit))
    {
        MakeLeafTrees(node, terrainPosition, terrainSize);
        return;
    }

    // The split uses the tree positions, not the boxes in the node bounds, so that a wide crown
    // does not shift the plane away from where the trees stand.
    Vector3f lowest =
        WorldPositionOf(trees.m_Instances[node.instances[0]], terrainPosition, terrainSize);
    Vector3f highest = lowest;
    for (size_t index : node.instances)
    {
        const Vector3f p = WorldPositionOf(trees.m_Instances[index], terrainPosition, terrainSize);
        lowest = Min(lowest, p);
        highest = Max(highest, p);
    }
    const float halfX = (highest.x - lowest.x) * 0.5f;
    const float halfZ = (highest.z - lowest.z) * 0.5f;
    // Trees standing on practically one spot cannot be divided by a vertical plane; without this
    // exit the recursion would gain nothing.
    if (std::fabs(halfX) <= 1e-6f && std::fabs(halfZ) <= 1e-6f)
    {
        MakeLeafTrees(node, terrainPosition, terrainSize);
        return;
    }
    // The plane cuts the longer horizontal side; a tie goes to z. Positions spanning x 0 to 100
    // and z 0 to 40 give half sizes 50 and 20, hence normal (1, 0, 0) and splitDistance -50. A
    // tree at x = 70 scores 20 and goes left, one at x = 50 scores 0 and goes right.
    node.splitNormal = halfX > halfZ ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 0.0f, 1.0f);
    node.splitDistance = -Dot(node.splitNormal, (lowest + highest) * 0.5f);

    dynamic_array<size_t> positive(kMemTerrain), rest(kMemTerrain);
    for (size_t index : node.instances)
    {
        const Vector3f p = WorldPositionOf(trees.m_Instances[index], terrainPosition, terrainSize);
        (Dot(node.splitNormal, p) + node.splitDistance > 0.0f ? positive : rest).push_back(index);
    }
    // Rounding of the midpoint can still leave one side empty when positions are nearly equal.
    // Stopping here keeps a child from receiving the same list again without end.
    if (positive.empty() || rest.empty())
    {
        MakeLeafTrees(node, terrainPosition, terrainSize);
        return;
    }
    // The inner node gives up its list before recursing, so from here on the tree indices live in
    // the leaves alone.
    node.instances.clear_dealloc();
    node.left = TAVIX_NEW(TreeBspNode, kMemTerrain)(trees);
    node.left->instances.swap(positive);
    node.right = TAVIX_NEW(TreeBspNode, kMemTerrain)(trees);
    node.right->instances.swap(rest);
    BuildNode(*node.left, terrainPosition, terrainSize, limit);
    BuildNode(*node.right, terrainPosition, terrainSize, limit);
}

struct BillboardSortKey
{
    float key;
    size_t index;  // within the leaf
};

// Squared horizontal distance from c to the node's box.
float HorizontalDistanceSq(const TreeBspNode& node, const Vector3f& c)
{
    // Zero inside the interval, else the gap to the nearer end. For a box of x 10 to 20 and z 0 to
    // 10, a point at x = 4, z = 18 gives 6 and 8, so 36 + 64 = 100. Height plays no part.
    auto axis = [](float low, float high, float v)
    { return v < low ? low - v : (v > high ? v - high : 0.0f); };
    const float dx = axis(node.boundsMin.x, node.boundsMax.x, c.x);
    const float dz = axis(node.boundsMin.z, node.boundsMax.z, c.z);
    return dx * dx + dz * dz;
}

AABB BoxOf(const Vector3f& boxMin, const Vector3f& boxMax)
{
    return AABB((boxMin + boxMax) * 0.5f, (boxMax - boxMin) * 0.5f);
}

// Multiplies tint and lightmap as fractions of 255, converts the product for linear rendering, and
// rounds to the nearest byte. Two inputs of 128 without conversion give about 0.252, or 64.25,
// which is stored as 64.
uint8_t BillboardChannel(float color, float lightmap, bool linear)
{
    float c = (color / 255.0f) * (lightmap / 255.0f);
    if (linear)
        c = GammaToLinearSpace(c);
    c = std::clamp(c, 0.0f, 1.0f);
    return uint8_t(c * 255.0f + 0.5f);
}

// b, b + 1, b + 2, b + 2, b + 1, b + 3 for each tree's four corners.
void WriteQuadIndices(uint16_t* out, uint32_t b)
{
    // Both triangles share the edge from b + 1 to b + 2. Indices are 16 bits wide, so the highest
    // vertex they can name is 65535, which is the last corner of quad 16383.
    out[0] = uint16_t(b);
    out[1] = uint16_t(b + 1);
    out[2] = uint16_t(b + 2);
    out[3] = uint16_t(b + 2);
    out[4] = uint16_t(b + 1);
    out[5] = uint16_t(b + 3);
}

// Draws the quads in the given order by rewriting indices alone; the vertices stay where they are.
// An order of {2, 0} makes the first six indices start at vertex 8 and the next six at vertex 0.
void SetQuadOrder(Mesh& mesh, const size_t* order, size_t count)
{
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    indices.resize_uninitialized(count * 6);
    for (size_t i = 0; i < count; ++i)
        WriteQuadIndices(&indices[i * 6], uint32_t(order[i] * 4));
    // The bounds are kept because all corners of a quad share one position, so bounds taken from
    // the vertices would miss the size of the trees.
    mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles,
                    kMeshIndices16Bit | kMeshIndicesKeepBounds);
}

// The object is created from code, so Reset and OnAfterLoad are called by hand before use. The
// caller owns the result; a leaf's mesh is destroyed by its node or by the walk before it is
// replaced.
Mesh* MakeBillboardMesh()
{
    auto* mesh = static_cast<Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemTerrain, kCreateObjectDefault));
    mesh->Reset();
    mesh->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(kHideFlagHideAndDontSave);
    mesh->SetName("tree billboard");
    return mesh;
}
}  // namespace

// Indexed by ViewDirection: each entry points from a box towards the camera's side of it. Entry 4
// is zero, for a camera within the box's horizontal area. The lengths differ, which is harmless as
// the vectors only rank trees against each other.
const Vector3f TerrainTreeRenderer::kViewDirections[9] = {
    Vector3f(-1, 0, 1),  Vector3f(0, 0, 1),  Vector3f(1, 0, 1),
    Vector3f(-1, 0, 0),  Vector3f(0, 0, 0),  Vector3f(1, 0, 0),
    Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1),
};

// A node owns its mesh and both children, so deleting the root releases the whole tree
// recursively.
TreeBspNode::~TreeBspNode()
{
    if (billboardMesh != nullptr)
        DestroySingleObject(billboardMesh);
    if (left != nullptr)
        TAVIX_DELETE(left, kMemTerrain);
    if (right != nullptr)
        TAVIX_DELETE(right, kMemTerrain);
}

// Returns null when there are no mesh trees, which WalkTreeBsp accepts. The caller owns the root.
// Leaves store indices into m_Instances, so the tree holds good only while that array keeps its
// order.
TreeBspNode* TerrainTreeRenderer::BuildTreeBsp(const TreeDatabase& database,
                                               const Vector3f& terrainPosition,
                                               const Vector3f& terrainSize, int leafLimit)
{
    const std::vector<TreePrototypeData>& records = database.GetPrototypeData();
    dynamic_array<size_t> meshTrees(kMemTerrain);
    for (size_t i = 0; i < database.m_Instances.size(); ++i)
    {
        const int prototype = database.m_Instances[i].index;
        // The sign test comes before the cast to size_t, which would turn a negative index into a
        // huge one. Later steps use the prototype index unchecked and depend on this filter.
        if (prototype >= 0 && size_t(prototype) < records.size() &&
            records[size_t(prototype)].kind == TreeKind::MeshTree)
            meshTrees.push_back(i);
    }
    if (meshTrees.empty())
        return nullptr;
    TreeBspNode* root = TAVIX_NEW(TreeBspNode, kMemTerrain)(database);
    root->instances.swap(meshTrees);
    BuildNode(*root, terrainPosition, terrainSize, leafLimit);
    return root;
}

// Columns run along rising x and rows along falling z. For a box of x 10 to 20 and z 0 to 10, a
// camera at x = 25, z = 5 gives column 2 and row 1, hence 5, the direction (1, 0, 0). A camera
// exactly on the minimum edge counts as outside, on the maximum edge as inside.
int TerrainTreeRenderer::ViewDirection(const Vector3f& c, const Vector3f& boxMin,
                                       const Vector3f& boxMax)
{
    const int column = c.x <= boxMin.x ? 0 : (c.x > boxMax.x ? 2 : 1);
    const int row = c.z > boxMax.z ? 0 : (c.z <= boxMin.z ? 2 : 1);
    return column + 3 * row;
}

// Sorts the trees within range into three outputs: whole far leaves go to the renderer's visible
// nodes as one mesh each, while trees of nearer leaves are appended to the mesh list or to
// billboards one by one. Both distances are squared, and fadeEndSq marks where billboards may
// start.
void TerrainTreeRenderer::WalkTreeBsp(TerrainTreeRenderer& renderer, TreeBspNode* node,
                                      const Plane* frustumPlanes,
                                      dynamic_array<TreeListEntry>& billboards, const Vector3f& c,
                                      float fadeEndSq, float treeDistanceSq)
{
    if (node == nullptr)
        return;
    const float nodeDistanceSq = HorizontalDistanceSq(*node, c);
    if (nodeDistanceSq > treeDistanceSq)
        return;
    if (!node->IsLeaf())
    {
        // Must use the same sign as BuildNode, where the positive side became the left child. The
        // far child is walked first, so visible nodes and list entries are appended from the far
        // side of each plane to the near side.
        const bool onLeftSide = Dot(node->splitNormal, c) + node->splitDistance > 0.0f;
        TreeBspNode* far = onLeftSide ? node->right : node->left;
        TreeBspNode* near = onLeftSide ? node->left : node->right;
        WalkTreeBsp(renderer, far, frustumPlanes, billboards, c, fadeEndSq, treeDistanceSq);
        WalkTreeBsp(renderer, near, frustumPlanes, billboards, c, fadeEndSq, treeDistanceSq);
        return;
    }
    const TreeDatabase& trees = *renderer.m_Database;
    // The nearest point of the bounds already lies beyond the fade end, so every tree in the leaf
    // is far enough to be a billboard and one shared mesh will do.
    if (nodeDistanceSq > fadeEndSq)
    {
        if (!IntersectAABBFrustum(BoxOf(node->boundsMin, node->boundsMax), frustumPlanes))
            return;
        node->direction = ViewDirection(c, node->boundsMin, node->boundsMax);
        // The mesh is built when the leaf is first seen as a whole, and again whenever meshState
        // is back at 0.
        if (node->meshState == 0)
        {
            if (node->billboardMesh != nullptr)
                DestroySingleObject(node->billboardMesh);
            node->billboardMesh = MakeBillboardMesh();
            FillBillboardMesh(renderer, *node->billboardMesh, node->instances.data(),
                              node->instances.size(), false);
            // No direction is -1, so the fresh mesh, filled without indices, is certain to get
            // them below.
            node->sortedDirection = -1;
        }
        node->meshState = 1;
        renderer.m_VisibleBillboardNodes.push_back(node);
        // The indices are rewritten only when the camera has moved to another of the nine regions
        // around the box; within a region the last order is kept.
        if (node->direction != node->sortedDirection)
        {
            node->sortedDirection = node->direction;
            const size_t count = node->instances.size();
            dynamic_array<size_t> order(kMemTempAlloc);
            order.resize_uninitialized(count);
            for (size_t k = 0; k < count; ++k)
                order[k] = k;
            // In the middle region the view vector is zero and would give equal keys, so the trees
            // keep their stored order.
            if (node->direction != 4)
            {
                const Vector3f& view = kViewDirections[node->direction];
                dynamic_array<BillboardSortKey> keys(kMemTempAlloc);
                keys.resize_uninitialized(count);
                for (size_t k = 0; k < count; ++k)
                    keys[k] = {Dot(view, trees.m_Instances[node->instances[k]].position), k};
                // The view vector points to the camera, so a small key means far away. Ascending
                // order thus puts the farthest trees first, letting nearer ones be drawn over
                // them. Seen from (1, 0, 0), the tree with the largest x comes last.
                std::sort(keys.begin(), keys.end(),
                          [](const BillboardSortKey& a, const BillboardSortKey& b)
                          { return a.key < b.key; });
                for (size_t k = 0; k < count; ++k)
                    order[k] = keys[k].index;
            }
            SetQuadOrder(*node->billboardMesh, order.data(), count);
        }
        return;
    }
    // Room for every tree of the leaf in both lists, trimmed afterwards.
    const size_t count = node->walkTrees.size();
    const TreeBspNode::WalkTree* walkTrees = node->walkTrees.data();
    dynamic_array<TreeListEntry>& meshList = renderer.m_MeshList;
    const size_t meshStart = meshList.size(), billboardStart = billboards.size();
    meshList.resize_uninitialized(meshStart + count);
    billboards.resize_uninitialized(billboardStart + count);
    // The pointers are taken after both lists have been resized, as growing a list can move its
    // storage. Nothing in the loop below may resize either one.
    TreeListEntry* meshes = meshList.data() + meshStart;
    TreeListEntry* singles = billboards.data() + billboardStart;
    size_t meshCount = 0, singleCount = 0;
    // Copies: the list writes could otherwise alias the camera position.
    const float cx = c.x, cz = c.z;
    for (size_t k = 0; k < count; ++k)
    {
        const TreeBspNode::WalkTree& tree = walkTrees[k];
        const float dx = tree.x - cx, dz = tree.z - cz;
        const float distanceSq = dx * dx + dz * dz;
        if (distanceSq >= treeDistanceSq)
            continue;
        // The distance is tested first, so the boxes are read only for trees at or beyond the fade
        // end.
        if (distanceSq >= fadeEndSq && IntersectAABBFrustum(node->boxes[k], frustumPlanes))
            singles[singleCount++] = {tree.instance, distanceSq};
        else
            meshes[meshCount++] = {tree.instance, distanceSq};
    }
    // Cuts off the unused, uninitialised tail while keeping what earlier leaves appended.
    meshList.resize_uninitialized(meshStart + meshCount);
    billboards.resize_uninitialized(billboardStart + singleCount);
}

// Writes four vertices per tree, all at the tree's world position; the corner offsets travel in
// the texture coordinates. Vertex order follows the instances list, which is what lets
// SetQuadOrder address tree i at vertex 4 * i. Without withIndices the caller has to set the
// indices itself.
void TerrainTreeRenderer::FillBillboardMesh(TerrainTreeRenderer& renderer, Mesh& mesh,
                                            const size_t* instances, size_t count, bool withIndices)
{
    const TreeDatabase& trees = *renderer.m_Database;
    const TreeImposter* imposter = renderer.m_Imposter;
    const uint32_t vertexCount = uint32_t(count * 4);
    mesh.ResizeVertices(vertexCount, kBillboardChannels);
    if (mesh.GetSubMeshCount() == 0)
        mesh.SetSubMeshCount(1, false);
    auto position = mesh.GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    auto color = mesh.GetChannelIterator<ColorRGBA32>(kShaderChannelColor, kChannelFormatColor, 4);
    auto coord0 =
        mesh.GetChannelIterator<Vector2f>(kShaderChannelTexCoord0, kChannelFormatFloat, 2);
    auto coord1 =
        mesh.GetChannelIterator<Vector2f>(kShaderChannelTexCoord1, kChannelFormatFloat, 2);
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    Vector3f boxMin(0.0f, 0.0f, 0.0f), boxMax(0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < count; ++i)
    {
        const TreeInstance& instance = trees.m_Instances[instances[i]];
        const TreePrototypeData& p = trees.GetPrototypeData()[size_t(instance.index)];
        // The area belongs to the prototype, so trees of one kind share their image. Without a
        // usable imposter the quad spans the whole texture.
        const Rectf area = imposter != nullptr && imposter->IsAvailable()
                               ? imposter->GetArea(instance.index)
                               : Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        const float w = instance.widthScale, h = instance.heightScale;
        const Vector3f P = renderer.WorldPosition(instances[i]);
        // Alpha is no colour, so it is never converted to linear space.
        const ColorRGBA32 c(BillboardChannel(instance.color.r, instance.lightmapColor.r, linear),
                            BillboardChannel(instance.color.g, instance.lightmapColor.g, linear),
                            BillboardChannel(instance.color.b, instance.lightmapColor.b, linear),
                            BillboardChannel(instance.color.a, instance.lightmapColor.a, false));
        // The image is square, with the longer side of the tree deciding its size, and pad is the
        // margin added above and below a tree that is wider than tall. With height 10, width 14,
        // treeTop 10 and both scales 1, S is 14 and pad 2, so bottom is -2, top is 12 and
        // halfWidth is 7.
        const float S = std::max(p.treeHeight, p.treeWidth);
        const float size = w * S;
        const float halfWidth = p.treeWidth * w / 2.0f;
        const float pad = (S - p.treeHeight) / 2.0f;
        const float bottom = h * (p.treeTop - p.treeHeight - pad);
        const float top = h * (p.treeTop + pad);
        // Here x is the image's horizontal edge in the texture, but y is a signed half size in
        // world units, not a texture coordinate. The corner order is lower left, lower right,
        // upper left, upper right, as WriteQuadIndices expects.
        const Vector2f corners0[4] = {
            Vector2f(area.x, -size / 2.0f), Vector2f(area.x + area.width, -size / 2.0f),
            Vector2f(area.x, size / 2.0f), Vector2f(area.x + area.width, size / 2.0f)};
        const Vector2f corners1[4] = {Vector2f(-halfWidth, bottom), Vector2f(halfWidth, bottom),
                                      Vector2f(-halfWidth, top), Vector2f(halfWidth, top)};
        for (int k = 0; k < 4; ++k)
        {
            *position = P;
            ++position;
            *color = c;
            ++color;
            *coord0 = corners0[k];
            ++coord0;
            *coord1 = corners1[k];
            ++coord1;
        }
        // The box encloses the tree itself. In the example above its centre is 5 above the tree's
        // position and its extent is (7, 5, 7).
        const Vector3f center(P.x, P.y + h * (p.treeTop - p.treeHeight / 2.0f), P.z);
        const Vector3f extent(halfWidth, h * p.treeHeight / 2.0f, halfWidth);
        // The first tree seeds the box; starting from the zero vectors would stretch the bounds to
        // the world origin. They remain only for an empty list.
        if (i == 0)
        {
            boxMin = center - extent;
            boxMax = center + extent;
        }
        else
        {
            boxMin = Min(boxMin, center - extent);
            boxMax = Max(boxMax, center + extent);
        }
    }
    const AABB bounds = BoxOf(boxMin, boxMax);
    if (withIndices)
    {
        dynamic_array<size_t> order(kMemTempAlloc);
        order.resize_uninitialized(count);
        for (size_t k = 0; k < count; ++k)
            order[k] = k;
        SetQuadOrder(mesh, order.data(), count);
    }
    // Set after the indices, so the box computed from the tree sizes is the one that remains.
    mesh.SetBounds(bounds);
    mesh.SetChannelsDirty(kBillboardChannels, withIndices);
}

// Fills the block that DrawBillboardMesh copies, so it has to run for a camera before that
// camera's meshes are drawn. Without a usable imposter it returns early and leaves the block as it
// was.
void TerrainTreeRenderer::SetBillboardCameraValues(TerrainTreeRenderer& renderer,
                                                   const Camera& camera, float treeDistanceSq)
{
    const TreeImposter* imposter = renderer.m_Imposter;
    if (imposter == nullptr || !imposter->IsAvailable())
        return;
    const float* m = imposter->GetViewMatrix().GetPtr();
    float pitchTerm = 0.0f, fadeTerm = 0.0f;
    imposter->GetBillboardParams(pitchTerm, fadeTerm);
    const Vector3f position = camera.GetPosition();
    PropertyBlock& block = renderer.m_BillboardProperties;
    block.Clear();
    block.AddVector(s_BillboardCameraRight.index, Vector4f(m[0], m[1], m[2], 0.0f));
    // The otherwise unused w carries the imposter's fade term here, and its pitch term in the
    // position vector below. The matrix is read in groups of four, with the fourth value of each
    // skipped.
    block.AddVector(s_BillboardCameraUp.index, Vector4f(m[4], m[5], m[6], fadeTerm));
    block.AddVector(s_BillboardCameraFront.index, Vector4f(m[8], m[9], m[10], 0.0f));
    block.AddVector(s_BillboardCameraPos.index,
                    Vector4f(position.x, position.y, position.z, pitchTerm));
    block.AddVector(s_BillboardDistances.index, Vector4f(treeDistanceSq, 0.0f, 0.0f, 0.0f));
    block.ComputeHash();
}

void TerrainTreeRenderer::DrawBillboardMesh(TerrainTreeRenderer& renderer, Mesh& mesh,
                                            Material* material, int layer, Camera& camera)
{
    // The vertices already hold world positions, so the mesh is drawn without a transform.
    Matrix4x4f identity;
    identity.SetIdentity();
    MeshIntermediateRenderer* drawn = AddMeshIntermediateRenderer(
        identity, &mesh, PPtr<Material>(material), layer, 1, true, 0, &camera);
    if (drawn == nullptr)
        return;
    // The renderer gets its own copy, so filling the shared block later for another camera does
    // not alter it. PropertiesChanged must follow the assignment to announce the new values.
    drawn->GetProperties() = renderer.m_BillboardProperties;
    drawn->PropertiesChanged();
}
