/*
 * Gives scripts the position, rotation, scale and hierarchy of an engine transform. Managed
 * methods go through InternalCall to the functions in TransformInternalCalls, which convert
 * between the script and engine vector types and call the engine object. Translate and Rotate hold
 * no state of their own: they read the current pose, compute a new one and write it back through
 * the property setters. The transform itself keeps all the data, so nothing is cached on the
 * script side.
 */
#include "Runtime/ScriptingAPI/Transform.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/ScriptingAPI/EngineObjectAccess.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
// Each use supplies the accessors of one property, such as the get_position and set_position that
// Translate calls; the macro only fixes the class and is undefined again right after.
#define TAVIX_TRANSFORM_VALUE_PROPERTY(Type, name)                                                 \
    TAVIX_ENGINE_VALUE_PROPERTY(Transform, Type, name)
TAVIX_TRANSFORM_VALUE_PROPERTY(Vector3, position)
TAVIX_TRANSFORM_VALUE_PROPERTY(Vector3, localPosition)
TAVIX_TRANSFORM_VALUE_PROPERTY(Quaternion, rotation)
TAVIX_TRANSFORM_VALUE_PROPERTY(Quaternion, localRotation)
TAVIX_TRANSFORM_VALUE_PROPERTY(Vector3, localScale)
#undef TAVIX_TRANSFORM_VALUE_PROPERTY

Transform* Transform::get_parentInternal()
{
    return InternalCall(Transform_get_parentInternal)(this);
}

void Transform::set_parentInternal(Transform* value)
{
    InternalCall(Transform_set_parentInternal)(this, value);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    InternalCall(Transform_SetParent)(this, parent, worldPositionStays);
}

int32_t Transform::get_childCount()
{
    return InternalCall(Transform_get_childCount)(this);
}

Transform* Transform::GetChild(int32_t index)
{
    return InternalCall(Transform_GetChild)(this, index);
}

Vector3 Transform::TransformDirection(Vector3 direction)
{
    return InternalCall(Transform_INTERNAL_CALL_TransformDirection)(this, direction);
}

// Works in world space: a translation relative to the transform is first turned into a world
// direction. From position (1, 0, 0), a world translation of (0, 0, 2) gives (1, 0, 2); if
// TransformDirection turns it into (2, 0, 0), the result is (3, 0, 0).
void Transform::Translate(Vector3 translation, Space relativeTo)
{
    Vector3 position = get_position();
    if (relativeTo != Space::World)
        translation = TransformDirection(translation);
    set_position(position + translation);
}

void Transform::Rotate(Vector3 eulerAngles, Space relativeTo)
{
    Quaternion turn = Quaternion::Euler(eulerAngles);
    if (relativeTo == Space::Self)
    {
        // The turn stands on the right, so it acts about the transform's own axes; swapping the
        // factors would turn about the parent's.
        set_localRotation(get_localRotation() * turn);
        return;
    }
    Quaternion world = get_rotation();
    // The bracket re-expresses the world turn in the transform's own frame. For a unit rotation r
    // the product r * (inverse(r) * turn * r) comes to turn * r, a turn about the world axes. The
    // three reads agree because nothing is written before the last step.
    set_rotation(get_rotation() * (Quaternion::Inverse(get_rotation()) * turn * world));
}

