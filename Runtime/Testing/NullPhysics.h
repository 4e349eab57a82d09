/*
 * Implements physics calls with bodies that ignore their inputs, keep no state and give back an
 * empty result, so a derived double needs to override only the calls its test depends on.
 */
#pragma once
// A 3D physics module for tests that answers nothing: zero vectors, no shapes.
// Test doubles derive from it and override what they stand for.

#include "Runtime/ObjectModel/IPhysics.h"

class NullPhysics : public IPhysics
{
public:
    void SetRigidbodyState(Component&, const RigidbodyState&) override {}
    // Resets the caller's struct, so no earlier values remain in it.
    void GetRigidbodyState(Component&, RigidbodyState& state) override { state = {}; }
    Vector3f GetRigidbodyVelocity(Component&) override { return Vector3f(0, 0, 0); }
    Vector3f GetGravity() override { return Vector3f(0, 0, 0); }
    ScriptingObjectPtr CreateCollisionScriptObject(const CollisionRecord&) override
    {
        return nullptr;
    }
    void* CreatePhysicsMesh(Mesh&, PhysicsMeshKind, const Matrix4x4f&, int) override
    {
        return nullptr;
    }
    // Empties the caller's buffer as well as failing, so bytes of an earlier cook cannot pass for
    // a result.
    bool CookMesh(Mesh&, PhysicsMeshKind, int, dynamic_array<uint8_t>& bytes) override
    {
        bytes.clear();
        return false;
    }
    void SetClothSkinnedVertices(Cloth&, const void*, const void*, const void*, int, bool) override
    {
    }
    void* CreateHeightField(const PhysicsHeightFieldDescription&) override { return nullptr; }
    // The creators here hand out null, so the releases have nothing to free; a double that creates
    // real handles must override both sides.
    void ReleaseHeightField(void*) override {}
    void ReleaseTriangleMesh(void*) override {}
    void ReleaseConvexMesh(void*) override {}
    void* CreateMeshFromMemory(PhysicsMeshKind, const void*, size_t) override { return nullptr; }
    AABB GetClothWorldBounds(Cloth&) override { return AABB::zero; }
};
