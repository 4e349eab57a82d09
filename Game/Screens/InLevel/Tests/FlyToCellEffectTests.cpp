// The fly-to-cell effect on the virtual clock: the eased flight reaching its
// cell after its duration with the callback in the next frame's test, the
// first-frame arrival of a near cell, one callback, the destruction a second
// later and scheduled once, and the bent curve's control points.

#include <gtest/gtest.h>

#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Screens/InLevel/FlyToCellEffect.h"
#include "Game/Screens/Widgets/CurvePath.h"
#include "Game/Screens/Widgets/Tests/ScreenScene.h"
#include "Game/Services/LevelController.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace ScreenTests
{
// Steps a FlyToCellEffect frame by frame and checks its position, its callback count and its
// lifetime. The fixture sets up two cameras, a source element and a board of one cell; a test then
// moves the cell, makes an effect, launches it and runs frames. The counter is shared through the
// fixture, so it must be replaced before Launch binds it to the effect. A second effect class
// swaps the destruction for a global count, which shows how often it was scheduled.
#define SCREEN_TESTS_ARRIVAL_COUNTER_MEMBERS(X)                                                    \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Method, Arrived)

// Target for the effect's arrival callback. It keeps a count and not a flag, so a callback made
// twice shows up.
class ArrivalCounter : public System::Object
{
    TAVIX_MANAGED_CLASS(ArrivalCounter, System::Object)

    void Arrived() { ++count; }

    TAVIX_MANAGED_MEMBERS(SCREEN_TESTS_ARRIVAL_COUNTER_MEMBERS)
};

// Counts its delayed destructions and stays.
int32_t g_Destructions = 0;

#define COUNTED_FLY_MEMBERS(X) X(Method, DestroySelf)

// Its DestroySelf only counts, so the object outlives the delayed call and a second scheduled call
// would be counted too.
class CountedFly : public FlyToCellEffect
{
    TAVIX_MANAGED_CLASS(CountedFly, FlyToCellEffect)

    void DestroySelf() { ++g_Destructions; }

    TAVIX_MANAGED_MEMBERS(COUNTED_FLY_MEMBERS)
};

namespace
{
class FlyToCellEffectTest : public ScreenScene
{
protected:
    void SetUp() override
    {
        ScreenScene::SetUp();
        // A screen manager may already exist. Only one made here is marked, so that TearDown
        // releases no other.
        if (GetScreenManagerPtr() == nullptr)
        {
            CreateScreenManager();
            m_MadeScreen = true;
        }
        GameObject& levelObject = NewGameObject("Level", false);
        level = Add<Game::Services::LevelController>(levelObject);
        // The two cameras look at different depths, z -10 and z -20. A start point taken through
        // the wrong one would therefore differ from the expected one.
        level->InterfaceCamera = NewCamera(-10);
        level->BoardViewCamera = NewCamera(-20);
        // Instance is static and set by hand; TearDown clears it so that the next test does not
        // find this level.
        Game::Services::LevelController::Instance = level;
        element = Managed(NewGameObject("Counter"))->get_transform();
        element->set_position(Vector3{1, 2, 0});
        Game::Board::Board* board = NewBoard({"#"});
        cell = board->GetCell(0, 0);
        tile = NewTile();
        cell->SetTile(tile);
        Frame(0.1);  // the clock steps 0.1 s from here on
        Frame(0.1);
    }
    void TearDown() override
    {
        Game::Services::LevelController::Instance = nullptr;
        ScreenScene::TearDown();
        if (m_MadeScreen)
            ReleaseScreenManager();
    }
    TavixEngine::Camera* NewCamera(float z)
    {
        const char* components[] = {"Transform", "Camera"};
        ::GameObject& object = CreateGameObjectWithHideFlags("Camera", true, 0, components, 2);
        m_GameObjects.push_back(object.GetInstanceID());
        object.GetTransform()->SetPosition(Vector3f(0, 0, z));
        return static_cast<TavixEngine::Camera*>(
            GetOrCreateScriptingObject(object.QueryComponentExactClass(ClassID(Camera))));
    }
    FlyToCellEffect* NewEffect(bool curve = false)
    {
        GameObject& object = NewGameObject("Fly", false);
        // The path goes on the same object before the effect does; the curve test reads it back as
        // effect->path.
        if (curve)
            Add<CurvePath>(object);
        auto* effect = Add<FlyToCellEffect>(object);
        // Each effect gets a new counter, so counts start at zero. Launch binds whichever counter
        // is current, hence NewEffect comes first.
        counter = New<ArrivalCounter>();
        return effect;
    }
    void Launch(FlyToCellEffect* effect)
    {
        effect->Launch(element, tile);
        // Bound after Launch, so only an arrival noticed in a later frame can reach the counter.
        effect->arrivedCallback = System::Action::Bind<&ArrivalCounter::Arrived>(counter);
    }

    Game::Services::LevelController* level = nullptr;
    TavixEngine::Transform* element = nullptr;
    Game::Board::BoardCell* cell = nullptr;
    Game::Board::DefaultTile* tile = nullptr;
    ArrivalCounter* counter = nullptr;
    bool m_MadeScreen = false;
};

TEST_F(FlyToCellEffectTest, TheEasedFlightReachesTheCellAfterItsDurationAndCallsBackOnce)
{
    cell->get_transform()->set_position(Vector3{1, -1, 0});
    FlyToCellEffect* effect = NewEffect();
    Launch(effect);
    // The element through the interface camera, then the board camera, 10 in front of it.
    EXPECT_TRUE(Near(effect->start, Vector3{1, 2, -10}, 1e-3f));
    EXPECT_TRUE(Near(effect->get_transform()->get_position(), effect->start, 1e-3f));
    EXPECT_TRUE(effect->get_gameObject()->get_activeSelf());

    // After 0.9 s of the one-second flight the effect must still be more than 0.2 from the cell.
    for (int i = 0; i < 9; ++i)
        Frame(0.1);
    EXPECT_FALSE(Near(effect->get_transform()->get_position(), Vector3{1, -1, 0}, 0.2f));
    Frame(0.1);  // one second: at the cell, not yet told
    EXPECT_TRUE(Near(effect->get_transform()->get_position(), Vector3{1, -1, 0}, 1e-4f));
    EXPECT_EQ(counter->count, 0);
    Frame(0.1);
    EXPECT_EQ(counter->count, 1);
    // Half a second past the callback: no second call, and the object is still there.
    for (int i = 0; i < 5; ++i)
        Frame(0.1);
    EXPECT_EQ(counter->count, 1);
    EXPECT_TRUE(Game::Board::Live(effect));
    // Now 1.3 s past the callback, beyond the one-second delay.
    for (int i = 0; i < 8; ++i)
        Frame(0.1);
    EXPECT_FALSE(Game::Board::Live(effect));  // about a second after its arrival
}

TEST_F(FlyToCellEffectTest, ACellWithinTwoTenthsArrivesOnTheFirstFrame)
{
    // Seen from the start (1, 2, -10) the cell is 0.1 off in x and in y, about 0.14 away and so
    // under 0.2.
    cell->get_transform()->set_position(Vector3{1.1f, 2.1f, -10});
    FlyToCellEffect* effect = NewEffect();
    Launch(effect);
    Frame(0.02);
    EXPECT_EQ(counter->count, 1);
    // The effect stays at its start and is not snapped to the cell.
    EXPECT_TRUE(Near(effect->get_transform()->get_position(), Vector3{1, 2, -10}, 1e-3f));
}

TEST_F(FlyToCellEffectTest, TheCurveBendsItsSecondPointAndItsThirdOneLeftAndAbove)
{
    cell->get_transform()->set_position(Vector3{-3, -4, 0});
    FlyToCellEffect* effect = NewEffect(true);
    effect->easeMode = false;
    // Equal bounds leave one possible value for each bend and for the duration, which makes the
    // points predictable.
    effect->bendXMin = effect->bendXMax = 0.5f;
    effect->bendYMin = effect->bendYMax = 0.25f;
    effect->curveDurationMin = effect->curveDurationMax = 2.0f;
    Launch(effect);
    const Vector3* points = effect->path->Points->Data();
    EXPECT_TRUE(Near(points[0], Vector3{1, 2, -10}, 1e-3f));
    // The start moved by minus each bend: 1 - 0.5 = 0.5 and 2 - 0.25 = 1.75.
    EXPECT_TRUE(Near(points[1], Vector3{0.5f, 1.75f, -10}, 1e-3f));
    // One left of and one above the second point: 0.5 - 1 = -0.5 and 1.75 + 1 = 2.75.
    EXPECT_TRUE(Near(points[2], Vector3{-0.5f, 2.75f, -10}, 1e-3f));
    EXPECT_TRUE(Near(points[3], Vector3{-3, -4, 0}, 1e-3f));
    EXPECT_FLOAT_EQ(effect->curveDuration, 2.0f);

    for (int i = 0; i < 10; ++i)
        Frame(0.1);  // half way along the curve
    EXPECT_NEAR(effect->curveProgress, 0.5f, 1e-5f);
    EXPECT_TRUE(Near(effect->get_transform()->get_localPosition(),
                     effect->path->GetPoint(effect->curveProgress)));
    // 21 frames make 2.1 s, one frame past the 2 s curve.
    for (int i = 0; i < 11; ++i)
        Frame(0.1);
    EXPECT_EQ(counter->count, 1);
}
TEST_F(FlyToCellEffectTest, AStoppedEffectSchedulesItsDestructionOnce)
{
    struct Case
    {
        const char* name;
        Vector3 cell;  // near: arrives on the first frame; far: stopped on the way
        bool stop;
    };
    const Case cases[] = {
        {"arrived", Vector3{1.1f, 2.1f, -10}, false},
        {"stopped", Vector3{-5, -5, 0}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The count is global and would otherwise carry over from the case before.
        g_Destructions = 0;
        cell->get_transform()->set_position(c.cell);
        auto* effect = Add<CountedFly>(NewGameObject("Fly", false));
        counter = New<ArrivalCounter>();
        Launch(effect);
        Frame(0.1);
        if (c.stop)
            effect->Stop();
        // Three seconds leave room for a second destruction to run, had one been scheduled.
        for (int i = 0; i < 30; ++i)
            Frame(0.1);
        EXPECT_EQ(g_Destructions, 1);
        EXPECT_TRUE(Game::Board::Live(effect));
        // The counted DestroySelf left the object alive, so it is destroyed here before the next
        // case resets the count.
        TavixEngine::Object::Destroy(effect->get_gameObject());
        Frame(0.1);
    }
}
}  // namespace
}  // namespace ScreenTests

// Takes the same member list as the class body, so a member added to the list reaches both.
TAVIX_MANAGED_CLASS_REGISTRATION(ScreenTests::ArrivalCounter, "Game.Screens.Tests",
                                 "Game.Screens.Tests", "ArrivalCounter",
                                 SCREEN_TESTS_ARRIVAL_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ScreenTests::CountedFly, "Game.Screens.Tests",
                                 "Game.Screens.Tests", "CountedFly", COUNTED_FLY_MEMBERS);
