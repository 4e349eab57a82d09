/*
 * Implements the pieces that act on others when cleared (bomb, line and colour) and the piece that
 * leaves a new one in its place, then the animated versions built on them. The work is split over
 * two hooks: PlayClearEffect sets animator triggers and raises events, and DestroyAfter hits the
 * other pieces by calling their Clear. The animated bomb, line and colour pieces show the points
 * of their hit before the inherited DestroyAfter changes the board. The animated replacing piece
 * instead spawns its successor from an animator callback.
 */
#include "Game/Board/Pieces/SpecialTiles.h"

#include <algorithm>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/SpecialTileEvents.h"
#include "Game/Board/Shared/AnimatorNames.h"
#include "Game/Board/Shared/BoardPopups.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/TileSpawner.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"

namespace Game::Board
{
namespace
{
// The trigger the bomb sets on its effect's animator.
constexpr const char* kExplodeTrigger = "Explode";

void RaiseFor(TileHandler* handler, DefaultTile* tile)
{
    if (handler != nullptr)
        handler->Invoke(tile);
}

// The replacing piece holds the board this long after its clear.
constexpr float kReplacementHoldSeconds = 1.0f;

void SetClearTrigger(TavixEngine::Animator* animator)
{
    if (Live(animator))
        animator->SetTrigger(System::String::New(kClearTrigger));
}

// Besides plain pieces, the colour walk of the animated colour piece takes this state.
constexpr int32_t kKindTargetExtraState = 36;

// A destroyed marker counts as missing, so a later show makes a fresh one.
void ShowMarkerOf(DefaultTile* tile, TavixEngine::GameObject* prefab,
                  TavixEngine::GameObject*& instance)
{
    // While a marker is live a second show does nothing, so a piece has at most one.
    if (!Live(prefab) || Live(instance))
        return;
    instance = TavixEngine::CastTo<TavixEngine::GameObject>(
        TavixEngine::Object::Instantiate(static_cast<TavixEngine::Object*>(prefab)));
    TavixEngine::Transform* own = tile->get_transform();
    // Placed at the piece's position first and then made its child, so that it moves along with
    // the piece.
    instance->get_transform()->set_position(own->get_position());
    instance->get_transform()->SetParent(own, true);
}

// The pointer comes by value, so the caller's field still refers to the destroyed object
// afterwards. ShowMarkerOf therefore tests it with Live and not against null.
void HideMarkerOf(TavixEngine::GameObject* instance)
{
    if (Live(instance))
        TavixEngine::Object::Destroy(instance);
}

// The points of the pieces the piece's hit reaches, above its cell; a piece
// off its cell has no hit to count.
void ShowPointsOf(DefaultTile* tile)
{
    BoardCell* cell = tile->get_Cell();
    if (Live(cell))
        BoardPopups::ShowPoints(tile->GetAffectedTiles(0), cell);
}

// Goes through the controller instead of the piece's own Board field. Callers need a running level
// with both a controller and a board; ColourTile::OnEnable, which can run without one, does its
// own checks.
Game::Board::Board* ControllerBoard()
{
    return Deref(Deref(SwapController::get_Instance())->get_Board());
}
}  // namespace

TileHandler* BombTile::Exploded = nullptr;
TileHandler* LineTile::LineFired = nullptr;
TileHandler* ColourTile::ColourFired = nullptr;
TileHandler* ColourTile::TargetChosen = nullptr;

// Gives null for a missing or empty list, so callers check the list first or check the result. The
// pick relies on an exclusive upper bound: with 3 templates the index has to be 0, 1 or 2.
DefaultTile* PieceTemplateSet::Create()
{
    if (Templates == nullptr || Templates->get_Count() == 0)
        return nullptr;
    DefaultTile* chosen = Templates->get_Item(BoardRandom::Range(0, Templates->get_Count()));
    return TavixEngine::CastTo<DefaultTile>(
        TavixEngine::Object::Instantiate(static_cast<TavixEngine::Object*>(Deref(chosen))));
}

// The base's tap handling runs in both cases, after the clear when ActivateOnTap is set.
void BombTile::OnTapped()
{
    if (ActivateOnTap)
        Clear(false, 0.0f);
    DefaultTile::OnTapped();
}

void BombTile::PlayClearEffect(bool useEffect, float delay)
{
    EffectAnimator = GetComponentInChildren<TavixEngine::Animator>();
    if (Live(EffectAnimator))
        EffectAnimator->SetTrigger(System::String::New(kExplodeTrigger));
    // The bomb raises its events before the base effect starts, while the line and colour pieces
    // raise theirs after it. Handlers that look at the piece see it at different stages.
    RaiseFor(Exploded, this);
    SpecialTileEvents::NoteBombFired(this);
    DefaultTile::PlayClearEffect(useEffect, delay);
}

// Takes the place of the base's version without calling it. The delay is ignored: the destroy
// routine starts with 0 and the neighbours are hit within this same call.
void BombTile::DestroyAfter(bool flag, float)
{
    StartCoroutine(DestroyRoutine(flag, 0.0f));
    System::Collections::Generic::List<DefaultTile*>* affected = GetAffectedTiles(0);
    // The list is fixed before the first hit, and clearing one piece can take others off the
    // board, so each entry is checked again when its turn comes.
    for (int32_t i = 0; i < affected->get_Count(); ++i)
    {
        DefaultTile* tile = affected->get_Item(i);
        if (Live(tile) && Live(tile->get_Cell()))
            ExplodeCell(tile->get_Cell());
    }
}

// Collects the pieces in the 3 by 3 block around the bomb, whatever the argument. The bomb's own
// cell is part of the block. In a corner at row 0, column 0, the loops keep rows 0 to 1 and
// columns 0 to 1, so at most 4 pieces. Off the board the list is empty, not null.
System::Collections::Generic::List<DefaultTile*>* BombTile::GetAffectedTiles(int32_t)
{
    auto* tiles = New<System::Collections::Generic::List<DefaultTile*>>();
    if (!Live(Board) || !Live(Cell))
        return tiles;
    GridPosition at = Cell->get_Position();
    for (int32_t dc = -1; dc <= 1; ++dc)
    {
        int32_t column = at.Column + dc;
        if (column < 0 || column >= Board->get_Width())
            continue;
        for (int32_t dr = -1; dr <= 1; ++dr)
        {
            int32_t row = at.Row + dr;
            // Rows past CurrentRow are out of reach even when the board has them: with CurrentRow
            // 5 and height 9, a bomb in row 5 hits rows 4 and 5 but not 6.
            if (row < 0 || row > Board->get_CurrentRow() || row >= Board->get_Height())
                continue;
            BoardCell* cell = Board->GetCell(row, column);
            if (Live(cell) && Live(cell->get_Tile()))
                tiles->Add(cell->get_Tile());
        }
    }
    return tiles;
}

void BombTile::ExplodeCell(BoardCell* cell)
{
    if (!Live(cell) || !Live(cell->get_Tile()))
        return;
    DefaultTile* tile = cell->get_Tile();
    int32_t kind = static_cast<int32_t>(get_Kind());
    // The piece and the cell can both refuse the hit, judged by the bomb's state and kind. A piece
    // already removed is passed over so that it is not cleared again.
    if (tile->CanBeAffected(State, kind) && !tile->get_Removed() &&
        cell->CanAffectTile(State, kind))
        tile->Clear(false, 0.0f);
}

// The event is static: a handler hears of all bombs and stays subscribed until it is removed, even
// when the pieces are gone.
void BombTile::add_Exploded(TileHandler* handler)
{
    Exploded = TileHandler::Combine(Exploded, handler);
}

void BombTile::remove_Exploded(TileHandler* handler)
{
    Exploded = TileHandler::Remove(Exploded, handler);
}

void ReplacingTile::PlayClearEffect(bool useEffect, float delay)
{
    DefaultTile::PlayClearEffect(useEffect, delay);
    SpawnReplacement();
}

void ReplacingTile::SpawnReplacement()
{
    // These are the cases in which Create would return null, so they are ruled out before anything
    // is placed.
    if (!Live(Cell) || !Live(Templates) || Templates->Templates == nullptr ||
        Templates->Templates->get_Count() == 0)
        return;
    DefaultTile* replacement = Templates->Create();
    Deref(Deref(SwapController::get_Instance())->get_Builder())
        ->PlaceTile(Cell, replacement, false, false, true);
}

void LineTile::OnTapped()
{
    if (ActivateOnTap)
        Clear(false, 0.0f);
    DefaultTile::OnTapped();
}

void LineTile::PlayClearEffect(bool useEffect, float delay)
{
    DefaultTile::PlayClearEffect(useEffect, delay);
    RaiseFor(LineFired, this);
    SpecialTileEvents::NoteLineFired(this);
}

// The line is cleared first because ClearLine reads this piece's Cell, which must still be set.
// With a live ClearEffect the piece then clears itself, and the base's destroy ends the sequence
// with the caller's delay.
void LineTile::DestroyAfter(bool flag, float delay)
{
    ClearLine();
    if (Live(ClearEffect))
        Clear(Live(ClearEffect->get_gameObject()), 0.0f);
    DefaultTile::DestroyAfter(flag, delay);
}

// Needs a piece that stands on a cell; its row or column picks the line, and ClearOtherIn is run
// on the cells of that line.
void LineTile::ClearLine()
{
    Game::Board::Board* board = ControllerBoard();
    GridPosition at = Deref(Cell)->get_Position();
    CellAction* step = CellAction::Bind<&LineTile::ClearOtherIn>(this);
    if (Horizontal)
        board->ForEachCellInRow(at.Row, step);
    else
        board->ForEachCellInColumn(at.Column, step, true);
}

// Leaves out the line piece itself, which DestroyAfter deals with. Unlike BombTile::ExplodeCell it
// asks neither the piece nor the cell whether the hit is allowed.
void LineTile::ClearOtherIn(BoardCell* cell)
{
    if (!Live(cell))
        return;
    DefaultTile* tile = cell->get_Tile();
    if (Live(tile) && tile != this)
        tile->Clear(false, 0.0f);
}

void LineTile::add_LineFired(TileHandler* handler)
{
    LineFired = TileHandler::Combine(LineFired, handler);
}

void LineTile::remove_LineFired(TileHandler* handler)
{
    LineFired = TileHandler::Remove(LineFired, handler);
}

void ColourTile::OnTapped()
{
    if (ActivateOnTap)
        Clear(false, 0.0f);
    DefaultTile::OnTapped();
}

void ColourTile::OnEnable()
{
    DefaultTile::OnEnable();
    // The piece's own kind is the default target; it stands unless RandomTarget is set and a
    // spawner with kinds is found.
    TargetKind = static_cast<int32_t>(get_Kind());
    // Controller, board and spawner are checked one by one instead of using ControllerBoard, since
    // a piece may be enabled before any of them exists.
    SwapController* controller = SwapController::get_Instance();
    Game::Board::Board* board = Live(controller) ? controller->get_Board() : nullptr;
    TileSpawner* spawner = Live(board) ? board->get_Spawner() : nullptr;
    if (RandomTarget && Live(spawner))
    {
        // A piece enabled where no level plays (a template) keeps its own kind.
        System::Collections::Generic::List<TileKind>* kinds = spawner->GetKinds();
        // An empty list has no valid index to draw, so the default target stays.
        if (kinds->get_Count() > 0)
            TargetKind =
                static_cast<int32_t>(kinds->get_Item(BoardRandom::Range(0, kinds->get_Count())));
    }
    // Raised for a fixed target too, and after TargetKind has its final value, so a handler can
    // read it from the piece.
    RaiseFor(TargetChosen, this);
}

void ColourTile::PlayClearEffect(bool useEffect, float delay)
{
    DefaultTile::PlayClearEffect(useEffect, delay);
    RaiseFor(ColourFired, this);
    SpecialTileEvents::NoteColourFired(this);
}

// Same order as the line piece: the others first, then this piece's own clear when it has a live
// effect, then the base's destroy.
void ColourTile::DestroyAfter(bool flag, float delay)
{
    ClearColour();
    if (Live(ClearEffect))
        Clear(Live(ClearEffect->get_gameObject()), 0.0f);
    DefaultTile::DestroyAfter(flag, delay);
}

void ColourTile::ClearColour()
{
    ControllerBoard()->ForEachCellWhile(CellVisitor::Bind<&ColourTile::ClearIfTarget>(this), true);
}

// Hits pieces of the target kind that are in state 0 and not locked; those of the same kind in
// another state stay. The result is true for hits and misses alike, so that the walk covers the
// whole board.
bool ColourTile::ClearIfTarget(BoardCell* cell)
{
    DefaultTile* tile = Live(cell) ? cell->get_Tile() : nullptr;
    if (Live(tile) && tile != this && static_cast<int32_t>(tile->get_Kind()) == TargetKind &&
        tile->get_State() == 0 && !tile->get_Locked())
        tile->Clear(false, 0.0f);
    return true;
}

void ColourTile::add_ColourFired(TileHandler* handler)
{
    ColourFired = TileHandler::Combine(ColourFired, handler);
}

void ColourTile::remove_ColourFired(TileHandler* handler)
{
    ColourFired = TileHandler::Remove(ColourFired, handler);
}

void ColourTile::add_TargetChosen(TileHandler* handler)
{
    TargetChosen = TileHandler::Combine(TargetChosen, handler);
}

void ColourTile::remove_TargetChosen(TileHandler* handler)
{
    TargetChosen = TileHandler::Remove(TargetChosen, handler);
}

void AnimatedBombTile::Awake()
{
    DefaultTile::Awake();
    EffectAnimator = GetComponentInChildren<TavixEngine::Animator>();
}

void AnimatedBombTile::PlayClearEffect(bool useEffect, float delay)
{
    // The clear trigger is set before BombTile sets its own trigger and raises the bomb's events.
    SetClearTrigger(EffectAnimator);
    BombTile::PlayClearEffect(useEffect, delay);
}

void AnimatedBombTile::DestroyAfter(bool flag, float delay)
{
    // Points are counted while the neighbours still stand in their cells; after the blast
    // GetAffectedTiles could no longer find them.
    ShowPointsOf(this);
    BombTile::DestroyAfter(flag, delay);
}

void AnimatedBombTile::ShowMarker()
{
    ShowMarkerOf(this, MarkerPrefab, MarkerInstance);
    DefaultTile::ShowMarker();
}

void AnimatedBombTile::HideMarker()
{
    HideMarkerOf(MarkerInstance);
    DefaultTile::HideMarker();
}

void SweepLineTile::Awake()
{
    DefaultTile::Awake();
    TileAnimator = GetComponentInChildren<TavixEngine::Animator>();
}

void SweepLineTile::PlayClearEffect(bool useEffect, float delay)
{
    SetClearTrigger(TileAnimator);
    LineTile::PlayClearEffect(useEffect, delay);
}

void SweepLineTile::DestroyAfter(bool flag, float delay)
{
    // Must come before the line is cleared, since the points are worked out from the pieces still
    // in the row or column.
    ShowPointsOf(this);
    LineTile::DestroyAfter(flag, delay);
}

void SweepLineTile::ShowMarker()
{
    ShowMarkerOf(this, MarkerPrefab, MarkerInstance);
    DefaultTile::ShowMarker();
}

void SweepLineTile::HideMarker()
{
    HideMarkerOf(MarkerInstance);
    DefaultTile::HideMarker();
}

// Walks outward from the piece to both ends of its row or column, so each side is listed from
// nearest to farthest. Mode 1 gives the side of the lower indices, mode 2 the other, mode 0 both,
// and any other value an empty list. The piece must have a board and a cell; ShowPointsOf checks
// the cell before it calls.
System::Collections::Generic::List<DefaultTile*>* SweepLineTile::GetAffectedTiles(int32_t mode)
{
    using TileList = System::Collections::Generic::List<DefaultTile*>;
    auto* first = New<TileList>();
    auto* second = New<TileList>();
    Game::Board::Board* board = Deref(Board);
    GridPosition at = Deref(Cell)->get_Position();
    if (Horizontal)
    {
        for (int32_t column = at.Column - 1; column >= 0; --column)
            GatherInto(board->GetCell(at.Row, column), first);
        for (int32_t column = at.Column + 1; column < board->get_Width(); ++column)
            GatherInto(board->GetCell(at.Row, column), second);
    }
    else
    {
        for (int32_t row = at.Row - 1; row >= 0; --row)
            GatherInto(board->GetCell(row, at.Column), first);
        for (int32_t row = at.Row + 1; row < board->get_Height(); ++row)
            GatherInto(board->GetCell(row, at.Column), second);
    }
    // Both counts are stored whatever the mode, because get_LongestSide and the merge below read
    // them.
    FirstSideCount = first->get_Count();
    SecondSideCount = second->get_Count();
    if (mode == 1)
        return first;
    if (mode == 2)
        return second;
    auto* both = New<TileList>();
    if (mode != 0)
        return both;
    // Merges the sides in turn: with a, b, c on the first side and x on the second, the longest
    // side is 3 and the result is a, x, b, c. The steps go by place in the list, not by distance,
    // as GatherInto leaves out cells without a hit.
    for (int32_t i = 0; i < get_LongestSide(); ++i)
    {
        if (i < FirstSideCount)
            both->Add(first->get_Item(i));
        if (i < SecondSideCount)
            both->Add(second->get_Item(i));
    }
    return both;
}

// Keeps a piece if it and its cell both accept a hit from this piece's state and kind, and if it
// is not already removed. Empty cells and refused pieces are skipped without ending the walk, so
// pieces behind them still count.
void SweepLineTile::GatherInto(BoardCell* cell,
                               System::Collections::Generic::List<DefaultTile*>* side)
{
    DefaultTile* tile = Live(cell) ? cell->get_Tile() : nullptr;
    int32_t kind = static_cast<int32_t>(get_Kind());
    if (Live(tile) && tile != this && tile->CanBeAffected(State, kind) && !tile->get_Removed() &&
        Live(tile->get_Cell()) && tile->get_Cell()->CanAffectTile(State, kind))
        side->Add(tile);
}

// Reflects the last GetAffectedTiles call; it does not look at the board again.
int32_t SweepLineTile::get_LongestSide()
{
    return std::max(FirstSideCount, SecondSideCount);
}

void AnimatedReplacingTile::Awake()
{
    DefaultTile::Awake();
    TileAnimator = GetComponentInChildren<TavixEngine::Animator>();
}

// Relies on Awake having filled TileAnimator, since the animator is not looked up here.
void AnimatedReplacingTile::OnEnable()
{
    DefaultTile::OnEnable();
    RandomizeIdle();
}

void AnimatedReplacingTile::RandomizeIdle()
{
    DrawIdleValues(TileAnimator, IdleAMin, IdleAMax, IdleBMin, IdleBMax);
}

// Steps past ReplacingTile::PlayClearEffect, which would spawn the replacement at once. Here the
// spawn waits for OnAnimatorStateEnter.
void AnimatedReplacingTile::PlayClearEffect(bool useEffect, float delay)
{
    BoardActivityCounter::get_Instance()->Increment();
    SetClearTrigger(TileAnimator);
    set_MoveRoutineOn(false);
    // Set before StartClearEffect so that the value is in place when the effect begins; without a
    // live effect it is 0.
    EffectDelay = Live(ClearEffect) ? ClearEffect->Duration : 0.0f;
    StartClearEffect(useEffect, delay);
}

void AnimatedReplacingTile::DestroyAfter(bool flag, float delay)
{
    // The unit given back a second later is this piece's own.
    BoardActivityCounter* counter = BoardActivityCounter::get_Instance();
    // One unit is added and one release is scheduled, so the pair balances. The hold runs 1 second
    // from this call and does not follow the delay passed on to the base.
    counter->Increment();
    counter->ReleaseLater(kReplacementHoldSeconds);
    ReplacingTile::DestroyAfter(flag, delay);
}

void AnimatedReplacingTile::OnTapIgnored()
{
    if (Live(TileAnimator))
        TileAnimator->SetTrigger(System::String::New(kTapTrigger));
    DefaultTile::OnTapIgnored();
}

// Works like the plain version but places the new piece in HeldCell instead of Cell, and holds its
// move routine off until OnAnimatorStateExit.
void AnimatedReplacingTile::SpawnReplacement()
{
    if (!Live(HeldCell) || !Live(Templates) || Templates->Templates == nullptr ||
        Templates->Templates->get_Count() == 0)
        return;
    DefaultTile* replacement = Deref(Templates->Create());
    // Saved before it is switched off, or the exit callback would put back false. Switching it off
    // before PlaceTile means the new piece enters the cell already held.
    SavedMoveRoutine = replacement->get_MoveRoutineOn();
    replacement->set_MoveRoutineOn(false);
    Deref(Deref(SwapController::get_Instance())->get_Builder())
        ->PlaceTile(HeldCell, replacement, false, false, true);
}

void AnimatedReplacingTile::OnAnimatorStateEnter(TavixEngine::Animator* animator,
                                                 TavixEngine::AnimatorStateInfo state,
                                                 int32_t layer)
{
    DefaultTile::OnAnimatorStateEnter(animator, state, layer);
    // The callback may come for several animator states, and the flag limits the spawn to the
    // first. It is set even if SpawnReplacement returned early, so there is no second try.
    if (ReplacementSpawned)
        return;
    SpawnReplacement();
    ReplacementSpawned = true;
}

void AnimatedReplacingTile::OnAnimatorStateExit(TavixEngine::Animator* animator,
                                                TavixEngine::AnimatorStateInfo state, int32_t layer)
{
    // Gives the saved setting to whichever piece is in HeldCell at this moment, normally the
    // replacement. An empty cell is skipped.
    if (Live(HeldCell) && Live(HeldCell->get_Tile()))
        HeldCell->get_Tile()->set_MoveRoutineOn(SavedMoveRoutine);
    DefaultTile::OnAnimatorStateExit(animator, state, layer);
}
void AnimatedColourTile::Awake()
{
    DefaultTile::Awake();
    TileAnimator = GetComponentInChildren<TavixEngine::Animator>();
}

void AnimatedColourTile::PlayClearEffect(bool useEffect, float delay)
{
    // Stored now for DestroyAfter, which shows the points of this list. PlayClearEffect therefore
    // has to run before DestroyAfter.
    AffectedTiles = GetAffectedTiles(0);
    SetClearTrigger(TileAnimator);
    ColourTile::PlayClearEffect(useEffect, delay);
}

// Lists the pieces whose points are shown; the clearing itself goes through
// ColourTile::ClearIfTarget with its own tests. A change to the rule for targets has to consider
// both places.
System::Collections::Generic::List<DefaultTile*>* AnimatedColourTile::GetAffectedTiles(int32_t)
{
    auto* affected = New<System::Collections::Generic::List<DefaultTile*>>();
    Game::Board::Board* board = ControllerBoard();
    // The last row is the smaller of the two limits: height 9 and CurrentRow 6 give min(8, 6) = 6,
    // so rows 0 to 6 are searched.
    int32_t lastRow = std::min(board->get_Height() - 1, board->get_CurrentRow());
    int32_t kind = static_cast<int32_t>(get_Kind());
    for (int32_t row = 0; row <= lastRow; ++row)
        for (int32_t column = 0; column < board->get_Width(); ++column)
        {
            BoardCell* cell = board->GetCell(row, column);
            DefaultTile* tile = Live(cell) ? cell->get_Tile() : nullptr;
            if (Live(tile) && tile != this &&
                static_cast<int32_t>(tile->get_Kind()) == TargetKind &&
                (tile->get_State() == 0 || tile->get_State() == kKindTargetExtraState) &&
                !tile->get_Locked() && cell->CanAffectTile(State, kind) &&
                tile->CanBeAffected(State, kind) && !tile->get_Removed())
                affected->Add(tile);
        }
    return affected;
}

void AnimatedColourTile::ShowMarker()
{
    ShowMarkerOf(this, MarkerPrefab, MarkerInstance);
    DefaultTile::ShowMarker();
}

void AnimatedColourTile::HideMarker()
{
    HideMarkerOf(MarkerInstance);
    DefaultTile::HideMarker();
}

void AnimatedColourTile::DestroyAfter(bool flag, float delay)
{
    // Uses the list saved by PlayClearEffect instead of searching again. A piece off its cell
    // shows no points but still clears its colour.
    if (Live(Cell))
        BoardPopups::ShowPoints(AffectedTiles, Cell);
    ColourTile::DestroyAfter(flag, delay);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::AnimatedColourTile, "Game.Board", "Game.Puzzle",
                                 "AnimatedColourTile", ANIMATED_COLOUR_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PieceTemplateSet, "Game.Board", "Game.Puzzle",
                                 "PieceTemplateSet", PIECE_TEMPLATE_SET_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BombTile, "Game.Board", "Game.Puzzle", "BombTile",
                                 BOMB_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ReplacingTile, "Game.Board", "Game.Puzzle",
                                 "ReplacingTile", REPLACING_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LineTile, "Game.Board", "Game.Puzzle", "LineTile",
                                 LINE_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ColourTile, "Game.Board", "Game.Puzzle", "ColourTile",
                                 COLOUR_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::FlaggedTile, "Game.Board", "Game.Puzzle",
                                 "FlaggedTile", FLAGGED_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::AnimatedBombTile, "Game.Board", "Game.Puzzle",
                                 "AnimatedBombTile", ANIMATED_BOMB_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SweepLineTile, "Game.Board", "Game.Puzzle",
                                 "SweepLineTile", SWEEP_LINE_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::AnimatedReplacingTile, "Game.Board", "Game.Puzzle",
                                 "AnimatedReplacingTile", ANIMATED_REPLACING_TILE_MEMBERS);
