#include "Game/Board/Controller/SwapController.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <string>
#include <vector>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/LevelCatalogBase.h"
#include "Game/Board/Controller/LevelEndSequence.h"
#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Goals/LevelLimit.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Grid/BoardOptions.h"
#include "Game/Board/Grid/CellMarker.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Pieces/SpecialTileEvents.h"
#include "Game/Board/Pieces/TileMover.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/TileRequest.h"
#include "Game/Board/Spawning/TileSpawner.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
namespace
{
// A board placed in the scene whose name holds this is the first level of the first group.
constexpr const char* kTestBoardMarker = "TestBoard";
constexpr GridPosition kSwapDirectionSteps[] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
constexpr int32_t kSwapDirectionCount = 4;

void Raise(System::Action* event)
{
    if (event != nullptr)
        event->Invoke();
}

void LogLevel(const char* what, int32_t group, int32_t level)
{
    std::string line =
        std::string(what) + " group " + std::to_string(group) + ", level " + std::to_string(level);
    GameLog::Log(line.c_str());
}

// The integer after the part's first character; false when it does not read whole.
bool ReadNumberAfterFirst(const std::string& part, int32_t* value)
{
    if (part.size() < 2)
        return false;
    const char* begin = part.data() + 1;
    const char* end = part.data() + part.size();
    auto [stop, error] = std::from_chars(begin, end, *value);
    return error == std::errc() && stop == end;
}
}  // namespace

SwapController* SwapController::Current = nullptr;
bool SwapController::LogEnabled = false;
System::Action* SwapController::BoardSettled = nullptr;
System::Action* SwapController::AfterBoardSettled = nullptr;
System::Action* SwapController::MatchesResolved = nullptr;
TilePairHandler* SwapController::SwapStarted = nullptr;
TilePairHandler* SwapController::SwapRejected = nullptr;
System::Action* SwapController::NoMatchesLeft = nullptr;
FlagHandler* SwapController::BusyChanged = nullptr;
System::Action* SwapController::PlayStarted = nullptr;
System::Action* SwapController::PlayResumed = nullptr;
FlagHandler* SwapController::PausedChanged = nullptr;
System::Action* SwapController::LimitReached = nullptr;
System::Action* SwapController::LevelFailed = nullptr;
System::Action* SwapController::GoalReached = nullptr;
System::Action* SwapController::Signal = nullptr;
System::Action* SwapController::RecordSignal = nullptr;
System::Action* SwapController::InputLockSet = nullptr;
System::Action* SwapController::GoalsCompleted = nullptr;
MatchHandler* SwapController::ApplyMatchCallback = nullptr;

void SwapController::ctor()
{
    SpawnPoints = New<System::Collections::Generic::List<BoardCell*>>();
    Directions = System::ArrayOf<GridPosition>::New(kSwapDirectionCount);
    std::copy(std::begin(kSwapDirectionSteps), std::end(kSwapDirectionSteps), Directions->Data());
    UseBoardEndSequence = true;
    GravityOn = true;
}

TileRequestList* SwapController::TakeQueuedEntry()
{
    auto* queue = Deref(Board)->PendingRequestLists;
    if (queue == nullptr || queue->get_Count() == 0)
        return nullptr;
    return Board->TakeQueuedEntry();
}

void SwapController::Init()
{
    CachedTransform = get_transform();
    Mover = GetComponent<TileMover>();
    if (!Live(Rules))
    {
        // The rules take the board themselves once it is built; a controller
        // without a board yet leaves them theirs.
        Rules = FindObjectOfType<MatchRules>();
        if (Live(Rules) && Live(Board))
            Rules->set_Board(Board);
    }
}

void SwapController::Awake()
{
    Current = this;
    Init();
}

void SwapController::OnDisable()
{
    DefaultTile::remove_LockChanged(TileHandler::Bind<&SwapController::OnPieceLockChanged>(this));
    if (Live(Limit))
        Limit->remove_Reached(System::Action::Bind<&SwapController::OnLimitReached>(this));
    if (Live(Goal))
        Goal->remove_Completed(System::Action::Bind<&SwapController::OnGoalReached>(this));
    remove_BoardSettled(System::Action::Bind<&SwapController::WaitAfterLimit>(this));
    remove_BoardSettled(System::Action::Bind<&SwapController::WaitAfterGoal>(this));
    remove_BoardSettled(System::Action::Bind<&SwapController::CheckAfterLimit>(this));
    remove_BoardSettled(System::Action::Bind<&SwapController::CheckAfterGoal>(this));
    TeardownHook();
}

