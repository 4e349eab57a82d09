#pragma once
// The 3D physics module as the core reaches it (slot GetIPhysics, null while
// the module is absent).

#include <cstddef>
#include <cstdint>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

class Cloth;
class Component;
class Mesh;
struct CollisionRecord;
struct Matrix4x4f;

enum PhysicsMeshKind
{
    kPhysicsTriangleMesh = 0,
    kPhysicsConvexMesh = 1,
};

// What networking reads of a rigid body and applies to one.
struct RigidbodyState
{
    Vector3f position{0, 0, 0};
    Quaternionf rotation{0, 0, 0, 1};
    Vector3f velocity{0, 0, 0};
    Vector3f angularVelocity{0, 0, 0};
};

// One sample of a height field as the physics kit takes it (4 bytes): the
// 16-bit height, then two material bytes, the first with the tessellation bit.
struct PhysicsHeightFieldSample
{
    int16_t height;
    uint8_t materialIndex0;
    uint8_t materialIndex1;
};
static_assert(sizeof(PhysicsHeightFieldSample) == 4);

enum
{
    kPhysicsHeightFieldTessellationBit = 0x80,
    // Samples are PhysicsHeightFieldSample records.
    kPhysicsHeightFieldFormatS16WithMaterials = 1,
};

// What a height field is made from. Sample (row, column) is element
// row × columns + column, sampleStride bytes apart.
struct PhysicsHeightFieldDescription
{
    uint32_t rows = 0;
    uint32_t columns = 0;
    int format = kPhysicsHeightFieldFormatS16WithMaterials;
    uint32_t sampleStride = sizeof(PhysicsHeightFieldSample);
    const void* samples = nullptr;
    float thickness = 0.0f;
    float convexEdgeThreshold = 0.0f;
    uint32_t flags = 0;
};

class IPhysics
{
public:
    virtual ~IPhysics() = default;

    // Position, rotation, velocity and angular velocity of a rigid body
    // component (class 54), applied in that order, and read.
    virtual void SetRigidbodyState(Component& body, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(Component& body, RigidbodyState& state) = 0;
    // The velocity of a rigid body component.
    virtual Vector3f GetRigidbodyVelocity(Component& body) = 0;
    // The physics manager's gravity vector.
    virtual Vector3f GetGravity() = 0;
    // The script's Collision for the side of a collision record it goes to.
    virtual ScriptingObjectPtr CreateCollisionScriptObject(const CollisionRecord& record) = 0;
    // The collision shape of a mesh of the given kind, transformed (flags: the
    // transform's type bits; bit 4 mirrors); null when it can't be made.
    // Called from the main and the loading thread.
    virtual void* CreatePhysicsMesh(Mesh& mesh, PhysicsMeshKind kind, const Matrix4x4f& transform,
                                    int flags) = 0;
    // The mesh's cooked bytes for the target (cleared on failure).
    virtual bool CookMesh(Mesh& mesh, PhysicsMeshKind kind, int target,
                          dynamic_array<uint8_t>& bytes) = 0;
    // The skinned vertices a cloth simulates from, stride bytes apart (normals
    // and tangents null when absent); first is set when the renderer's mesh
    // was just attached.
    virtual void SetClothSkinnedVertices(Cloth& cloth, const void* vertices, const void* normals,
                                         const void* tangents, int stride, bool first) = 0;
    // A kit height field made from the description (which the kit copies), or
    // null when the kit refuses it; released with ReleaseHeightField.
    virtual void* CreateHeightField(const PhysicsHeightFieldDescription& description) = 0;
    virtual void ReleaseHeightField(void* heightField) = 0;
    // The kit's own release of a height field, valid for the whole process,
    // so that a field outliving the module is still given back; null when
    // there is none (ReleaseHeightField is used then, while the module exists).
    using HeightFieldRelease = void (*)(void* heightField);
    virtual HeightFieldRelease GetHeightFieldRelease() const { return nullptr; }
    virtual void ReleaseTriangleMesh(void* triangleMesh) = 0;
    virtual void ReleaseConvexMesh(void* convexMesh) = 0;
    // A shape from cooked bytes (a loaded mesh's); null for damaged ones.
    virtual void* CreateMeshFromMemory(PhysicsMeshKind kind, const void* data, size_t length) = 0;
    // The simulated cloth's world bounds.
    virtual AABB GetClothWorldBounds(Cloth& cloth) = 0;
};
