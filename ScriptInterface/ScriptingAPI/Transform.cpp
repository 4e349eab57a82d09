/*
 * Implements the script-side transform in two layers. The class methods at the top hand their work
 * to internal calls, and the functions in TransformInternalCalls find the engine transform behind
 * self, convert the values and act on it. Translate, the Euler form of Rotate and the orbit part
 * of RotateAround are computed here from the public properties instead. Script-facing angles are
 * in degrees, but the engine's rotation about an axis takes radians, so the two methods that use
 * it convert first.
 */
#include "ScriptInterface/ScriptingAPI/Transform.h"

#include <cstring>
#include <limits>

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Rotations.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/Scripting.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/EngineValues.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"

namespace TavixEngine
{
// Supplies the get and set pair of each property listed below, which is why those twelve methods
// have no written body here. The macro is undefined after the list so that it stays local to it.
#define TAVIX_TRANSFORM_VALUE_PROPERTY(Type, name)                                                 \
    TAVIX_ENGINE_VALUE_PROPERTY(Transform, Type, name)
TAVIX_TRANSFORM_VALUE_PROPERTY(Vector3, position)
TAVIX_TRANSFORM_VALUE_PROPERTY(Vector3, localPosition)
TAVIX_TRANSFORM_VALUE_PROPERTY(Quaternion, rotation)
TAVIX_TRANSFORM_VALUE_PROPERTY(Quaternion, localRotation)
TAVIX_TRANSFORM_VALUE_PROPERTY(Vector3, localScale)
TAVIX_TRANSFORM_VALUE_PROPERTY(Vector3, localEulerAngles)
#undef TAVIX_TRANSFORM_VALUE_PROPERTY

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    // The call returns its result through the reference, so the matrix starts zeroed and is then
    // filled in.
    Matrix4x4 value{};
    InternalCall(Transform_INTERNAL_get_worldToLocalMatrix)(this, value);
    return value;
}

Transform* Transform::get_parentInternal()
{
    return InternalCall(Transform_get_parentInternal)(this);
}

