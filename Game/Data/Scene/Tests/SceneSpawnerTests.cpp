// The behaviours that push 2D bodies: the spawners' copies with their one
// random force per push, the capped spawner's registry and cap, and the hold
// pusher's force growing with the seconds held. The pushes reach a recording
// engine side of Rigidbody2D.AddForce.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Data/Scene/SceneBehaviours.h"
#include "Game/Data/Scene/SceneSpawners.h"
#include "Game/Data/Tests/DataScene.h"
#include "GameKits/Gestures/Gestures.h"
#include "Runtime/Physics2D/Physics2DScriptClasses.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/InternalCall.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;

namespace
{
using TavixEngine::Vector2;
using TavixEngine::Vector3;

// One AddForce as the engine received it.
struct Push
{
    // The engine object behind the script wrapper, so it can be compared with a native body's
    // address.
    const Object* body;
    Vector2 force;
    int32_t mode;
};
// Global because the engine call is replaced by a plain function, which has no fixture to store
// into.
std::vector<Push> g_Pushes;

// Registered through a cast to an untyped pointer, so the compiler cannot check the signature. It
// must keep the parameters that the script side passes to AddForce: the component, the force by
// reference and the mode.
void RecordPush(TavixEngine::Component* body, Vector2& force, int32_t mode)
{
    g_Pushes.push_back({ScriptingObjectGetEnginePtr(body), force, mode});
}

// Routes the 2D pushes into g_Pushes and resets the state that outlives a test: the capped
// spawner's class-wide registry, which would otherwise still list an earlier test's copies, and
// the recorded pushes.
class SceneSpawnerTest : public DataScene
{
protected:
    void SetUp() override
    {
        DataScene::SetUp();
        RegisterInternalCallByKey("TavixEngine.Rigidbody2D::INTERNAL_CALL_AddForce",
                                  reinterpret_cast<const void*>(&RecordPush));
        CappedSpawner::s_Registry = nullptr;
        g_Pushes.clear();
    }
    void TearDown() override
    {
        CappedSpawner::s_Registry = nullptr;
        g_Pushes.clear();
        DataScene::TearDown();
    }
    // Adds the body natively and returns the engine object. The cast relies on the class requested
    // being Rigidbody2D.
    static ::Rigidbody2D& AddBody(GameObject& gameObject)
    {
        return *static_cast<::Rigidbody2D*>(
            ::AddComponent(gameObject, ClassID(Rigidbody2D), nullptr));
    }
};

TEST_F(SceneSpawnerTest, ASpawnedCopyGetsOneForceWithinTheRangePerAxis)
{
    GameObject& prefab = NewGameObject("Crate");
    AddBody(prefab);
    auto* spawner = AddNew<ForceSpawner>("Spawner");
    // The copy lands at the spawner's position plus the offset, (10, 0, 0) + (0, 5, 0) = (10, 5,
    // 0), and takes the spawner's scale of 2.
    spawner->get_transform()->set_position(Vector3{10, 0, 0});
    spawner->get_transform()->set_localScale(Vector3{2, 2, 1});
    spawner->cachedPrefab = Managed(prefab);
    spawner->spawnOffset = Vector3{0, 5, 0};
    // The axes get different ranges, 10 to 30 for x and 20 to 40 for y, so each is checked against
    // its own limits.
    spawner->minForce = Vector2{10, 20};
    spawner->maxForce = Vector2{30, 40};
    for (int i = 0; i < 3; ++i)
        spawner->Spawn();
    // The count is asserted first because the loops below index the list by it.
    ASSERT_EQ(spawner->spawnedObjects->get_Count(), 3);
    for (int i = 0; i < 3; ++i)
    {
        TavixEngine::GameObject* copy = spawner->spawnedObjects->get_Item(i);
        const Vector3 at = copy->get_transform()->get_position();
        EXPECT_EQ(at.x, 10.0f);
        EXPECT_EQ(at.y, 5.0f);
        EXPECT_EQ(copy->get_transform()->get_localScale().x, 2.0f);
    }
    // One push per copy, on the copy's body, in the force mode.
    ASSERT_EQ(g_Pushes.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const Push& push = g_Pushes[size_t(i)];
        EXPECT_EQ(
            push.body,
            ScriptingObjectGetEnginePtr(
                spawner->spawnedObjects->get_Item(i)->GetComponent<TavixEngine::Rigidbody2D>()));
        EXPECT_EQ(push.mode, 0);
        EXPECT_GE(push.force.x, 10.0f);
        EXPECT_LE(push.force.x, 30.0f);
        EXPECT_GE(push.force.y, 20.0f);
        EXPECT_LE(push.force.y, 40.0f);
    }
    // Two pushes with different x show that the force is drawn anew for each copy and not once per
    // spawner.
    EXPECT_NE(g_Pushes[0].force.x, g_Pushes[1].force.x);

    // Without a prefab nothing spawns.
    spawner->cachedPrefab = nullptr;
    spawner->Spawn();
    EXPECT_EQ(spawner->spawnedObjects->get_Count(), 3);
}

TEST_F(SceneSpawnerTest, TheFlashShowsForASecond)
{
    auto* spawner = AddNew<ForceSpawner>("Spawner");
    // The flash object starts inactive, and the first check runs before any frame, so ShowFlash
    // must switch it on at once.
    GameObject& flash = NewGameObject("Flash", false);
    spawner->flashObject = Managed(flash);
    spawner->ShowFlash();
    EXPECT_TRUE(flash.IsActive());
    for (int i = 0; i < 45; ++i)
        Frame(0.02);
    // 45 frames are 0.9 s and the ten that follow make 1.1 s, so the flash ends between the two.
    // The margin keeps the test off the exact frame of the switch.
    EXPECT_TRUE(flash.IsActive());
    for (int i = 0; i < 10; ++i)
        Frame(0.02);
    EXPECT_FALSE(flash.IsActive());
}

// The cap is tested before the append: a cap of 25 keeps 26 tracked copies.
TEST_F(SceneSpawnerTest, ThirtySpawnsUnderACapOf25Keep26)
{
    GameObject& prefab = NewGameObject("Marker", false);
    AddScripted<TriggerOnEvent>(prefab);
    auto* spawner = AddNew<CappedSpawner>("Capped");
    spawner->cachedPrefab = Managed(prefab);
    std::vector<TavixEngine::GameObject*> copies;
    for (int i = 0; i < 30; ++i)
    {
        spawner->Spawn();
        Frame(0.02);
        TrackedCopies* tracked = nullptr;
        // The registry is keyed by the copy's name, which is the prefab's name with "(Clone)"
        // added.
        ASSERT_TRUE(CappedSpawner::get_Registry()->TryGetValue(Str("Marker(Clone)"), tracked));
        // A new copy is appended, so the last entry is the one just spawned.
        copies.push_back(tracked->get_Item(tracked->get_Count() - 1)->get_gameObject());
        // At i = 25 the list holds 25, which is not yet over the cap, and grows to 26. From i = 26
        // on an old copy goes for each new one, so the count stays at 26.
        EXPECT_EQ(tracked->get_Count(), i < 26 ? i + 1 : 26) << i;
    }
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(Live(copies[size_t(i)]), i >= 4) << i;
    EXPECT_EQ(copies[29]->get_transform()->get_parent(), spawner->get_transform());
}

TEST_F(SceneSpawnerTest, AHoldPushesByTheSecondsHeldWithinTheRange)
{
    GameObject& pushed = NewGameObject("Pushed");
    ::Rigidbody2D& body = AddBody(pushed);
    auto* pusher = AddNew<HoldPusher>("Pusher");
    struct Case
    {
        float seconds;
        float force;
        TavixEngine::Vector2 minForce{100, 100};
        TavixEngine::Vector2 maxForce{200, 200};
        // Takes the x force unless a case names its own, so the cases with equal axes give one
        // number. This works because force is declared, and so initialised, first.
        float forceY = force;
    };
    // A range given upside down: the minimum wins below it, the maximum above.
    const Case cases[] = {{1.5f, 150},
                          {3.0f, 200},
                          {5.0f, 200},
                          {0.5f, 100},
                          {0.5f, 300, {300, 100}, {200, 200}, 100},
                          {1.5f, 200, {300, 100}, {200, 200}, 150}};
    // The expected forces fit the minimum times the seconds held, per axis, then limited to the
    // range. 1.5 s gives 100 * 1.5 = 150, 3 s gives 300 and is cut to 200, and 0.5 s gives 50 and
    // is raised to 100. With x from 300 to 200, 0.5 s gives 150, below the minimum, so 300; 1.5 s
    // gives 450, so 200.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        pusher->minForce = c.minForce;
        pusher->maxForce = c.maxForce;
        auto* gesture = New<Tavix::Gestures::Gesture>();
        // The start is set back from the current time, so a hold of several seconds needs no
        // frames.
        gesture->StartTime = TavixEngine::Time::get_time() - c.seconds;
        pusher->pushBody = nullptr;
        pusher->OnGesture(gesture);  // no body: nothing
        pusher->pushBody = Managed(pushed)->GetComponent<TavixEngine::Rigidbody2D>();
        g_Pushes.clear();
        pusher->OnGesture(gesture);
        ASSERT_EQ(g_Pushes.size(), 1u);
        EXPECT_EQ(g_Pushes[0].body, &body);
        EXPECT_NEAR(g_Pushes[0].force.x, c.force, 0.01f);
        EXPECT_NEAR(g_Pushes[0].force.y, c.forceY, 0.01f);
    }
    std::vector<std::string> lines;
    for (const TestLog::Report& report : TestLog::Reports())
        if (report.message.rfind("HoldPusher", 0) == 0)
            lines.push_back(report.message);
    // OnGesture runs twice per case but the log has one line for each, so the call without a body
    // writes none.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "HoldPusher: push (150, 150)", "HoldPusher: push (200, 200)",
                         "HoldPusher: push (200, 200)", "HoldPusher: push (100, 100)",
                         "HoldPusher: push (300, 100)", "HoldPusher: push (200, 150)"}));
}
}  // namespace
}  // namespace DataTests
