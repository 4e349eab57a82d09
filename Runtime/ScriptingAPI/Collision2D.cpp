#include "Runtime/ScriptingAPI/Collision2D.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

using TavixEngine::Collision2D;
using TavixEngine::ContactPoint2D;

TAVIX_MANAGED_CLASS_METADATA(ContactPoint2D, "TavixEngine", "TavixEngine", "ContactPoint2D")
{
    b.Field("m_Point", &ContactPoint2D::m_Point, kScriptingFieldPrivate);
    b.Field("m_Normal", &ContactPoint2D::m_Normal, kScriptingFieldPrivate);
    b.Field("m_OtherCollider", &ContactPoint2D::m_OtherCollider, kScriptingFieldPrivate);
    b.Field("m_Collider", &ContactPoint2D::m_Collider, kScriptingFieldPrivate);
}

TAVIX_MANAGED_CLASS_METADATA(Collision2D, "TavixEngine", "TavixEngine", "Collision2D")
{
    b.Field("m_Rigidbody", &Collision2D::m_Rigidbody, kScriptingFieldPrivate);
    b.Field("m_Collider", &Collision2D::m_Collider, kScriptingFieldPrivate);
    b.Field("m_Contacts", &Collision2D::m_Contacts, kScriptingFieldPrivate);
    b.Field("m_RelativeVelocity", &Collision2D::m_RelativeVelocity, kScriptingFieldPrivate);
    b.Field("m_Enabled", &Collision2D::m_Enabled, kScriptingFieldPrivate);
}
