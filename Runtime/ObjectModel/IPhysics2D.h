#pragma once
// The 2D physics module as the engine reaches it (slot GetIPhysics2D, null
// before the module's start and after its shutdown).

#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

class Collider2D;
class GameObject;
struct ContactPair2D;

// One hit of a 2D query: for rays the hit point is also the centroid (a cast
// shape's position at the impact for shape casts); the normal points out of
// the hit collider; the fraction runs from 0 at the start to 1 at the end.
struct RaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    Collider2D* collider;
};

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
    // The first hit of a 3D ray (a unit direction) against the 2D colliders,
    // which lie in planes of constant z.
    virtual bool RaycastRay3DFirst(const Vector3f& origin, const Vector3f& direction, int layerMask,
                                   RaycastHit2D& hit, float distance) = 0;
    // Every hit of a 2D ray within the distance against the colliders of the
    // mask's layers at any depth, as the scripts' Physics2D.RaycastAll gives
    // them (each collider once, in its order); hits holds them.
    virtual void RaycastAll(const Vector2f& origin, const Vector2f& direction, int layerMask,
                            float distance, dynamic_array<RaycastHit2D>& hits) = 0;
    // Who receives mouse messages for a hit: the attached rigid body's game
    // object, else the collider's; null without a collider.
    virtual GameObject* GetHitReceiver(const RaycastHit2D& hit) = 0;
    // The hit collider's own game object; null without a collider.
    virtual GameObject* GetHitColliderGameObject(const RaycastHit2D& hit) = 0;
};
