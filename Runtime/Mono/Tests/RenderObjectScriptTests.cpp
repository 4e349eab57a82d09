// Script components with OnRenderObject: they join the render registry's pass
// while enabled, start first, and are called only while their game object is
// active.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"

namespace RenderObjectScripts
{
// The script methods append to this and the fixture clears and reads it, so the order of the
// entries is the order of the calls.
std::vector<std::string> s_Calls;

#define RENDER_OBJECT_DRAWER_MEMBERS(X)                                                            \
    X(Method, Start)                                                                               \
    X(Method, OnRenderObject)

class RenderObjectDrawer : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(RenderObjectDrawer, TavixEngine::MonoBehaviour)
    void Start() { s_Calls.push_back("Start"); }
    void OnRenderObject() { s_Calls.push_back("OnRenderObject"); }

    TAVIX_MANAGED_MEMBERS(RENDER_OBJECT_DRAWER_MEMBERS)
};
}  // namespace RenderObjectScripts

TAVIX_MANAGED_CLASS_REGISTRATION(RenderObjectScripts::RenderObjectDrawer, "Assembly-Game", "Game",
                                 "RenderObjectDrawer", RENDER_OBJECT_DRAWER_MEMBERS);

namespace
{
using RenderObjectScripts::s_Calls;
using Calls = std::vector<std::string>;

class RenderObjectScriptTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        // Read before Create, because afterwards the pointer no longer tells whether a registry
        // was already there. TearDown destroys the registry only if this test found none.
        m_MadeRegistry = GetRenderRegistryPtr() == nullptr;
        RenderRegistry::Create();
        s_Calls.clear();
    }
    void TearDown() override
    {
        // The base class destroys the game objects, so it runs first, while the registry their
        // components joined still exists.
        ScriptComponentTest::TearDown();
        if (m_MadeRegistry)
            RenderRegistry::Destroy();
    }

    static Calls Pass()
    {
        // Clearing first limits the result to the calls of this one pass, leaving out whatever was
        // logged while components were added.
        s_Calls.clear();
        GetRenderRegistry().InvokeOnRenderObject();
        return s_Calls;
    }

    bool m_MadeRegistry = false;
};

TEST_F(RenderObjectScriptTest, AnEnabledScriptStartsThenDrawsInEveryPass)
{
    GameObject& gameObject = NewGameObject("Drawer");
    MonoBehaviour* drawer = AddScript(gameObject, "RenderObjectDrawer");
    // No frame runs in this test, so the pass itself has to bring about the pending Start before
    // it draws.
    EXPECT_EQ(Pass(), (Calls{"Start", "OnRenderObject"}));
    EXPECT_EQ(Pass(), (Calls{"OnRenderObject"}));

    drawer->SetEnabled(false);
    EXPECT_EQ(Pass(), Calls{});
    drawer->SetEnabled(true);
    // Enabling again puts the script back in the pass but does not run Start a second time.
    EXPECT_EQ(Pass(), (Calls{"OnRenderObject"}));
}

TEST_F(RenderObjectScriptTest, AScriptWithoutTheMethodOrOnAnInactiveObjectIsNotCalled)
{
    AddScript(NewGameObject("Plain"), "Recorder");
    EXPECT_EQ(Pass(), Calls{});

    GameObject& gameObject = NewGameObject("Drawer");
    AddScript(gameObject, "RenderObjectDrawer");
    // The component stays enabled here. The inactive game object alone holds back both
    // OnRenderObject and the Start before it.
    gameObject.SetActive(false);
    EXPECT_EQ(Pass(), Calls{});
}
}  // namespace
