#include "Game/Board/Grid/CellOverlay.h"

#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Grid/LayeredCell.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
OverlayHandler* CellOverlay::Broken = nullptr;

bool CellOverlay::HasOwnerCell()
{
    return Live(OwnerCell);
}

bool CellOverlay::HasOwnerTile()
{
    return Live(OwnerTile);
}

void CellOverlay::Break()
{
    if (Breaking)
        return;
    if (Broken != nullptr)
        Broken->Invoke(this);
    BeginBreak();
    Breaking = true;
}

void CellOverlay::BeginBreak()
{
    Deref(BoardActivityCounter::get_Instance())->Increment();
    get_gameObject()->SetActive(false);
    Invoke(System::String::New(kOverlayFinishStep), kBreakSeconds);
}

void CellOverlay::Finish()
{
    // An owner cell of another kind has no layers to remove.
    if (auto* cell = As<LayeredCell>(OwnerCell); Live(cell))
        cell->RemoveLayer();
    else if (Live(OwnerTile))
        OwnerTile->RemoveLayer();
    else
        GameLog::LogError(kOverlayNoOwnerError);
    Deref(BoardActivityCounter::get_Instance())->Decrement();
    Breaking = false;
    Object::Destroy(get_gameObject());
}

void CellOverlay::add_Broken(OverlayHandler* handler)
{
    Broken = OverlayHandler::Combine(Broken, handler);
}

void CellOverlay::remove_Broken(OverlayHandler* handler)
{
    Broken = OverlayHandler::Remove(Broken, handler);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::CellOverlay, "Game.Board", "Game.Puzzle",
                                 "CellOverlay", CELL_OVERLAY_MEMBERS);