bool SwapController::ParseLevelName(System::String* name, int32_t* group, int32_t* level)
{
    std::string text = Deref(name)->ToUTF8();
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t underscore; (underscore = text.find('_', start)) != std::string::npos;
         start = underscore + 1)
        parts.push_back(text.substr(start, underscore - start));
    parts.push_back(text.substr(start));
    int32_t groupNumber = 0;
    if (parts.size() < 3 || !ReadNumberAfterFirst(parts[0], &groupNumber) ||
        !ReadNumberAfterFirst(parts[2], level))
        return false;
    *group = groupNumber - 1;
    return true;
}

bool SwapController::SetUpBoard()
{
    BoardBuilder* builder = Deref(CachedTransform)->GetComponentInChildren<BoardBuilder>();
    int32_t group = 0;
    int32_t level = 1;
    if (!Live(builder))
    {
        group = Deref(Catalogue)->CurrentGroup;
        level = Catalogue->CurrentLevel;
        LogLevel("Setting up the board of", group, level);
        TavixEngine::GameObject* prefab = Catalogue->GetBoardPrefabOfLevel(group, level);
        if (!Live(prefab))
        {
            std::string line = "No board prefab for group " + std::to_string(group) + ", level " +
                               std::to_string(level);
            GameLog::LogError(line.c_str());
            return false;
        }
        auto* made = TavixEngine::Object::Instantiate(prefab);
        builder = Deref(made)->GetComponent<BoardBuilder>();
        // Made this frame, the board builds before its spawner starts.
        if (auto* spawner = Deref(builder)->GetComponent<TileSpawner>(); Live(spawner))
            spawner->Initialise();
        TavixEngine::Transform* transform = Deref(builder)->get_transform();
        transform->SetParent(BoardParent);
        transform->set_localPosition({0.0f, 0.0f, 0.0f});
        transform->set_localScale({1.0f, 1.0f, 1.0f});
    }
    else
    {
        System::String* name = builder->get_name();
        GameLog::Log((std::string("Board in the scene: ") + name->ToUTF8()).c_str());
        if (name->ToUTF8().find(kTestBoardMarker) == std::string::npos &&
            !ParseLevelName(name, &group, &level))
            return false;
        Deref(Catalogue)->SetCurrent(group, level);
    }
    // The level decides its board's draws, from the build on.
    BoardRandom::Seed(BoardRandom::LevelSeed(group, level));
    Board = builder->GetComponent<Game::Board::Board>();
    Builder = builder;
    if (Live(Board) && UseBoardEndSequence && Live(Board->EndSequencePrefab))
        EndSequencePrefab = Board->EndSequencePrefab;
    if (!FindGoalAndLimit())
        return false;
    // The board's end-sequence prefab comes with the level-end sequence.
    AttachLevel();
    return true;
}

bool SwapController::FindGoalAndLimit()
{
    Goal = CachedTransform->GetComponentInChildren<LevelGoal>();
    Limit = CachedTransform->GetComponentInChildren<LevelLimit>();
    return Live(Goal) && Live(Limit);
}

void SwapController::AttachLevel()
{
    SpecialTileEvents::BeginLevel();
    Builder->Build();
    DefaultTile::add_LockChanged(TileHandler::Bind<&SwapController::OnPieceLockChanged>(this));
    if (Live(Limit))
    {
        Limit->get_gameObject()->SetActive(true);
        Limit->SetBlocked(true);
        Limit->add_Reached(System::Action::Bind<&SwapController::OnLimitReached>(this));
    }
    if (Live(Goal))
    {
        Goal->get_gameObject()->SetActive(true);
        // Activated, the goal and the goals of its list start.
        for (LevelGoal* goal : *Goal->get_gameObject()->GetComponentsInChildren<LevelGoal>())
            goal->Begin();
        Goal->SetBlocked(true);
        Goal->add_Completed(System::Action::Bind<&SwapController::OnGoalReached>(this));
    }
    SetBoardEnabled(false);
}

