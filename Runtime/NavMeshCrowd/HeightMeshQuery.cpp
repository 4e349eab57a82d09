/*
 * Raises the given point by a configured offset, then looks for the highest surface strictly below
 * that start, first in the height meshes and then in the terrains. Registration checks each mesh
 * once and stores the verdict, so the searches can index its arrays without bounds tests.
 * SetPositionHeight runs both searches and writes back whichever result lies nearer the raised
 * start. Surfaces keep pointers to the caller's arrays, which must therefore stay alive and keep
 * their size until the surface is removed or registered again.
 */
#include "Runtime/NavMeshCrowd/HeightMeshQuery.h"

#include <cmath>
#include <limits>

#include "Runtime/ObjectModel/ITerrainManager.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"

namespace
{
// Starting value of every search: any finite height beats it, and a result still equal to it means
// nothing was found.
const float kMinusInfinity = -std::numeric_limits<float>::infinity();

// Keeps the part of the polygon where n . v + d >= 0; returns the new count.
int ClipPolygonToPlane(const Vector3f* in, int n, const Vector3f& normal, float d, Vector3f* out)
{
    // Needs n >= 1, since in[n - 1] is read first, and separate in and out buffers, since output
    // is written while input is still being read.
    int count = 0;
    float prevDist = Dot(normal, in[n - 1]) + d;
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        const float dist = Dot(normal, in[i]) + d;
        // An edge that changes side adds its crossing point. Distances of -1 and 3 give -1 / (-1 -
        // 3) = 0.25, a quarter of the way along; differing sides also keep the divisor from being
        // zero.
        if ((prevDist >= 0.0f) != (dist >= 0.0f))
            out[count++] = in[j] + (in[i] - in[j]) * (prevDist / (prevDist - dist));
        if (dist >= 0.0f)
            out[count++] = in[i];
        prevDist = dist;
    }
    return count;
}
}  // namespace

bool IsHeightMeshUsable(const HeightMeshData& mesh)
{
    // The sums and negations below are done in long long, so extreme stored ints cannot overflow
    // and slip past the tests.
    const long long vertexCount = (long long)mesh.m_Vertices.size();
    for (size_t k = 0; k < mesh.m_Indices.size(); ++k)
        if (mesh.m_Indices[k] < 0 || mesh.m_Indices[k] >= vertexCount)
            return false;
    const long long triangleCount = (long long)mesh.m_Indices.size() / 3;
    const long long nodeCount = (long long)mesh.m_Nodes.size();
    for (long long k = 0; k < nodeCount; ++k)
    {
        const HeightMeshBVNode& node = mesh.m_Nodes[k];
        // With 5 nodes, a root of i = -5 passes, but i = -3 at k = 3 fails because only 2 nodes
        // remain. A negative i skips at least one node, so the tree walk always moves forward.
        if (node.i >= 0)
        {
            if (node.n < 0 || (long long)node.i + node.n > triangleCount)
                return false;
        }
        else if (-(long long)node.i > nodeCount - k)
            return false;
    }
    return true;
}

void HeightMeshQuery::Init(float verticalOffset, float sampleHalfSize)
{
    m_VerticalOffset = verticalOffset;
    // The floor keeps the sampling square from shrinking to nothing; a NaN fails the comparison
    // and also becomes 0.001.
    m_SampleHalfSize = sampleHalfSize > 0.001f ? sampleHalfSize : 0.001f;
}

void HeightMeshQuery::AddHeightData(int surfaceId, const std::vector<HeightMeshData>* heightMeshes,
                                    const std::vector<HeightmapData>* heightmaps)
{
    const bool anyMeshes = heightMeshes && !heightMeshes->empty();
    const bool anyMaps = heightmaps && !heightmaps->empty();
    // A call with nothing to add leaves an earlier registration of the same surface in place.
    if (!anyMeshes && !anyMaps)
        return;
    Surface& surface = m_Surfaces[surfaceId];
    surface.heightMeshes = anyMeshes ? heightMeshes : nullptr;
    surface.heightmaps = anyMaps ? heightmaps : nullptr;
    // The flags run parallel to the mesh array and are worked out only here, so later edits to the
    // meshes are not checked.
    surface.usable.assign(anyMeshes ? heightMeshes->size() : 0, false);
    for (size_t i = 0; i < surface.usable.size(); ++i)
        surface.usable[i] = IsHeightMeshUsable((*heightMeshes)[i]);
}

void HeightMeshQuery::RemoveHeightData(int surfaceId)
{
    m_Surfaces.erase(surfaceId);
}

bool HeightMeshQuery::SetPositionHeight(Vector3f& position) const
{
    if (m_Surfaces.empty())
        return false;
    // With an offset of 0.5, a point at height 2 can still be lifted onto ground at 2.3, because
    // the search starts from 2.5.
    const Vector3f q(position.x, position.y + m_VerticalOffset, position.z);
    float h1 = 0.0f, h2 = 0.0f;
    const bool found1 = GetHeightMeshHeight(q, h1);
    const bool found2 = GetTerrainHeight(q, h2);
    // Both heights lie below q.y, so the nearer one is also the higher one.
    if (found1 && found2)
        position.y = std::fabs(q.y - h1) < std::fabs(q.y - h2) ? h1 : h2;
    else if (found1)
        position.y = h1;
    else if (found2)
        position.y = h2;
    else
        return false;
    return true;
}

