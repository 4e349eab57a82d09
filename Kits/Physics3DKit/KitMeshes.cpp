// Triangle and convex meshes: cooking into the kit's own byte form, creation
// from it, and the reference counts shapes hold.
//
// Cooked triangle mesh: "TVXT", version, vertex count, triangle count, the
// vertices (three floats each), three 32-bit indices per triangle, then the
// source triangle of each (the remap table). Cooked convex mesh: "TVXC",
// version, vertex count, the hull's vertices. Every value is a little-endian
// 32-bit word.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Kits/Physics3DKit/KitInternal.h"

#include <LinearMath/btConvexHullComputer.h>

namespace physics3d
{
namespace
{
// Written lowest byte first, 0x54585654 puts 54 56 58 54 on the stream, which reads T, V, X, T.
// The convex word differs only in its last letter, and that is enough for each create method to
// turn away the other kind of mesh.
constexpr uint32_t kTriangleMagic = 0x54585654u;  // "TVXT"
constexpr uint32_t kConvexMagic = 0x43585654u;    // "TVXC"
// Both cook methods write this number and both create methods demand exactly it. A change to the
// byte layout needs a new number, or data cooked earlier would be read by the wrong layout.
constexpr uint32_t kCookedVersion = 1;
// Coordinates beyond this are damage, not geometry.
constexpr float kLargestCoordinate = 1e18f;

void WriteWord(OutputStream& stream, uint32_t word)
{
    stream.write(&word, 4);
}

// A short read gives false, so the create methods can chain reads with && and stop at the first
// failure. The word counts only after true, as a failed read may have filled part of it.
bool ReadWord(InputStream& stream, uint32_t& word)
{
    return stream.read(&word, 4) == 4;
}

// count items of T from the stream, in pieces, so that a damaged count never
// allocates more than the bytes that are there.
template <class T>
bool ReadArray(InputStream& stream, uint32_t count, KitArray<T>& out)
{
    // A count of 40000 is read as 16384, 16384 and 7232 items. A damaged count of four billion
    // fails at the first piece the stream cannot fill, so the array is never more than one piece
    // ahead of the data.
    constexpr uint32_t kPiece = 16384;
    out.clear();
    for (uint32_t done = 0; done < count;)
    {
        const uint32_t piece = std::min(kPiece, count - done);
        out.resize(done + piece);
        const uint32_t bytes = piece * uint32_t(sizeof(T));
        // After a short read the array keeps its new size with a tail that was not filled, so the
        // caller must discard it. The create methods do so by deleting the whole mesh.
        if (stream.read(out.begin() + done, bytes) != bytes)
            return false;
        done += piece;
    }
    return true;
}

// A comparison with NaN is false, so NaN is refused here along with infinities and oversized
// values. Turning the test round to look for values above the limit would let NaN through.
bool Usable(const Vec3& v)
{
    return std::fabs(v.x) <= kLargestCoordinate && std::fabs(v.y) <= kLargestCoordinate &&
           std::fabs(v.z) <= kLargestCoordinate;
}

// The stride is in bytes and may exceed the size of a point: with a stride of 32, point 3 starts
// at byte 96. Nothing is checked here, so PointsUsable must have accepted the data and i must be
// below the count.
const Vec3& PointAt(const BoundedData& points, uint32_t i)
{
    return *reinterpret_cast<const Vec3*>(static_cast<const uint8_t*>(points.data) +
                                          size_t(i) * points.stride);
}

// The stride separates triangles, not single indices. With packed 16-bit indices it is 6, so
// corner 1 of triangle 2 lies at byte 2 * 6 + 2 = 14.
uint32_t IndexAt(const TriangleMeshDesc& desc, uint32_t triangle, uint32_t corner)
{
    const uint8_t* base =
        static_cast<const uint8_t*>(desc.triangles.data) + size_t(triangle) * desc.triangles.stride;
    if ((desc.flags & kMesh16BitIndices) != 0)
        return reinterpret_cast<const uint16_t*>(base)[corner];
    return reinterpret_cast<const uint32_t*>(base)[corner];
}

bool PointsUsable(const BoundedData& points)
{
    if (points.count == 0 || points.data == nullptr || points.stride < sizeof(Vec3))
        return false;
    for (uint32_t i = 0; i < points.count; ++i)
        if (!Usable(PointAt(points, i)))
            return false;
    return true;
}

// Up to `limit` of the hull's vertices, spread over it: the one farthest from
// the centre first, then each time the one farthest from those chosen.
void SpreadVertices(const btAlignedObjectArray<btVector3>& hull, int limit,
                    KitArray<btVector3>& chosen)
{
    const int count = hull.size();
    // The hull must not be empty, as the mean divides by its size and hull[first] is read below.
    // cookConvexMesh calls this only with more vertices than the limit, which is at least 4.
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < count; ++i)
        centre += hull[i];
    centre /= btScalar(count);
    // nearest[i] is the squared distance from vertex i to the closest vertex chosen so far. A
    // round needs to compare only with the latest choice, since the earlier ones are already in
    // the minimum.
    KitArray<btScalar> nearest;
    nearest.resize(uint32_t(count));
    int first = 0;
    for (int i = 1; i < count; ++i)
        if (hull[i].distance2(centre) > hull[first].distance2(centre))
            first = i;
    chosen.clear();
    int next = first;
    for (int i = 0; i < count; ++i)
        nearest[uint32_t(i)] = BT_LARGE_FLOAT;
    // For points at 0, 1, 4 and 10 on a line the mean is 3.75, so 10 is chosen first, then 0, then
    // 4, whose closest chosen point is 4 away against 1 for the point at 1.
    while (int(chosen.size()) < limit)
    {
        chosen.push_back(hull[next]);
        int farthest = -1;
        for (int i = 0; i < count; ++i)
        {
            btScalar& d = nearest[uint32_t(i)];
            d = std::min(d, hull[i].distance2(hull[next]));
            // A chosen vertex is at distance zero from itself, so d > 0 keeps it and its exact
            // duplicates from being picked again. When nothing else remains, the loop ends with
            // fewer vertices than the limit.
            if (d > 0 && (farthest < 0 || d > nearest[uint32_t(farthest)]))
                farthest = i;
        }
        if (farthest < 0)
            break;
        next = farthest;
    }
}

// The finished mesh's Bullet side.
void BuildBvh(TriangleMeshData& mesh)
{
    // Bullet reads vertices as btScalar, which is double in a double-precision build, so it gets
    // its own copy while the float vertices stay for getVertices and TriangleOf.
    mesh.scalars.resize(mesh.vertices.size() * 3);
    for (uint32_t i = 0; i < mesh.vertices.size(); ++i)
    {
        mesh.scalars[3 * i] = mesh.vertices[i].x;
        mesh.scalars[3 * i + 1] = mesh.vertices[i].y;
        mesh.scalars[3 * i + 2] = mesh.vertices[i].z;
    }
    // The interface keeps pointers into indices and scalars rather than copies. Neither array may
    // be resized or freed while it lives, which is why this runs only once the arrays are final.
    // The 12 is the byte size of one triangle's three indices.
    mesh.meshInterface = KitNew<btTriangleIndexVertexArray>(
        int(mesh.remap.size()), reinterpret_cast<int*>(mesh.indices.begin()), 12,
        int(mesh.vertices.size()), mesh.scalars.begin(), int(3 * sizeof(btScalar)));
    mesh.bvh = KitNew<btBvhTriangleMeshShape>(mesh.meshInterface, true, true);
}

void DestroyTriangleMesh(TriangleMeshData* mesh)
{
    // The shape refers to the interface and the interface to the mesh's arrays, so they go in the
    // reverse of the order in which BuildBvh made them.
    KitDelete(mesh->bvh);
    KitDelete(mesh->meshInterface);
    KitDelete(mesh);
}

// fetch_sub returns the value before the subtraction, so only the caller that takes the count from
// 1 to 0 gets true and deletes. The acquire-release order makes the other threads' earlier writes
// visible to it before the deletion.
bool DropReference(std::atomic<uint32_t>& references)
{
    return references.fetch_sub(1, std::memory_order_acq_rel) == 1;
}
}  // namespace

