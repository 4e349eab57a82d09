// Objects under the mouse hear it by message name: presses, releases, drags
// and hovering per kind of hit (GUI element, 3D collider, 2D collider), over
// one and two cameras, with scripted mouse input and 3D hits from a test ray
// cast that finds a collider by the ray's screen column.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/ScriptRuntime/ManagedClass.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/LegacyGUI/GUIElement.h"
#include "Runtime/LegacyGUI/GUILayer.h"
#include "Runtime/LegacyGUI/GUITexture.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Streaming/BuildSettings.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/SendMouseEvents.h"

namespace mouseevents
{
using Mouse = TavixEngine::SendMouseEvents;

std::vector<std::string> g_Heard;

#define MOUSE_LISTENER_MEMBERS(X)                                                                  \
    X(Methods, OnMouseDown, OnMouseUp, OnMouseUpAsButton, OnMouseDrag, OnMouseEnter, OnMouseOver,  \
      OnMouseExit)

class MouseListener : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MouseListener, TavixEngine::MonoBehaviour)

public:
    void OnMouseDown() { Hear("Down"); }
    void OnMouseUp() { Hear("Up"); }
    void OnMouseUpAsButton() { Hear("UpAsButton"); }
    void OnMouseDrag() { Hear("Drag"); }
    void OnMouseEnter() { Hear("Enter"); }
    void OnMouseOver() { Hear("Over"); }
    void OnMouseExit() { Hear("Exit"); }

private:
    void Hear(const char* message)
    {
        g_Heard.push_back(std::string(ScriptingObjectGetEnginePtr(this)->GetName()) + " " +
                          message);
    }

    TAVIX_MANAGED_MEMBERS(MOUSE_LISTENER_MEMBERS)
};

// 3D physics as colliders standing in screen columns: a ray hits the column's
// object when the column's layer is in the mask.
class ColumnRaycast final : public IRaycast
{
public:
    struct Column
    {
        float lo, hi;  // of the ray direction's x over z
        GameObject* target;
    };

    ColumnRaycast() { SetIRaycast(this); }
    ~ColumnRaycast() override { SetIRaycast(nullptr); }
    int BatchRaycastParticles(const RaycastParticleRay*, int, RaycastParticleHit*, uint32_t,
                              bool) override
    {
        return 0;
    }
    bool Raycast(const RaycastRay& ray, float, uint32_t layerMask, RaycastHit& hit) override
    {
        ++asked;
        const float x = ray.direction.x / ray.direction.z;
        for (const Column& column : columns)
            if (x >= column.lo && x < column.hi &&
                (layerMask & (1u << column.target->GetLayer())) != 0)
            {
                hit.colliderInstanceID = column.target->GetInstanceID();
                return true;
            }
        return false;
    }
    void RaycastAll(const RaycastRay&, float, uint32_t, dynamic_array<RaycastHit>&) override {}
    GameObject* GetHitGameObject(const RaycastHit& hit) override
    {
        return static_cast<GameObject*>(Object::IDToPointer(hit.colliderInstanceID));
    }

    std::vector<Column> columns;
    int asked = 0;
};

constexpr float kLeft = 25.0f, kCentre = 50.0f, kRight = 75.0f;

class SendMouseEventsTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        g_Heard.clear();
        m_SavedWindow = GetRenderRegistry().GetWindowRect();
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 100.0f, 100.0f));
        // Every test starts with nothing under the mouse or pressed.
        ScriptRuntimeRunClassInitializer(Mouse::GetScriptingClassStatic());
        for (System::ArrayOf<Mouse::MouseHit>* hits :
             {Mouse::m_LastHit, Mouse::m_MouseDownHit, Mouse::m_CurrentHit})
            for (Mouse::MouseHit& hit : *hits)
                hit = Mouse::MouseHit{};
    }
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        GetRenderRegistry().SetWindowRect(m_SavedWindow);
        g_Heard.clear();
    }

    ::Camera& NewCamera(float depth = 0.0f)
    {
        const char* components[] = {"Transform", "Camera"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("Camera", true, 0, components, 2);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        auto& camera =
            *static_cast<::Camera*>(gameObject.QueryComponentExactClass(ClassID(Camera)));
        camera.SetDepth(depth);
        camera.SetClearFlags(1);
        return camera;
    }
    // A listening object standing in the screen column [lo, hi) of the ray cast.
    GameObject& NewCollider(const char* name, float lo, float hi)
    {
        GameObject& gameObject = NewListener(name);
        m_Raycast.columns.push_back({lo, hi, &gameObject});
        return gameObject;
    }
    GameObject& NewListener(const char* name)
    {
        GameObject& gameObject = NewGameObject(name);
        EngineString error;
        AddComponentWithoutChecks(gameObject, ClassID(MonoBehaviour),
                                  MouseListener::GetScriptingClassStatic(), nullptr, &error);
        EXPECT_TRUE(error.empty()) << error;
        return gameObject;
    }
    // A listening GUI texture over the whole screen, drawn by the camera's GUI layer.
    void NewGUIElement(::Camera& camera, const char* name)
    {
        EngineString error;
        AddComponent(camera.GetGameObject(), ClassID(GUILayer), &error);
        GameObject& element = NewListener(name);
        element.GetTransform()->SetPosition(Vector3f(0.5f, 0.5f, 0.0f));
        // No shaders here; the element is hit all the same.
        for (int i = 0; i < 2; ++i)
            TestLog::ExpectError(
                "The resource Internal-GUITexture.shader could not be loaded from the resource "
                "file!");
        AddComponent(element, ClassID(GUITexture), &error);
        ASSERT_NE(GetGUIElementRegistry(), nullptr);
        GetGUIElementRegistry()->ApplyPendingChanges();
    }

    // One frame with the mouse at x (y in the middle) and button 0 as given.
    std::vector<std::string> Frame(float x, bool held, bool mouseUsed = false)
    {
        InputManager& input = *m_Input;
        input.NextFrame();
        input.SetMousePosition(Vector2f(x, 50.0f));
        if (held != input.GetKey(kMouseButtonKeyCode))
            input.SetKeyState(kMouseButtonKeyCode, held);
        g_Heard.clear();
        Mouse::DoSendMouseEvents(mouseUsed, true);
        return g_Heard;
    }

    ScopedManager<InputManager> m_Input{kInputManagerSlot};
    ColumnRaycast m_Raycast;
    Rectf m_SavedWindow;
};