void SwapController::StartPlay()
{
    GameLog::Log("Play starts");
    SetInputLocked(false);
    BoardActivityCounter::get_Instance()->Reset();
    SetBoardEnabled(true);
    Raise(PlayStarted);
    StartResolve();
}

void SwapController::ResumePlay()
{
    GameLog::Log("Play starts");
    SetInputLocked(false);
    SetPaused(false);
    BoardActivityCounter::get_Instance()->Reset();
    SetBoardEnabled(true);
    Raise(PlayResumed);
    StartResolve();
}

void SwapController::SetPaused(bool paused)
{
    if (PausedChanged != nullptr)
        PausedChanged->Invoke(paused);
    // While input is locked the limit keeps its own state.
    if (!InputLocked && Live(Limit))
        Limit->SetBlocked(paused);
    Paused = paused;
}

void SwapController::SetInputLocked(bool locked)
{
    InputLocked = locked;
    GestureRouter* hub = Deref(GestureRouter::get_Instance());
    if (!locked)
    {
        hub->Unlock();
        return;
    }
    hub->Lock();
    Raise(InputLockSet);
}

#define BOARD_SWITCH_MEMBERS(X)                                                                    \
    X(Field, bool, enabled, kScriptingFieldPrivate)                                                \
    X(Method, Visit)

// The visit of SetBoardEnabled; empty places come as null.
class BoardSwitch : public System::Object
{
    TAVIX_MANAGED_CLASS(BoardSwitch, System::Object)

    void Visit(BoardCell* cell)
    {
        if (!Live(cell))
            return;
        if (DefaultTile* tile = cell->Tile; Live(tile))
            tile->set_enabled(enabled);
    }

    TAVIX_MANAGED_MEMBERS(BOARD_SWITCH_MEMBERS)
};

#define CELL_MARKER_SWITCH_MEMBERS(X)                                                              \
    X(Field, bool, shown, kScriptingFieldPrivate)                                                  \
    X(Method, Visit)

class CellMarkerSwitch : public System::Object
{
    TAVIX_MANAGED_CLASS(CellMarkerSwitch, System::Object)

    void Visit(BoardCell* cell)
    {
        if (!Live(cell) || !cell->HasCellMarker)
            return;
        if (CellMarker* marker = cell->GetComponent<CellMarker>(); Live(marker))
            marker->SetShown(shown);
    }

    TAVIX_MANAGED_MEMBERS(CELL_MARKER_SWITCH_MEMBERS)
};

#define BUSY_TILE_SEARCH_MEMBERS(X)                                                                \
    X(Field, DefaultTile*, found, kScriptingFieldPrivate)                                          \
    X(Method, Visit)

class BusyTileSearch : public System::Object
{
    TAVIX_MANAGED_CLASS(BusyTileSearch, System::Object)

    // False (stop) at the first busy piece.
    bool Visit(BoardCell* cell)
    {
        if (!Live(cell))
            return true;
        DefaultTile* tile = cell->Tile;
        if (!Live(tile) || !tile->get_IsBusy())
            return true;
        found = tile;
        return false;
    }

    TAVIX_MANAGED_MEMBERS(BUSY_TILE_SEARCH_MEMBERS)
};

void SwapController::SetBoardEnabled(bool enabled)
{
    if (Live(Limit))
        Limit->SetBlocked(!enabled);
    if (Live(Goal))
        Goal->SetBlocked(!enabled);
    if (!Live(Board))
        return;
    // The cells' markers come with the board's presentation.
    auto* visit = New<BoardSwitch>();
    visit->enabled = enabled;
    Board->ForEachCell(CellAction::Bind<&BoardSwitch::Visit>(visit), true);
}

void SwapController::set_GravityOn(bool on)
{
    GravityOn = on;
    ShowCellMarkers(on);
}

void SwapController::ShowCellMarkers(bool on)
{
    if (!Live(Board))
        return;
    auto* visit = New<CellMarkerSwitch>();
    visit->shown = on;
    Board->ForEachCell(CellAction::Bind<&CellMarkerSwitch::Visit>(visit), true);
}

