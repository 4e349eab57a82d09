#pragma once
// The collision handed to a script's 2D collision messages, with its contact
// points; the 2D physics module fills both from its contact records. "This"
// side is the receiving one.

#include <cstddef>

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
#define CONTACT_POINT2_D_MEMBERS(X)                                                                \
    X(Field, Vector2, m_Point, kScriptingFieldPrivate) /* world space */                           \
    X(Field, Vector2, m_Normal,                                                                    \
      kScriptingFieldPrivate) /* from the other collider towards this side */                      \
    /* The managed wrappers of the two colliders. */                                               \
    X(Field, System::Object*, m_OtherCollider, kScriptingFieldPrivate)                             \
    X(Field, System::Object*, m_Collider, kScriptingFieldPrivate)

// One contact: 32 bytes.
struct ContactPoint2D
{
    TAVIX_MANAGED_STRUCT(ContactPoint2D)

    TAVIX_MANAGED_MEMBERS(CONTACT_POINT2_D_MEMBERS)
};
static_assert(sizeof(ContactPoint2D) == 32);
static_assert(offsetof(ContactPoint2D, m_Normal) == 8);
static_assert(offsetof(ContactPoint2D, m_OtherCollider) == 16);
static_assert(offsetof(ContactPoint2D, m_Collider) == 24);

#define COLLISION2_D_MEMBERS(X)                                                                    \
    /* The other side's rigid body and collider (managed wrappers; the body */                     \
    /* is null when that side has none). */                                                        \
    X(Field, System::Object*, m_Rigidbody, kScriptingFieldPrivate)                                 \
    X(Field, System::Object*, m_Collider, kScriptingFieldPrivate)                                  \
    X(Field, System::ArrayOf<ContactPoint2D>*, m_Contacts,                                         \
      kScriptingFieldPrivate) /* possibly empty */                                                 \
    X(Field, Vector2, m_RelativeVelocity,                                                          \
      kScriptingFieldPrivate)                         /* this side's velocity minus the other's */ \
    X(Field, bool, m_Enabled, kScriptingFieldPrivate) /* the contact takes part in the response */

class Collision2D : public System::Object
{
    TAVIX_MANAGED_CLASS(Collision2D, System::Object)

public:
    TAVIX_MANAGED_MEMBERS(COLLISION2_D_MEMBERS)
};
TAVIX_ASSERT_MANAGED_OFFSET(Collision2D, m_Rigidbody, 16)
TAVIX_ASSERT_MANAGED_OFFSET(Collision2D, m_Collider, 24)
TAVIX_ASSERT_MANAGED_OFFSET(Collision2D, m_Contacts, 32)
TAVIX_ASSERT_MANAGED_OFFSET(Collision2D, m_RelativeVelocity, 40)
TAVIX_ASSERT_MANAGED_OFFSET(Collision2D, m_Enabled, 48)
}  // namespace TavixEngine
