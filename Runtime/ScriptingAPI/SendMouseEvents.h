#pragma once
// TavixEngine.SendMouseEvents: once a frame the engine has the game objects
// under the mouse (on the phone, the touches emulated as the mouse) hear it
// by message name: pressed, released, released over the same object, dragged,
// entered, hovered and left. Three kinds of hit are followed apart, one slot
// each: a GUI element of a camera's GUI layer, a 3D collider, a 2D collider.

#include "Platform/ClassLibrary/SystemArray.h"
#include "Runtime/ScriptingAPI/Object.h"

namespace TavixEngine
{
class Camera;

class SendMouseEvents : public System::Object
{
    TAVIX_MANAGED_CLASS(SendMouseEvents, System::Object)

public:
    // What one slot found under the mouse; both null when nothing.
    struct MouseHit
    {
        TAVIX_MANAGED_STRUCT(MouseHit)

        GameObject* target;
        Camera* camera;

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

    static inline System::ArrayOf<MouseHit>* m_LastHit;
    static inline System::ArrayOf<MouseHit>* m_MouseDownHit;
    static inline System::ArrayOf<MouseHit>* m_CurrentHit;
    // Kept while the number of cameras stays the same.
    static inline System::ArrayOf<Camera*>* m_Cameras;
    // The seven message names, made once.
    static inline System::String* s_MouseDown;
    static inline System::String* s_MouseUp;
    static inline System::String* s_MouseUpAsButton;
    static inline System::String* s_MouseDrag;
    static inline System::String* s_MouseEnter;
    static inline System::String* s_MouseOver;
    static inline System::String* s_MouseExit;
};
}  // namespace TavixEngine

// The player loop's hook: calls DoSendMouseEvents with the GUI manager's
// mouse-used flag while the build settings use mouse events. Installed with
// the script runtime.
void InstallSendMouseEventsHook(bool install);
