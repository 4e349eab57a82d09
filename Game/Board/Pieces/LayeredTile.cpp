/*
 * Runs two kinds of board piece: one that wears down through a stack of layers, and one that holds
 * back its arrival while its cell is settling. For the layered piece, LayerIndex is the shared
 * state: Awake sets it from the list, hits and neighbouring matches lower it through RemoveLayer,
 * and ShowLayer rebuilds the visible copy from it. Awake has to run before Start, which shows
 * whatever index Awake chose.
 */
#include "Game/Board/Pieces/LayeredTile.h"

#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Grid/LayeredCell.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
using TavixEngine::Object;
using TavixEngine::Transform;
using LayerList = System::Collections::Generic::List<CellOverlay*>;

TileLayerRemovedHandler* LayeredTile::LayerRemoved = nullptr;

void LayeredTile::ctor()
{
    DefaultTile::ctor();
    LayerCount = 1;
    SecondFlag = true;
}

void LayeredTile::Awake()
{
    DefaultTile::Awake();
    if (Layers == nullptr)
        Layers = New<LayerList>();
    // An empty list gives count 0 and index -1, so nothing is shown; three layers give index 2.
    LayerCount = Layers->get_Count();
    LayerIndex = LayerCount - 1;
}

void LayeredTile::Start()
{
    ShowLayer(LayerIndex);
}

CellOverlay* LayeredTile::GetLayer(int32_t index)
{
    // Index 0 is refused on purpose of the callers: CurrentLayer is then null on the bottom layer,
    // so a neighbouring match cannot take it. ShowLayer reads the list itself and does display
    // index 0.
    if (index <= 0 || index >= Deref(Layers)->get_Count())
        return nullptr;
    return Layers->get_Item(index);
}

void LayeredTile::ShowLayer(int32_t index)
{
    if (Live(LayerHolder))
        ClearChildren(LayerHolder);
    // LayerCount dates from Awake, so the list's present size is checked as well.
    if (index >= 0 && index < LayerCount && index < Deref(Layers)->get_Count() &&
        Live(Layers->get_Item(index)))
    {
        CellOverlay* layer = Object::Instantiate(Layers->get_Item(index));
        Transform* holder = Deref(LayerHolder)->get_transform();
        Transform* shown = layer->get_transform();
        shown->set_parent(holder);
        shown->set_position(holder->get_position());
        layer->set_OwnerTile(this);
    }
    OnLayerShown(index);
}

void LayeredTile::RemoveLayer()
{
    if (LayerRemoved != nullptr)
    {
        LayerList* layers = Deref(Layers);
        CellOverlay* removed = LayerIndex >= 0 && LayerIndex < layers->get_Count()
                                   ? layers->get_Item(LayerIndex)
                                   : nullptr;
        // Runs before the decrement, so handlers see the index being lost; they get the list's
        // entry, not the copy on show.
        LayerRemoved->Invoke(this, LayerIndex, removed);
    }
    --LayerIndex;
    ShowLayer(LayerIndex);
}

void LayeredTile::OnNeighbourMatch(TileGroupAction* action,
                                   System::Collections::Generic::List<DefaultTile*>* group)
{
    CellOverlay* layer = CurrentLayer();
    if (layer != nullptr && HitByMatches)
    {
        // With a filter set, an empty group counts as refused, which also keeps get_Item(0) in
        // range.
        bool refused = layer->KindFilter && (Deref(group)->get_Count() == 0 ||
                                             Deref(group->get_Item(0))->get_Kind() != layer->Kind);
        if (!refused)
            RemoveLayer();
    }
    DefaultTile::OnNeighbourMatch(action, group);
}

void LayeredTile::Clear(bool force, float delay)
{
    // With three layers, two forced hits move the index from 2 to 0 and the third reaches the base
    // clear.
    if (LayerIndex < 1 && force)
        DefaultTile::Clear(force, delay);
    else
        Hit(LayerIndex);
}

int32_t LayeredTile::GetLayerKind(TavixEngine::Component* component)
{
    auto* layer = Deref(component)->GetComponentInChildren<CellOverlay>();
    return Live(layer) ? static_cast<int32_t>(layer->Kind) : 0;
}

void LayeredTile::ClearChildren(TavixEngine::Component* component)
{
    if (Live(component))
        LayeredCell::DestroyChildren(component->get_transform());
}

void LayeredTile::add_LayerRemoved(TileLayerRemovedHandler* handler)
{
    LayerRemoved = TileLayerRemovedHandler::Combine(LayerRemoved, handler);
}

void LayeredTile::remove_LayerRemoved(TileLayerRemovedHandler* handler)
{
    // Removing the last handler yields null, hence the null test in RemoveLayer.
    LayerRemoved = TileLayerRemovedHandler::Remove(LayerRemoved, handler);
}

bool SettlingTile::get_HasArrived()
{
    if (!DefaultTile::get_HasArrived())
        return false;
    if (!Deref(Cell)->Settling)
        return true;
    // Reading this property has a side effect: each query on a settling cell refreshes the
    // movement.
    RefreshMoveRoutine();
    return false;
}

void SettlingTile::OnArrived()
{
    DefaultTile::OnArrived();
    // Asks the base test by name, since the override answers false on a settling cell and would
    // block the settling below.
    if (!DefaultTile::get_HasArrived() || !Locked || !Cell->Settling)
        return;
    SecondFlag = true;
    Held = true;
    Settle(true);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileLayerRemovedHandler, "Game.Board", "Game.Puzzle",
                                 "TileLayerRemovedHandler", TILE_LAYER_REMOVED_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LayeredTile, "Game.Board", "Game.Puzzle",
                                 "LayeredTile", LAYERED_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SettlingTile, "Game.Board", "Game.Puzzle",
                                 "SettlingTile", SETTLING_TILE_MEMBERS);
