#pragma once
// MeshCollider: collides with a mesh's triangles (static shapes and kinematic
// bodies only, never a trigger) or with the convex hull of its vertices. Scale
// reaches the kit as the geometry's mesh scale over the mesh's own shared
// cooked mesh, unless the transform mirrors or skews it, or the mesh changed
// since it was cooked: then the collider bakes a copy of its own.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Mesh/MeshUserList.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Mesh;

class MeshCollider : public Collider
{
    TAVIX_DECLARE_OBJECT_CLASS(MeshCollider, Collider)
    TAVIX_DECLARE_TRANSFER()
public:
    MeshCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void CleanupBeforeDestroy() override;
    // Refused (with an error) while the collider is concave.
    void SetIsTrigger(bool trigger) override;
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;

    // Both rebuild the shape when the game object is active. A concave
    // collider cannot be a trigger: turning a trigger concave is refused.
    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Whether the shape uses the mesh's shared cooked mesh (not a baked copy).
    bool GetSharedPhysicsMesh() const { return m_SharedPhysicsMesh; }
    // The text the physics manager logs at its next step; null when none waits.
    const char* GetPendingMessage() const;

protected:
    ~MeshCollider() override;

private:
    // The kit mesh for the collider and the scale its geometry applies; null
    // without a usable mesh. `baked` tells a copy of the collider's own.
    void* GetKitMeshAndScale(Vector3f& scale, bool& baked);
    physics3d::Geometry GeometryOf(void* kitMesh, const Vector3f& scale) const;
    void DropPendingMessage();

    bool m_Convex = false;
    bool m_SharedPhysicsMesh = false;
    PPtr<Mesh> m_Mesh;
    int m_BuiltMesh = 0;
    MeshUserNodeOf<Object> m_MeshUserNode{this};
};