void Transform::set_parent(Transform* value)
{
    // Compares for exactly the RectTransform class, so a class derived from it would not match.
    // The warning does not stop the assignment that follows.
    if (ScriptingObjectGetClass(this) == RectTransform::GetScriptingClassStatic())
        Debug::LogWarning(
            System::String::New("The parent of a RectTransform was set through the parent "
                                "property, which keeps its world position, rotation and scale; "
                                "SetParent(parent, false) keeps its layout values instead."),
            this);
    // Code that calls set_parentInternal directly gets the same reparenting without the warning.
    set_parentInternal(value);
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

Transform* Transform::get_root()
{
    return InternalCall(Transform_get_root)(this);
}

void Transform::SetAsFirstSibling()
{
    InternalCall(Transform_SetAsFirstSibling)(this);
}

void Transform::SetAsLastSibling()
{
    InternalCall(Transform_SetAsLastSibling)(this);
}

Transform* Transform::Find(System::String* name)
{
    return InternalCall(Transform_Find)(this, name);
}

Vector3 Transform::TransformDirection(Vector3 direction)
{
    // The internal call takes a non-const reference; direction is this method's own copy, so the
    // caller's vector cannot change.
    return InternalCall(Transform_INTERNAL_CALL_TransformDirection)(this, direction);
}

Vector3 Transform::InverseTransformDirection(Vector3 direction)
{
    return InternalCall(Transform_INTERNAL_CALL_InverseTransformDirection)(this, direction);
}

Vector3 Transform::TransformPoint(Vector3 position)
{
    return InternalCall(Transform_INTERNAL_CALL_TransformPoint)(this, position);
}

Vector3 Transform::InverseTransformPoint(Vector3 position)
{
    return InternalCall(Transform_INTERNAL_CALL_InverseTransformPoint)(this, position);
}

void Transform::Translate(Vector3 translation, Space relativeTo)
{
    Vector3 position = get_position();
    // Every value but World counts as the transform's own axes. The vector is turned but not
    // scaled, so the distance moved equals its length: with a turn of 90 degrees about y, (0, 0,
    // 2) moves the object by (2, 0, 0) in the world.
    if (relativeTo != Space::World)
        translation = TransformDirection(translation);
    set_position(position + translation);
}

void Transform::Rotate(Vector3 eulerAngles, Space relativeTo)
{
    Quaternion turn = Quaternion::Euler(eulerAngles);
    if (relativeTo == Space::Self)
    {
        // Multiplying on the right applies the turn in the object's own axes; the parent's
        // rotation stays in front of both factors and needs no handling.
        set_localRotation(get_localRotation() * turn);
        return;
    }
    Quaternion world = get_rotation();
    // With R as the current world rotation this is R * (inverse(R) * turn * R), which reduces to
    // turn * R: the turn is applied after the current rotation, about the world axes. Nothing is
    // written before set_rotation, so every read of R gives the same value.
    set_rotation(get_rotation() * (Quaternion::Inverse(get_rotation()) * turn * world));
}

namespace
{
// Degrees to the radians that the engine's rotation about an axis takes.
constexpr float kDegreesToRadians = 0.017453292f;
}  // namespace

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo)
{
    // The internal call expects a world axis, so a local one is turned into world space first.
    if (relativeTo == Space::Self)
        axis = TransformDirection(axis);
    // For example, 90 degrees becomes about 1.5708.
    InternalCall(Transform_INTERNAL_CALL_RotateAroundInternal)(this, axis,
                                                               angle * kDegreesToRadians);
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle)
{
    Vector3 position = get_position();
    // Swings the offset from the pivot, not the position itself. With position (3, 0, 0), point
    // (1, 0, 0), the y axis and 90 degrees, the offset (2, 0, 0) becomes (0, 0, -2) and the new
    // position is (1, 0, -2). AngleAxis takes degrees, so nothing is converted here.
    Vector3 offset = Quaternion::AngleAxis(angle, axis) * (position - point);
    set_position(point + offset);
    // Turns the object by the same angle; without this it would circle the point while still
    // facing its old way.
    InternalCall(Transform_INTERNAL_CALL_RotateAroundInternal)(this, axis,
                                                               angle * kDegreesToRadians);
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
{
    InternalCall(Transform_INTERNAL_CALL_LookAt)(this, worldPosition, worldUp);
}

namespace TransformInternalCalls
{
namespace
{
::Transform& Self(Transform* self)
{
    // The leading :: names the engine's class; a plain Transform in this namespace is the managed
    // one.
    return EngineSelf<::Transform>(self);
}
}  // namespace

void INTERNAL_get_position(Transform* self, Vector3& value)
{
    // A root's position is its local one: read in place, without the call.
    const ::Transform& transform = Self(self);
    value = FromEngine(transform.GetParent() == nullptr ? transform.GetLocalPosition()
                                                        : transform.GetPosition());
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
    // The same position changes nothing: answered here, before the copy and
    // the call that would find it so.
    ::Transform& transform = Self(self);
    // The comparison is exact, without a tolerance, so even the smallest move reaches the engine.
    // A NaN component never equals itself and is passed on as well.
    const Vector3f& current = transform.GetLocalPosition();
    if (value.x == current.x && value.y == current.y && value.z == current.z)
        return;
    transform.SetLocalPosition(ToEngine(value));
}
void INTERNAL_get_rotation(Transform* self, Quaternion& value)
{
    value = FromEngine(Self(self).GetRotation());
}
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

void set_parentInternal(Transform* self, Transform* parent)
{
    // The parent property has no flag of its own, so it takes the variant that keeps the world
    // pose.
    SetParent(self, parent, true);
}

void SetParent(Transform* self, Transform* parent, bool worldPositionStays)
{
    ::Transform& transform = Self(self);
    ::Transform* newParent = parent != nullptr ? &EngineSelf<::Transform>(parent) : nullptr;
    // A null parent makes the transform a root. Take a root at (5, 0, 0) and a new parent at (2,
    // 0, 0) without rotation or scale: keeping the world position gives it the local position (3,
    // 0, 0), while keeping the local one leaves (5, 0, 0) and moves it to (7, 0, 0) in the world.
    transform.SetParent(newParent, worldPositionStays ? kWorldPositionStays : kLocalPositionStays);
}

int32_t get_childCount(Transform* self)
{
    return Self(self).GetChildrenCount();
}

Transform* GetChild(Transform* self, int32_t index)
{
    ::Transform& transform = Self(self);
    // Valid indices run from 0 to the count minus one, so without children every index raises.
    // Reading the enumerator's Current before its first MoveNext ends here too, with index -1.
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseTavixException("Transform child out of bounds");
    return ManagedOf<Transform>(&transform.GetChild(index));
}

Vector3 INTERNAL_CALL_TransformDirection(Transform* self, Vector3& direction)
{
    return FromEngine(Self(self).TransformDirection(ToEngine(direction)));
}

Vector3 INTERNAL_CALL_InverseTransformDirection(Transform* self, Vector3& direction)
{
    return FromEngine(Self(self).InverseTransformDirection(ToEngine(direction)));
}

Vector3 INTERNAL_CALL_TransformPoint(Transform* self, Vector3& position)
{
    return FromEngine(Self(self).TransformPoint(ToEngine(position)));
}

Vector3 INTERNAL_CALL_InverseTransformPoint(Transform* self, Vector3& position)
{
    return FromEngine(Self(self).InverseTransformPoint(ToEngine(position)));
}

void INTERNAL_get_localEulerAngles(Transform* self, Vector3& value)
{
    value = FromEngine(Self(self).GetLocalEulerAngles());
}

void INTERNAL_set_localEulerAngles(Transform* self, Vector3& value)
{
    Self(self).SetLocalEulerAngles(ToEngine(value));
}

void INTERNAL_get_worldToLocalMatrix(Transform* self, Matrix4x4& value)
{
    const Matrix4x4f matrix = Self(self).GetWorldToLocalMatrix();
    // The copy below is raw bytes, so both matrix types must keep the same size and element order;
    // the compiler checks only the size.
    static_assert(sizeof matrix == sizeof value, "sixteen floats, column by column");
    std::memcpy(&value, &matrix, sizeof value);
}

void INTERNAL_CALL_RotateAroundInternal(Transform* self, Vector3& axis, float angle)
{
    Self(self).RotateAround(ToEngine(axis), angle);
}

void INTERNAL_CALL_LookAt(Transform* self, Vector3& worldPosition, Vector3& worldUp)
{
    ::Transform& transform = Self(self);
    const Vector3f direction = ToEngine(worldPosition) - transform.GetPosition();
    Quaternionf rotation;
    // The rotation is used only when the function reports success. If it fails and the target lies
    // practically at the transform's own position, neither branch runs and the rotation stays as
    // it was.
    if (LookRotationToQuaternion(direction, ToEngine(worldUp), rotation))
        transform.SetRotation(rotation);
    else if (Magnitude(direction) > 0.00001f)
    {
        // Looking along the up vector: turn the forward axis straight onto the direction.
        Matrix3x3f turn;
        // Normalize divides by the length, which the check above keeps away from zero. For a
        // target 5 units straight up, (0, 5, 0) becomes (0, 1, 0) and the forward axis is turned
        // onto it; worldUp plays no part in this case.
        turn.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), Normalize(direction));
        transform.SetRotation(MatrixToQuaternion(turn));
    }
}