// Cuts the triangle down to the square column of half size r around q and takes the highest corner
// left. A flat piece has its maximum at a corner, so no interpolation at q itself is needed.
void HeightMeshQuery::SampleTriangle(const HeightMeshData& mesh, int triangle, const Vector3f& q,
                                     float& best) const
{
    const float r = m_SampleHalfSize;
    // A triangle clipped by four planes keeps at most 7 vertices.
    Vector3f a[8], b[8];
    for (int k = 0; k < 3; ++k)
        a[k] = mesh.m_Vertices[mesh.m_Indices[triangle * 3 + k]];
    // The four cuts alternate between the buffers and end in a. With q.x = 10 and r = 0.5, the
    // first keeps x >= 9.5 and the second x <= 10.5.
    int n = ClipPolygonToPlane(a, 3, Vector3f(1, 0, 0), -(q.x - r), b);
    if (n < 3)
        return;
    n = ClipPolygonToPlane(b, n, Vector3f(-1, 0, 0), q.x + r, a);
    if (n < 3)
        return;
    n = ClipPolygonToPlane(a, n, Vector3f(0, 0, 1), -(q.z - r), b);
    if (n < 3)
        return;
    n = ClipPolygonToPlane(b, n, Vector3f(0, 0, -1), q.z + r, a);
    if (n < 3)
        return;
    float s = a[0].y;
    for (int k = 1; k < n; ++k)
        s = a[k].y > s ? a[k].y : s;
    // A piece whose top reaches q.y is passed over whole, even if part of it lies lower.
    if (best < s && s < q.y)
        best = s;
}

bool HeightMeshQuery::GetHeightMeshHeight(const Vector3f& q, float& height) const
{
    const float r = m_SampleHalfSize;
    // Carried across all surfaces and meshes, so each hit lets later boxes that end below it be
    // skipped.
    float best = kMinusInfinity;
    for (const auto& entry : m_Surfaces)
    {
        const Surface& surface = entry.second;
        if (!surface.heightMeshes)
            continue;
        for (size_t m = 0; m < surface.heightMeshes->size(); ++m)
        {
            if (!surface.usable[m])
                continue;
            const HeightMeshData& mesh = (*surface.heightMeshes)[m];
            const Vector3f bmin = mesh.m_Bounds.m_Center - mesh.m_Bounds.m_Extent;
            const Vector3f bmax = mesh.m_Bounds.m_Center + mesh.m_Bounds.m_Extent;
            if (bmax.x < q.x - r || bmin.x > q.x + r || bmax.z < q.z - r || bmin.z > q.z + r ||
                bmin.y > q.y || bmax.y < best)
                continue;
            const int nodeCount = (int)mesh.m_Nodes.size();
            if (nodeCount == 0)
            {
                const int triangles = (int)(mesh.m_Indices.size() / 3);
                for (int t = 0; t < triangles; ++t)
                    SampleTriangle(mesh, t, q, best);
                continue;
            }
            int index = 0;
            while (index < nodeCount)
            {
                const HeightMeshBVNode& node = mesh.m_Nodes[index];
                const bool overlap = node.max.x >= q.x - r && node.min.x <= q.x + r &&
                                     node.max.y >= best && node.min.y <= q.y &&
                                     node.max.z >= q.z - r && node.min.z <= q.z + r;
                const bool leaf = node.i >= 0;
                if (leaf && overlap)
                    for (int t = node.i; t < node.i + node.n; ++t)
                        SampleTriangle(mesh, t, q, best);
                // Steps through the tree without a stack: an overlapping inner node leads to its
                // first child, the next entry, while a missed one jumps its whole subtree. At
                // index 2 with i = -4 the walk resumes at 6.
                if (overlap || leaf)
                    ++index;
                else
                    index += -node.i;
            }
        }
    }
    height = best;
    return best > kMinusInfinity;
}

bool HeightMeshQuery::GetTerrainHeight(const Vector3f& q, float& height) const
{
    ITerrainManager* terrains = GetITerrainManager();
    if (!terrains)
        return false;
    float best = kMinusInfinity;
    for (const auto& entry : m_Surfaces)
    {
        const Surface& surface = entry.second;
        if (!surface.heightmaps)
            continue;
        for (size_t m = 0; m < surface.heightmaps->size(); ++m)
        {
            const HeightmapData& map = (*surface.heightmaps)[m];
            // Crowd jobs sample from worker threads: the map is read under its lock.
            Object::LockObjectMap();
            Object* terrainData = Object::IDToPointer(map.terrainData.GetInstanceID());
            Object::UnlockObjectMap();
            float s = 0.0f;
            // An ID that resolves to null skips only that map.
            if (terrainData && terrains->GetInterpolatedHeight(terrainData, map.position, q, s) &&
                best < s && s < q.y)
                best = s;
        }
    }
    height = best;
    return best > kMinusInfinity;
}
