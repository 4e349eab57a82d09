#pragma once
// The physics shapes a mesh's colliders build from it: a triangle mesh and a
// convex mesh, made by the 3D physics module on first request (or ahead of
// time after loading), flagged when the mesh's geometry changes, released
// with the mesh. Without a physics module nothing is made.

#include <cstdint>

class Mesh;

// The mesh's bake bits that ask for shapes ahead of time.
enum MeshBakeBits
{
    kMeshBakeConvexMesh = 2,
    kMeshBakeTriangleMesh = 4,
};

class MeshCollisionData
{
public:
    MeshCollisionData() = default;
    MeshCollisionData(const MeshCollisionData&) = delete;
    MeshCollisionData& operator=(const MeshCollisionData&) = delete;
    ~MeshCollisionData() { Release(); }

    void* GetTriangleMesh(Mesh& mesh);
    void* GetConvexMesh(Mesh& mesh);

    // From the mesh's threaded after-load step: makes the shapes its bake
    // bits ask for that do not exist yet.
    void Prebake(Mesh& mesh, uint32_t bakeBits);
    // The mesh's vertices or indices changed: flags the shapes when there are any.
    void MarkChanged();
    // Releases both shapes (the triangle mesh first).
    void Release();

    bool HasChanged() const { return m_Changed != 0; }
    void* GetCachedTriangleMesh() const { return m_TriangleMesh; }
    void* GetCachedConvexMesh() const { return m_ConvexMesh; }

private:
    void* m_ConvexMesh = nullptr;
    void* m_TriangleMesh = nullptr;
    uint8_t m_Changed = 0;
};
