#pragma once
// The 3D physics module as the core reaches it (the IPhysics slot, filled at
// engine initialisation and emptied at shutdown): rigid body state for
// networking and audio, gravity for particles, collision objects for scripts,
// and the cooking of meshes into the kit's collision meshes.

#include "Runtime/ObjectModel/IPhysics.h"

class PhysicsModule final : public IPhysics
{
public:
    void SetRigidbodyState(Component& body, const RigidbodyState& state) override;
    void GetRigidbodyState(Component& body, RigidbodyState& state) override;
    Vector3f GetRigidbodyVelocity(Component& body) override;
    Vector3f GetGravity() override;
    ScriptingObjectPtr CreateCollisionScriptObject(const CollisionRecord& record) override;
    void* CreatePhysicsMesh(Mesh& mesh, PhysicsMeshKind kind, const Matrix4x4f& transform,
                            int flags) override;
    bool CookMesh(Mesh& mesh, PhysicsMeshKind kind, int target,
                  dynamic_array<uint8_t>& bytes) override;
    // The cloth's skinned input; with first, its read-back at once.
    void SetClothSkinnedVertices(Cloth& cloth, const void* vertices, const void* normals,
                                 const void* tangents, int stride, bool first) override;
    void* CreateHeightField(const PhysicsHeightFieldDescription& description) override;
    void ReleaseHeightField(void* heightField) override;
    HeightFieldRelease GetHeightFieldRelease() const override;
    void ReleaseTriangleMesh(void* triangleMesh) override;
    void ReleaseConvexMesh(void* convexMesh) override;
    void* CreateMeshFromMemory(PhysicsMeshKind kind, const void* data, size_t length) override;
    AABB GetClothWorldBounds(Cloth& cloth) override;
};

// The kit mesh of a mesh's triangles or hull, its positions transformed by
// the matrix unless the transform type is 0 (a type with bit 4 mirrors, so
// the winding turns); null, with the reason logged, when it can't be made.
void* CreateCookedMesh(Mesh& mesh, PhysicsMeshKind kind, const Matrix4x4f& transform,
                       int transformType);

// The mesh's positions and one triangle list of all its sub-meshes, welded;
// remap (when given) gets each mesh vertex's welded one. False, with the
// reason logged, when it can't be extracted.
bool ExtractCollisionData(const Mesh& mesh, dynamic_array<Vector3f>& positions,
                          dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>* remap);
