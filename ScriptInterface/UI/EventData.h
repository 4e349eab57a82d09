#pragma once
// The base behaviour of the UI library's components, the raycasters and their
// registry, the hit record and the records that travel with every UI event.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine::UI
{
class EventSystem;
class InputModule;
class Raycaster;

// An object's text for the diagnostic texts; "null" for none.
std::string ObjectOrNullText(System::Object* object);

#define UI_COMPONENT_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(Method, Awake, kScriptingMethodFamily)                                                       \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, Start, kScriptingMethodFamily)                                                       \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, OnDestroy, kScriptingMethodFamily)                                                   \
    X(Method, IsActive)                                                                            \
    X(Method, OnRectTransformDimensionsChange, kScriptingMethodFamily)                             \
    X(Method, OnBeforeTransformParentChanged, kScriptingMethodFamily)                              \
    X(Method, OnTransformParentChanged, kScriptingMethodFamily)                                    \
    X(Method, OnDidApplyAnimationProperties, kScriptingMethodFamily)                               \
    X(Method, OnCanvasGroupChanged, kScriptingMethodFamily)                                        \
    X(Method, OnCanvasHierarchyChanged, kScriptingMethodFamily)                                    \
    X(Method, IsDestroyed)

// Base of every UI component; all but IsActive are engine messages.
class UIComponent : public MonoBehaviour
{
    TAVIX_MANAGED_CLASS(UIComponent, MonoBehaviour)

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Enabled, active and enabled, on an object active in the hierarchy.
    virtual bool IsActive();
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnCanvasHierarchyChanged() {}

    // A destroyed component equals null.
    bool IsDestroyed() { return Object::op_Equality(this, nullptr); }

    TAVIX_MANAGED_MEMBERS(UI_COMPONENT_MEMBERS)
};

#define RAYCAST_RESULT_MEMBERS(X)                                                                  \
    X(FieldAs, "m_GameObject", GameObject*, gameObject, kScriptingFieldPrivate)                    \
    X(Field, Raycaster*, module, kScriptingFieldPublic)                                            \
    X(Field, float, distance, kScriptingFieldPublic)                                               \
    X(Field, float, index, kScriptingFieldPublic)                                                  \
    X(Field, int32_t, depth, kScriptingFieldPublic)                                                \
    X(Field, int32_t, sortingLayer, kScriptingFieldPublic)                                         \
    X(Field, int32_t, sortingOrder, kScriptingFieldPublic)                                         \
    X(Field, Vector3, worldPosition, kScriptingFieldPublic)                                        \
    X(Field, Vector3, worldNormal, kScriptingFieldPublic)                                          \
    X(Field, Vector2, screenPosition, kScriptingFieldPublic)                                       \
    X(Methods, get_gameObject, set_gameObject, get_isValid, Clear, ToString)

// One hit of a raycast; 72 bytes, copied by value.
struct RaycastResult
{
    TAVIX_MANAGED_STRUCT(RaycastResult)

    GameObject* get_gameObject() const { return gameObject; }
    void set_gameObject(GameObject* value) { gameObject = value; }
    // Module and object both alive.
    bool get_isValid() const;
    void Clear();
    // Every field a line; empty when not valid.
    System::String* ToString() const;

    TAVIX_MANAGED_MEMBERS(RAYCAST_RESULT_MEMBERS)
};
static_assert(sizeof(RaycastResult) == 72);
static_assert(offsetof(RaycastResult, module) == 8);
static_assert(offsetof(RaycastResult, distance) == 16);
static_assert(offsetof(RaycastResult, depth) == 24);
static_assert(offsetof(RaycastResult, sortingOrder) == 32);
static_assert(offsetof(RaycastResult, worldPosition) == 36);
static_assert(offsetof(RaycastResult, worldNormal) == 48);
static_assert(offsetof(RaycastResult, screenPosition) == 60);

#define EVENT_DATA_MEMBERS(X)                                                                      \
    X(FieldAs, "m_EventSystem", EventSystem*, eventSystem,                                         \
      kScriptingFieldPrivate | kScriptingFieldInitOnly)                                            \
    X(FieldAs, "m_Used", bool, used, kScriptingFieldPrivate)                                       \
    X(Constructor)                                                                                 \
    X(Methods, Reset, Use, get_used, get_currentInputModule, get_selectedObject, set_selectedObject)

class EventData : public System::Object
{
    TAVIX_MANAGED_CLASS(EventData, System::Object)

    void ctor(EventSystem* owner) { eventSystem = owner; }
    virtual void Reset() { used = false; }
    virtual void Use() { used = true; }
    virtual bool get_used() { return used; }
    InputModule* get_currentInputModule();
    // The owner's selection; setting it selects through the owner with this record.
    GameObject* get_selectedObject();
    void set_selectedObject(GameObject* value);

    TAVIX_MANAGED_MEMBERS(EVENT_DATA_MEMBERS)
};

enum class MoveDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};
TAVIX_MANAGED_ENUM(MoveDirection)

#define MOVE_EVENT_DATA_MEMBERS(X)                                                                 \
    X(FieldAs, "<moveVector>k__BackingField", Vector2, moveVector, kScriptingFieldPrivate)         \
    X(FieldAs, "<moveDir>k__BackingField", MoveDirection, moveDir, kScriptingFieldPrivate)         \
    X(Constructor)                                                                                 \
    X(Methods, get_moveVector, set_moveVector, get_moveDir, set_moveDir)

class MoveEventData : public EventData
{
    TAVIX_MANAGED_CLASS(MoveEventData, EventData)