bool SwapController::get_ShuffleEnabled()
{
    BoardOptions* options = BoardOptions::get_Instance();
    return !Live(options) || options->ShuffleEnabled;
}

bool SwapController::get_StepwiseGravity()
{
    BoardOptions* options = BoardOptions::get_Instance();
    return Live(options) && options->StepwiseGravity;
}

bool SwapController::CanSwap(DefaultTile* piece, BoardCell* target)
{
    if (!BoardActivityCounter::get_Instance()->IsIdle())
        return false;
    if (TavixEngine::Object::op_Equality(piece->get_Cell(), target))
        return false;
    DefaultTile* other = Deref(target)->Tile;
    if (!Live(other))
        return false;
    if (!piece->CanSwapWith(target))
        return false;
    return other->CanSwapWith(piece->get_Cell());
}

bool SwapController::SwapInDirection(DefaultTile* piece, int32_t direction)
{
    if (!Live(piece))
        return false;
    if (direction < 0 || direction >= kSwapDirectionCount)
        System::ThrowArgumentOutOfRangeException();
    GridPosition target = Deref(piece->get_Cell())->get_Position();
    target.AddClamped(Directions->Data()[direction], Deref(Board)->get_Height() - 1,
                      Board->get_Width() - 1);
    BoardCell* cell = Board->GetCell(target);
    if (!Live(cell))
        return false;
    return Swap(piece, cell->Tile);
}

bool SwapController::Swap(DefaultTile* a, DefaultTile* b)
{
    if (!Live(a) || !Live(b) || a == b)
        return false;
    if (!CanSwap(a, b->get_Cell()))
        return false;
    if (SwapStarted != nullptr)
        SwapStarted->Invoke(a, b);
    a->set_Swapping(true);
    b->set_Swapping(true);
    Deref(Mover)->Swap(a, b, true, SwapHandler::Bind<&SwapController::OnForwardSwapDone>(this));
    return true;
}

void SwapController::SetSwapping(DefaultTile* a, DefaultTile* b, bool value)
{
    a->set_Swapping(value);
    b->set_Swapping(value);
}

void SwapController::OnForwardSwapDone(TileMover* mover, DefaultTile* a, DefaultTile* b,
                                       bool forward)
{
    SetSwapping(a, b, false);
    OnSwapFinished(mover, a, b, forward);
}

namespace
{
// Alive, still playing and still the piece of its own cell.
bool SitsInItsCell(DefaultTile* tile)
{
    if (!Live(tile) || tile->get_Removed())
        return false;
    BoardCell* cell = tile->get_Cell();
    return Live(cell) && cell->Tile == tile;
}
}  // namespace

void SwapController::OnSwapFinished(TileMover*, DefaultTile* a, DefaultTile* b, bool forward)
{
    if (!forward)
        return;
    if (SitsInItsCell(a) && SitsInItsCell(b))
        Board::SwapTiles(a, b);
    bool found = Deref(Rules)->FindMatches();
    bool matched = a->get_IsMatched() || b->get_IsMatched();
    bool swapBack = a->get_CanSwapBack() && b->get_CanSwapBack();
    if (matched && (found || !swapBack))
    {
        // Kept. The matches are applied before the move is used: a last move's
        // reached event starts a pass that must not apply them a second time.
        SetSwapping(a, b, false);
        a->OnSwapCompleted(b);
        b->OnSwapCompleted(a);
        ResolveMatches();
        Deref(Limit)->UseMove();
        return;
    }
    if (swapBack)
    {
        if (SwapRejected != nullptr)
            SwapRejected->Invoke(a, b);
        SetSwapping(a, b, true);
        Deref(Mover)->Swap(a, b, false, SwapHandler::Bind<&SwapController::OnSwapBackDone>(this));
        a->OnSwapReverted(b);
        b->OnSwapReverted(a);
        ResolveMatches();
        return;
    }
    // Left in place.
    SetSwapping(a, b, false);
    ResolveMatches();
}

void SwapController::OnSwapBackDone(TileMover*, DefaultTile* a, DefaultTile* b, bool)
{
    Board::SwapTiles(a, b);
    SetSwapping(a, b, false);
}

