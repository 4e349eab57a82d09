/*
 * Counts the groups applied on the board and, once a stage's threshold is reached, runs a timed
 * drop that swaps the tiles of chosen cells for new pieces. Control passes from OnGroupApplied
 * through CountOne and CheckDrop to BeginDrop, whose PieceDropRoutine makes the pieces and hands
 * them one by one to LaunchPiece; PlacePiece completes each when its effect arrives. The objective
 * and its routine share currentStage and eligibleCells, while dropping keeps a second drop from
 * starting. The routine takes the board hold and OnDropFinished returns it, so the two must stay
 * paired.
 */
#include "Game/Screens/InLevel/PieceDropObjective.h"

#include <cmath>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Grid/BoardDelegates.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/PieceSpec.h"
#include "Game/Data/Scene/CountdownCounter.h"
#include "Game/Screens/InLevel/FlyToCellEffect.h"
#include "Game/Services/LevelController.h"
#include "Game/Services/PendingBoosters.h"
#include "Game/Services/ScoreManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Screens
{
using Game::Board::Live;

// One list of handlers per event serves all objectives, and null means nobody listens, which is
// why the raising code tests for it. The lists outlive any single listener, so each add needs its
// remove.
ObjectiveHandler* ObjectiveBase::Completed = nullptr;
ObjectiveProgressHandler* ObjectiveBase::ProgressChanged = nullptr;
BoardEventObjectiveHandler* BoardEventObjective::DropStarted = nullptr;
BoardEventObjectiveHandler* BoardEventObjective::PiecePlaced = nullptr;
BoardEventObjectiveHandler* BoardEventObjective::EventCounted = nullptr;
BoardEventObjectiveHandler* BoardEventObjective::DropFinished = nullptr;

namespace
{
const char* const kWarningText = "PieceDropObjective: no fly effect or cell for a piece";

int32_t CompareStages(PieceDropStage* a, PieceDropStage* b)
{
    // The test guards the member call on a; b needs none, since CompareTo checks its own argument.
    return a == nullptr ? 1 : a->CompareTo(b);
}
}  // namespace

float ObjectiveBase::GetProgress()
{
    // The result is not capped: 3 of 4 gives 0.75 and 5 of 4 gives 1.25. The test on target also
    // keeps a zero from being divided by.
    return target > 0 ? std::fabs(float(current) / float(target)) : 0.0f;
}

void ObjectiveBase::OnEnable()
{
    Game::Services::ScoreManager::add_ScoreChanged(
        Game::Board::ValueHandler::Bind<&ObjectiveBase::OnScoreChanged>(this));
    Game::Board::PowerUp::add_Finished(
        Game::Board::PowerUpHandler::Bind<&ObjectiveBase::OnPowerUpFinished>(this));
}

void ObjectiveBase::OnDisable()
{
    Game::Services::ScoreManager::remove_ScoreChanged(
        Game::Board::ValueHandler::Bind<&ObjectiveBase::OnScoreChanged>(this));
    Game::Board::PowerUp::remove_Finished(
        Game::Board::PowerUpHandler::Bind<&ObjectiveBase::OnPowerUpFinished>(this));
}

void ObjectiveBase::RaiseCompleted()
{
    if (Completed != nullptr)
        Completed->Invoke(this);
}

void ObjectiveBase::RaiseProgressChanged()
{
    if (ProgressChanged != nullptr)
        ProgressChanged->Invoke(this, GetProgress());
}

void ObjectiveBase::add_Completed(ObjectiveHandler* handler)
{
    Completed = ObjectiveHandler::Combine(Completed, handler);
}

void ObjectiveBase::remove_Completed(ObjectiveHandler* handler)
{
    Completed = ObjectiveHandler::Remove(Completed, handler);
}

void ObjectiveBase::add_ProgressChanged(ObjectiveProgressHandler* handler)
{
    ProgressChanged = ObjectiveProgressHandler::Combine(ProgressChanged, handler);
}

void ObjectiveBase::remove_ProgressChanged(ObjectiveProgressHandler* handler)
{
    ProgressChanged = ObjectiveProgressHandler::Remove(ProgressChanged, handler);
}

void BoardEventObjective::OnEnable()
{
    ObjectiveBase::OnEnable();
    Game::Board::SceneControllerBase::add_Signalled(
        System::Action::Bind<&BoardEventObjective::OnLevelSignalled>(this));
    Game::Board::SceneControllerBase::add_LevelCompleted(
        System::Action::Bind<&BoardEventObjective::OnLevelCompleted>(this));
    Game::Board::TileGroupAction::add_GroupApplied(
        Game::Board::TileGroupHandler::Bind<&BoardEventObjective::OnGroupApplied>(this));
}

void BoardEventObjective::OnDisable()
{
    ObjectiveBase::OnDisable();
    Game::Board::SceneControllerBase::remove_Signalled(
        System::Action::Bind<&BoardEventObjective::OnLevelSignalled>(this));
    Game::Board::SceneControllerBase::remove_LevelCompleted(
        System::Action::Bind<&BoardEventObjective::OnLevelCompleted>(this));
    Game::Board::TileGroupAction::remove_GroupApplied(
        Game::Board::TileGroupHandler::Bind<&BoardEventObjective::OnGroupApplied>(this));
}

void BoardEventObjective::OnLevelEnded()
{
    // Disabling leads to OnDisable, which removes the group subscription, so later groups no
    // longer reach the count.
    set_enabled(false);
}

void BoardEventObjective::OnDropStarting()
{
    RaiseDropStarted();
}

void BoardEventObjective::OnDropFinished()
{
    // The board is given back before the event is raised, so listeners to DropFinished run with
    // this drop's hold already gone.
    SetBoardBusy(false);
    RaiseDropFinished();
}

void BoardEventObjective::Warn()
{
    Game::Board::GameLog::LogWarning(System::String::New(kWarningText));
}

void BoardEventObjective::add_DropStarted(BoardEventObjectiveHandler* handler)
{
    DropStarted = BoardEventObjectiveHandler::Combine(DropStarted, handler);
}

void BoardEventObjective::remove_DropStarted(BoardEventObjectiveHandler* handler)
{
    DropStarted = BoardEventObjectiveHandler::Remove(DropStarted, handler);
}

void BoardEventObjective::add_PiecePlaced(BoardEventObjectiveHandler* handler)
{
    PiecePlaced = BoardEventObjectiveHandler::Combine(PiecePlaced, handler);
}

void BoardEventObjective::remove_PiecePlaced(BoardEventObjectiveHandler* handler)
{
    PiecePlaced = BoardEventObjectiveHandler::Remove(PiecePlaced, handler);
}

void BoardEventObjective::add_EventCounted(BoardEventObjectiveHandler* handler)
{
    EventCounted = BoardEventObjectiveHandler::Combine(EventCounted, handler);
}

void BoardEventObjective::remove_EventCounted(BoardEventObjectiveHandler* handler)
{
    EventCounted = BoardEventObjectiveHandler::Remove(EventCounted, handler);
}

void BoardEventObjective::add_DropFinished(BoardEventObjectiveHandler* handler)
{
    DropFinished = BoardEventObjectiveHandler::Combine(DropFinished, handler);
}

void BoardEventObjective::remove_DropFinished(BoardEventObjectiveHandler* handler)
{
    DropFinished = BoardEventObjectiveHandler::Remove(DropFinished, handler);
}

void BoardEventObjective::ResetObjective()
{
    ObjectiveBase::ResetObjective();
    stageKey = 0;
}

void BoardEventObjective::SetUp(int32_t key, TavixEngine::Component* target_)
{
    stageKey = key;
    screenTarget = target_;
}

void BoardEventObjective::SetBoardBusy(bool busy)
{
    Game::Board::BoardActivityCounter* counter = Game::Board::BoardActivityCounter::get_Instance();
    Game::Board::GestureRouter* input = Game::Board::GestureRouter::get_Instance();
    // Calls must come in pairs: a second true would add another unit of activity that a single
    // false does not take away. The resolve pass starts last, after the input is unlocked and the
    // unit returned.
    if (busy)
    {
        counter->Increment();
        if (Live(input))
            input->Lock();
        return;
    }
    if (Live(input))
        input->Unlock();
    counter->Decrement();
    if (Game::Board::SwapController* controller = Game::Board::SwapController::get_Instance();
        Live(controller))
        controller->StartResolve();
}

void PieceDropStage::ctor()
{
    // With these defaults a full drop lasts 14.5 s and one frame: 2 s before the pieces are made,
    // 3 times 0.5 + 3 s for the launches, and 2 s at the end.
    threshold = 2;
    pieceCount = 3;
    pieceDelay = 3.0f;
    finalDelay = 2.0f;
}

int32_t PieceDropStage::CompareTo(System::Object* other)
{
    auto* stage = As<PieceDropStage>(other);
    if (stage == nullptr)
        return 1;
    // The keys are compared, not subtracted, so keys far apart cannot overflow: 2 against 5 gives
    // -1.
    return key < stage->key ? -1 : (key > stage->key ? 1 : 0);
}

void PieceDropObjective::ResetObjective()
{
    BoardEventObjective::ResetObjective();
    if (stages == nullptr || stages->get_Count() == 0)
        return;
    // The sort must come first, because the removal compares only neighbours and would miss equal
    // keys standing apart.
    stages->Sort(System::Comparison<PieceDropStage*>::Bind<&CompareStages>());
    RemoveDuplicateStages();
}

void PieceDropObjective::SetUp(int32_t key, TavixEngine::Component* target_)
{
    BoardEventObjective::SetUp(key, target_);
    // The base stores the key as given while GetStage clamps it, so stageKey may differ from the
    // key of currentStage.
    currentStage = GetStage(key);
    SetUpDisplay();
}

void PieceDropObjective::SetUpDisplay()
{
    if (Live(progressDisplay) && currentStage != nullptr)
        progressDisplay->Set(currentStage->threshold);
}

void PieceDropObjective::Start()
{
    // The key is saved first because the reset sets stageKey to 0; without the copy each objective
    // would start at stage 0.
    const int32_t key = stageKey;
    ResetObjective();
    SetUp(key, screenTarget);
}

void PieceDropObjective::ResetDisplay()
{
    if (Live(progressDisplay))
        progressDisplay->Reset();
    RaiseProgressChanged();
}

void PieceDropObjective::CountOne()
{
    ++count;
    if (Live(progressDisplay))
        progressDisplay->Decrement();
    // Listeners hear of the event before CheckDrop runs, so for the event that sets off a drop
    // EventCounted comes before DropStarted.
    RaiseEventCounted();
    RaiseProgressChanged();
    CheckDrop();
}

void PieceDropObjective::CheckDrop()
{
    // A drop refused here is not queued. The count stays, so a later counted event tests it again
    // and can begin the drop then.
    if (!dropping && IsDropDue())
        BeginDrop();
}

void PieceDropObjective::OnGroupApplied(
    Game::Board::TileGroupAction*, System::Collections::Generic::List<Game::Board::DefaultTile*>*)
{
    CountOne();
}

void PieceDropObjective::OnDropStarting()
{
    // The flag is set before DropStarted is raised, so a listener that causes another count cannot
    // begin a second drop inside this one.
    dropping = true;
    BoardEventObjective::OnDropStarting();
}

void PieceDropObjective::OnLevelEnded()
{
    // Stopping the routine skips its finish hook, so DropFinished is not raised for a drop cut off
    // here, and the flag has to be cleared by hand.
    StopAllCoroutines();
    dropping = false;
    BoardEventObjective::OnLevelEnded();
}

void PieceDropObjective::OnDropFinished()
{
    // The flag is cleared before the base starts a resolve pass, so a group counted from then on
    // may begin the next drop.
    dropping = false;
    BoardEventObjective::OnDropFinished();
}

bool PieceDropObjective::IsDropDue()
{
    Game::Board::SwapController* controller = Game::Board::SwapController::get_Instance();
    // The comparison is "at least" because the count may pass the threshold while a drop runs or
    // the input is locked. With a threshold of 2 and the input locked at the second event, the
    // third makes 3 and the drop is still due.
    return currentStage != nullptr && count >= currentStage->threshold &&
           !(Live(controller) && controller->get_InputLocked());
}

PieceDropStage* PieceDropObjective::GetStage(int32_t key)
{
    if (stages == nullptr || stages->get_Count() == 0)
        return nullptr;
    // The clamp uses the number of stages but the search compares keys, so every stage can be
    // reached only if the keys run from 0 without gaps. With keys 0, 1 and 2, a key of 7 becomes 2
    // and -1 becomes 0.
    if (key < 0)
        key = 0;
    if (key >= stages->get_Count())
        key = stages->get_Count() - 1;
    for (int32_t i = 0; i < stages->get_Count(); ++i)
        if (PieceDropStage* stage = stages->get_Item(i); stage != nullptr && stage->key == key)
            return stage;
    return nullptr;
}

void PieceDropObjective::RemoveDuplicateStages()
{
    if (stages == nullptr || stages->get_Count() < 2)
        return;
    // Going downwards, a removal shifts only entries already visited. Keys 0, 1, 1, 2 keep 2, then
    // the later 1, remove the earlier 1 and keep 0, which leaves 0, 1, 2.
    int32_t kept = Game::Board::Deref(stages->get_Item(stages->get_Count() - 1))->key;
    for (int32_t i = stages->get_Count() - 2; i >= 0; --i)
    {
        const int32_t key = Game::Board::Deref(stages->get_Item(i))->key;
        if (key == kept)
            stages->RemoveAt(i);
        else
            kept = key;
    }
}

Game::Board::PieceSpec* PieceDropObjective::ChooseSpawnTable()
{
    if (currentStage == nullptr || currentStage->spawnTables == nullptr ||
        currentStage->spawnTables->get_Count() == 0)
        return nullptr;
    auto* tables = currentStage->spawnTables;
    if (currentStage->randomTable)
        return tables->get_Item(Game::Board::BoardRandom::Range(0, tables->get_Count()));
    // With three tables, a fixedIndex of 0 gives table 1, 1 gives table 2, and 2 wraps to table 0.
    // The index must be at least -1, which gives table 0. It is not advanced here, so pieces share
    // a table while it stays the same.
    return tables->get_Item(fixedIndex + 1 < tables->get_Count() ? fixedIndex + 1 : 0);
}

void PieceDropObjective::BeginDrop()
{
    OnDropStarting();
    if (Live(startSound))
        if (Game::Audio::GameSoundPlayer* sounds = Game::Audio::GameSoundPlayer::get_Instance())
            sounds->PlayClip(startSound);
    // CheckDrop never gets here without a stage, but a direct call can. Passing screenTarget back
    // keeps the target that SetUp would otherwise overwrite.
    if (currentStage == nullptr)
        SetUp(0, screenTarget);
    if (Live(startPrefab))
        Object::Instantiate(startPrefab)->set_name(System::String::New("DropStart"));
    // The count restarts at the beginning of the drop, not its end, so groups applied while the
    // pieces fly already count towards the next one.
    count = 0;
    ResetDisplay();
    auto* routine = New<PieceDropRoutine>();
    routine->objective = this;
    StartCoroutine(routine);
}

ManagedRoutine PieceDropRoutine::Steps()
{
    co_yield New<TavixEngine::WaitForSeconds>(2.0f);
    // The stage is read again at each step.
    PieceDropStage* stage = objective->currentStage;
    // The board rests from here until the finish hook gives it back.
    BoardEventObjective::SetBoardBusy(true);
    // A cell may be drawn twice in one drop.
    placements = New<System::Collections::Generic::List<System::Object*>>();
    for (int32_t i = 0; stage != nullptr && i < stage->pieceCount; ++i)
    {
        // The random draws share BoardRandom, table first and then cell, so swapping the two lines
        // changes what a replayed level drops. A missing table skips the piece only after its cell
        // was drawn.
        Game::Board::PieceSpec* table = objective->ChooseSpawnTable();
        Game::Board::BoardCell* cell = objective->ChooseCell();
        if (table == nullptr)
            continue;
        Game::Board::DefaultTile* piece = table->CreatePiece(0, nullptr, nullptr);
        if (piece == nullptr)
            continue;
        // Out of sight until it is placed: the builder makes it at
        // its own origin.
        piece->get_gameObject()->SetActive(false);
        auto* placement = New<PiecePlacement>();
        placement->objective = objective;
        placement->cell = cell;
        placement->piece = piece;
        placements->Add(placement);
    }
    // The gathered cells serve one drop; clearing them makes the next drop scan the board as it is
    // then.
    objective->eligibleCells = nullptr;
    co_yield nullptr;  // a frame
    for (;;)
    {
        // SetUp may change currentStage during a wait, so the stage is read again, here before the
        // exit test so that the final delay uses the latest one.
        stage = objective->currentStage;
        if (index >= placements->get_Count())
            break;
        if (Live(objective->targetEffectPrefab) && Live(objective->screenTarget))
            TavixEngine::Object::Instantiate(
                objective->targetEffectPrefab,
                objective->screenTarget->get_transform()->get_position(),
                TavixEngine::Quaternion::get_identity());
        co_yield New<TavixEngine::WaitForSeconds>(0.5f);
        stage = objective->currentStage;
        auto* placement = TavixEngine::CastTo<PiecePlacement>(placements->get_Item(index++));
        objective->LaunchPiece(placement->cell, placement->piece);
        co_yield New<TavixEngine::WaitForSeconds>(stage != nullptr ? stage->pieceDelay : 0.0f);
    }
    // No step waits for an effect to arrive; the board is given back by time alone. With the
    // default delays the last piece has 3 + 2 = 5 s to land, and shorter delays or a slower effect
    // could let the board go before it is placed. Without a stage the wait is 0, but the finish
    // hook still runs and balances the hold.
    co_yield New<TavixEngine::WaitForSeconds>(stage != nullptr ? stage->finalDelay : 0.0f);
    objective->OnDropFinished();
    current = nullptr;
}

void PieceDropRoutine::Reset()
{
    // A routine runs once; BeginDrop makes a new one for each drop.
    System::ThrowNotSupportedException();
}

Game::Board::BoardCell* PieceDropObjective::ChooseCell()
{
    // Null means not gathered yet, while an empty list means gathered with no cell found, so a
    // full scan is made once per drop even when nothing is eligible.
    if (eligibleCells == nullptr)
    {
        eligibleCells = New<System::Collections::Generic::List<Game::Board::BoardCell*>>();
        Game::Board::SwapController* controller = Game::Board::SwapController::get_Instance();
        if (Live(controller) && Live(controller->get_Board()))
            controller->get_Board()->ForEachCell(
                Game::Board::CellAction::Bind<&PieceDropObjective::CollectCell>(this), true);
    }
    if (eligibleCells->get_Count() == 0)
        return nullptr;
    // The board's own stream: a level replayed with the same moves drops the
    // same pieces into the same cells.
    return eligibleCells->get_Item(Game::Board::BoardRandom::Range(0, eligibleCells->get_Count()));
}

void PieceDropObjective::CollectCell(Game::Board::BoardCell* cell)
{
    // Eligibility is tested only at this point. By the time a piece lands the cell may hold
    // another tile, and PlacePiece asks only that there is one.
    if (IsCellEligible(cell))
        eligibleCells->Add(cell);
}

bool PieceDropObjective::IsCellEligible(Game::Board::BoardCell* cell)
{
    if (!Live(cell))
        return false;
    Game::Board::DefaultTile* tile = cell->get_Tile();
    return Live(tile) && tile->Shuffleable && cell->Replaceable && tile->Clearable;
}

void PieceDropObjective::LaunchPiece(Game::Board::BoardCell* cell, Game::Board::DefaultTile* piece)
{
    Game::Services::LevelController* level = Game::Services::LevelController::get_Instance();
    // The cast gives null when the prefab is of another type, which leads to the same path as
    // having no level controller.
    auto* prefab = Live(level) ? As<FlyToCellEffect>(level->FlyEffectPrefab) : nullptr;
    if (prefab == nullptr || !Live(cell))
    {
        Warn();
        // The piece is placed at once, without a flight. With no live cell, PlacePiece destroys
        // it, so a piece made without a cell does not linger hidden.
        PlacePiece(cell, piece);
        return;
    }
    FlyToCellEffect* effect = Object::Instantiate(prefab);
    effect->get_gameObject()->set_name(System::String::New("DropEffect"));
    auto* placement = New<PiecePlacement>();
    placement->objective = this;
    placement->cell = cell;
    placement->piece = piece;
    // The callback takes no arguments, so the placement object carries the cell and the piece. It
    // is set before Launch so that an arrival finds it in place.
    effect->arrivedCallback = System::Action::Bind<&PiecePlacement::Place>(placement);
    effect->Launch(screenTarget, cell->get_Tile());
}

void PieceDropObjective::PlacePiece(Game::Board::BoardCell* cell, Game::Board::DefaultTile* piece)
{
    if (!Live(piece))
        return;
    // The old tile is read before the cell takes the piece; afterwards the cell would lead to the
    // new piece, and the Destroy below would hit that instead.
    Game::Board::DefaultTile* old = Live(cell) ? cell->get_Tile() : nullptr;
    if (!Live(old))
    {
        // The cell lost its tile while the piece flew: drop the piece rather
        // than leave it over the board, outside every cell.
        Object::Destroy(piece->get_gameObject());
        return;
    }
    // This undoes the hiding done in the routine; the piece stays inactive for the whole flight.
    piece->get_gameObject()->SetActive(true);
    Game::Board::SwapController* controller = Game::Board::SwapController::get_Instance();
    if (Live(controller) && Live(controller->get_Builder()))
        controller->get_Builder()->PlaceTile(cell, piece, false, true, true);
    else
        cell->SetTile(piece);
    Object::Destroy(old->get_gameObject());
    // These calls follow both ways of placing, so the piece ends with its cell and board set
    // whichever was used. ResetTile goes before the two setters so that it cannot undo them.
    piece->ResetTile();
    piece->SetCell(cell);
    piece->set_Board(cell->get_Board());
    piece->RefreshMoveRoutine();
    Game::Services::PendingBoosters::SpawnPlacementEffect(cell->get_transform());
    if (Live(placeSound))
        if (Game::Audio::GameSoundPlayer* sounds = Game::Audio::GameSoundPlayer::get_Instance())
            sounds->PlayClip(placeSound);
    if (Game::Services::LevelController* level = Game::Services::LevelController::get_Instance();
        Live(level))
        level->EvaluateCellComponents();
    // Raised last, when the cell is up to date, and only for a piece that was really placed; a
    // drop of three with one piece destroyed raises it twice.
    RaisePiecePlaced();
}
}  // namespace Game::Screens

