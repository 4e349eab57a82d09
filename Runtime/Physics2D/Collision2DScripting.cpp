/*
 * Builds the managed collision record for one receiver of a contact pair: it picks the two sides
 * by the swapped flag, turns the stored A to B vectors round where needed, and copies them with
 * the contact points into new managed objects.
 */
#include "Runtime/Physics2D/Collision2DScripting.h"

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/Collision2D.h"

namespace
{
TavixEngine::Vector2 ToManaged(const b2Vec2& v)
{
    return {v.x, v.y};
}
}  // namespace

ScriptingObjectPtr CreateScriptingCollision2D(const ContactPair2D& pair)
{
    using TavixEngine::Collision2D;
    using TavixEngine::ContactPoint2D;
    const bool selfIsA = pair.swapped;
    Rigidbody2D* otherBody = selfIsA ? pair.rigidbodyB : pair.rigidbodyA;
    Collider2D* other = selfIsA ? pair.colliderB : pair.colliderA;
    Collider2D* self = selfIsA ? pair.colliderA : pair.colliderB;
    // The pair stores its vectors from A to B. With a stored normal of (0, 1), side B is given (0,
    // 1) and side A (0, -1).
    const float sign = selfIsA ? -1.0f : 1.0f;
    const b2Vec2 normal = sign * pair.manifold.normal;

    System::Object* managedOther = GetOrCreateScriptingObject(other);
    System::Object* managedSelf = GetOrCreateScriptingObject(self);
    // A pair without manifold points gives an empty array, not a null one.
    auto* contacts = System::ArrayOf<ContactPoint2D>::New(pair.pointCount);
    for (int32_t i = 0; i < pair.pointCount; ++i)
        contacts->Data()[i] = ContactPoint2D{ToManaged(pair.manifold.points[i]), ToManaged(normal),
                                             managedOther, managedSelf};

    auto* collision =
        static_cast<Collision2D*>(ScriptRuntimeNewObject(Collision2D::GetScriptingClassStatic()));
    collision->m_Rigidbody = GetOrCreateScriptingObject(otherBody);
    collision->m_Collider = managedOther;
    collision->m_Contacts = contacts;
    collision->m_RelativeVelocity = ToManaged(sign * pair.relativeVelocity);
    collision->m_Enabled = pair.enabled;
    return collision;
}
