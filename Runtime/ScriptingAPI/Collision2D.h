#pragma once
// The collision handed to a script's 2D collision messages, with its contact
// points; the 2D physics module fills both from its contact records. "This"
// side is the receiving one.

#include <cstddef>

#include "Platform/ClassLibrary/SystemArray.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace TavixEngine
{
// One contact: 32 bytes.
struct ContactPoint2D
{
    TAVIX_MANAGED_STRUCT(ContactPoint2D)

    Vector2 m_Point;   // world space
    Vector2 m_Normal;  // from the other collider towards this side
    // The managed wrappers of the two colliders.
    System::Object* m_OtherCollider;
    System::Object* m_Collider;
};
static_assert(sizeof(ContactPoint2D) == 32);
static_assert(offsetof(ContactPoint2D, m_Normal) == 8);
static_assert(offsetof(ContactPoint2D, m_OtherCollider) == 16);
static_assert(offsetof(ContactPoint2D, m_Collider) == 24);

class Collision2D : public System::Object
{
    TAVIX_MANAGED_CLASS(Collision2D, System::Object)

public:
    // The other side's rigid body and collider (managed wrappers; the body
    // is null when that side has none).
    System::Object* m_Rigidbody;
    System::Object* m_Collider;
    System::ArrayOf<ContactPoint2D>* m_Contacts;  // possibly empty
    Vector2 m_RelativeVelocity;                   // this side's velocity minus the other's
    bool m_Enabled;                               // the contact takes part in the response
};
TAVIX_ASSERT_MANAGED_OFFSET(Collision2D, m_Rigidbody, 16)
TAVIX_ASSERT_MANAGED_OFFSET(Collision2D, m_Collider, 24)
TAVIX_ASSERT_MANAGED_OFFSET(Collision2D, m_Contacts, 32)
TAVIX_ASSERT_MANAGED_OFFSET(Collision2D, m_RelativeVelocity, 40)
TAVIX_ASSERT_MANAGED_OFFSET(Collision2D, m_Enabled, 48)
}  // namespace TavixEngine