// No reference is taken here: the geometry only carries the pointer, and AcquireMeshes does the
// counting. The mesh must stay alive until then.
Geometry Geometry::Convex(ConvexMesh* mesh, const Vec3& scale)
{
    Geometry geometry;
    geometry.type = kGeometryConvexMesh;
    geometry.convexMesh = mesh;
    geometry.meshScale = scale;
    return geometry;
}

Geometry Geometry::Triangles(TriangleMesh* mesh, const Vec3& scale)
{
    Geometry geometry;
    geometry.type = kGeometryTriangleMesh;
    geometry.triangleMesh = mesh;
    geometry.meshScale = scale;
    return geometry;
}

// Each call needs one ReleaseMeshes with the same type and pointer; too few leak the mesh, too
// many free it under another holder. Null pointers and types without a mesh pass through
// untouched.
void AcquireMeshes(const Geometry& geometry)
{
    if (geometry.type == kGeometryTriangleMesh && geometry.triangleMesh != nullptr)
        static_cast<TriangleMeshData*>(geometry.triangleMesh)->references.fetch_add(1);
    if (geometry.type == kGeometryConvexMesh && geometry.convexMesh != nullptr)
        static_cast<ConvexMeshData*>(geometry.convexMesh)->references.fetch_add(1);
    if (geometry.type == kGeometryHeightField && geometry.heightField != nullptr)
        static_cast<HeightFieldData*>(geometry.heightField)->references.fetch_add(1);
}

