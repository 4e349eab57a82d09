// Raycasters enter the registry when enabled, in enable order, and leave it when disabled.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "ScriptInterface/UI/EventData.h"

namespace RaycasterScripts
{
using namespace TavixEngine::UI;

// Hits nothing; enough to be registered and ordered.
class PlainRaycaster : public Raycaster
{
    TAVIX_MANAGED_CLASS(PlainRaycaster, Raycaster)

    void Raycast(PointerEventData*, System::Collections::Generic::List<RaycastResult>*) override {}
    TavixEngine::Camera* get_eventCamera() override { return nullptr; }
};
}  // namespace RaycasterScripts

namespace RaycasterRegistryTests
{
using TavixEngine::UI::Raycaster;
using TavixEngine::UI::RaycasterRegistry;

// The registry is shared by all tests and holds the raycasters in enable order, so each test must
// leave it empty.
class RaycasterRegistryTest : public ScriptComponentTest
{
protected:
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        // Runs after the scene is torn down, dropping whatever is still listed.
        RaycasterRegistry::Get()->Clear();
    }
    // Returns both sides of one component: the engine script, which the tests enable, disable or
    // destroy, and its managed instance, which is what the registry lists.
    std::pair<::MonoBehaviour*, Raycaster*> NewRaycaster(const char* name)
    {
        ::MonoBehaviour* script = AddScript(NewGameObject(name), "PlainRaycaster");
        return {script, static_cast<Raycaster*>(script->GetInstance())};
    }
    // Copies the list into a vector, so one comparison checks both members and order.
    static std::vector<Raycaster*> Registered()
    {
        std::vector<Raycaster*> raycasters;
        auto* list = RaycasterRegistry::Get();
        for (int32_t i = 0; i < list->get_Count(); ++i)
            raycasters.push_back(list->get_Item(i));
        return raycasters;
    }
};

TEST_F(RaycasterRegistryTest, EnableOrderHoldsAndReenablingAppends)
{
    auto [aScript, a] = NewRaycaster("A");
    auto [bScript, b] = NewRaycaster("B");
    auto [cScript, c] = NewRaycaster("C");
    EXPECT_EQ(Registered(), (std::vector<Raycaster*>{a, b, c}));
    EXPECT_TRUE(b->IsActive());

    bScript->SetEnabled(false);
    EXPECT_EQ(Registered(), (std::vector<Raycaster*>{a, c}));
    EXPECT_FALSE(b->IsActive());
    bScript->SetEnabled(true);
    // B comes back at the end, not in its old place between A and C.
    EXPECT_EQ(Registered(), (std::vector<Raycaster*>{a, c, b}));

    RaycasterRegistry::Add(a);  // already present
    // Adding a listed raycaster again neither duplicates nor moves it.
    EXPECT_EQ(Registered(), (std::vector<Raycaster*>{a, c, b}));
    // Deactivating the object takes the raycaster out just as disabling the script does.
    aScript->GetGameObject().SetActive(false);
    EXPECT_EQ(Registered(), (std::vector<Raycaster*>{c, b}));
    EXPECT_FALSE(a->IsActive());
}

TEST_F(RaycasterRegistryTest, TheBaseAnswersTheLowestPriorities)
{
    auto [script, raycaster] = NewRaycaster("A");
    EXPECT_EQ(raycaster->get_priority(), 0);
    // With the smallest int as its answer, the base can never rank above a raycaster that
    // overrides these two.
    EXPECT_EQ(raycaster->get_sortOrderPriority(), INT32_MIN);
    EXPECT_EQ(raycaster->get_renderOrderPriority(), INT32_MIN);
    EXPECT_FALSE(raycaster->IsDestroyed());
    // Destroys the engine side; the managed instance can still be asked whether it is destroyed.
    DestroyObjectImmediate(script);
    EXPECT_TRUE(raycaster->IsDestroyed());
    EXPECT_EQ(RaycasterRegistry::Get()->get_Count(), 0);  // left it as it was disabled
}
}  // namespace RaycasterRegistryTests

// The last string must match the name NewRaycaster passes to AddScript.
TAVIX_MANAGED_CLASS_REGISTRATION(RaycasterScripts::PlainRaycaster, "Assembly-Game", "Game",
                                 "PlainRaycaster", TAVIX_NO_MEMBERS);
