#pragma once
// The 3D physics module as the core reaches it (slot GetIPhysics, null while
// the module is absent).

#include "Runtime/Math/Vector3.h"

class Component;
class Mesh;
struct Matrix4x4f;

enum PhysicsMeshKind
{
    kPhysicsTriangleMesh = 0,
    kPhysicsConvexMesh = 1,
};

class IPhysics
{
public:
    virtual ~IPhysics() = default;

    // The collision shape of a mesh of the given kind, transformed; null when
    // it can't be made. Called from the main and the loading thread.
    virtual void* CreatePhysicsMesh(Mesh& mesh, PhysicsMeshKind kind, const Matrix4x4f& transform,
                                    int flags) = 0;
    virtual void ReleaseTriangleMesh(void* triangleMesh) = 0;
    virtual void ReleaseConvexMesh(void* convexMesh) = 0;
    // The physics manager's gravity vector.
    virtual Vector3f GetGravity() = 0;
    // The velocity of a rigid body component (class 54).
    virtual Vector3f GetRigidbodyVelocity(Component& body) = 0;
};
