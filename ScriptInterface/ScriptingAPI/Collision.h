#pragma once
// The collision handed to a script's collision messages, made from the
// physics module's native collision record.

#include <cstddef>
#include <cstdint>

#include "Foundation/Math/Vector3.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

class Object;

namespace TavixEngine
{
#define CONTACT_POINT_MEMBERS(X)                                                                   \
    X(Field, Vector3, m_Point, kScriptingFieldPrivate)                                             \
    X(Field, Vector3, m_Normal, kScriptingFieldPrivate)                                            \
    X(Field, int32_t, m_ThisColliderInstanceID, kScriptingFieldPrivate)                            \
    X(Field, int32_t, m_OtherColliderInstanceID, kScriptingFieldPrivate)

// One contact: 32 bytes.
struct ContactPoint
{
    TAVIX_MANAGED_STRUCT(ContactPoint)

    TAVIX_MANAGED_MEMBERS(CONTACT_POINT_MEMBERS)
};
static_assert(sizeof(ContactPoint) == 32);
static_assert(offsetof(ContactPoint, m_Normal) == 12);
static_assert(offsetof(ContactPoint, m_ThisColliderInstanceID) == 24);
static_assert(offsetof(ContactPoint, m_OtherColliderInstanceID) == 28);

#define COLLISION_MEMBERS(X)                                                                       \
    X(Field, Vector3, m_RelativeVelocity, kScriptingFieldPrivate)                                  \
    /* The managed wrappers of the rigid body and the collider (null for none). */                 \
    X(Field, System::Object*, m_Rigidbody, kScriptingFieldPrivate)                                 \
    X(Field, System::Object*, m_Collider, kScriptingFieldPrivate)                                  \
    X(Field, System::ArrayOf<ContactPoint>*, m_Contacts, kScriptingFieldPrivate)

class Collision : public System::Object
{
    TAVIX_MANAGED_CLASS(Collision, System::Object)

public:
    TAVIX_MANAGED_MEMBERS(COLLISION_MEMBERS)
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
