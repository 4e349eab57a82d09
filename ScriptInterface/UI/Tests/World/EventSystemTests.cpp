// The event system's choice of input module and the order of raycast results.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "ScriptInterface/UI/EventSystem.h"

namespace ModuleScripts
{
using namespace TavixEngine::UI;

// One log shared by every ScriptedModule of a test. An entry is the module's tag, the call's name
// and a space, so module A being activated adds "Aactivate ", and the order of the entries is the
// order of the calls.
std::string g_Calls;

// The class body and the registration at the end of the file both expand this list, so a field
// added here reaches both. Note narrows tag to a char, so tags have to be plain ASCII letters.
#define SCRIPTED_MODULE_MEMBERS(X)                                                                 \
    X(Field, char16_t, tag, kScriptingFieldPublic)                                                 \
    X(Field, bool, supported, kScriptingFieldPublic)                                               \
    X(Field, bool, activate, kScriptingFieldPublic)

// Answers what the test scripts; notes every call the event system makes.
class ScriptedModule : public InputModule
{
    TAVIX_MANAGED_CLASS(ScriptedModule, InputModule)

    void Note(const char* call) { g_Calls += std::string(1, static_cast<char>(tag)) + call + " "; }
    void Process() override { Note("process"); }
    bool IsModuleSupported() override { return supported; }
    bool ShouldActivateModule() override { return activate; }
    void ActivateModule() override { Note("activate"); }
    void DeactivateModule() override { Note("deactivate"); }
    // True for any pointer id, so the answer a test gets from the event system depends only on
    // whether a current module is there to be asked.
    bool IsPointerOverGameObject(int32_t) override { return true; }

    TAVIX_MANAGED_MEMBERS(SCRIPTED_MODULE_MEMBERS)
};

#define LIST_RAYCASTER_MEMBERS(X)                                                                  \
    X(Field, System::Collections::Generic::List<RaycastResult>*, hits, kScriptingFieldPublic)      \
    X(Field, int32_t, sortOrder, kScriptingFieldPublic)                                            \
    X(Field, int32_t, renderOrder, kScriptingFieldPublic)

// Adds the hits the test gives it, with its own priorities.
class ListRaycaster : public Raycaster
{
    TAVIX_MANAGED_CLASS(ListRaycaster, Raycaster)

    void Raycast(PointerEventData*,
                 System::Collections::Generic::List<RaycastResult>* results) override
    {
        // Copies the hits in the order the test added them; putting them in order is left to the
        // event system. The list has to be set first, because hits is read without a null check.
        for (int32_t i = 0; i < hits->get_Count(); ++i)
        {
            RaycastResult hit = hits->get_Item(i);
            // Set on the local copy, so the test's own list stays as it was. The sort priorities
            // belong to the raycaster and not to the hit, and this link is how a result leads back
            // to them.
            hit.module = this;
            results->Add(hit);
        }
    }
    TavixEngine::Camera* get_eventCamera() override { return nullptr; }
    int32_t get_sortOrderPriority() override { return sortOrder; }
    int32_t get_renderOrderPriority() override { return renderOrder; }

    TAVIX_MANAGED_MEMBERS(LIST_RAYCASTER_MEMBERS)
};
}  // namespace ModuleScripts

namespace EventSystemTests
{
using namespace TavixEngine::UI;
using ModuleScripts::g_Calls;
using ModuleScripts::ListRaycaster;
using ModuleScripts::ScriptedModule;
using System::Collections::Generic::List;

class EventSystemTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        // Cleared after the base set-up, so that each test starts from an empty log.
        g_Calls.clear();
    }
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        // The current system and the raycaster registry are static state that outlives a test.
        // They are reset after the base teardown, so nothing done while the scripts go away can
        // leave an entry for the next test.
        EventSystem::set_current(nullptr);
        RaycasterRegistry::Get()->Clear();
    }
    // Returns the object together with the system, because input modules are added to the same
    // object. The cast is unchecked: the named script class has to derive from EventSystem.
    std::pair<GameObject*, EventSystem*> NewEventSystem(const char* name)
    {
        GameObject& gameObject = NewGameObject(name);
        auto* system =
            static_cast<EventSystem*>(AddScript(gameObject, "TestEventSystem")->GetInstance());
        return {&gameObject, system};
    }
    ScriptedModule* AddModule(GameObject& gameObject, char tag, bool supported, bool activate)
    {
        auto* module =
            static_cast<ScriptedModule*>(AddScript(gameObject, "ScriptedModule")->GetInstance());
        // The answers are written once AddScript has returned, so anything that runs while the
        // component is being added sees the fields' initial values. Tests call UpdateModules and
        // Update only after this.
        module->tag = tag;
        module->supported = supported;
        module->activate = activate;
        return module;
    }
};

