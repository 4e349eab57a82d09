#pragma once
// A 3D physics module that only answers gravity, installed for a test's scope.

#include "Runtime/BaseClasses/IPhysics.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"

class ScopedGravityPhysics : public IPhysics
{
public:
    explicit ScopedGravityPhysics(const Vector3f& gravity) : m_Gravity(gravity)
    {
        SetIPhysics(this);
    }
    ~ScopedGravityPhysics() override { SetIPhysics(nullptr); }
    ScopedGravityPhysics(const ScopedGravityPhysics&) = delete;
    ScopedGravityPhysics& operator=(const ScopedGravityPhysics&) = delete;

    void* CreatePhysicsMesh(Mesh&, PhysicsMeshKind, const Matrix4x4f&, int) override
    {
        return nullptr;
    }
    void ReleaseTriangleMesh(void*) override {}
    void ReleaseConvexMesh(void*) override {}
    void* CreateHeightField(const PhysicsHeightFieldDescription&) override { return nullptr; }
    void ReleaseHeightField(void*) override {}
    Vector3f GetGravity() override { return m_Gravity; }
    Vector3f GetRigidbodyVelocity(Component&) override { return Vector3f(0, 0, 0); }
    void SetClothSkinnedVertices(Cloth&, const void*, const void*, const void*, int, bool) override
    {
    }
    AABB GetClothWorldBounds(Cloth&) override { return AABB::zero; }

private:
    Vector3f m_Gravity;
};