namespace TransformInternalCalls
{
namespace
{
// The overloads copy component by component and check nothing, so a quaternion reaches the engine
// with the length the script gave it.
Vector3f ToEngine(const Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
Vector3 FromEngine(const Vector3f& v)
{
    return Vector3{v.x, v.y, v.z};
}
Quaternionf ToEngine(const Quaternion& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
Quaternion FromEngine(const Quaternionf& q)
{
    return Quaternion{q.x, q.y, q.z, q.w};
}
::Transform& Self(Transform* self)
{
    return EngineSelf<::Transform>(self);
}
}  // namespace

void INTERNAL_get_position(Transform* self, Vector3& value)
{
    value = FromEngine(Self(self).GetPosition());
}
void INTERNAL_set_position(Transform* self, Vector3& value)
{
    Self(self).SetPosition(ToEngine(value));
}
void INTERNAL_get_localPosition(Transform* self, Vector3& value)
{
    value = FromEngine(Self(self).GetLocalPosition());
}
void INTERNAL_set_localPosition(Transform* self, Vector3& value)
{
    Self(self).SetLocalPosition(ToEngine(value));
}
void INTERNAL_get_rotation(Transform* self, Quaternion& value)
{
    value = FromEngine(Self(self).GetRotation());
}
// Since ToEngine does not normalise, any handling of a quaternion that is not of unit length is
// left to SetRotationSafe.
void INTERNAL_set_rotation(Transform* self, Quaternion& value)
{
    Self(self).SetRotationSafe(ToEngine(value));
}
void INTERNAL_get_localRotation(Transform* self, Quaternion& value)
{
    value = FromEngine(Self(self).GetLocalRotation());
}
void INTERNAL_set_localRotation(Transform* self, Quaternion& value)
{
    Self(self).SetLocalRotationSafe(ToEngine(value));
}
void INTERNAL_get_localScale(Transform* self, Vector3& value)
{
    value = FromEngine(Self(self).GetLocalScale());
}
void INTERNAL_set_localScale(Transform* self, Vector3& value)
{
    Self(self).SetLocalScale(ToEngine(value));
}

Transform* get_parentInternal(Transform* self)
{
    return ManagedOf<Transform>(Self(self).GetParent());
}

// Assigning the parent property keeps the world position; a script that wants the local values
// kept calls SetParent with false.
void set_parentInternal(Transform* self, Transform* parent)
{
    SetParent(self, parent, true);
}

// A null parent detaches the transform and must not go through EngineSelf, so it is handled first.
// With unrotated, unscaled transforms, a root at (12, 0, 0) put under a parent at (10, 0, 0) gets
// local position (2, 0, 0) when the world position stays, and ends at world (22, 0, 0) when it
// does not.
void SetParent(Transform* self, Transform* parent, bool worldPositionStays)
{
    ::Transform& transform = Self(self);
    ::Transform* newParent = parent != nullptr ? &EngineSelf<::Transform>(parent) : nullptr;
    transform.SetParent(newParent, worldPositionStays ? kWorldPositionStays : kLocalPositionStays);
}

int32_t get_childCount(Transform* self)
{
    return Self(self).GetChildrenCount();
}

Transform* GetChild(Transform* self, int32_t index)
{
    ::Transform& transform = Self(self);
    // With three children the indices 0 to 2 pass, while -1 and 3 raise. The test has to come
    // first, because the engine's GetChild hands back a reference, which cannot express a missing
    // child.
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseTavixException("Transform child out of bounds");
    return ManagedOf<Transform>(&transform.GetChild(index));
}

Vector3 INTERNAL_CALL_TransformDirection(Transform* self, Vector3& direction)
{
    return FromEngine(Self(self).TransformDirection(ToEngine(direction)));
}
}  // namespace TransformInternalCalls
}  // namespace TavixEngine

namespace TavixEngine
{
TAVIX_MANAGED_ENUM_METADATA(Space, "TavixEngine", "TavixEngine", "Space");
}

// The slash in the name marks Enumerator as nested in Transform. Declaring IEnumerator lets
// scripts step through it by that interface.
TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Transform::Enumerator, "TavixEngine", "TavixEngine",
                             "Transform/Enumerator")
{
    using E = TavixEngine::Transform::Enumerator;
    b.Interface<System::Collections::IEnumerator>();
    b.Field("m_Outer", &E::m_Outer, kScriptingFieldPrivate);
    b.Field("m_CurrentIndex", &E::m_CurrentIndex, kScriptingFieldPrivate);
    b.Method("MoveNext", &E::MoveNext);
    b.Method("get_Current", &E::get_Current);
    b.Method("Reset", &E::Reset);
}

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Transform, "TavixEngine", "TavixEngine", "Transform")
{
    using T = TavixEngine::Transform;
    // Properties are registered as their accessor methods, under the get_ and set_ names that
    // managed code calls.
    b.Method("get_position", &T::get_position);
    b.Method("set_position", &T::set_position);
    b.Method("get_localPosition", &T::get_localPosition);
    b.Method("set_localPosition", &T::set_localPosition);
    b.Method("get_childCount", &T::get_childCount);
    b.Method("GetChild", &T::GetChild);
}