void SwapController::ApplyMatch(TileMatch* match)
{
    for (int32_t i = 0; i < match->Tiles->get_Count(); ++i)
        match->Tiles->get_Item(i)->ClearMatchCounts();
    if (Live(match->Action))
        match->Action->Apply(match->Tiles);
}

bool SwapController::TryActivateTile(DefaultTile* piece)
{
    if (!Live(piece))
        return false;
    MatchList* matches = Deref(Rules)->MatchesForTile(piece);
    if (matches == nullptr || matches->get_Count() == 0)
        return false;
    if (ApplyMatchCallback == nullptr)
        ApplyMatchCallback = MatchHandler::Bind<&SwapController::ApplyMatch>();
    {
        MatchApplyScope applying(this);
        for (int32_t i = 0; i < matches->get_Count(); ++i)
            ApplyMatchCallback->Invoke(matches->get_Item(i));
    }
    Deref(Limit)->UseMove();
    return true;
}

void SwapController::ResolveMatches()
{
    bool had = Deref(Rules)->HasMatches();
    {
        MatchApplyScope applying(this);
        Rules->ApplyMatches();
    }
    if (had)
        Raise(MatchesResolved);
}

void SwapController::StartResolve()
{
    if (Busy)
        return;
    // A pass started from inside an apply (a goal that the match completes)
    // would find the matches again, their pieces not yet cleared, and apply
    // them twice: it waits for the apply's end.
    if (ApplyDepth > 0)
    {
        ResolveDeferred = true;
        return;
    }
    StartCoroutine(New<ResolveRoutine>(this));
}

SwapController::MatchApplyScope::~MatchApplyScope()
{
    if (--controller->ApplyDepth > 0 || !controller->ResolveDeferred)
        return;
    controller->ResolveDeferred = false;
    // Not while an exception leaves the apply.
    if (std::uncaught_exceptions() == 0)
        controller->StartResolve();
}

void SwapController::SetBusy(bool value)
{
    bool changed = Busy != value;
    Busy = value;
    if (changed && BusyChanged != nullptr)
        BusyChanged->Invoke(value);
}

void SwapController::LinkGoalToLimit()
{
    Deref(Goal)->set_Limit(Limit);
}

void SwapController::ExtendLimit(int32_t moves, int32_t seconds)
{
    LevelLimit* limit = Deref(Limit);
    if (Live(As<MoveLimit>(limit)) || Live(As<StepLimit>(limit)))
        limit->Extend(moves);
    else if (Live(As<TimeLimit>(limit)))
        limit->Extend(seconds);
    else
        limit->Extend(0);
}

void SwapController::OnLimitReached()
{
    if (InputLocked)
        return;
    Raise(LimitReached);
    WaitAfterLimit();
}

void SwapController::WaitAfterLimit()
{
    GameLog::Log("Out of moves: waiting for the board to settle");
    remove_BoardSettled(System::Action::Bind<&SwapController::WaitAfterLimit>(this));
    add_BoardSettled(System::Action::Bind<&SwapController::CheckAfterLimit>(this));
    StartResolve();
}

void SwapController::CheckAfterLimit()
{
    GameLog::Log("Out of moves: the board settled");
    remove_BoardSettled(System::Action::Bind<&SwapController::CheckAfterLimit>(this));
    if (!HasBusyTile())
        FailLevel();
    else
        add_BoardSettled(System::Action::Bind<&SwapController::WaitAfterLimit>(this));
}

void SwapController::OnGoalReached()
{
    if (InputLocked)
        return;
    Deref(Limit)->SetBlocked(true);
    Raise(GoalReached);
    WaitAfterGoal();
}

void SwapController::WaitAfterGoal()
{
    GameLog::Log("Goal reached: waiting for the board to settle");
    remove_BoardSettled(System::Action::Bind<&SwapController::WaitAfterGoal>(this));
    add_BoardSettled(System::Action::Bind<&SwapController::CheckAfterGoal>(this));
    remove_BoardSettled(System::Action::Bind<&SwapController::CheckAfterLimit>(this));
    StartResolve();
}

void SwapController::CheckAfterGoal()
{
    GameLog::Log("Goal reached: the board settled");
    remove_BoardSettled(System::Action::Bind<&SwapController::CheckAfterGoal>(this));
    remove_BoardSettled(System::Action::Bind<&SwapController::CheckAfterLimit>(this));
    remove_BoardSettled(System::Action::Bind<&SwapController::WaitAfterLimit>(this));
    if (!HasBusyTile())
        WinLevel();
    else
        add_BoardSettled(System::Action::Bind<&SwapController::WaitAfterGoal>(this));
}