    void ctor(EventSystem* owner)
    {
        EventData::ctor(owner);
        moveDir = MoveDirection::None;
    }
    Vector2 get_moveVector() const { return moveVector; }
    void set_moveVector(Vector2 value) { moveVector = value; }
    MoveDirection get_moveDir() const { return moveDir; }
    void set_moveDir(MoveDirection value) { moveDir = value; }

    TAVIX_MANAGED_MEMBERS(MOVE_EVENT_DATA_MEMBERS)
};

enum class PointerButton : int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};
TAVIX_MANAGED_ENUM(PointerButton)

#define POINTER_EVENT_DATA_MEMBERS(X)                                                              \
    X(FieldAs, "m_PointerPress", GameObject*, pointerPress, kScriptingFieldPrivate)                \
    X(Field, System::Collections::Generic::List<GameObject*>*, hovered, kScriptingFieldPublic)     \
    X(Field, GameObject*, pointerEnter, kScriptingFieldPublic)                                     \
    X(Field, GameObject*, lastPress, kScriptingFieldPublic)                                        \
    X(Field, GameObject*, rawPointerPress, kScriptingFieldPublic)                                  \
    X(Field, GameObject*, pointerDrag, kScriptingFieldPublic)                                      \
    X(Field, RaycastResult, pointerCurrentRaycast, kScriptingFieldPublic)                          \
    X(Field, RaycastResult, pointerPressRaycast, kScriptingFieldPublic)                            \
    X(Field, bool, eligibleForClick, kScriptingFieldPublic)                                        \
    X(Field, int32_t, pointerId, kScriptingFieldPublic)                                            \
    X(Field, Vector2, position, kScriptingFieldPublic)                                             \
    X(Field, Vector2, delta, kScriptingFieldPublic)                                                \
    X(Field, Vector2, pressPosition, kScriptingFieldPublic)                                        \
    X(Field, Vector3, worldPosition, kScriptingFieldPublic)                                        \
    X(Field, Vector3, worldNormal, kScriptingFieldPublic)                                          \
    X(Field, float, clickTime, kScriptingFieldPublic)                                              \
    X(Field, int32_t, clickCount, kScriptingFieldPublic)                                           \
    X(Field, Vector2, scrollDelta, kScriptingFieldPublic)                                          \
    X(Field, bool, useDragThreshold, kScriptingFieldPublic)                                        \
    X(Field, bool, dragging, kScriptingFieldPublic)                                                \
    X(Field, PointerButton, button, kScriptingFieldPublic)                                         \
    X(Constructor)                                                                                 \
    X(Methods, get_pointerPress, set_pointerPress, get_lastPress, IsPointerMoving, IsScrolling,    \
      get_enterEventCamera, get_pressEventCamera, get_worldPosition, set_worldPosition,            \
      get_worldNormal, set_worldNormal, ToString)

class PointerEventData : public EventData
{
    TAVIX_MANAGED_CLASS(PointerEventData, EventData)

    void ctor(EventSystem* owner);

    GameObject* get_pointerPress() const { return pointerPress; }
    // A different object moves the old one into lastPress.
    void set_pointerPress(GameObject* value);
    GameObject* get_lastPress() const { return lastPress; }
    bool IsPointerMoving() const { return delta.get_sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.get_sqrMagnitude() > 0.0f; }
    // The event camera of the current or the press hit's raycaster; null without one.
    Camera* get_enterEventCamera() const;
    Camera* get_pressEventCamera() const;
    // Kept for old scripts: the ray hits carry these now.
    Vector3 get_worldPosition() const { return worldPosition; }
    void set_worldPosition(Vector3 value) { worldPosition = value; }
    Vector3 get_worldNormal() const { return worldNormal; }
    void set_worldNormal(Vector3 value) { worldNormal = value; }
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(POINTER_EVENT_DATA_MEMBERS)
};

#define RAYCASTER_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(Methods, Raycast, get_eventCamera, get_priority, get_sortOrderPriority,                      \
      get_renderOrderPriority)                                                                     \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)

// Finds what lies under a pointer; enabled ones are asked in enable order.
class Raycaster : public UIComponent
{
    TAVIX_MANAGED_CLASS(Raycaster, UIComponent)

    virtual void Raycast(PointerEventData* eventData,
                         System::Collections::Generic::List<RaycastResult>* results) = 0;
    virtual Camera* get_eventCamera() = 0;
    // Kept for old scripts; always 0.
    virtual int32_t get_priority() { return 0; }
    virtual int32_t get_sortOrderPriority() { return INT32_MIN; }
    virtual int32_t get_renderOrderPriority() { return INT32_MIN; }

    void OnEnable() override;
    void OnDisable() override;

    TAVIX_MANAGED_MEMBERS(RAYCASTER_MEMBERS)
};

#define RAYCASTER_REGISTRY_MEMBERS(X)                                                              \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSealed)                                        \
    X(Static, List*, s_Raycasters, kScriptingFieldPrivate)                                         \
    X(Methods, Add, Remove, Get)

// The enabled raycasters, in the order they were enabled.
class RaycasterRegistry : public System::Object
{
    TAVIX_MANAGED_CLASS(RaycasterRegistry, System::Object)

    using List = System::Collections::Generic::List<Raycaster*>;
    // Skips one already present.
    static void Add(Raycaster* raycaster);
    static void Remove(Raycaster* raycaster);
    static List* Get();

    TAVIX_MANAGED_MEMBERS(RAYCASTER_REGISTRY_MEMBERS)
};
}  // namespace TavixEngine::UI
