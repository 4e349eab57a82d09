/*
 * Builds the managed collision object for a script from the native record, choosing by the
 * record's flipped flag which body counts as the other side. The contact array is filled first,
 * then the collision object is created and takes that array along with the other side's wrappers.
 * The registrations at the end bind both managed types to their member tables.
 */
#include "ScriptInterface/ScriptingAPI/Collision.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
TavixEngine::Vector3 ToManaged(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

int32_t InstanceIDOf(const Object* object)
{
    // Zero stands for no collider.
    return object != nullptr ? object->GetInstanceID() : 0;
}
}  // namespace

TavixEngine::Collision* CreateScriptCollision(const NativeCollision& native)
{
    using TavixEngine::Collision;
    using TavixEngine::ContactPoint;
    const bool flipped = native.flipped;
    // With no contacts the loop is skipped, and m_Contacts still receives this zero-length array.
    auto* contacts = System::ArrayOf<ContactPoint>::New(native.contactCount);
    for (int i = 0; i < native.contactCount; ++i)
    {
        const NativeContact& contact = native.contacts[i];
        ContactPoint& point = contacts->Data()[i];
        point.m_Point = ToManaged(contact.point);
        // Swapping sides reverses the normal: a stored (0, 1, 0) becomes (0, -1, 0) when flipped.
        point.m_Normal = ToManaged(flipped ? -contact.normal : contact.normal);
        point.m_ThisColliderInstanceID =
            InstanceIDOf(flipped ? contact.secondCollider : contact.firstCollider);
        point.m_OtherColliderInstanceID =
            InstanceIDOf(flipped ? contact.firstCollider : contact.secondCollider);
    }
    auto* collision =
        static_cast<Collision*>(ScriptRuntimeNewObject(Collision::GetScriptingClassStatic()));
    // The sign rule is the opposite of the normal's: the stored velocity is kept when flipped and
    // negated otherwise.
    collision->m_RelativeVelocity =
        ToManaged(flipped ? native.relativeVelocity : -native.relativeVelocity);
    collision->m_Rigidbody =
        GetOrCreateScriptingObject(flipped ? native.firstRigidbody : native.secondRigidbody);
    collision->m_Collider =
        GetOrCreateScriptingObject(flipped ? native.firstCollider : native.secondCollider);
    collision->m_Contacts = contacts;
    return collision;
}

using TavixEngine::Collision;
using TavixEngine::ContactPoint;

TAVIX_MANAGED_CLASS_REGISTRATION(ContactPoint, "TavixEngine", "TavixEngine", "ContactPoint",
                                 CONTACT_POINT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Collision, "TavixEngine", "TavixEngine", "Collision",
                                 COLLISION_MEMBERS);