void ReleaseMeshes(const Geometry& geometry)
{
    if (geometry.type == kGeometryTriangleMesh && geometry.triangleMesh != nullptr)
        geometry.triangleMesh->release();
    if (geometry.type == kGeometryConvexMesh && geometry.convexMesh != nullptr)
        geometry.convexMesh->release();
    if (geometry.type == kGeometryHeightField && geometry.heightField != nullptr)
        geometry.heightField->release();
}

// The face counts cooked triangles, not source ones, and corners is left unwritten on false. Scale
// applies per axis and no pose is added: with a scale of (2, 1, 1) the vertex (1, 2, 3) comes out
// as (2, 2, 3).
bool TriangleOf(const Geometry& geometry, uint32_t face, btVector3 corners[3])
{
    if (geometry.type != kGeometryTriangleMesh || geometry.triangleMesh == nullptr)
        return false;
    const auto& mesh = *static_cast<const TriangleMeshData*>(geometry.triangleMesh);
    if (face >= mesh.remap.size())
        return false;
    const btVector3 scale = ToBullet(geometry.meshScale);
    for (int i = 0; i < 3; ++i)
        corners[i] = ToBullet(mesh.vertices[mesh.indices[3 * face + uint32_t(i)]]) * scale;
    return true;
}

void TriangleMesh::release()
{
    auto* self = static_cast<TriangleMeshData*>(this);
    if (DropReference(self->references))
        DestroyTriangleMesh(self);
}

uint32_t TriangleMesh::getNbVertices() const
{
    return static_cast<const TriangleMeshData*>(this)->vertices.size();
}

const Vec3* TriangleMesh::getVertices() const
{
    return static_cast<const TriangleMeshData*>(this)->vertices.begin();
}

uint32_t TriangleMesh::getNbTriangles() const
{
    return static_cast<const TriangleMeshData*>(this)->remap.size();
}

const uint32_t* TriangleMesh::getTriangles() const
{
    return static_cast<const TriangleMeshData*>(this)->indices.begin();
}

// If the second of three source triangles was dropped as degenerate, the table holds 0, 2, so
// cooked triangle 1 leads back to source triangle 2. It has one entry per cooked triangle, which
// is why getNbTriangles returns its size.
const uint32_t* TriangleMesh::getTrianglesRemap() const
{
    return static_cast<const TriangleMeshData*>(this)->remap.begin();
}

uint32_t TriangleMesh::getReferenceCount() const
{
    return static_cast<const TriangleMeshData*>(this)->references.load();
}

void ConvexMesh::release()
{
    auto* self = static_cast<ConvexMeshData*>(this);
    if (DropReference(self->references))
        KitDelete(self);
}

uint32_t ConvexMesh::getNbVertices() const
{
    return static_cast<const ConvexMeshData*>(this)->vertices.size();
}

const Vec3* ConvexMesh::getVertices() const
{
    return static_cast<const ConvexMeshData*>(this)->vertices.begin();
}

