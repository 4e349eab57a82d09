#pragma once
// A UI scene for the input module tests: named rectangles that the tests'
// raycaster hits (later ones in front), handlers that log what they receive as
// "<object> <event>", fingers fed to the touch pool as the platform reports
// them, and the mouse, keys and joystick fed to the input manager. Each frame
// runs at a given time on the virtual clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/UI/EventDispatcher.h"
#include "ScriptInterface/UI/EventSystem.h"
#include "ScriptInterface/UI/StandaloneInputModule.h"

namespace PointerScripts
{
using namespace TavixEngine::UI;
using TavixEngine::Vector4;

// What the handlers received since the tests last took it.
extern std::vector<std::string> g_Events;

#define LOGGING_BEHAVIOUR_MEMBERS(X) X(Flags, kScriptingTypeAbstract)

class LoggingBehaviour : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LoggingBehaviour, TavixEngine::MonoBehaviour)

    void Log(const std::string& what);

    TAVIX_MANAGED_MEMBERS(LOGGING_BEHAVIOUR_MEMBERS)
};

#define RECT_RAYCASTER_MEMBERS(X)                                                                  \
    X(Field, System::Collections::Generic::List<TavixEngine::GameObject*>*, targets,               \
      kScriptingFieldPublic)                                                                       \
    X(Field, System::Collections::Generic::List<Vector4>*, rects, kScriptingFieldPublic)

// Hits every rectangle (x, y, width, height) that holds the pointer.
class RectRaycaster : public Raycaster
{
    TAVIX_MANAGED_CLASS(RectRaycaster, Raycaster)

    void Raycast(PointerEventData* eventData,
                 System::Collections::Generic::List<RaycastResult>* results) override;
    TavixEngine::Camera* get_eventCamera() override { return nullptr; }

    TAVIX_MANAGED_MEMBERS(RECT_RAYCASTER_MEMBERS)
};

#define HOVERABLE_MEMBERS(X)                                                                       \
    X(Interface, PointerEnterHandler)                                                              \
    X(Interface, PointerExitHandler)                                                               \
    X(Methods, OnPointerEnter, OnPointerExit)

class Hoverable : public LoggingBehaviour, public PointerEnterHandler, public PointerExitHandler
{
    TAVIX_MANAGED_CLASS(Hoverable, LoggingBehaviour)

    void OnPointerEnter(PointerEventData*) override { Log("enter"); }
    void OnPointerExit(PointerEventData*) override { Log("exit"); }

    TAVIX_MANAGED_MEMBERS(HOVERABLE_MEMBERS)
};

#define CLICKABLE_MEMBERS(X)                                                                       \
    X(Interface, PointerEnterHandler)                                                              \
    X(Interface, PointerExitHandler)                                                               \
    X(Interface, PointerDownHandler)                                                               \
    X(Interface, PointerUpHandler)                                                                 \
    X(Interface, PointerClickHandler)                                                              \
    X(Methods, OnPointerEnter, OnPointerExit, OnPointerDown, OnPointerUp, OnPointerClick)

class Clickable : public LoggingBehaviour,
                  public PointerEnterHandler,
                  public PointerExitHandler,
                  public PointerDownHandler,
                  public PointerUpHandler,
                  public PointerClickHandler
{
    TAVIX_MANAGED_CLASS(Clickable, LoggingBehaviour)

    void OnPointerEnter(PointerEventData*) override { Log("enter"); }
    void OnPointerExit(PointerEventData*) override { Log("exit"); }
    void OnPointerDown(PointerEventData*) override { Log("down"); }
    void OnPointerUp(PointerEventData*) override { Log("up"); }
    void OnPointerClick(PointerEventData* eventData) override
    {
        Log("click " + std::to_string(eventData->clickCount));
    }

    TAVIX_MANAGED_MEMBERS(CLICKABLE_MEMBERS)
};

#define DRAGGABLE_MEMBERS(X)                                                                       \
    X(Interface, PotentialDragHandler)                                                             \
    X(Interface, BeginDragHandler)                                                                 \
    X(Interface, DragHandler)                                                                      \
    X(Interface, EndDragHandler)                                                                   \
    X(Field, bool, noThreshold, kScriptingFieldPublic)                                             \
    X(Methods, OnPotentialDrag, OnBeginDrag, OnDrag, OnEndDrag)

class Draggable : public LoggingBehaviour,
                  public PotentialDragHandler,
                  public BeginDragHandler,
                  public DragHandler,
                  public EndDragHandler
{
    TAVIX_MANAGED_CLASS(Draggable, LoggingBehaviour)

    void OnPotentialDrag(PointerEventData* eventData) override
    {
        Log("potential");
        if (noThreshold)
            eventData->useDragThreshold = false;
    }
    void OnBeginDrag(PointerEventData*) override { Log("begin"); }
    void OnDrag(PointerEventData*) override { Log("drag"); }
    void OnEndDrag(PointerEventData*) override { Log("end"); }

    TAVIX_MANAGED_MEMBERS(DRAGGABLE_MEMBERS)
};

