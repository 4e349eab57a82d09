/*
 * Plays a piece's animator states and works out which other pieces a special piece takes with it
 * when it goes off. The cross, wide cross and area pieces act from DestroyAfter: they gather a
 * list of tiles, raise the shared static SpecialFired event, clear the list, show its points and
 * end in the base's destruction. The target-kind piece only gathers its list and passes its
 * directions to its clear effect. Board walks report to an AffectedCollector, which carries the
 * special piece and the growing list between callbacks. The order of gathering, raising and
 * clearing differs between the kinds and decides what event handlers can still influence.
 */
#include "Game/Board/Pieces/AnimatedTiles.h"

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Effects/LineEffects.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Shared/AnimatorNames.h"
#include "Game/Board/Shared/BoardPopups.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/PieceSpec.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"

namespace Game::Board
{
namespace
{
using TileList = System::Collections::Generic::List<DefaultTile*>;

// The states a target-kind piece collects besides the plain state.
constexpr int32_t kCollectedSpecialState = 36;
constexpr float kMarkerWeight = 0.5f;

// Variants 2 and 3 share one trigger, and a number outside 1 to 4, negative ones included, falls
// back to the trigger of variant 0, so the result is never null.
const char* VariantTrigger(int32_t variant)
{
    switch (variant)
    {
        case 1:
            return kVariant1Trigger;
        case 2:
        case 3:
            return kVariant23Trigger;
        case 4:
            return kVariant4Trigger;
        default:
            return kVariant0Trigger;
    }
}

// Goes through the controller singleton instead of the piece's own Board field, so it also serves
// a piece whose field is not set. Callers use the result without a test of their own.
Game::Board::Board* PlayBoard()
{
    return Deref(Deref(SwapController::get_Instance())->get_Board());
}

// The two lists must be different objects: the count is read again on each turn, so appending a
// list to itself would never end.
void AppendAll(TileList* to, TileList* from)
{
    for (int32_t i = 0; i < from->get_Count(); ++i)
        to->Add(from->get_Item(i));
}

void ClearEach(TileList* tiles)
{
    // Live is asked right before each clear, not once for the whole list, so a piece that an
    // earlier clear in the same loop took away is passed over.
    for (int32_t i = 0; i < tiles->get_Count(); ++i)
        if (DefaultTile* tile = tiles->get_Item(i); Live(tile))
            tile->Clear(false, 0.0f);
}

// Each piece of the list cleared in order, then their points shown above the
// special piece's cell; nothing is shown for no piece.
void ClearThenShowPoints(DefaultTile* special, TileList* tiles)
{
    if (tiles->get_Count() == 0)
        return;
    ClearEach(tiles);
    BoardPopups::ShowPoints(tiles, special->get_Cell());
}
}  // namespace

// One handler chain shared by all pieces. It outlives any single piece, so a subscriber has to
// remove its handler when it goes away.
TileHandler* PlainAnimatedTile::SpecialFired = nullptr;

// Each walk gets its own collector and list, so walks cannot mix their results. The targetKind
// field is not set here; a caller that walks with AddIfTarget must fill it in first.
AffectedCollector* AffectedCollector::Make(DefaultTile* special, bool skipRemoved)
{
    auto* collector = New<AffectedCollector>();
    collector->special = special;
    collector->skipRemoved = skipRemoved;
    collector->tiles = New<TileList>();
    return collector;
}

void AnimatedTile::Awake()
{
    DefaultTile::Awake();
    TileAnimator = GetComponentInChildren<TavixEngine::Animator>();
}

void AnimatedTile::OnEnable()
{
    // The kind is sent on each enable, not once in Awake, so a piece that is switched on again
    // with another kind shows the right picture.
    DefaultTile::OnEnable();
    if (Live(TileAnimator))
        TileAnimator->SetInteger(System::String::New(kKindParameter),
                                 static_cast<int32_t>(get_Kind()));
}

void AnimatedTile::PlayClearEffect(bool useEffect, float delay)
{
    SetRaised(true);
    FireTrigger(TileAnimator, kClearTrigger);
    DefaultTile::PlayClearEffect(useEffect, delay);
}

void AnimatedTile::OnTapIgnored()
{
    FireTrigger(TileAnimator, kTapTrigger);
    DefaultTile::OnTapIgnored();
}

void AnimatedTile::SetMarkerWeight(float weight)
{
    SetMarkerLayerWeight(TileAnimator, weight);
}

void AnimatedTile::ShowMarker()
{
    ShowAnimatorMarker(TileAnimator, true);
    DefaultTile::ShowMarker();
}

void AnimatedTile::HideMarker()
{
    ShowAnimatorMarker(TileAnimator, false);
    DefaultTile::HideMarker();
}

// Compares variant numbers, not triggers: going from 2 to 3 fires the shared V23 trigger a second
// time, while 2 to 2 fires nothing. The renderer is enabled before that comparison, so even a
// repeated variant makes the piece visible.
void AnimatedTile::SetVariant(int32_t variant)
{
    if (auto* renderer = GetComponentInChildren<TavixEngine::Renderer>(); Live(renderer))
        renderer->set_enabled(true);
    if (variant == Variant)
        return;
    if (Live(TileAnimator))
        TileAnimator->SetTrigger(System::String::New(VariantTrigger(variant)));
    // Stored even without a live animator, so asking for the same variant again later does not
    // make up for the trigger that was not fired.
    Variant = variant;
}

void PlainAnimatedTile::ShowMarker()
{
    if (Live(TileAnimator))
        SetMarkerWeight(kMarkerWeight);
    AnimatedTile::ShowMarker();
}

void PlainAnimatedTile::HideMarker()
{
    if (Live(TileAnimator))
        SetMarkerWeight(0.0f);
    AnimatedTile::HideMarker();
}

void PlainAnimatedTile::PlayClearEffect(bool useEffect, float delay)
{
    AnimatedTile::PlayClearEffect(useEffect, delay);
}

void PlainAnimatedTile::DestroyAfter(bool flag, float delay)
{
    DefaultTile::DestroyAfter(flag, delay);
}

// The piece affects nothing, but callers still get a list they can count and walk without a null
// test.
TileList* PlainAnimatedTile::GetAffectedTiles(int32_t)
{
    return New<TileList>();
}

void PlainAnimatedTile::add_SpecialFired(TileHandler* handler)
{
    // Combine returns a new chain and accepts null on either side, so the first subscriber needs
    // no special case. The result has to be stored back, or the handler is lost.
    SpecialFired = TileHandler::Combine(SpecialFired, handler);
}

void PlainAnimatedTile::remove_SpecialFired(TileHandler* handler)
{
    SpecialFired = TileHandler::Remove(SpecialFired, handler);
}

// An event without subscribers is a null chain, which is why it is tested before Invoke.
void PlainAnimatedTile::RaiseSpecialFired(DefaultTile* piece)
{
    if (SpecialFired != nullptr)
        SpecialFired->Invoke(piece);
}

void TargetKindTile::SetVariant(int32_t mode)
{
    // A new spec replaces the old one on each call, so a spec already handed to a clear effect
    // keeps its entries. A mode other than 1, 2 or 3 leaves the new spec as constructed.
    DirectionSet = New<PieceSpec>();
    System::Collections::Generic::List<PieceSpecEntry*>* entries = DirectionSet->Entries;
    // Modes 2 and 3 give the same two entries, value 3 first and value 2 second, both with
    // SecondFlag off. Mode 1 writes entry 0 without adding one, so this code counts on a new
    // PieceSpec already holding an entry.
    if (mode == 2 || mode == 3)
    {
        entries->Add(New<PieceSpecEntry>());
        entries->get_Item(0)->set_Value(3);
        entries->get_Item(1)->set_Value(2);
        entries->get_Item(0)->SecondFlag = false;
        entries->get_Item(1)->SecondFlag = false;
    }
    else if (mode == 1)
    {
        entries->get_Item(0)->set_Value(1);
        entries->get_Item(0)->SecondFlag = false;
    }
}

void TargetKindTile::PlayClearEffect(bool useEffect, float delay)
{
    // The directions have to be in place before the base call below starts the clear effect. An
    // effect of another type is left as it is and simply plays.
    if (useEffect && Live(ClearEffect))
        if (auto* flyers = As<FlyerSweepEffect>(ClearEffect); Live(flyers))
            flyers->FlyerConfig = DirectionSet;
    AnimatedTile::PlayClearEffect(useEffect, delay);
}

// Only gathers the pieces and clears none of them. The piece's own board is preferred, with the
// controller's board as the fallback when the field is not live.
TileList* TargetKindTile::GetAffectedTiles(int32_t)
{
    AffectedCollector* collector = AffectedCollector::Make(this, false);
    collector->targetKind = TargetKind;
    Game::Board::Board* board = Live(Board) ? Board : PlayBoard();
    board->ForEachCellWhile(CellVisitor::Bind<&AffectedCollector::AddIfTarget>(collector), true);
    return collector->tiles;
}

// Returns true on each path because the walk stops at the first false; a rejected cell must not
// hide the cells after it.
bool AffectedCollector::AddIfTarget(BoardCell* cell)
{
    DefaultTile* piece = Live(cell) ? cell->get_Tile() : nullptr;
    if (!Live(piece) || piece == special)
        return true;
    // The state test keeps out other special pieces: a piece of the right kind in state 5, for
    // example, is passed over, while states 0 and 36 pass. A locked piece is left out whatever its
    // state.
    int32_t pieceState = piece->get_State();
    if (static_cast<int32_t>(piece->get_Kind()) != targetKind ||
        (pieceState != 0 && pieceState != kCollectedSpecialState) || piece->get_Locked())
        return true;
    // Only the cell is asked whether the hit gets through; unlike AddIfAffected, the piece's own
    // CanBeAffected is not consulted here.
    if (cell->CanAffectTile(special->get_State(), static_cast<int32_t>(special->get_Kind())))
        tiles->Add(piece);
    return true;
}

void AffectedCollector::AddIfAffected(BoardCell* cell)
{
    DefaultTile* piece = Live(cell) ? cell->get_Tile() : nullptr;
    if (!Live(piece) || piece == special)
        return;
    int32_t state = special->get_State();
    int32_t kind = static_cast<int32_t>(special->get_Kind());
    // Both sides can refuse the hit: the cell for what covers or blocks it, the piece for itself.
    // They are asked with the special piece's state and kind, not with those of the piece being
    // hit.
    if (!cell->CanAffectTile(state, kind) || !piece->CanBeAffected(state, kind))
        return;
    if (skipRemoved && piece->get_Removed())
        return;
    tiles->Add(piece);
}

void CrossTile::DestroyAfter(bool flag, float delay)
{
    // Gathered before the event is raised, so the list reflects the board as it was before any
    // handler ran.
    TileList* tiles = GetAffectedTiles(0);
    PlainAnimatedTile::RaiseSpecialFired(this);
    ClearThenShowPoints(this, tiles);
    DefaultTile::DestroyAfter(flag, delay);
}

// The row and the column meet only in the special piece's own cell, which AddIfAffected leaves
// out, so no piece is listed twice and no duplicate check is needed. Row pieces come first, then
// column pieces, and DestroyAfter clears them in that order.
TileList* CrossTile::GetAffectedTiles(int32_t)
{
    AffectedCollector* collector = AffectedCollector::Make(this, false);
    Game::Board::Board* board = PlayBoard();
    GridPosition at = Deref(Cell)->get_Position();
    CellAction* add = CellAction::Bind<&AffectedCollector::AddIfAffected>(collector);
    board->ForEachCellInRow(at.Row, add);
    board->ForEachCellInColumn(at.Column, add, true);
    return collector->tiles;
}

void WideCrossTile::DestroyAfter(bool flag, float delay)
{
    TileList* tiles = GetAffectedTiles(0);
    PlainAnimatedTile::RaiseSpecialFired(this);
    ClearThenShowPoints(this, tiles);
    DefaultTile::DestroyAfter(flag, delay);
}

// Unlike the plain cross, this collector skips pieces already marked as removed. The row has to be
// on the board; GetAffectedTiles checks that before it calls.
TileList* WideCrossTile::CollectRow(int32_t row)
{
    AffectedCollector* collector = AffectedCollector::Make(this, true);
    PlayBoard()->ForEachCellInRow(row,
                                  CellAction::Bind<&AffectedCollector::AddIfAffected>(collector));
    return collector->tiles;
}

TileList* WideCrossTile::CollectColumn(int32_t column)
{
    AffectedCollector* collector = AffectedCollector::Make(this, true);
    PlayBoard()->ForEachCellInColumn(
        column, CellAction::Bind<&AffectedCollector::AddIfAffected>(collector), true);
    return collector->tiles;
}

// Lists the own row, the row before and the row after, then the columns in the same pattern,
// leaving out neighbours beyond the board's edge. For a piece at row 0, column 4 that makes two
// rows and three columns.
TileList* WideCrossTile::GetAffectedTiles(int32_t)
{
    Game::Board::Board* board = PlayBoard();
    GridPosition at = Deref(Cell)->get_Position();
    auto* tiles = New<TileList>();
    AppendAll(tiles, CollectRow(at.Row));
    if (at.Row > 0)
        AppendAll(tiles, CollectRow(at.Row - 1));
    if (at.Row + 1 < board->get_Height())
        AppendAll(tiles, CollectRow(at.Row + 1));
    // A piece at a crossing keeps its place in its column's list.
    auto appendColumn = [&](int32_t column)
    {
        TileList* columnTiles = CollectColumn(column);
        // Removing a piece that is not in the list does nothing, so only crossings are affected.
        // For a special piece at row 4, column 4, the piece at row 3, column 5 enters with row 3,
        // is taken out here and comes back with column 5. It is therefore cleared once, in the
        // column's turn.
        for (int32_t i = 0; i < columnTiles->get_Count(); ++i)
            tiles->Remove(columnTiles->get_Item(i));
        AppendAll(tiles, columnTiles);
    };
    appendColumn(at.Column);
    if (at.Column > 0)
        appendColumn(at.Column - 1);
    if (at.Column + 1 < board->get_Width())
        appendColumn(at.Column + 1);
    return tiles;
}

void AreaTile::DestroyAfter(bool flag, float delay)
{
    // Here the event comes before the pieces are gathered, the reverse of the cross kinds:
    // ClearArea builds its list afterwards and so sees whatever the handlers changed.
    PlainAnimatedTile::RaiseSpecialFired(this);
    ClearArea();
    DefaultTile::DestroyAfter(flag, delay);
}

TileList* AreaTile::GetAffectedTiles(int32_t)
{
    auto* tiles = New<TileList>();
    if (!Live(Board) || !Live(Cell) || Radius < 1)
        return tiles;
    GridPosition at = Cell->get_Position();
    // Radius 3 spans 7 by 7 cells before clipping. At row 1, column 0 the columns -3 to 3 shrink
    // to 0 to 3 and the rows -2 to 4 to 0 to 4, leaving at most 20 cells.
    for (int32_t dc = -Radius; dc <= Radius; ++dc)
    {
        int32_t column = at.Column + dc;
        if (column < 0 || column >= Board->get_Width())
            continue;
        for (int32_t dr = -Radius; dr <= Radius; ++dr)
        {
            int32_t row = at.Row + dr;
            // The current row itself still counts, while the height is an exclusive bound. Rows
            // past the current row are left alone even when the board has them.
            if (row < 0 || row > Board->get_CurrentRow() || row >= Board->get_Height())
                continue;
            BoardCell* cell = Board->GetCell(row, column);
            if (Live(cell) && Live(cell->get_Tile()))
                tiles->Add(cell->get_Tile());
        }
    }
    return tiles;
}

void AreaTile::ClearArea()
{
    TileList* tiles = GetAffectedTiles(0);
    // The points are shown while the pieces are still uncleared, and an empty list shows none.
    if (tiles->get_Count() > 0)
        BoardPopups::ShowPoints(tiles, Cell);
    ClearEach(tiles);
}

// Applies the tests that GetAffectedTiles leaves out: the piece and its cell must both accept the
// hit, and a piece already removed is not cleared again.
void AreaTile::ClearCell(BoardCell* cell)
{
    DefaultTile* piece = Live(cell) ? cell->get_Tile() : nullptr;
    if (!Live(piece))
        return;
    int32_t kind = static_cast<int32_t>(get_Kind());
    if (piece->CanBeAffected(State, kind) && !piece->get_Removed() &&
        cell->CanAffectTile(State, kind))
        piece->Clear(false, 0.0f);
}

}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::AnimatedTile, "Game.Board", "Game.Puzzle",
                                 "AnimatedTile", ANIMATED_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PlainAnimatedTile, "Game.Board", "Game.Puzzle",
                                 "PlainAnimatedTile", PLAIN_ANIMATED_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TargetKindTile, "Game.Board", "Game.Puzzle",
                                 "TargetKindTile", TARGET_KIND_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::CrossTile, "Game.Board", "Game.Puzzle", "CrossTile",
                                 CROSS_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::WideCrossTile, "Game.Board", "Game.Puzzle",
                                 "WideCrossTile", WIDE_CROSS_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::AreaTile, "Game.Board", "Game.Puzzle", "AreaTile",
                                 AREA_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::AffectedCollector, "Game.Board", "Game.Puzzle",
                                 "AffectedCollector", AFFECTED_COLLECTOR_MEMBERS);
