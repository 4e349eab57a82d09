// Mouse messages over a real 3D collider: the camera's ray through the mouse
// finds the box through the physics world's ray cast, and the box's script
// hears the press and the release over it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/ScriptRuntime/ManagedClass.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/SendMouseEvents.h"

namespace mousemessages3d
{
// The script object is created by the engine and not by the test, so what it hears is passed
// through this global. SetUp and Frame empty it.
std::vector<std::string> g_Heard;

// One list for two uses: the member declaration in the class and the registration at the end of
// the file. A new message handler has to be added here.
#define MOUSE_LISTENER3_D_MEMBERS(X)                                                               \
    X(Methods, OnMouseDown, OnMouseUp, OnMouseUpAsButton, OnMouseEnter, OnMouseExit)

class MouseListener3D : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MouseListener3D, TavixEngine::MonoBehaviour)

public:
    void OnMouseDown() { Hear("Down"); }
    void OnMouseUp() { Hear("Up"); }
    void OnMouseUpAsButton() { Hear("UpAsButton"); }
    void OnMouseEnter() { Hear("Enter"); }
    void OnMouseExit() { Hear("Exit"); }

private:
    // Puts the name of the script's object before the message, so that an expectation such as "Box
    // Down" also shows who heard it.
    void Hear(const char* message)
    {
        g_Heard.push_back(std::string(ScriptingObjectGetEnginePtr(this)->GetName()) + " " +
                          message);
    }

    TAVIX_MANAGED_MEMBERS(MOUSE_LISTENER3_D_MEMBERS)
};

namespace
{
using namespace dynamicstest;
using Mouse = TavixEngine::SendMouseEvents;
using Heard = std::vector<std::string>;

class MouseMessages3DTest : public PhysicsObjectsTest
{
protected:
    void SetUp() override
    {
        m_SavedWindow = GetRenderRegistry().GetWindowRect();
        // A window of 100 by 100 makes the mouse positions easy to read: (50, 50) is its centre.
        // The old rectangle is kept and put back in TearDown, as the registry outlives the test.
        GetRenderRegistry().SetWindowRect(Rectf(0, 0, 100, 100));
        // The hit arrays below are static members of the class, so its initializer runs before
        // they are walked. Emptying them keeps hits from an earlier test out of this one.
        ScriptRuntimeRunClassInitializer(Mouse::GetScriptingClassStatic());
        for (System::ArrayOf<Mouse::MouseHit>* hits :
             {Mouse::m_LastHit, Mouse::m_MouseDownHit, Mouse::m_CurrentHit})
            for (Mouse::MouseHit& hit : *hits)
                hit = Mouse::MouseHit{};
        g_Heard.clear();
    }
    void TearDown() override
    {
        PhysicsObjectsTest::TearDown();
        GetRenderRegistry().SetWindowRect(m_SavedWindow);
    }
    // One frame with the mouse at x (y in the middle) and button 0 as given.
    Heard Frame(float x, bool held)
    {
        // The frame is advanced before the mouse and the button are set, so that the change
        // belongs to the new frame.
        m_Input->NextFrame();
        m_Input->SetMousePosition(Vector2f(x, 50));
        // The key state is touched only when it changes, so a button that stays held is not
        // pressed anew.
        if (held != m_Input->GetKey(kMouseButtonKeyCode))
            m_Input->SetKeyState(kMouseButtonKeyCode, held);
        // Emptied just before sending, so the returned list holds this frame's messages alone.
        g_Heard.clear();
        Mouse::DoSendMouseEvents(false, true);
        return g_Heard;
    }

    ScopedManager<InputManager> m_Input{kInputManagerSlot};
    Rectf m_SavedWindow;
};

TEST_F(MouseMessages3DTest, APressAndReleaseOverABoxReachItsScript)
{
    // The camera sits at the origin and the box at z = 5, straight ahead of it, so the ray through
    // the window's centre meets the box.
    Make("Camera", Vector3f(0, 0, 0), {"Camera"});
    GameObject& box = Make("Box", Vector3f(0, 0, 5));
    EngineString error;
    AddComponentWithoutChecks(box, ClassID(MonoBehaviour),
                              MouseListener3D::GetScriptingClassStatic(), nullptr, &error);
    ASSERT_TRUE(error.empty()) << error;
    // The order counts: the press is heard before the enter, although the mouse gets to the box in
    // this same frame.
    EXPECT_EQ(Frame(50, true), (Heard{"Box Down", "Box Enter"}));
    // The button is let go over the box it was pressed on, so UpAsButton comes as well, and before
    // Up.
    EXPECT_EQ(Frame(50, false), (Heard{"Box UpAsButton", "Box Up"}));
    // Beside the box the ray finds nothing.
    EXPECT_EQ(Frame(10, false), (Heard{"Box Exit"}));
}
}  // namespace
}  // namespace mousemessages3d

TAVIX_MANAGED_CLASS_REGISTRATION(mousemessages3d::MouseListener3D, "Assembly-DynamicsTests",
                                 "DynamicsTests", "MouseListener3D", MOUSE_LISTENER3_D_MEMBERS);