using Heard = std::vector<std::string>;

TEST_F(SendMouseEventsTest, PressAndReleaseOverOneColliderSendUpAsButtonThenUp)
{
    NewCamera();
    NewCollider("A", -1.0f, -0.1f);
    EXPECT_EQ(Frame(kLeft, true), (Heard{"A Down", "A Enter", "A Over"}));
    EXPECT_EQ(Frame(kLeft, true), (Heard{"A Drag", "A Over"}));
    EXPECT_EQ(Frame(kLeft, false), (Heard{"A UpAsButton", "A Up", "A Over"}));
    EXPECT_EQ(Frame(kLeft, false), (Heard{"A Over"}));
    // Moving off sends exit once.
    EXPECT_EQ(Frame(kCentre, false), (Heard{"A Exit"}));
    EXPECT_EQ(Frame(kCentre, false), (Heard{}));
}

TEST_F(SendMouseEventsTest, ADragToAnotherObjectReleasesWithoutUpAsButton)
{
    NewCamera();
    NewCollider("A", -1.0f, -0.1f);
    NewCollider("B", 0.1f, 1.0f);
    EXPECT_EQ(Frame(kLeft, true), (Heard{"A Down", "A Enter", "A Over"}));
    EXPECT_EQ(Frame(kCentre, true), (Heard{"A Drag", "A Exit"}));
    EXPECT_EQ(Frame(kRight, true), (Heard{"A Drag", "B Enter", "B Over"}));
    EXPECT_EQ(Frame(kRight, true), (Heard{"A Drag", "B Over"}));
    EXPECT_EQ(Frame(kRight, false), (Heard{"A Up", "B Over"}));
    // The press was forgotten at the release.
    EXPECT_EQ(Frame(kRight, false), (Heard{"B Over"}));
}

TEST_F(SendMouseEventsTest, APressedObjectDestroyedMeanwhileHearsNoDragOrRelease)
{
    NewCamera();
    GameObject& a = NewCollider("A", -1.0f, -0.1f);
    NewCollider("B", 0.1f, 1.0f);
    Frame(kLeft, true);
    Frame(kRight, true);
    m_Raycast.columns.erase(m_Raycast.columns.begin());
    DestroyObjectImmediate(&a);
    EXPECT_EQ(Frame(kRight, true), (Heard{"B Over"}));
    EXPECT_EQ(Frame(kRight, false), (Heard{"B Over"}));
}

TEST_F(SendMouseEventsTest, CamerasThatFindNothing)
{
    struct Case
    {
        const char* name;
        void (*change)(::Camera& camera, GameObject& texture);
        float x;
    };
    const Case cases[] = {
        {"into a texture", [](::Camera& c, GameObject& t) { c.SetTargetTexture(&t); }, kLeft},
        {"mouse outside its viewport",
         [](::Camera& c, GameObject&) { c.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1)); },
         kLeft},
        {"disabled", [](::Camera& c, GameObject&) { c.SetEnabled(false); }, kLeft},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::Camera& camera = NewCamera();
        NewCollider("A", -1.0f, -0.1f);
        c.change(camera, NewGameObject("texture"));
        EXPECT_EQ(Frame(c.x, true), (Heard{}));
        EXPECT_EQ(m_Raycast.asked, 0);
        DestroyObjectImmediate(&camera.GetGameObject());
        m_Raycast.columns.clear();
        Frame(c.x, false);
    }
}