uint32_t ConvexMesh::getReferenceCount() const
{
    return static_cast<const ConvexMeshData*>(this)->references.load();
}

void Cooking::setParams(const CookingParams& params)
{
    static_cast<CookingData*>(this)->params = params;
}

bool Cooking::cookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) const
{
    const uint32_t indexSize = (desc.flags & kMesh16BitIndices) != 0 ? 2 : 4;
    if (!PointsUsable(desc.points) || desc.triangles.count == 0 || desc.triangles.data == nullptr ||
        desc.triangles.stride < 3 * indexSize)
    {
        PHYSICS3D_REPORT(kInvalidParameter, "cookTriangleMesh: the description is not valid");
        return false;
    }
    KitArray<uint32_t> indices;
    KitArray<uint32_t> remap;
    const bool flip = (desc.flags & kMeshFlipNormals) != 0;
    for (uint32_t t = 0; t < desc.triangles.count; ++t)
    {
        uint32_t corner[3];
        for (uint32_t c = 0; c < 3; ++c)
        {
            corner[c] = IndexAt(desc, t, c);
            if (corner[c] >= desc.points.count)
            {
                PHYSICS3D_REPORT(kInvalidParameter, "cookTriangleMesh: an index is out of range");
                return false;
            }
        }
        // Degenerate triangles (two corners alike, or no area) are left out.
        const btVector3 a = ToBullet(PointAt(desc.points, corner[0]));
        const btVector3 b = ToBullet(PointAt(desc.points, corner[1]));
        const btVector3 c = ToBullet(PointAt(desc.points, corner[2]));
        if ((b - a).cross(c - a).length2() <= btScalar(0))
            continue;
        // Swapping two corners reverses the winding and so the normal: 0, 1, 2 becomes 0, 2, 1.
        if (flip)
            std::swap(corner[1], corner[2]);
        for (uint32_t i : corner)
            indices.push_back(i);
        remap.push_back(t);
    }
    if (remap.empty())
    {
        PHYSICS3D_REPORT(kInvalidParameter, "cookTriangleMesh: every triangle is degenerate");
        return false;
    }
    // Writing starts only after all triangles have passed, so a refused description leaves nothing
    // on the stream.
    WriteWord(stream, kTriangleMagic);
    WriteWord(stream, kCookedVersion);
    WriteWord(stream, desc.points.count);
    WriteWord(stream, remap.size());
    // All points are written, even those used only by dropped triangles, so the indices need no
    // renumbering. They go one at a time because the source stride may leave gaps between them.
    for (uint32_t i = 0; i < desc.points.count; ++i)
        stream.write(&PointAt(desc.points, i), sizeof(Vec3));
    stream.write(indices.begin(), indices.size() * 4);
    stream.write(remap.begin(), remap.size() * 4);
    return true;
}

