/*
 * Finds what lies under the mouse and tells those objects about presses, releases, drags and
 * hovers. The frame step checks that mouse events are in use, then invokes DoSendMouseEvents
 * through the script runtime. That method refills m_CurrentHit from the cameras and hands each
 * slot to DispatchSlot, which compares the new hit with two memories kept between frames:
 * m_MouseDownHit, the object pressed, and m_LastHit, the object hovered a frame ago. The class
 * initializer must have run before these arrays and the message names are used.
 */
#include "ScriptInterface/ScriptingAPI/SendMouseEvents.h"

#include <cmath>
#include <limits>

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ManagedClass.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Streaming/BuildSettings.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/GUIText.h"
#include "ScriptInterface/ScriptingAPI/Input.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"

namespace TavixEngine
{
void SendMouseEvents::MouseHit::SendMessage(System::String* name) const
{
    target->SendMessage(name, nullptr, SendMessageOptions::DontRequireReceiver);
}

bool SendMouseEvents::MouseHit::IsLive() const
{
    return TavixEngine::Object::op_Implicit(target) && TavixEngine::Object::op_Implicit(camera);
}

// Both parts count: the same object seen through another camera is a different hit, so it is left
// and entered again.
bool SendMouseEvents::MouseHit::op_Equality(MouseHit a, MouseHit b)
{
    return TavixEngine::Object::op_Equality(a.target, b.target) &&
           TavixEngine::Object::op_Equality(a.camera, b.camera);
}

// The names are built once here, so sending a message in a frame creates no new string.
void SendMouseEvents::cctor()
{
    m_LastHit = System::ArrayOf<MouseHit>::New(kSlotCount);
    m_MouseDownHit = System::ArrayOf<MouseHit>::New(kSlotCount);
    m_CurrentHit = System::ArrayOf<MouseHit>::New(kSlotCount);
    s_MouseDown = System::String::New("OnMouseDown");
    s_MouseUp = System::String::New("OnMouseUp");
    s_MouseUpAsButton = System::String::New("OnMouseUpAsButton");
    s_MouseDrag = System::String::New("OnMouseDrag");
    s_MouseEnter = System::String::New("OnMouseEnter");
    s_MouseOver = System::String::New("OnMouseOver");
    s_MouseExit = System::String::New("OnMouseExit");
}

namespace
{
// A miss clears the slot only for a camera that clears its background
// (skybox or solid colour): through any other, an earlier camera's hit shows.
void SetColliderHit(SendMouseEvents::MouseHit& slot, GameObject* target, Camera* camera)
{
    // A hit replaces whatever the slot held, so among overlapping cameras the later one in the
    // array wins.
    if (target != nullptr)
        slot = SendMouseEvents::MouseHit{target, camera};
    else if (const CameraClearFlags flags = camera->get_clearFlags();
             flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor)
        slot = SendMouseEvents::MouseHit{};
}
}  // namespace

void SendMouseEvents::DoSendMouseEvents(bool mouseUsed, bool skipRenderTargets)
{
    // The call comes from native code, and the arrays used below exist only after cctor has run.
    ScriptRuntimeRunClassInitializer(GetScriptingClassStatic());
    const Vector3 mouse = Input::get_mousePosition();
    const int32_t cameraCount = Camera::get_allCamerasCount();
    if (m_Cameras == nullptr || m_Cameras->get_Length() != cameraCount)
        m_Cameras = System::ArrayOf<Camera*>::New(cameraCount);
    Camera::GetAllCameras(m_Cameras);

    MouseHit* current = m_CurrentHit->Data();
    // Emptied even when the GUI took the mouse: DispatchSlot then sees a miss and sends the exit
    // message, while a pressed object still gets its drag and release.
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        current[slot] = MouseHit{};

    if (!mouseUsed)
    {
        for (Camera* camera : *m_Cameras)
        {
            if (!TavixEngine::Object::op_Implicit(camera))
                continue;
            if (skipRenderTargets && camera->get_targetTexture() != nullptr)
                continue;
            if (!camera->get_pixelRect().Contains(Vector2{mouse.x, mouse.y}))
                continue;

            GUILayer* layer = camera->GetComponent<GUILayer>();
            if (TavixEngine::Object::op_Implicit(layer))
            {
                GUIElement* element = layer->HitTest(mouse);
                // Unlike the collider slots, a miss here clears the slot whatever the camera's
                // clear flags are.
                current[kGUIElementSlot] = TavixEngine::Object::op_Implicit(element)
                                               ? MouseHit{element->get_gameObject(), camera}
                                               : MouseHit{};
            }

            const int32_t eventMask = camera->get_eventMask();
            // Only the raycasts are skipped; the GUI layer was already tested, and the collider
            // slots keep an earlier camera's hit.
            if (eventMask == 0)
                continue;
            Ray ray = camera->ScreenPointToRay(mouse);
            const float directionZ = ray.m_Direction.z;
            // The clip depth is stretched by the ray's slant: near 1, far 101 and a direction z of
            // 0.5 give 100 / 0.5 = 200. A z near 0 would divide by almost nothing, so the ray is
            // unlimited; the absolute value keeps the length positive for a negative z.
            const float distance =
                Mathf::Approximately(0.0f, directionZ)
                    ? std::numeric_limits<float>::infinity()
                    : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) /
                                directionZ);
            // A layer must be both drawn by the camera and enabled for its events.
            const int32_t mask = camera->get_cullingMask() & eventMask;
            SetColliderHit(
                current[kColliderSlot],
                InternalCall(Camera_INTERNAL_CALL_RaycastTry)(camera, ray, distance, mask), camera);
            SetColliderHit(
                current[kCollider2DSlot],
                InternalCall(Camera_INTERNAL_CALL_RaycastTry2D)(camera, ray, distance, mask),
                camera);
        }
    }

    // Messages go out only after the last camera, when each slot holds its final hit.
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        DispatchSlot(slot, current[slot]);
}

