#pragma once
// TavixEngine.SendMouseEvents: once a frame the engine has the game objects
// under the mouse (on the phone, the touches emulated as the mouse) hear it
// by message name: pressed, released, released over the same object, dragged,
// entered, hovered and left. Three kinds of hit are followed apart, one slot
// each: a GUI element of a camera's GUI layer, a 3D collider, a 2D collider.

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
class Camera;

#define SEND_MOUSE_EVENTS_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(ClassInitializer, &SendMouseEvents::cctor)                                                   \
    X(StaticInline, System::ArrayOf<MouseHit>*, m_LastHit, kScriptingFieldPrivate)                 \
    X(StaticInline, System::ArrayOf<MouseHit>*, m_MouseDownHit, kScriptingFieldPrivate)            \
    X(StaticInline, System::ArrayOf<MouseHit>*, m_CurrentHit, kScriptingFieldPrivate)              \
    /* Kept while the number of cameras stays the same. */                                         \
    X(StaticInline, System::ArrayOf<Camera*>*, m_Cameras, kScriptingFieldPrivate)                  \
    /* The seven message names, made once. */                                                      \
    X(StaticInline, System::String*, s_MouseDown, kScriptingFieldPrivate)                          \
    X(StaticInline, System::String*, s_MouseUp, kScriptingFieldPrivate)                            \
    X(StaticInline, System::String*, s_MouseUpAsButton, kScriptingFieldPrivate)                    \
    X(StaticInline, System::String*, s_MouseDrag, kScriptingFieldPrivate)                          \
    X(StaticInline, System::String*, s_MouseEnter, kScriptingFieldPrivate)                         \
    X(StaticInline, System::String*, s_MouseOver, kScriptingFieldPrivate)                          \
    X(StaticInline, System::String*, s_MouseExit, kScriptingFieldPrivate)                          \
    X(Method, DoSendMouseEvents, kScriptingMethodPrivate)                                          \
    X(Method, DispatchSlot, kScriptingMethodPrivate)

class SendMouseEvents : public System::Object
{
    TAVIX_MANAGED_CLASS(SendMouseEvents, System::Object)

public:
#define MOUSE_HIT_MEMBERS(X)                                                                       \
    X(Field, GameObject*, target, kScriptingFieldPublic)                                           \
    X(Field, Camera*, camera, kScriptingFieldPublic)                                               \
    X(Methods, SendMessage, op_Equality)

    // What one slot found under the mouse; both null when nothing.
    struct MouseHit
    {
        TAVIX_MANAGED_STRUCT(MouseHit)

        TAVIX_MANAGED_MEMBERS(MOUSE_HIT_MEMBERS)

        // Sent without a value; objects without the method are skipped.
        void SendMessage(System::String* name) const;
        // Both the target and the camera are live engine objects.
        bool IsLive() const;
        static bool op_Equality(MouseHit a, MouseHit b);
    };

    enum Slot : int32_t
    {
        kGUIElementSlot = 0,
        kColliderSlot = 1,
        kCollider2DSlot = 2,
        kSlotCount = 3,
    };

    // The frame's entry point, called by name. mouseUsed: a GUI control took
    // the mouse this frame, so nothing is under it; skipRenderTargets: cameras
    // that draw into a texture find nothing.
    static void DoSendMouseEvents(bool mouseUsed, bool skipRenderTargets);
    // The press, release, drag and hover messages of one slot.
    static void DispatchSlot(int32_t slot, MouseHit hit);

    static void cctor();

    TAVIX_MANAGED_MEMBERS(SEND_MOUSE_EVENTS_MEMBERS)
};
}  // namespace TavixEngine

// The player loop's hook: calls DoSendMouseEvents with the GUI manager's
// mouse-used flag while the build settings use mouse events. Installed with
// the script runtime.
void InstallSendMouseEventsHook(bool install);