bool Cooking::cookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream) const
{
    if (!PointsUsable(desc.points) || desc.vertexLimit < 4)
    {
        PHYSICS3D_REPORT(kInvalidParameter, "cookConvexMesh: the description is not valid");
        return false;
    }
    KitArray<btVector3> hull;
    if ((desc.flags & kConvexComputeConvex) == 0)
    {
        if (desc.points.count > desc.vertexLimit)
        {
            PHYSICS3D_REPORT(kInvalidParameter,
                             "Cooking::cookConvexMesh: user-provided hull must have less than "
                             "256 vertices!");
            return false;
        }
        for (uint32_t i = 0; i < desc.points.count; ++i)
            hull.push_back(ToBullet(PointAt(desc.points, i)));
    }
    else
    {
        KitArray<float> coords;
        for (uint32_t i = 0; i < desc.points.count; ++i)
        {
            const Vec3& p = PointAt(desc.points, i);
            coords.push_back(p.x);
            coords.push_back(p.y);
            coords.push_back(p.z);
        }
        // Bullet's hull works on rounded coordinates: each hull vertex is
        // taken back from the input point it came from.
        btConvexHullComputer computer;
        // The 12 is the byte stride of the packed floats, and the two zeros turn off Bullet's
        // shrinking of the hull.
        computer.compute(coords.begin(), 12, int(desc.points.count), 0, 0);
        btAlignedObjectArray<btVector3> exact;
        for (int i = 0; i < computer.vertices.size(); ++i)
            exact.push_back(
                ToBullet(PointAt(desc.points, uint32_t(computer.original_vertex_index[i]))));
        if (exact.size() > int(desc.vertexLimit))
        {
            // Too many: the hull of a spread of its vertices within the limit.
            KitArray<btVector3> spread;
            SpreadVertices(exact, desc.vertexLimit, spread);
            KitArray<float> fewer;
            for (const btVector3& p : spread)
            {
                fewer.push_back(float(p.x()));
                fewer.push_back(float(p.y()));
                fewer.push_back(float(p.z()));
            }
            // This replaces the first result, so original_vertex_index now counts into spread and
            // no longer into the caller's points. The new hull has at most as many vertices as
            // spread, which keeps it within the limit.
            computer.compute(fewer.begin(), 12, int(spread.size()), 0, 0);
            exact.clear();
            for (int i = 0; i < computer.vertices.size(); ++i)
                exact.push_back(spread[uint32_t(computer.original_vertex_index[i])]);
        }
        for (int i = 0; i < exact.size(); ++i)
            hull.push_back(exact[i]);
    }
    if (hull.size() < 3)
    {
        PHYSICS3D_REPORT(kInvalidParameter, "cookConvexMesh: the points span no hull");
        return false;
    }
    WriteWord(stream, kConvexMagic);
    WriteWord(stream, kCookedVersion);
    WriteWord(stream, hull.size());
    for (const btVector3& p : hull)
    {
        const Vec3 v = FromBullet(p);
        stream.write(&v, sizeof(Vec3));
    }
    return true;
}

TriangleMesh* Physics::createTriangleMesh(InputStream& stream)
{
    uint32_t magic = 0, version = 0, vertexCount = 0, triangleCount = 0;
    TriangleMeshData* mesh = KitNew<TriangleMeshData>();
    // The && chain reads the header in stream order and tests each word before the next read. The
    // triangle limit protects the product below: 0x55555555 * 3 is 0xFFFFFFFF, while one triangle
    // more would wrap round to 2.
    bool ok = ReadWord(stream, magic) && magic == kTriangleMagic && ReadWord(stream, version) &&
              version == kCookedVersion && ReadWord(stream, vertexCount) &&
              ReadWord(stream, triangleCount) && vertexCount > 0 && triangleCount > 0 &&
              triangleCount <= 0x55555555u && ReadArray(stream, vertexCount, mesh->vertices) &&
              ReadArray(stream, triangleCount * 3, mesh->indices) &&
              ReadArray(stream, triangleCount, mesh->remap);
    for (uint32_t i = 0; ok && i < mesh->vertices.size(); ++i)
        ok = Usable(mesh->vertices[i]);
    // TriangleOf and Bullet look vertices up by these indices without a check of their own, so one
    // out of range must be caught here.
    for (uint32_t i = 0; ok && i < mesh->indices.size(); ++i)
        ok = mesh->indices[i] < vertexCount;
    if (!ok)
    {
        PHYSICS3D_REPORT(kInvalidParameter, "createTriangleMesh: the data are not a cooked mesh");
        DestroyTriangleMesh(mesh);
        return nullptr;
    }
    BuildBvh(*mesh);
    return mesh;
}

ConvexMesh* Physics::createConvexMesh(InputStream& stream)
{
    uint32_t magic = 0, version = 0, vertexCount = 0;
    ConvexMeshData* mesh = KitNew<ConvexMeshData>();
    bool ok = ReadWord(stream, magic) && magic == kConvexMagic && ReadWord(stream, version) &&
              version == kCookedVersion && ReadWord(stream, vertexCount) && vertexCount >= 3 &&
              vertexCount <= 0xFFFFu && ReadArray(stream, vertexCount, mesh->vertices);
    for (uint32_t i = 0; ok && i < mesh->vertices.size(); ++i)
        ok = Usable(mesh->vertices[i]);
    if (!ok)
    {
        PHYSICS3D_REPORT(kInvalidParameter, "createConvexMesh: the data are not a cooked mesh");
        KitDelete(mesh);
        return nullptr;
    }
    for (const Vec3& v : mesh->vertices)
        mesh->points.push_back(ToBullet(v));
    return mesh;
}
}  // namespace physics3d
