#include "Game/Board/Controller/SceneControllerBase.h"

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/LevelCatalogBase.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Shared/GameLog.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"

namespace Game::Board
{
const char* const kLevelCompletedLogText = "SceneController: level completed";
const char* const kSignalLogText = "SceneController: signalled";
const char* const kTileSignalLogText = "SceneController: tile signal";
const char* const kMenuLoadLogText = "SceneController: loading the menu";
const char* const kMenuSceneName = "Menu";

using TavixEngine::Object;

SceneControllerBase* SceneControllerBase::Current = nullptr;
System::Action* SceneControllerBase::Signalled = nullptr;
System::Action* SceneControllerBase::LevelCompleted = nullptr;
ValueHandler* SceneControllerBase::ValueChanged = nullptr;
TileHandler* SceneControllerBase::TileSignal = nullptr;
CountHandler* SceneControllerBase::LimitChanged = nullptr;

namespace
{
constexpr float kOneStarValue = 5000.0f;
constexpr float kTwoStarValue = 10000.0f;
constexpr float kThreeStarValue = 20000.0f;

SwapController* SceneSwapController()
{
    return Object::FindObjectOfType<SwapController>();
}
}  // namespace

void SceneControllerBase::ctor()
{
    LevelNumber = -1;
    GroupId = -1;
}

void SceneControllerBase::Awake()
{
    Current = this;
    TavixEngine::Application::set_targetFrameRate(kFrameRate);
}

void SceneControllerBase::Start()
{
    ShowLevelScreen();
    SwapController* controller = SwapController::get_Instance();
    if (OverrideLevel && LevelNumber != -1 && GroupId != -1)
    {
        LevelCatalogBase* catalog = LevelCatalogBase::get_Instance();
        if (Object::op_Implicit(controller))
            controller->Catalogue = catalog;
        catalog->set_CurrentGroup(GroupId);
        catalog->set_CurrentLevel(LevelNumber);
    }
    StartCoroutine(SetUpRoutine());
    if (Object::op_Implicit(controller) && Object::op_Implicit(controller->get_Limit()))
        LevelLimit::add_Changed(System::Action::Bind<&SceneControllerBase::LimitChangedHook>(this));
}

void SceneControllerBase::OnLimitChanged()
{
    if (LimitChanged != nullptr)
        LimitChanged->Invoke(GetLimitRemaining());
}

void SceneControllerBase::OnEnable()
{
    SwapController::add_Signal(System::Action::Bind<&SceneControllerBase::SignalHook>(this));
    SwapController::add_GoalsCompleted(
        System::Action::Bind<&SceneControllerBase::LevelCompletedHook>(this));
}

void SceneControllerBase::OnDisable()
{
    SwapController::remove_Signal(System::Action::Bind<&SceneControllerBase::SignalHook>(this));
    SwapController::remove_GoalsCompleted(
        System::Action::Bind<&SceneControllerBase::LevelCompletedHook>(this));
    LevelLimit::remove_Changed(System::Action::Bind<&SceneControllerBase::LimitChangedHook>(this));
}

void SceneControllerBase::OnLevelCompleted()
{
    GameLog::Log(kLevelCompletedLogText);
    if (LevelCompleted != nullptr)
        LevelCompleted->Invoke();
}

void SceneControllerBase::OnSignal()
{
    GameLog::Log(kSignalLogText);
    if (Signalled != nullptr)
        Signalled->Invoke();
}

void SceneControllerBase::AddValue(float amount)
{
    Value += amount;
    if (ValueChanged != nullptr)
        ValueChanged->Invoke(Value);
}

void SceneControllerBase::RaiseTileSignal(DefaultTile* tile)
{
    GameLog::Log(kTileSignalLogText);
    if (TileSignal != nullptr)
        TileSignal->Invoke(tile);
}

int32_t SceneControllerBase::GetGoalTarget()
{
    SwapController* controller = SwapController::get_Instance();
    LevelGoal* goal = Object::op_Implicit(controller) ? controller->get_Goal() : nullptr;
    auto* valueGoal = As<ValueGoal>(goal);
    if (!Object::op_Implicit(valueGoal))
        return -1;
    // Toward zero, as a float's conversion to an integer goes.
    return static_cast<int32_t>(valueGoal->Target);
}

int32_t SceneControllerBase::GetGoalValue()
{
    SwapController* controller = SwapController::get_Instance();
    LevelGoal* goal = Object::op_Implicit(controller) ? controller->get_Goal() : nullptr;
    return Object::op_Implicit(goal) ? goal->RemainingCount() : 0;
}

int32_t SceneControllerBase::GetLimitRemaining()
{
    SwapController* controller = SwapController::get_Instance();
    LevelLimit* limit = Object::op_Implicit(controller) ? controller->get_Limit() : nullptr;
    if (!Object::op_Implicit(limit) || Object::op_Implicit(As<TimeLimit>(limit)))
        return -1;
    return limit->GetRemaining();
}

void SceneControllerBase::LoadMenuScene()
{
    GameLog::Log(kMenuLoadLogText);
    TavixEngine::Application::LoadLevelAsync(System::String::New(kMenuSceneName));
}

float SceneControllerBase::StarsForValue(float value)
{
    if (value >= kThreeStarValue)
        return 3.0f;
    if (value >= kTwoStarValue)
        return 2.0f;
    if (value >= kOneStarValue)
        return 1.0f;
    return 0.0f;
}

System::Collections::IEnumerator* SceneControllerBase::SetUpRoutine()
{
    return New<SceneSetUpRoutine>();
}

ManagedRoutine SceneSetUpRoutine::Steps()
{
    // A scene without a swap controller or gesture router has nothing to set up.
    if (SwapController* controller = SceneSwapController();
        TavixEngine::Object::op_Implicit(controller))
        controller->SetUpBoard();
    if (SwapController* controller = SceneSwapController();
        TavixEngine::Object::op_Implicit(controller))
        controller->StartPlay();
    if (GestureRouter* router = GestureRouter::get_Instance();
        TavixEngine::Object::op_Implicit(router))
        router->Unlock();
    co_yield nullptr;
}

void SceneSetUpRoutine::Reset()
{
    System::ThrowNotSupportedException();
}

#define TAVIX_SCENE_EVENT(Name, Handler)                                                           \
    void SceneControllerBase::add_##Name(Handler* handler)                                         \
    {                                                                                              \
        Name = Handler::Combine(Name, handler);                                                    \
    }                                                                                              \
    void SceneControllerBase::remove_##Name(Handler* handler)                                      \
    {                                                                                              \
        Name = Handler::Remove(Name, handler);                                                     \
    }
TAVIX_SCENE_EVENT(Signalled, System::Action)
TAVIX_SCENE_EVENT(LevelCompleted, System::Action)
TAVIX_SCENE_EVENT(ValueChanged, ValueHandler)
TAVIX_SCENE_EVENT(TileSignal, TileHandler)
TAVIX_SCENE_EVENT(LimitChanged, CountHandler)
#undef TAVIX_SCENE_EVENT
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SceneControllerBase, "Game.Board", "Game.Puzzle",
                                 "SceneControllerBase", SCENE_CONTROLLER_BASE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SceneSetUpRoutine, "Game.Board", "Game.Puzzle",
                                 "SceneSetUpRoutine", SCENE_SET_UP_ROUTINE_MEMBERS);
