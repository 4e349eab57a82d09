#include "Game/Board/Grid/CellOverlay.h"

#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Grid/LayeredCell.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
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
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::CellOverlay, "Game.Board", "Game.Puzzle", "CellOverlay")
{
    using C = Game::Puzzle::CellOverlay;
    b.Field("OwnerCell", &C::OwnerCell);
    b.Field("OwnerTile", &C::OwnerTile);
    b.Field("Kind", &C::Kind);
    b.Field("KindFilter", &C::KindFilter);
    b.Field("Breaking", &C::Breaking, kScriptingFieldPrivate);
    b.Field("LayerType", &C::LayerType);
    b.StaticField("Broken", &C::Broken, kScriptingFieldPrivate);
    b.Method("HasOwnerCell", &C::HasOwnerCell);
    b.Method("HasOwnerTile", &C::HasOwnerTile);
    b.Method("Break", &C::Break);
    b.Method("BeginBreak", &C::BeginBreak);
    b.Method("Finish", &C::Finish);
    b.Method("get_OwnerCell", &C::get_OwnerCell);
    b.Method("set_OwnerCell", &C::set_OwnerCell);
    b.Method("get_OwnerTile", &C::get_OwnerTile);
    b.Method("set_OwnerTile", &C::set_OwnerTile);
    b.Method("get_Breaking", &C::get_Breaking);
    b.Method("add_Broken", &C::add_Broken);
    b.Method("remove_Broken", &C::remove_Broken);
}
