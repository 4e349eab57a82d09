/*
 * Gives widget tests a scene that draws nothing: a null graphics device, and a screen manager when
 * none exists, go in before the base scene is set up and come out after it is torn down. SetUp
 * then fills the catalogue and the board and puts a level controller in the static Instance. The
 * handlers in the static events would outlive a test, so they are dropped at both ends. The
 * builder helpers return script objects ready for use; a sprite and its texture go into m_Made,
 * whose objects TearDown destroys while the base scene still stands.
 */
#pragma once
// The in-level display's tests: the services' level scene with the level
// table of one group (levels 1 to 3, level 1 current), a swap controller on
// a seeded board, a level controller that tracks goals (its object never
// woken, so that no level starts), piece goals and limits, UI texts and
// images, and the events the widgets follow afresh.

#include <initializer_list>
#include <string>
#include <vector>

#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Services/LevelController.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Text.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;
using namespace Game::Services;

class HudScene : public ServicesScene
{
protected:
    void SetUp() override
    {
        m_PreviousDevice = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        // A screen manager that is already there is kept. m_MadeScreen records that this test made
        // its own, so that TearDown releases that one and leaves an older one alone.
        if (GetScreenManagerPtr() == nullptr)
        {
            CreateScreenManager();
            m_MadeScreen = true;
        }
        ServicesScene::SetUp();
        ForgetEvents();
        catalog = CatalogWith(NewTable({{1, {3}}}));
        swaps = NewController();
        swaps->Board = NewBoard({"####", "####"});
        // Made inactive, so that adding the controller does not wake it; the fields the widgets
        // read are set by hand instead.
        GameObject& level = NewGameObject("Level", false);
        LevelController::Instance = Add<LevelController>(level);
        LevelController::Instance->TracksGoals = true;
        // The cameras stand at z -10 and -20, so a tile at z 0 is 10 units from the first and 20
        // from the second.
        LevelController::Instance->InterfaceCamera = NewCamera(-10.0f);
        LevelController::Instance->BoardViewCamera = NewCamera(-20.0f);
    }
    void TearDown() override
    {
        ForgetEvents();
        // Runs before the base teardown and in the order of creation: a sprite is recorded ahead
        // of its texture and so goes first.
        for (TavixEngine::Object* object : m_Made)
            TavixEngine::Object::DestroyImmediate(object);
        ServicesScene::TearDown();
        if (m_MadeScreen)
            ReleaseScreenManager();
        // Last, because the scene and the screen manager may still use the device while they go.
        SetGfxDevice(m_PreviousDevice);
    }
    static void ForgetEvents()
    {
        LevelController::Instance = nullptr;
        LevelGoal::Changed = nullptr;
        SceneControllerBase::ValueChanged = nullptr;
        SceneControllerBase::TileSignal = nullptr;
        BoardCell::TileEvent1 = BoardCell::TileEvent3 = nullptr;
        SwapController::RecordSignal = nullptr;
        SwapController::PlayStarted = SwapController::PlayResumed = nullptr;
        SwapController::InputLockSet = nullptr;
        LevelLimit::Changed = nullptr;
        SceneControllerBase::Signalled = SceneControllerBase::LevelCompleted = nullptr;
        TileGroupAction::GroupApplied = nullptr;
    }
    // The catalogue's definition of the level, as the widgets read it.
    LevelDefinition* Level(int32_t number) { return catalog->GetLevel(number); }
    // A piece goal of the state (and kind, when not -1) to count down from the target.
    PieceGoal* NewPieceGoal(int32_t state, int32_t kind = -1, int32_t target = 3)
    {
        auto* goal = AddNew<PieceGoal>("PieceGoal");
        goal->GoalState = state;
        // The default kind of -1 turns the check off; kind 0 is a kind like the others and turns
        // it on.
        goal->CheckKind = kind >= 0;
        goal->GoalKind = kind;
        goal->TargetCount = target;
        return goal;
    }
    LevelGoalList* NewGoalList(std::initializer_list<LevelGoal*> goals)
    {
        auto* list = AddNew<LevelGoalList>("Goals");
        auto* entries = New<LevelGoalList::GoalList>();
        for (LevelGoal* goal : goals)
            entries->Add(goal);
        list->set_Goals(entries);
        return list;
    }
    MoveLimit* NewMoves(float allowance, int32_t left)
    {
        auto* moves = AddNew<MoveLimit>("Moves");
        // The two values are independent: an allowance of 20 with 5 left stands for 15 moves used,
        // and an allowance of 0 can be asked for too.
        moves->Allowance = allowance;
        moves->MovesLeft = left;
        return moves;
    }
    TavixEngine::UI::Text* NewText(GameObject& object)
    {
        return Managed(object)->AddComponent<TavixEngine::UI::Text>();
    }
    TavixEngine::UI::Text* NewText(const char* name) { return NewText(NewGameObject(name)); }
    TavixEngine::UI::Image* NewImage(const char* name)
    {
        return Managed(NewGameObject(name))->AddComponent<TavixEngine::UI::Image>();
    }
    // A camera at (0, 0, z), looking along z.
    TavixEngine::Camera* NewCamera(float z)
    {
        const char* components[] = {"Transform", "Camera"};
        ::GameObject& object = CreateGameObjectWithHideFlags("Camera", true, 0, components, 2);
        m_GameObjects.push_back(object.GetInstanceID());
        object.GetTransform()->SetPosition(Vector3f(0, 0, z));
        return static_cast<TavixEngine::Camera*>(
            GetOrCreateScriptingObject(object.QueryComponentExactClass(ClassID(Camera))));
    }
    // A sprite of a texture of its own, destroyed after the test.
    TavixEngine::Sprite* NewSprite(const char* name)
    {
        auto* texture = New<TavixEngine::Texture2D>(2, 2);
        TavixEngine::Rect whole{};
        whole.ctor(0.0f, 0.0f, 2.0f, 2.0f);
        TavixEngine::Sprite* sprite =
            TavixEngine::Sprite::Create(texture, whole, TavixEngine::Vector2{0.5f, 0.5f});
        sprite->set_name(Str(name));
        m_Made.push_back(sprite);
        m_Made.push_back(texture);
        return sprite;
    }
    static std::string TextOf(TavixEngine::UI::Text* text) { return Utf8(text->get_text()); }

    LevelCatalog* catalog = nullptr;
    SwapController* swaps = nullptr;
    std::vector<TavixEngine::Object*> m_Made;
    // A member, so it lives until the fixture is destroyed, after TearDown has put the previous
    // device back.
    NullGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    bool m_MadeScreen = false;
};
}  // namespace DataTests