bool SwapController::HasBusyTile()
{
    auto* search = New<BusyTileSearch>();
    Deref(Board)->ForEachCellWhile(CellVisitor::Bind<&BusyTileSearch::Visit>(search), true);
    DefaultTile* busy = search->found;
    if (busy == nullptr)
        return false;
    std::string line = "Busy piece " + busy->get_name()->ToUTF8() + " at " +
                       Deref(busy->get_Cell())->get_Position().ToString()->ToUTF8();
    GameLog::LogWarning(line.c_str());
    return true;
}

void SwapController::FailLevel()
{
    if (Won)
        return;
    GameLog::Log("Level failed");
    SetInputLocked(true);
    GameLog::Log("Level failed: input locked");
    Raise(LevelFailed);
    SetBoardEnabled(false);
}

void SwapController::WinLevel()
{
    GameLog::Log("Level won");
    Won = true;
    remove_BoardSettled(System::Action::Bind<&SwapController::CheckAfterLimit>(this));
    SetInputLocked(true);
    // The goals are met and the board has settled: input is locked, the
    // board not yet disabled.
    Raise(GoalsCompleted);
    Deref(Limit)->Finish();
    GameLog::Log("Level won: input locked");
    PlayEndSequence();
    SetBoardEnabled(false);
}

bool SwapController::HasEndSequence()
{
    return Live(EndSequencePrefab);
}

void SwapController::PlayEndSequence()
{
    if (!HasEndSequence())
    {
        CompleteLevel();
        return;
    }
    PrepareEndSequence(EndSequencePrefab);
    TavixEngine::GameObject* made = TavixEngine::Object::Instantiate(EndSequencePrefab);
    Deref(Deref(made)->GetComponent<LevelEndSequence>())
        ->Begin(EndSequenceHandler::Bind<&SwapController::OnEndSequenceFinished>(this));
}

void SwapController::OnEndSequenceFinished(LevelEndSequence* sequence)
{
    CompleteLevel();
    TavixEngine::Object::Destroy(sequence->get_gameObject());
}

void SwapController::CompleteLevel()
{
    Raise(Signal);
}

void SwapController::PrepareEndSequence(TavixEngine::GameObject*)
{
    Raise(RecordSignal);
}

ManagedRoutine ResolveRoutine::Steps()
{
    controller->SetBusy(true);
    BoardActivityCounter* counter = BoardActivityCounter::get_Instance();
    MatchRules* rules = controller->Rules;
    if (counter->IsIdle())
    {
        counter->Reset();
        if (Live(rules) && rules->FindMatches())
            controller->ResolveMatches();
    }
    controller->SetBusy(false);
    if (counter->IsIdle())
    {
        Raise(SwapController::BoardSettled);
        Raise(SwapController::AfterBoardSettled);
        if (Live(rules) && !rules->FindMatches())
            Raise(SwapController::NoMatchesLeft);
    }
    co_yield nullptr;  // one frame
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TilePairHandler, "Game.Board", "Game.Puzzle",
                                 "TilePairHandler", TILE_PAIR_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::FlagHandler, "Game.Board", "Game.Puzzle",
                                 "FlagHandler", FLAG_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::MatchHandler, "Game.Board", "Game.Puzzle",
                                 "MatchHandler", MATCH_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::CellMarkerSwitch, "Game.Board", "Game.Puzzle",
                                 "CellMarkerSwitch", CELL_MARKER_SWITCH_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BoardSwitch, "Game.Board", "Game.Puzzle",
                                 "BoardSwitch", BOARD_SWITCH_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BusyTileSearch, "Game.Board", "Game.Puzzle",
                                 "BusyTileSearch", BUSY_TILE_SEARCH_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SwapController, "Game.Board", "Game.Puzzle",
                                 "SwapController", SWAP_CONTROLLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ResolveRoutine, "Game.Board", "Game.Puzzle",
                                 "ResolveRoutine", RESOLVE_ROUTINE_MEMBERS);
