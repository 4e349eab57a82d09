#pragma once
// TavixEngine.Transform: position, rotation and scale of a game object, locally
// and in the world, its parent and its children. Every property is one
// internal call that reads or writes the engine transform.

#include "Kits/ClassLibrary/SystemCollections.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
enum class Space : int32_t
{
    World = 0,
    Self = 1,
};
TAVIX_MANAGED_ENUM(Space)

#define TAVIX_ENGINE_TRANSFORM_MEMBERS(X)                                                          \
    X(Methods, get_position, set_position, get_localPosition, set_localPosition, get_childCount,   \
      GetChild, Find)

class Transform : public Component
{
    TAVIX_MANAGED_CLASS(Transform, Component)

    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    // Degrees.
    Vector3 get_localEulerAngles();
    void set_localEulerAngles(Vector3 value);
    Vector3 get_eulerAngles() { return get_rotation().get_eulerAngles(); }
    Matrix4x4 get_worldToLocalMatrix();

    Transform* get_parent() { return get_parentInternal(); }
    // A rectangle transform gets a warning first: the property keeps the world
    // pose, where layouts usually want SetParent(parent, false).
    void set_parent(Transform* value);
    Transform* get_parentInternal();
    void set_parentInternal(Transform* value);
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int32_t get_childCount();
    Transform* GetChild(int32_t index);
    // The topmost ancestor; this transform at a root.
    Transform* get_root();
    void SetAsFirstSibling();
    void SetAsLastSibling();
    // The descendant at the path ("a/b"), inactive ones included, or null.
    Transform* Find(System::String* name);
    Transform* FindChild(System::String* name) { return Find(name); }

    // The world rotation applied to (1, 0, 0), (0, 1, 0) and (0, 0, 1).
    Vector3 get_right() { return get_rotation() * Vector3{1.0f, 0.0f, 0.0f}; }
    Vector3 get_up() { return get_rotation() * Vector3{0.0f, 1.0f, 0.0f}; }
    Vector3 get_forward() { return get_rotation() * Vector3{0.0f, 0.0f, 1.0f}; }

#define TAVIX_ENGINE_TRANSFORM_ENUMERATOR_MEMBERS(X)                                               \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, Transform*, m_Outer, kScriptingFieldPrivate)                                          \
    X(Field, int32_t, m_CurrentIndex, kScriptingFieldPrivate)                                      \
    X(Methods, MoveNext, get_Current, Reset)

    // The children in child order; the count is read again at every step.
    class Enumerator : public System::Object, public System::Collections::IEnumerator
    {
        TAVIX_MANAGED_CLASS(Enumerator, System::Object)

        void ctor(Transform* owner)
        {
            m_Outer = owner;
            m_CurrentIndex = -1;
        }
        bool MoveNext() override { return ++m_CurrentIndex < m_Outer->get_childCount(); }
        System::Object* get_Current() override { return m_Outer->GetChild(m_CurrentIndex); }
        void Reset() override { m_CurrentIndex = -1; }

        TAVIX_MANAGED_MEMBERS(TAVIX_ENGINE_TRANSFORM_ENUMERATOR_MEMBERS)
    };
    Enumerator* GetEnumerator()
    {
        return New<Enumerator>(this);
    }

    // Directions turn with the rotation only; points also scale and move.
    Vector3 TransformDirection(Vector3 direction);
    Vector3 InverseTransformDirection(Vector3 direction);
    Vector3 TransformPoint(Vector3 position);
    Vector3 InverseTransformPoint(Vector3 position);
    // Relative to this transform's own axes unless World.
    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    // Euler angles in degrees; Self turns about the local axes.
    void Rotate(Vector3 eulerAngles, Space relativeTo = Space::Self);
    // About the axis (a local one unless World), angle in degrees.
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    // About the world axis through the point, angle in degrees.
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    // Turns the forward axis toward the point, the up axis toward worldUp.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3{0.0f, 1.0f, 0.0f});

    TAVIX_MANAGED_MEMBERS(TAVIX_ENGINE_TRANSFORM_MEMBERS)
};

namespace TransformInternalCalls
{
void INTERNAL_get_position(Transform* self, Vector3& value);
void INTERNAL_set_position(Transform* self, Vector3& value);
void INTERNAL_get_localPosition(Transform* self, Vector3& value);
void INTERNAL_set_localPosition(Transform* self, Vector3& value);
void INTERNAL_get_rotation(Transform* self, Quaternion& value);
void INTERNAL_set_rotation(Transform* self, Quaternion& value);
void INTERNAL_get_localRotation(Transform* self, Quaternion& value);
void INTERNAL_set_localRotation(Transform* self, Quaternion& value);
void INTERNAL_get_localScale(Transform* self, Vector3& value);
void INTERNAL_set_localScale(Transform* self, Vector3& value);
Transform* get_parentInternal(Transform* self);
void set_parentInternal(Transform* self, Transform* parent);
void SetParent(Transform* self, Transform* parent, bool worldPositionStays);
int32_t get_childCount(Transform* self);
Transform* GetChild(Transform* self, int32_t index);
Vector3 INTERNAL_CALL_TransformDirection(Transform* self, Vector3& direction);
Vector3 INTERNAL_CALL_InverseTransformDirection(Transform* self, Vector3& direction);
Vector3 INTERNAL_CALL_TransformPoint(Transform* self, Vector3& position);
Vector3 INTERNAL_CALL_InverseTransformPoint(Transform* self, Vector3& position);
void INTERNAL_get_localEulerAngles(Transform* self, Vector3& value);
void INTERNAL_set_localEulerAngles(Transform* self, Vector3& value);
void INTERNAL_get_worldToLocalMatrix(Transform* self, Matrix4x4& value);
void INTERNAL_CALL_RotateAroundInternal(Transform* self, Vector3& axis, float angle);
void INTERNAL_CALL_LookAt(Transform* self, Vector3& worldPosition, Vector3& worldUp);
Transform* get_root(Transform* self);
void SetAsFirstSibling(Transform* self);
void SetAsLastSibling(Transform* self);
Transform* Find(Transform* self, System::String* name);
}  // namespace TransformInternalCalls
}  // namespace TavixEngine