TEST_F(EventSystemTest, OnlyTheFirstEnabledSystemIsCurrent)
{
    auto [firstObject, first] = NewEventSystem("First");
    auto [secondObject, second] = NewEventSystem("Second");
    // Supported and asking to be activated, so this module would be chosen if its system were
    // current. The empty log below therefore shows that Update did nothing for a system that is
    // not current.
    AddModule(*secondObject, 'S', true, true);
    second->UpdateModules();
    EXPECT_EQ(EventSystem::get_current(), first);
    // Twice, because a first update may only choose a module and a second one would process it.
    second->Update();
    second->Update();
    EXPECT_EQ(g_Calls, "");
    EXPECT_EQ(second->get_currentInputModule(), nullptr);

    // The current system gives up its place when its object is deactivated, but the second one
    // does not move up: neither its own Update nor a whole frame makes it current.
    firstObject->SetActive(false);
    EXPECT_EQ(EventSystem::get_current(), nullptr);
    second->Update();
    Frame();
    EXPECT_EQ(EventSystem::get_current(), nullptr);
    EXPECT_EQ(g_Calls, "");
}

TEST_F(EventSystemTest, NoSupportedModuleProcessesNothing)
{
    auto [gameObject, system] = NewEventSystem("System");
    // Wants activation but is not supported; the wish alone must not get it chosen.
    AddModule(*gameObject, 'A', false, true);
    system->UpdateModules();
    system->Update();
    system->Update();
    EXPECT_EQ(system->get_currentInputModule(), nullptr);
    EXPECT_EQ(g_Calls, "");
    // The module would answer true, so false means that no module was asked.
    EXPECT_FALSE(system->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, AFrameThatChangesTheModuleDoesNotProcess)
{
    auto [gameObject, system] = NewEventSystem("System");
    // Neither module asks for activation, so the first choice falls back on the order of the
    // modules, and A was added first.
    ScriptedModule* a = AddModule(*gameObject, 'A', true, false);
    ScriptedModule* b = AddModule(*gameObject, 'B', true, false);
    system->UpdateModules();
    system->Update();  // none current: the first supported one, no processing
    EXPECT_EQ(system->get_currentInputModule(), a);
    EXPECT_EQ(g_Calls, "Aactivate ");
    system->Update();
    EXPECT_EQ(g_Calls, "Aactivate Aprocess ");

    g_Calls.clear();
    // A is still supported and stays silent; B's request alone is enough to replace it.
    b->activate = true;
    system->Update();
    EXPECT_EQ(system->get_currentInputModule(), b);
    // The old module is deactivated before the new one is activated, and neither processes in this
    // update. B's first process comes with the next one.
    EXPECT_EQ(g_Calls, "Adeactivate Bactivate ");
    system->Update();
    EXPECT_EQ(g_Calls, "Adeactivate Bactivate Bprocess ");
    EXPECT_TRUE(system->IsPointerOverGameObject());

    g_Calls.clear();
    // Disabling the system deactivates its current module at once, without waiting for an update,
    // and leaves none current.
    gameObject->SetActive(false);
    EXPECT_EQ(g_Calls, "Bdeactivate ");
    EXPECT_EQ(system->get_currentInputModule(), nullptr);
}

TEST_F(EventSystemTest, UpdatingModulesDropsInactiveOnes)
{
    auto [gameObject, system] = NewEventSystem("System");
    ScriptedModule* a = AddModule(*gameObject, 'A', true, true);
    ScriptedModule* b = AddModule(*gameObject, 'B', true, true);
    // Only the component is disabled and its object stays active, so the list has to look at each
    // module's own state.
    a->set_enabled(false);
    system->UpdateModules();
    ASSERT_EQ(system->m_SystemInputModules->get_Count(), 1);
    EXPECT_EQ(system->m_SystemInputModules->get_Item(0), b);
}

RaycastResult Hit(int32_t sortingLayer, int32_t sortingOrder, int32_t depth, float distance,
                  float index)
{
    RaycastResult hit{};
    // Gives the fields that have no parameter here their cleared values; the raycaster fills in
    // the module later.
    hit.Clear();
    hit.sortingLayer = sortingLayer;
    hit.sortingOrder = sortingOrder;
    hit.depth = depth;
    hit.distance = distance;
    hit.index = index;
    return hit;
}

TEST_F(EventSystemTest, RaycastResultsFollowTheFixedOrder)
{
    auto [gameObject, system] = NewEventSystem("System");
    auto addRaycaster = [&](int32_t sortOrder, int32_t renderOrder)
    {
        auto* raycaster = static_cast<ListRaycaster*>(
            AddScript(NewGameObject("Raycaster"), "ListRaycaster")->GetInstance());
        raycaster->sortOrder = sortOrder;
        raycaster->renderOrder = renderOrder;
        raycaster->hits = New<List<RaycastResult>>();
        return raycaster;
    };
    ListRaycaster* low = addRaycaster(0, 0);
    ListRaycaster* high = addRaycaster(1, 0);
    ListRaycaster* render = addRaycaster(0, 2);
    // Has the highest priorities of all, so its hit would come first if a disabled raycaster were
    // still asked.
    ListRaycaster* off = addRaycaster(9, 9);
    // Each hit's distance names its expected place in the result.
    low->hits->Add(Hit(0, 0, 0, 10.0f, 1.0f));  // by index
    low->hits->Add(Hit(0, 0, 0, 9.0f, 0.0f));   // by distance
    low->hits->Add(Hit(0, 0, 0, 11.0f, 0.0f));
    low->hits->Add(Hit(0, 0, 1, 8.0f, 9.0f));  // by depth
    low->hits->Add(Hit(0, 1, 0, 7.0f, 9.0f));  // by sorting order
    low->hits->Add(Hit(1, 0, 0, 6.0f, 9.0f));  // by sorting layer
    // Render order 2 puts this ahead of the hits of low, whatever their layer. The hit of high
    // still precedes it, because sort order 1 against 0 is compared before render order.
    render->hits->Add(Hit(0, 0, 0, 5.0f, 9.0f));
    high->hits->Add(Hit(0, 0, 0, 4.0f, 9.0f));
    off->hits->Add(Hit(0, 0, 0, 0.0f, 0.0f));
    off->set_enabled(false);

    auto* results = New<List<RaycastResult>>();
    // This hit and the one of the disabled raycaster both have distance 0, so a 0 in the final
    // order means that one of them got through.
    results->Add(Hit(0, 0, 0, 0.0f, 0.0f));  // cleared first
    system->RaycastAll(New<PointerEventData>(system), results);
    std::vector<float> order;
    for (int32_t i = 0; i < results->get_Count(); ++i)
        order.push_back(results->get_Item(i).distance);
    // Exact comparison works here, since small whole numbers have exact float values and the
    // distances are only copied.
    EXPECT_EQ(order, (std::vector<float>{4, 5, 6, 7, 8, 9, 10, 11}));
}
}  // namespace EventSystemTests

using namespace ModuleScripts;

// The last string is the name AddModule passes to AddScript, so the two have to change together.
TAVIX_MANAGED_CLASS_REGISTRATION(ScriptedModule, "Assembly-Game", "Game", "ScriptedModule",
                                 SCRIPTED_MODULE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ListRaycaster, "Assembly-Game", "Game", "ListRaycaster",
                                 LIST_RAYCASTER_MEMBERS);