using namespace Game::Screens;

// The member lists named in these registrations are the ones that declare the fields inside the
// classes, so a field changed in the header's list changes in both places.
TAVIX_MANAGED_CLASS_REGISTRATION(ObjectiveHandler, "Game.Screens", "Game.Screens",
                                 "ObjectiveHandler", OBJECTIVE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ObjectiveProgressHandler, "Game.Screens", "Game.Screens",
                                 "ObjectiveProgressHandler", OBJECTIVE_PROGRESS_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardEventObjectiveHandler, "Game.Screens", "Game.Screens",
                                 "BoardEventObjectiveHandler",
                                 BOARD_EVENT_OBJECTIVE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ObjectiveBase, "Game.Screens", "Game.Screens", "ObjectiveBase",
                                 OBJECTIVE_BASE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardEventObjective, "Game.Screens", "Game.Screens",
                                 "BoardEventObjective", BOARD_EVENT_OBJECTIVE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(PieceDropStage, "Game.Screens", "Game.Screens", "PieceDropStage",
                                 PIECE_DROP_STAGE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(PieceDropObjective, "Game.Screens", "Game.Screens",
                                 "PieceDropObjective", PIECE_DROP_OBJECTIVE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(PieceDropRoutine, "Game.Screens", "Game.Screens",
                                 "PieceDropRoutine", PIECE_DROP_ROUTINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(PiecePlacement, "Game.Screens", "Game.Screens", "PiecePlacement",
                                 PIECE_PLACEMENT_MEMBERS);