// Press over A, move to B, release: A hears down, then drag while the button is held, then up; it
// gets no up-as-button, because the hit is now B. Meanwhile the hover part sends A exit, and B
// enter and over.
void SendMouseEvents::DispatchSlot(int32_t slot, MouseHit hit)
{
    const bool down = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    MouseHit& pressed = (*m_MouseDownHit)[slot];
    if (down)
    {
        if (hit.IsLive())
        {
            pressed = hit;
            pressed.SendMessage(s_MouseDown);
        }
    }
    else if (!held)
    {
        if (pressed.IsLive())
        {
            if (MouseHit::op_Equality(hit, pressed))
                pressed.SendMessage(s_MouseUpAsButton);
            // Sent to the pressed object wherever the mouse is now, and after the up-as-button
            // message.
            pressed.SendMessage(s_MouseUp);
            pressed = MouseHit{};
        }
    }
    else if (pressed.IsLive())
    {
        pressed.SendMessage(s_MouseDrag);
    }

    MouseHit& last = (*m_LastHit)[slot];
    // Two empty hits are equal too, so the live test below keeps an idle slot silent.
    if (MouseHit::op_Equality(hit, last))
    {
        if (hit.IsLive())
            hit.SendMessage(s_MouseOver);
    }
    else
    {
        if (last.IsLive())
            last.SendMessage(s_MouseExit);
        if (hit.IsLive())
        {
            hit.SendMessage(s_MouseEnter);
            hit.SendMessage(s_MouseOver);
        }
    }
    // Stored even when empty, so coming back to the same object counts as entering it again.
    last = hit;
}
}  // namespace TavixEngine

namespace
{
void SendMouseEventsHook()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    ScriptingManager* manager = GetScriptingManager();
    if (settings == nullptr || !settings->usesOnMouseEvents || manager == nullptr)
        return;
    ScriptingMethodPtr method = manager->GetCommonClasses().doSendMouseEvents;
    if (method == nullptr)
        return;
    const GUIManager* gui = GetGUIManagerPtr();
    ScriptingInvocation invocation(method);
    // The arguments follow the parameter order of DoSendMouseEvents; without a GUI manager the
    // mouse counts as unused.
    invocation.AddBoolean(gui != nullptr && gui->GetMouseUsed());
    invocation.AddBoolean(true);
    invocation.Invoke();
}
}  // namespace

void InstallSendMouseEventsHook(bool install)
{
    if (install)
        InstallFrameStep(FrameStep::SendMouseEvents, "TavixScriptingAPI", &SendMouseEventsHook);
    else
        RemoveFrameStep(FrameStep::SendMouseEvents, "TavixScriptingAPI");
}

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::SendMouseEvents::MouseHit, "TavixEngine",
                                 "TavixEngine", "SendMouseEvents/MouseHit", MOUSE_HIT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::SendMouseEvents, "TavixEngine", "TavixEngine",
                                 "SendMouseEvents", SEND_MOUSE_EVENTS_MEMBERS);
