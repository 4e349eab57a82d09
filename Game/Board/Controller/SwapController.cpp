#include "Game/Board/Controller/SwapController.h"

#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Grid/BoardOptions.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/TileRequest.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
SwapController* SwapController::Current = nullptr;

TileRequestList* SwapController::TakeReadyRequestList()
{
    if (Deref(Board)->PendingRequestLists->get_Count() == 0)
        return nullptr;
    return Board->TakeReadyRequestList();
}
bool SwapController::LogEnabled = false;
System::Action* SwapController::BoardSettled = nullptr;
System::Action* SwapController::AfterBoardSettled = nullptr;

void SwapController::ctor()
{
    SpawnPoints = New<System::Collections::Generic::List<BoardCell*>>();
}

void SwapController::Init()
{
    CachedTransform = get_transform();
}

void SwapController::Awake()
{
    Current = this;
    Init();
}

bool SwapController::get_ShuffleEnabled()
{
    BoardOptions* options = BoardOptions::get_Instance();
    return !Live(options) || options->ShuffleEnabled;
}

void SwapController::StartResolve()
{
    if (Busy)
        return;
    StartCoroutine(New<ResolveRoutine>(this));
}

void SwapController::add_BoardSettled(System::Action* handler)
{
    BoardSettled = System::Action::Combine(BoardSettled, handler);
}

void SwapController::remove_BoardSettled(System::Action* handler)
{
    BoardSettled = System::Action::Remove(BoardSettled, handler);
}

void SwapController::add_AfterBoardSettled(System::Action* handler)
{
    AfterBoardSettled = System::Action::Combine(AfterBoardSettled, handler);
}

void SwapController::remove_AfterBoardSettled(System::Action* handler)
{
    AfterBoardSettled = System::Action::Remove(AfterBoardSettled, handler);
}

bool ResolveRoutine::MoveNext()
{
    if (state != 0)
    {
        state = -1;
        return false;
    }
    state = 1;
    controller->SetBusy(true);
    BoardActivityCounter* counter = BoardActivityCounter::get_Instance();
    if (counter->IsIdle())
        counter->Reset();
    controller->SetBusy(false);
    if (counter->IsIdle())
    {
        if (System::Action* settled = SwapController::BoardSettled)
            settled->Invoke();
        if (System::Action* after = SwapController::AfterBoardSettled)
            after->Invoke();
    }
    current = nullptr;  // one frame
    return true;
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::SwapController, "Game.Board", "Game.Puzzle",
                             "SwapController")
{
    using S = Game::Puzzle::SwapController;
    b.Field("Board", &S::Board, kScriptingFieldPrivate);
    b.Field("CachedTransform", &S::CachedTransform, kScriptingFieldPrivate);
    b.Field("Builder", &S::Builder, kScriptingFieldPrivate);
    b.Field("Busy", &S::Busy, kScriptingFieldPrivate);
    b.Field("InputLocked", &S::InputLocked, kScriptingFieldPrivate);
    b.Field("SpawnPoints", &S::SpawnPoints, kScriptingFieldPrivate);
    b.Field("Rules", &S::Rules);
    b.StaticField("Current", &S::Current, kScriptingFieldPrivate);
    b.StaticField("LogEnabled", &S::LogEnabled);
    b.StaticField("BoardSettled", &S::BoardSettled, kScriptingFieldPrivate);
    b.StaticField("AfterBoardSettled", &S::AfterBoardSettled, kScriptingFieldPrivate);
    b.Method(".ctor", &S::ctor);
    b.Method("Init", &S::Init);
    b.Method("get_Instance", &S::get_Instance);
    b.Method("Awake", &S::Awake);
    b.Method("get_Busy", &S::get_Busy);
    b.Method("get_InputLocked", &S::get_InputLocked);
    b.Method("get_ShuffleEnabled", &S::get_ShuffleEnabled);
    b.Method("StartResolve", &S::StartResolve);
    b.Method("SetBusy", &S::SetBusy, kScriptingMethodPrivate);
    b.Method("get_SpawnPoints", &S::get_SpawnPoints);
    b.Method("get_Board", &S::get_Board);
    b.Method("get_Builder", &S::get_Builder);
    b.Method("get_Rules", &S::get_Rules);
    b.Method("set_Rules", &S::set_Rules);
    b.Method("TakeReadyRequestList", &S::TakeReadyRequestList);
    b.Method("add_BoardSettled", &S::add_BoardSettled);
    b.Method("remove_BoardSettled", &S::remove_BoardSettled);
    b.Method("add_AfterBoardSettled", &S::add_AfterBoardSettled);
    b.Method("remove_AfterBoardSettled", &S::remove_AfterBoardSettled);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ResolveRoutine, "Game.Board", "Game.Puzzle",
                             "ResolveRoutine")
{
    using R = Game::Puzzle::ResolveRoutine;
    b.Interface<System::Collections::IEnumerator>();
    b.Field("state", &R::state, kScriptingFieldPrivate);
    b.Field("current", &R::current, kScriptingFieldPrivate);
    b.Field("controller", &R::controller, kScriptingFieldPrivate);
    b.Method(".ctor", &R::ctor);
    b.Method("MoveNext", &R::MoveNext);
    b.Method("get_Current", &R::get_Current);
    b.Method("Reset", &R::Reset);
}