Transform* get_root(Transform* self)
{
    return ManagedOf<Transform>(&Self(self).GetRoot());
}

void SetAsFirstSibling(Transform* self)
{
    Self(self).SetSiblingIndex(0, true);
}

void SetAsLastSibling(Transform* self)
{
    // The largest index stands for the last place, so the number of siblings need not be looked
    // up.
    Self(self).SetSiblingIndex(std::numeric_limits<int32_t>::max(), true);
}

Transform* Find(Transform* self, System::String* name)
{
    // The temporary string lives until the whole expression ends, so the pointer from c_str stays
    // valid during the search.
    return ManagedOf<Transform>(
        Self(self).FindRelativeTransform(ScriptingStringToStdString(name).c_str(), false));
}
}  // namespace TransformInternalCalls
}  // namespace TavixEngine

namespace TavixEngine
{
TAVIX_MANAGED_ENUM_METADATA(Space, "TavixEngine", "TavixEngine", "Space");
}

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Transform::Enumerator, "TavixEngine", "TavixEngine",
                                 "Transform/Enumerator", TAVIX_ENGINE_TRANSFORM_ENUMERATOR_MEMBERS);

// Registers what TAVIX_ENGINE_TRANSFORM_MEMBERS lists; declaring a method in the class does not
// add it there.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Transform, "TavixEngine", "TavixEngine", "Transform",
                                 TAVIX_ENGINE_TRANSFORM_MEMBERS);