TEST_F(SendMouseEventsTest, AnEventMaskOfZeroStillHitsGUIElementsButNoColliders)
{
    ::Camera& camera = NewCamera();
    NewCollider("A", -1.0f, -0.1f);
    NewGUIElement(camera, "Element");
    EXPECT_EQ(Frame(kLeft, false), (Heard{"Element Enter", "Element Over", "A Enter", "A Over"}));
    camera.SetEventMask(0);
    m_Raycast.asked = 0;
    EXPECT_EQ(Frame(kLeft, false), (Heard{"Element Over", "A Exit"}));
    EXPECT_EQ(m_Raycast.asked, 0);
    // The ray cast asks for the layers the camera draws and hears.
    camera.SetEventMask(~0u);
    camera.SetCullingMask(~(1u << 5));
    m_Raycast.columns[0].target->SetLayer(5);
    EXPECT_EQ(Frame(kLeft, false), (Heard{"Element Over"}));
    m_Raycast.columns[0].target->SetLayer(4);
    EXPECT_EQ(Frame(kLeft, false), (Heard{"Element Over", "A Enter", "A Over"}));
}

TEST_F(SendMouseEventsTest, ALaterCameraOverridesASlotOnlyWhenItHitsOrClears)
{
    ::Camera& first = NewCamera(0.0f);
    ::Camera& later = NewCamera(1.0f);
    GameObject& a = NewCollider("A", -1.0f, -0.1f);
    // Only the first camera sees A's layer: the later one misses, and through
    // clear flags 3 and 4 the first camera's hit stays; 1 and 2 clear it.
    a.SetLayer(3);
    first.SetCullingMask(1u << 3);
    later.SetCullingMask(1u << 0);
    later.SetClearFlags(3);
    EXPECT_EQ(Frame(kLeft, false), (Heard{"A Enter", "A Over"}));
    later.SetClearFlags(4);
    EXPECT_EQ(Frame(kLeft, false), (Heard{"A Over"}));
    later.SetClearFlags(2);
    EXPECT_EQ(Frame(kLeft, false), (Heard{"A Exit"}));
    later.SetClearFlags(1);
    EXPECT_EQ(Frame(kLeft, false), (Heard{}));

    // A hit of the later camera replaces the earlier one's: the same target
    // through another camera is another hit.
    later.SetClearFlags(3);
    EXPECT_EQ(Frame(kLeft, false), (Heard{"A Enter", "A Over"}));
    later.SetCullingMask(1u << 3);
    EXPECT_EQ(Frame(kLeft, false), (Heard{"A Exit", "A Enter", "A Over"}));
    first.SetCullingMask(0);
    EXPECT_EQ(Frame(kLeft, false), (Heard{"A Over"}));
}

TEST_F(SendMouseEventsTest, AGUIControlTakingTheMouseEmptiesEverySlot)
{
    ::Camera& camera = NewCamera();
    NewCollider("A", -1.0f, -0.1f);
    NewGUIElement(camera, "Element");
    Frame(kLeft, true);
    EXPECT_EQ(Frame(kLeft, true, true),
              (Heard{"Element Drag", "Element Exit", "A Drag", "A Exit"}));
    EXPECT_EQ(Frame(kLeft, false, true), (Heard{"Element Up", "A Up"}));
    EXPECT_EQ(m_Raycast.asked, 1);
}

TEST_F(SendMouseEventsTest, TheCameraArrayIsKeptWhileTheCameraCountStays)
{
    NewCamera();
    Frame(kLeft, false);
    System::ArrayOf<TavixEngine::Camera*>* cameras = Mouse::m_Cameras;
    ASSERT_NE(cameras, nullptr);
    Frame(kRight, true);
    Frame(kRight, false);
    EXPECT_EQ(Mouse::m_Cameras, cameras);
    ::Camera& second = NewCamera();
    Frame(kLeft, false);
    EXPECT_NE(Mouse::m_Cameras, cameras);
    EXPECT_EQ(Mouse::m_Cameras->get_Length(), 2);
    EXPECT_EQ(static_cast<System::Object*>((*Mouse::m_Cameras)[1]),
              GetOrCreateScriptingObject(&second));
}

// The player loop's hook, installed with the script runtime, asks the build
// settings.
TEST_F(SendMouseEventsTest, TheFrameHookSendsOnlyWhileTheBuildUsesMouseEvents)
{
    InstallSendMouseEventsHook(true);
    ASSERT_NE(GetFrameStep(FrameStep::SendMouseEvents), nullptr);
    NewCamera();
    NewCollider("A", -1.0f, -0.1f);
    ScopedManager<BuildSettings> settings(kBuildSettingsSlot);
    m_Input->SetMousePosition(Vector2f(kLeft, 50.0f));
    settings->usesOnMouseEvents = false;
    GetFrameStep(FrameStep::SendMouseEvents)();
    EXPECT_EQ(g_Heard, (Heard{}));
    settings->usesOnMouseEvents = true;
    GetFrameStep(FrameStep::SendMouseEvents)();
    EXPECT_EQ(g_Heard, (Heard{"A Enter", "A Over"}));
    InstallSendMouseEventsHook(false);
    EXPECT_EQ(GetFrameStep(FrameStep::SendMouseEvents), nullptr);
}
}  // namespace mouseevents

TAVIX_MANAGED_CLASS_REGISTRATION(mouseevents::MouseListener, "Assembly-Game", "Game",
                                 "MouseListener", MOUSE_LISTENER_MEMBERS);
