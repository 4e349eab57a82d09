#include "Game/Board/Spawning/PieceSpec.h"

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/TileSpawner.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
void PieceSpecEntry::ctor()
{
    FirstFlag = true;
    SecondFlag = true;
    // Below 0 means no kind of its own, so the caller's kind is used.
    Kind = -1;
    Kinds = System::ArrayOf<int32_t>::New(0);
    // Equal default weights give untouched entries equal chances.
    Weight = 1.0f;
}

void PieceSpec::ctor()
{
    Entries = New<System::Collections::Generic::List<PieceSpecEntry*>>();
    Entries->Add(New<PieceSpecEntry>());
    Enabled = true;
    Value = -1;
}

namespace
{
// Needs a list with at least one entry, as both the early and the last return index it unchecked.
// Example with weights 1 and 3: the total is 4, and a draw of 2.5 becomes 1.5 after the first
// entry and -1.5 after the second, so the second is returned.
PieceSpecEntry* DrawEntry(System::Collections::Generic::List<PieceSpecEntry*>* entries)
{
    float total = 0.0f;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        total += entries->get_Item(i)->Weight;
    // Without positive weight there is nothing to draw from; the first entry is taken and no
    // random number is used up.
    if (total <= 0.0f)
        return entries->get_Item(0);
    float draw = BoardRandom::Range(0.0f, total);
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        draw -= entries->get_Item(i)->Weight;
        // Strictly below 0, so an entry of weight 0 is not chosen even when the draw is exactly 0.
        if (draw < 0.0f)
            return entries->get_Item(i);
    }
    // Reached when the draw equals the total or rounding leaves a small rest.
    return entries->get_Item(entries->get_Count() - 1);
}

// The kind of the spawner's first template of the state; None without one.
TileKind FirstKindOfState(BoardBuilder* builder, int32_t state)
{
    Game::Board::Board* board = builder->Board;
    TileSpawner* spawner = Live(board) ? board->get_Spawner() : nullptr;
    // The key is tested before the list is fetched, so a state without templates answers None.
    if (!Live(spawner) || spawner->get_PrefabsByState() == nullptr ||
        !spawner->get_PrefabsByState()->ContainsKey(state))
        return TileKind::None;
    System::Collections::Generic::List<DefaultTile*>* prefabs =
        spawner->get_PrefabsByState()->get_Item(state);
    return prefabs->get_Count() > 0 ? Deref(prefabs->get_Item(0))->get_Kind() : TileKind::None;
}
}  // namespace

DefaultTile* PieceSpec::CreatePiece(int32_t kind, System::Collections::Generic::List<DefaultTile*>*,
                                    System::Object*)
{
    SwapController* controller = SwapController::get_Instance();
    BoardBuilder* builder = Live(controller) ? controller->get_Builder() : nullptr;
    // Checked before the draw, so a request that fails here leaves the random stream where it was.
    if (Entries == nullptr || Entries->get_Count() == 0 || !Live(builder))
        return nullptr;
    PieceSpecEntry* entry = DrawEntry(Entries);
    // An entry kind of 2 overrides a caller's 3, while -1 lets the 3 through.
    auto chosen = static_cast<TileKind>(entry->Kind >= 0 ? entry->Kind : kind);
    if (chosen == TileKind::None)
        chosen = FirstKindOfState(builder, entry->Value);
    // The state had no template to lend a kind either, so nothing is made.
    if (chosen == TileKind::None)
        return nullptr;
    return builder->InstantiateTile(entry->Value, chosen, false);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PieceSpecEntry, "Game.Board", "Game.Puzzle",
                                 "PieceSpecEntry", PIECE_SPEC_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PieceSpec, "Game.Board", "Game.Puzzle", "PieceSpec",
                                 PIECE_SPEC_MEMBERS);
