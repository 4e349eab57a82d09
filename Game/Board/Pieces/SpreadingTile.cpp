/*
 * Lets one spreading piece at a time take over a neighbouring cell, and decides when that happens.
 * A placed spreader makes sure a SpreadController is there; from its Start until it is disabled,
 * the controller listens to static events. A settled board or a finished power-up leads to
 * SpreadTurn, which compares the limit's remaining value with LastLimitValue and, on a turn that
 * is due, goes through TrySpreadSome, TrySpread and SpreadTo. The two classes also meet in static
 * state: SpreaderRemoved tells the controller of a loss, and PendingUnlocks ties the input lock
 * taken in SpreadTo to a later animator state exit.
 */
#include "Game/Board/Pieces/SpreadingTile.h"

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Goals/LevelLimit.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Grid/LayeredCell.h"
#include "Game/Board/PowerUps/PowerUpKinds.h"
#include "Game/Board/Shared/AnimatorNames.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

namespace Game::Board
{
namespace
{
constexpr const char* kReplacedObjectLogText = "A spreading piece lets the piece it replaced go";
// The states of the pieces a spread may take over: plain ones and the
// special state that counts as plain.
constexpr int32_t kReplaceableSpecialState = 36;
// TrySpreadSome stops once this many tries are left: at most five are made.
constexpr int32_t kSpreadTries = 6;

// Turns a controller that is no longer live into a plain null, so that the callers need only
// compare with nullptr.
SwapController* PlayController()
{
    SwapController* controller = SwapController::get_Instance();
    return Live(controller) ? controller : nullptr;
}

// Goes by the piece's state, while AddIfSpreader goes by its class. A null list holds no spreader.
bool HoldsSpreader(SpreaderList* pieces)
{
    for (int32_t i = 0; pieces != nullptr && i < pieces->get_Count(); ++i)
        if (DefaultTile* piece = pieces->get_Item(i);
            Live(piece) && piece->get_State() == kSpreadingTileState)
            return true;
    return false;
}
}  // namespace

SpreadingTileHandler* SpreadingTile::SpreaderRemoved = nullptr;
int32_t SpreadingTile::PendingUnlocks = 0;
SpreadingTileHandler* SpreadController::SpreadDone = nullptr;
SpreadHandler* SpreadController::Spread = nullptr;

void SpreadingTile::Start()
{
    DefaultTile::Start();
    OnSpawned();
}

// Prepare comes before the sound check because a spreader without a sound still needs its
// controller.
void SpreadingTile::OnSpawned()
{
    Prepare();
    if (!Live(SpreadSound))
        return;
    BoardSounds::Register(SpreadSound, 1);
    BoardSounds::Play(SpreadSound);
}

// Without the search each spawned spreader would bring a controller of its own, and each of those
// would count the same settled turn.
void SpreadingTile::EnsureController()
{
    if (Live(TavixEngine::Object::FindObjectOfType<SpreadController>()) || !Live(ControllerPrefab))
        return;
    CreateController();
}

void SpreadingTile::CreateController()
{
    SpreadController* controller = TavixEngine::Object::Instantiate(ControllerPrefab);
    // A template kept switched off in the scene makes a copy that is off too.
    Deref(controller)->get_gameObject()->SetActive(true);
}

// Does nothing once the object is gone: the reference is cleared after the destruction, so a later
// call, such as the one from OnDestroy, finds nothing to destroy again.
void SpreadingTile::DestroyReplacedObject()
{
    if (!Live(ReplacedObject))
        return;
    GameLog::Log(kReplacedObjectLogText);
    TavixEngine::Object::Destroy(ReplacedObject);
    ReplacedObject = nullptr;
}

void SpreadingTile::OnDestroy()
{
    DefaultTile::OnDestroy();
    DestroyReplacedObject();
    if (SpreaderRemoved != nullptr)
        SpreaderRemoved->Invoke(this);
}

// The reaction runs before the base sequence, so the trigger and the sound do not wait for the
// base or its delay.
void SpreadingTile::PlayClearEffect(bool useEffect, float delay)
{
    PlayClearReaction();
    DefaultTile::PlayClearEffect(useEffect, delay);
}

void SpreadingTile::PlayClearReaction()
{
    FireTrigger(GetComponentInChildren<TavixEngine::Animator>(), kClearTrigger);
    if (Live(ClearEffect) && Live(ClearEffect->Sound))
        BoardSounds::Play(ClearEffect->Sound);
}

void SpreadingTile::OnAnimatorStateExit(TavixEngine::Animator* animator,
                                        TavixEngine::AnimatorStateInfo state, int32_t layer)
{
    if (Live(ReplacedPiece))
        DestroyReplacedObject();
    DefaultTile::OnAnimatorStateExit(animator, state, layer);
    // Every state exit of every spreader comes here, idle loops included: only
    // a lock that a spread took is given back, so that the locks of the
    // merger, the power-ups and the chameleons hold.
    if (PendingUnlocks <= 0)
        return;
    // The count is shared by all spreaders, so the one whose state ends need not be the one that
    // spread. After two spreads it is 2; the next two exits, of whichever spreaders, bring it to
    // 0, and a third gives nothing back. It goes down even when no hub is live to unlock.
    --PendingUnlocks;
    if (GestureRouter* hub = GestureRouter::get_Instance(); Live(hub))
        hub->Unlock();
}

void SpreadingTile::SetReplacedObject(DefaultTile* piece)
{
    ReplacedObject = Deref(piece)->get_gameObject();
}

// Gathers the targets afresh instead of relying on an earlier HasSpreadTarget, and covers both
// empty answers: null without a cell or neighbours, and an empty list when no neighbour qualifies.
bool SpreadingTile::TrySpread()
{
    SpreadCellList* targets = GetSpreadTargets();
    if (targets == nullptr || targets->get_Count() == 0)
        return false;
    return SpreadTo(targets->get_Item(BoardRandom::Range(0, targets->get_Count())));
}

SpreadCellList* SpreadingTile::GetSpreadTargets()
{
    if (!Live(Cell) || Cell->Neighbours == nullptr || Cell->Neighbours->get_Length() == 0)
        return nullptr;
    auto* targets = New<SpreadCellList>();
    for (BoardCell* neighbour : *Cell->Neighbours)
        if (Live(neighbour) && Cell->IsOrthogonalNeighbourOf(neighbour) && CanReplace(neighbour))
            targets->Add(neighbour);
    return targets;
}

bool SpreadingTile::HasSpreadTarget()
{
    SpreadCellList* targets = GetSpreadTargets();
    return targets != nullptr && targets->get_Count() > 0;
}

bool SpreadingTile::CanReplace(BoardCell* cell)
{
    if (!Live(cell))
        return false;
    DefaultTile* piece = cell->get_Tile();
    if (!Live(piece))
        return false;
    // A covered cell is refused whatever piece it holds; a cell of another class, or one whose
    // layer is down to 0, goes on to the state test.
    if (auto* covered = As<LayeredCell>(cell); Live(covered) && covered->get_CurrentLayer() > 0)
        return false;
    return piece->get_State() == 0 || piece->get_State() == kReplaceableSpecialState;
}

// Every way to fail comes before the first change: no lock is taken and the old piece stays until
// the new one exists. From the lock on, the steps run through and the result is true.
bool SpreadingTile::SpreadTo(BoardCell* cell)
{
    if (!Live(cell) || !Live(cell->get_Tile()))
        return false;
    SwapController* controller = PlayController();
    BoardBuilder* builder = controller != nullptr ? controller->get_Builder() : nullptr;
    // Made first: a level whose spawner has no piece like this one loses
    // nothing to a spread that cannot happen.
    DefaultTile* spread =
        Live(builder) ? builder->InstantiateTile(State, get_Kind(), false) : nullptr;
    if (spread == nullptr)
    {
        GameLog::LogError("A spreading piece finds no piece like itself to spread");
        return false;
    }
    Deref(GestureRouter::get_Instance())->Lock();
    ++PendingUnlocks;
    DefaultTile* replaced = cell->get_Tile();
    ReplacedPiece = replaced;
    // Dropped before the piece is detached, so that no later step can play the clear effect of a
    // piece that is taken over.
    replaced->ClearEffect = nullptr;
    // The old piece has to leave before PlaceTile fills the cell; its held cell is released only
    // after the new piece is in.
    replaced->Detach(false, false);
    builder->PlaceTile(cell, spread, false, false, true);
    replaced->ReleaseHeldCell(false);
    // The new piece, not the one that spread, takes charge of the replaced object and destroys it
    // at the latest in its own OnDestroy.
    if (auto* spreader = As<SpreadingTile>(spread); Live(spreader))
        spreader->SetReplacedObject(replaced);
    return true;
}

void SpreadingTile::add_SpreaderRemoved(SpreadingTileHandler* handler)
{
    SpreaderRemoved = SpreadingTileHandler::Combine(SpreaderRemoved, handler);
}

void SpreadingTile::remove_SpreaderRemoved(SpreadingTileHandler* handler)
{
    SpreaderRemoved = SpreadingTileHandler::Remove(SpreaderRemoved, handler);
}

void SpreadController::Start()
{
    // The locks of an earlier level's spreads went with its input hub.
    SpreadingTile::PendingUnlocks = 0;
    Subscribe();
    // A controller made once play has started (the first spreader is placed
    // later) counts from the limit as it finds it, not from a settled turn
    // that used nothing.
    LastLimitValue = CurrentLimitValue();
}

void SpreadController::OnDisable()
{
    Unsubscribe();
}

void SpreadController::Subscribe()
{
    SwapController::add_AfterBoardSettled(
        System::Action::Bind<&SpreadController::SpreadTurn>(this));
    SwapController::add_PlayStarted(System::Action::Bind<&SpreadController::OnPlayStarted>(this));
    SpreadingTile::add_SpreaderRemoved(
        SpreadingTileHandler::Bind<&SpreadController::OnSpreaderRemoved>(this));
    PowerUp::add_Activated(PowerUpHandler::Bind<&SpreadController::OnPowerUpActivated>(this));
    PowerUp::add_Deactivated(PowerUpHandler::Bind<&SpreadController::OnPowerUpDeactivated>(this));
}

// Has to mirror Subscribe entry for entry: the events are static, so a handler left in one would
// still be called for a controller that is out of use.
void SpreadController::Unsubscribe()
{
    SwapController::remove_AfterBoardSettled(
        System::Action::Bind<&SpreadController::SpreadTurn>(this));
    SwapController::remove_PlayStarted(
        System::Action::Bind<&SpreadController::OnPlayStarted>(this));
    SpreadingTile::remove_SpreaderRemoved(
        SpreadingTileHandler::Bind<&SpreadController::OnSpreaderRemoved>(this));
    PowerUp::remove_Activated(PowerUpHandler::Bind<&SpreadController::OnPowerUpActivated>(this));
    PowerUp::remove_Deactivated(
        PowerUpHandler::Bind<&SpreadController::OnPowerUpDeactivated>(this));
}

// Notes the value anew, so that a change made before play started does not count as a turn.
void SpreadController::OnPlayStarted()
{
    LastLimitValue = CurrentLimitValue();
}

// Assigns the setting rather than true: with SkipAfterLoss off, a loss also clears a skip that was
// pending.
void SpreadController::OnSpreaderRemoved(SpreadingTile*)
{
    SkipNext = SkipAfterLoss;
}

// The -1 has two uses. Without a limit both sides of SpreadTurn's comparison are -1, so no turn
// counts; the power-up handlers store it in LastLimitValue to make any real remaining value look
// changed.
int32_t SpreadController::CurrentLimitValue()
{
    SwapController* controller = PlayController();
    LevelLimit* limit = controller != nullptr ? controller->get_Limit() : nullptr;
    return Live(limit) ? limit->GetRemaining() : -1;
}

// A power-up aimed at a spreader is only remembered here, and OnPowerUpDeactivated decides on it.
// For other targets the turn is forced at once, unless KeepCounting is set or it is the
// recolouring one.
void SpreadController::OnPowerUpActivated(PowerUp* item)
{
    SpreaderTargeted = false;
    if (!Live(item))
        return;
    if (HoldsSpreader(item->Targets))
    {
        SpreaderTargeted = true;
        return;
    }
    if (!KeepCounting && !Live(As<RecolorPowerUp>(item)))
        LastLimitValue = -1;
}

// Calls SpreadTurn itself, so a power-up's turn is judged as it ends. After a recolouring one
// LastLimitValue is left alone, and the turn counts only if the remaining value differs anyway.
void SpreadController::OnPowerUpDeactivated(PowerUp* item)
{
    if (SpreaderTargeted && Live(item) && !Live(As<RecolorPowerUp>(item)))
        LastLimitValue = -1;
    SpreadTurn();
}

// With TurnsPerSpread 1 and 20 noted, a move that leaves 19 makes TurnCount 1, which is enough: a
// spread is tried and 19 is noted. Another settling at 19 then returns early. While input is
// locked nothing is noted, so the change is still there for a later call.
void SpreadController::SpreadTurn()
{
    SwapController* controller = PlayController();
    if (controller == nullptr || controller->get_InputLocked())
        return;
    if (CurrentLimitValue() == LastLimitValue)
        return;
    ++TurnCount;
    if (TurnCount < TurnsPerSpread)
        return;
    // TurnCount goes back to 0 only after a real spread. When the spread is skipped or fails, the
    // count stays at or above TurnsPerSpread, and the next counted turn tries again.
    if (!SkipNext && TrySpreadSome())
    {
        TurnCount = 0;
        if (Spread != nullptr)
        {
            // Gathered after the spread, so that the handlers get the spreaders as they now stand.
            SpreaderList* spreaders = GetSpreaders();
            Spread->Invoke(spreaders->get_Count(), spreaders);
        }
    }
    LastLimitValue = CurrentLimitValue();
    SkipNext = false;
}

bool SpreadController::TrySpreadSome()
{
    SpreaderList* ready = GetReadySpreaders();
    int32_t triesLeft = kSpreadTries;
    while (ready != nullptr && ready->get_Count() > 0)
    {
        int32_t index = BoardRandom::Range(0, ready->get_Count());
        if (auto* spreader = As<SpreadingTile>(ready->get_Item(index));
            Live(spreader) && spreader->TrySpread())
            return true;
        // A spreader that failed leaves the list, so none is drawn twice. From 6, five failures
        // bring triesLeft to 1 and end the loop; a shorter list ends it sooner.
        ready->RemoveAt(index);
        if (--triesLeft < 2)
            break;
    }
    return false;
}

// Valid only during the walk in GetSpreaders, which sets up the list it adds to.
void SpreadController::AddIfSpreader(BoardCell* cell)
{
    if (!Live(cell))
        return;
    DefaultTile* tile = cell->get_Tile();
    if (Live(tile) && Live(As<SpreadingTile>(tile)))
        found->Add(tile);
}

// The list passes through the field found because the cell callback takes nothing but the cell.
// The result is never null, only empty without a controller or board, and SpreadTurn and
// GetReadySpreaders rely on that.
SpreaderList* SpreadController::GetSpreaders()
{
    found = New<SpreaderList>();
    SwapController* controller = PlayController();
    if (controller != nullptr && Live(controller->get_Board()))
        controller->get_Board()->ForEachCell(
            CellAction::Bind<&SpreadController::AddIfSpreader>(this), true);
    SpreaderList* spreaders = found;
    found = nullptr;
    return spreaders;
}

SpreaderList* SpreadController::GetReadySpreaders()
{
    SpreaderList* spreaders = GetSpreaders();
    if (spreaders->get_Count() == 0)
        return nullptr;
    auto* ready = New<SpreaderList>();
    // The cast needs no check, since AddIfSpreader lets in only pieces of this class.
    for (int32_t i = 0; i < spreaders->get_Count(); ++i)
        if (auto* spreader = As<SpreadingTile>(spreaders->get_Item(i)); spreader->HasSpreadTarget())
            ready->Add(spreader);
    return ready;
}

void SpreadController::add_SpreadDone(SpreadingTileHandler* handler)
{
    SpreadDone = SpreadingTileHandler::Combine(SpreadDone, handler);
}

void SpreadController::remove_SpreadDone(SpreadingTileHandler* handler)
{
    SpreadDone = SpreadingTileHandler::Remove(SpreadDone, handler);
}

void SpreadController::add_Spread(SpreadHandler* handler)
{
    Spread = SpreadHandler::Combine(Spread, handler);
}

void SpreadController::remove_Spread(SpreadHandler* handler)
{
    Spread = SpreadHandler::Remove(Spread, handler);
}
}  // namespace Game::Board

// The member lists are the header's macros, through which the classes also get fields such as
// TurnCount, so a new field belongs in the list.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SpreadingTileHandler, "Game.Board", "Game.Puzzle",
                                 "SpreadingTileHandler", SPREADING_TILE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SpreadHandler, "Game.Board", "Game.Puzzle",
                                 "SpreadHandler", SPREAD_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SpreadingTile, "Game.Board", "Game.Puzzle",
                                 "SpreadingTile", SPREADING_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SpreadController, "Game.Board", "Game.Puzzle",
                                 "SpreadController", SPREAD_CONTROLLER_MEMBERS);