#define DROP_TARGET_MEMBERS(X)                                                                     \
    X(Interface, DropHandler)                                                                      \
    X(Method, OnDrop)

class DropTarget : public LoggingBehaviour, public DropHandler
{
    TAVIX_MANAGED_CLASS(DropTarget, LoggingBehaviour)

    void OnDrop(PointerEventData*) override { Log("drop"); }

    TAVIX_MANAGED_MEMBERS(DROP_TARGET_MEMBERS)
};

#define SCROLLABLE_MEMBERS(X)                                                                      \
    X(Interface, ScrollHandler)                                                                    \
    X(Method, OnScroll)

class Scrollable : public LoggingBehaviour, public ScrollHandler
{
    TAVIX_MANAGED_CLASS(Scrollable, LoggingBehaviour)

    void OnScroll(PointerEventData*) override { Log("scroll"); }

    TAVIX_MANAGED_MEMBERS(SCROLLABLE_MEMBERS)
};

#define NAVIGABLE_MEMBERS(X)                                                                       \
    X(Interface, SelectHandler)                                                                    \
    X(Interface, DeselectHandler)                                                                  \
    X(Interface, MoveHandler)                                                                      \
    X(Interface, SubmitHandler)                                                                    \
    X(Interface, CancelHandler)                                                                    \
    X(Methods, OnSelect, OnDeselect, OnMove, OnSubmit, OnCancel)

class Navigable : public LoggingBehaviour,
                  public SelectHandler,
                  public DeselectHandler,
                  public MoveHandler,
                  public SubmitHandler,
                  public CancelHandler
{
    TAVIX_MANAGED_CLASS(Navigable, LoggingBehaviour)

    void OnSelect(EventData*) override { Log("select"); }
    void OnDeselect(EventData*) override { Log("deselect"); }
    void OnMove(MoveEventData* eventData) override;
    void OnSubmit(EventData*) override { Log("submit"); }
    void OnCancel(EventData*) override { Log("cancel"); }

    TAVIX_MANAGED_MEMBERS(NAVIGABLE_MEMBERS)
};

class TestTouchInputModule : public TouchInputModule
{
    TAVIX_MANAGED_CLASS(TestTouchInputModule, TouchInputModule)
};

class TestStandaloneInputModule : public StandaloneInputModule
{
    TAVIX_MANAGED_CLASS(TestStandaloneInputModule, StandaloneInputModule)
};
}  // namespace PointerScripts

class PointerInputTest : public ScriptComponentTest
{
protected:
    using ManagedObject = TavixEngine::GameObject;
    using Lines = std::vector<std::string>;
    static constexpr float kScreenSize = 1024.0f;

    void SetUp() override;
    void TearDown() override;

    static ManagedObject* Managed(GameObject& gameObject);
    template <class T>
    T* Add(ManagedObject* gameObject, const char* className)
    {
        return static_cast<T*>(
            AddScript(TavixEngine::EngineSelf<GameObject>(gameObject), className)->GetInstance());
    }
    // The event system's object with the event system and the named modules, in order.
    void NewEventSystem(std::initializer_list<const char*> modules);
    template <class T>
    T* Module(size_t index = 0)
    {
        return static_cast<T*>(m_Modules.at(index));
    }
    // A rectangle the raycaster hits, in front of those made before it.
    ManagedObject* Rect(const char* name, float x, float y, float width, float height,
                        ManagedObject* parent = nullptr);

    // Fingers, in screen pixels from the bottom left.
    void Down(uint64_t id, float x, float y);
    void Move(uint64_t id, float x, float y);
    void Up(uint64_t id);
    void Cancel(uint64_t id);
    // Finger events as an input script writes them ("down ID X Y", "move ID X
    // Y", "up ID", "cancel ID"), separated by ';'.
    void Touches(const std::string& events);

    // The mouse at a point in screen pixels; a button's key goes down or up.
    void MouseAt(float x, float y);
    void MouseButton(int button, bool down);
    void Key(const char* name, bool down);
    // The first joystick's horizontal axis.
    void JoystickX(float value);

    // One frame at that many seconds after the test began: the touch pool's
    // frame, the input manager's, then the player loop.
    void FrameAt(double seconds);
    static Lines TakeEvents();

    // Each step's finger events, then a frame at its time (plus the offset),
    // and the events logged in that frame.
    struct TouchStep
    {
        double time;
        std::string touches;
        Lines events;
    };
    void Play(const std::vector<TouchStep>& steps, double offset = 0.0);

    TavixEngine::UI::EventSystem* m_System = nullptr;
    std::vector<TavixEngine::UI::InputModule*> m_Modules;
    PointerScripts::RectRaycaster* m_Raycaster = nullptr;
    ScopedManager<InputManager> m_Input{kInputManagerSlot};

private:
    void Send(uint64_t id, TouchPhase phase, Vector2f location);
    void Lift(uint64_t id, TouchPhase phase);

    TouchView m_View = {{0.0f, 0.0f}, {kScreenSize, kScreenSize}};
    std::vector<PlatformTouch> m_Live;
    double m_Seconds = 0.0;
};
