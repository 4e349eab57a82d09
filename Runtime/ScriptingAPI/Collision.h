#pragma once
// The collision handed to a script's collision messages, made from the
// physics module's native collision record.

#include <cstddef>
#include <cstdint>

#include "Platform/ClassLibrary/SystemArray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ScriptingAPI/Vector.h"

class Object;

namespace TavixEngine
{
// One contact: 32 bytes.
struct ContactPoint
{
    TAVIX_MANAGED_STRUCT(ContactPoint)

    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_ThisColliderInstanceID;
    int32_t m_OtherColliderInstanceID;
};
static_assert(sizeof(ContactPoint) == 32);
static_assert(offsetof(ContactPoint, m_Normal) == 12);
static_assert(offsetof(ContactPoint, m_ThisColliderInstanceID) == 24);
static_assert(offsetof(ContactPoint, m_OtherColliderInstanceID) == 28);

class Collision : public System::Object
{
    TAVIX_MANAGED_CLASS(Collision, System::Object)

public:
    Vector3 m_RelativeVelocity;
    // The managed wrappers of the rigid body and the collider (null for none).
    System::Object* m_Rigidbody;
    System::Object* m_Collider;
    System::ArrayOf<ContactPoint>* m_Contacts;
};
TAVIX_ASSERT_MANAGED_OFFSET(Collision, m_RelativeVelocity, 16)
TAVIX_ASSERT_MANAGED_OFFSET(Collision, m_Rigidbody, 32)
TAVIX_ASSERT_MANAGED_OFFSET(Collision, m_Collider, 40)
TAVIX_ASSERT_MANAGED_OFFSET(Collision, m_Contacts, 48)
}  // namespace TavixEngine

// What the physics module records of a collision. Flipped: the message goes
// to the first body's side.
struct NativeContact
{
    Object* firstCollider;
    Object* secondCollider;
    Vector3f point;
    Vector3f normal;
};

struct NativeCollision
{
    bool flipped;
    Object* firstRigidbody;
    Object* secondRigidbody;
    Object* firstCollider;
    Object* secondCollider;
    Vector3f relativeVelocity;
    const NativeContact* contacts;
    int contactCount;
};

TavixEngine::Collision* CreateScriptCollision(const NativeCollision& collision);
