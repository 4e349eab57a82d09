#pragma once
// The 2D physics module as the engine reaches it (slot GetIPhysics2D, null
// before the module's start and after its shutdown).

#include "Runtime/Scripting/ScriptingTypes.h"

class GameObject;
struct ContactPair2D;
struct RaycastHit2D;
struct Ray;

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;

    // One fixed step of the 2D world (the player loop, inside the fixed loop).
    virtual void FixedStep() = 0;
    // The bodies' poses between fixed steps (once per frame after the fixed loop).
    virtual void Interpolate() = 0;
    // The managed Collision2D of a contact record.
    virtual ScriptingObjectPtr CreateScriptingCollision2D(ContactPair2D& contact) = 0;
    // The first hit of a 3D ray against the 2D colliders.
    virtual bool RaycastRay3DFirst(const Ray& ray, int layerMask, RaycastHit2D& hit,
                                   float distance) = 0;
    // Who receives mouse messages for a hit: the attached rigid body's game
    // object, else the collider's; null without a collider.
    virtual GameObject* GetHitReceiver(const RaycastHit2D& hit) = 0;
};
