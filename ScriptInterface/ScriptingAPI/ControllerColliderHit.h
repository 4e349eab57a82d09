#pragma once
// The hit handed to a script's "OnControllerColliderHit": what a character
// controller's move touched, with the move that touched it.

#include <cstdint>

#include "Foundation/Math/Vector3.h"
#include "Kits/ClassLibrary/SystemObject.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

class Object;

namespace TavixEngine
{
#define CONTROLLER_COLLIDER_HIT_MEMBERS(X)                                                         \
    /* The managed wrappers of the moving controller and the collider it hit. */                   \
    X(Field, System::Object*, m_Controller, kScriptingFieldPrivate)                                \
    X(Field, System::Object*, m_Collider, kScriptingFieldPrivate)                                  \
    X(Field, Vector3, m_Point, kScriptingFieldPrivate)                                             \
    X(Field, Vector3, m_Normal, kScriptingFieldPrivate)                                            \
    X(Field, Vector3, m_MoveDirection, kScriptingFieldPrivate)                                     \
    X(Field, float, m_MoveLength, kScriptingFieldPrivate)                                          \
    /* Whether the controller pushed what it hit; always 0 from the engine. */                     \
    X(Field, int32_t, m_Push, kScriptingFieldPrivate)

class ControllerColliderHit : public System::Object
{
    TAVIX_MANAGED_CLASS(ControllerColliderHit, System::Object)

public:
    TAVIX_MANAGED_MEMBERS(CONTROLLER_COLLIDER_HIT_MEMBERS)
};
TAVIX_ASSERT_MANAGED_OFFSET(ControllerColliderHit, m_Controller, 16)
TAVIX_ASSERT_MANAGED_OFFSET(ControllerColliderHit, m_Collider, 24)
TAVIX_ASSERT_MANAGED_OFFSET(ControllerColliderHit, m_Point, 32)
TAVIX_ASSERT_MANAGED_OFFSET(ControllerColliderHit, m_Normal, 44)
TAVIX_ASSERT_MANAGED_OFFSET(ControllerColliderHit, m_MoveDirection, 56)
TAVIX_ASSERT_MANAGED_OFFSET(ControllerColliderHit, m_MoveLength, 68)
TAVIX_ASSERT_MANAGED_OFFSET(ControllerColliderHit, m_Push, 72)
}  // namespace TavixEngine

// What a controller's move records of one hit.
struct NativeControllerHit
{
    Object* controller;
    Object* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
};

TavixEngine::ControllerColliderHit*
CreateScriptControllerColliderHit(const NativeControllerHit& hit);
