#pragma once
// Raycasts against the 3D physics world as the core reaches them (slot
// GetIRaycast, null while the physics module is absent): the closest hit and
// every hit of one ray, the game object a hit belongs to, and rays of
// particles in batches.

#include <cstdint>

#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"

class GameObject;

// One ray of a particle: from start to end, in world space.
struct RaycastParticleRay
{
    int particleIndex;
    Vector3f start;
    Vector3f end;
};

// The closest hit of one ray.
struct RaycastParticleHit
{
    int rayIndex;
    Vector3f point;
    Vector3f normal;  // unit length
    int colliderInstanceID;
    int rigidBodyOrColliderInstanceID;  // the collider's rigid body, else the collider
};

// A ray from its origin along a unit direction.
struct RaycastRay
{
    Vector3f origin;
    Vector3f direction;
};

// The hit of one ray: where, the surface normal and the collider component.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    int colliderInstanceID;
};

class IRaycast
{
public:
    virtual ~IRaycast() = default;

    // The closest hit of every ray longer than 1e-6 among the colliders of the
    // layers in layerMask (static ones only when asked, never triggers) of the
    // first 256 that overlap the box around all rays; hits has room for
    // rayCount. Returns the number of hits. Called from particle update jobs,
    // on any thread.
    virtual int BatchRaycastParticles(const RaycastParticleRay* rays, int rayCount,
                                      RaycastParticleHit* hits, uint32_t layerMask,
                                      bool staticOnly) = 0;

    // Whether a collider of the layers in layerMask lies on the ray within
    // maxDistance; hit holds the closest when one does. Main thread.
    virtual bool Raycast(const RaycastRay& ray, float maxDistance, uint32_t layerMask,
                         RaycastHit& hit) = 0;

    // Every hit on the ray within maxDistance, appended to hits. Main thread.
    virtual void RaycastAll(const RaycastRay& ray, float maxDistance, uint32_t layerMask,
                            dynamic_array<RaycastHit>& hits) = 0;

    // The game object of the hit collider's rigid body, else the collider's
    // own; null without a collider.
    virtual GameObject* GetHitGameObject(const RaycastHit& hit) = 0;
};
