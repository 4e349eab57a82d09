#include "Game/Board/Grid/LayeredCell.h"

#include <string>

#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
using TavixEngine::Object;
using TavixEngine::Transform;

LayerRemovedHandler* LayeredCell::LayerRemoved = nullptr;

namespace
{

std::string TextOf(System::String* text)
{
    return text == nullptr ? std::string() : text->ToUTF8();
}
}  // namespace

void LayeredCell::ctor()
{
    BoardCell::ctor();
    HitOnTileEvent1 = true;
    VisualOffset = {0.0f, 0.0f, -10.0f};
    LayerCount = 1;
}

void LayeredCell::RaiseTileEvent1(DefaultTile* tile)
{
    BoardCell::RaiseTileEvent1(tile);
    if (HitOnTileEvent1)
        HitLayer();
}

void LayeredCell::OnNeighbourGroup(TileGroupAction* action,
                                   System::Collections::Generic::List<DefaultTile*>* tiles)
{
    CellOverlay* layer = CurrentLayerPrefab();
    if (layer == nullptr || !HitByNeighbourGroups)
    {
        BoardCell::OnNeighbourGroup(action, tiles);
        return;
    }
    if (layer->KindFilter &&
        (Deref(tiles)->get_Count() == 0 || Deref(tiles->get_Item(0))->get_Kind() != layer->Kind))
        return;
    HitLayer();
}

void LayeredCell::RaiseTileEvent3(DefaultTile* tile)
{
    BoardCell::RaiseTileEvent3(tile);
    if (HitOnTileEvent3)
        HitLayer();
}

void LayeredCell::RaiseTileEvent4(DefaultTile* tile)
{
    BoardCell::RaiseTileEvent4(tile);
    if (HitOnTileEvent4)
        HitLayer();
}

void LayeredCell::CopyFrom(BoardCell* other)
{
    BoardCell::CopyFrom(other);
    auto* layered = As<LayeredCell>(other);
    if (!Live(layered))
        return;
    CurrentLayer = layered->CurrentLayer;
    HitOnTileEvent1 = layered->HitOnTileEvent1;
    HitOnTileEvent3 = layered->HitOnTileEvent3;
    HitByNeighbourGroups = layered->HitByNeighbourGroups;
    VisualRoot = layered->VisualRoot;
    LayerCount = layered->LayerCount;
    LayerPrefabs = layered->LayerPrefabs;
}

void LayeredCell::Awake()
{
    BoardCell::Awake();
    if (LayerPrefabs == nullptr)
        LayerPrefabs = New<System::Collections::Generic::List<CellOverlay*>>();
    LayerCount = LayerPrefabs->get_Count();
    LayerVisuals = New<System::Collections::Generic::List<CellOverlay*>>();
    CurrentLayer = LayerCount - 1;
    Transform* own = get_transform();
    if (own->get_childCount() == 0)
    {
        VisualRoot = own;
        GameLog::LogError(kLayeredCellNoVisualRootError);
        return;
    }
    VisualRoot = own->GetChild(0);
    VisualRoot->set_localPosition(VisualRoot->get_localPosition() + VisualOffset);
}

void LayeredCell::Attach(BoardBuilder* builder)
{
    BoardCell::Attach(builder);
    ShowLayer(CurrentLayer);
}

void LayeredCell::RefreshSpawnPoint()
{
    BoardCell::RefreshSpawnPoint();
    ShowLayer(CurrentLayer);
}

CellOverlay* LayeredCell::GetLayerPrefab(int32_t index)
{
    if (index <= 0 || index >= LayerCount || index >= Deref(LayerPrefabs)->get_Count())
        return nullptr;
    return LayerPrefabs->get_Item(index);
}

CellOverlay* LayeredCell::GetLayerVisual(int32_t index)
{
    if (index <= 0 || LayerVisuals == nullptr || index >= LayerVisuals->get_Count())
        return nullptr;
    return LayerVisuals->get_Item(index);
}

void LayeredCell::ShowLayer(int32_t index)
{
    if (!Live(VisualRoot))
        return;
    DestroyChildren(VisualRoot);
    auto* prefabs = Deref(LayerPrefabs);
    if (index < 0 || index >= prefabs->get_Count() || !Live(prefabs->get_Item(index)))
        return;
    CellOverlay* visual = Object::Instantiate(prefabs->get_Item(index));
    Transform* visualTransform = visual->get_transform();
    visualTransform->set_parent(VisualRoot);
    visualTransform->set_position(VisualRoot->get_position());
    visual->set_OwnerCell(this);
    auto* visuals = Deref(LayerVisuals);
    while (visuals->get_Count() <= index)
        visuals->Add(nullptr);
    visuals->set_Item(index, visual);
    OnLayerShown(index);
}

void LayeredCell::HitLayer()
{
    if (CurrentLayer > 0)
        BreakLayer(CurrentLayer);
}

void LayeredCell::BreakLayer(int32_t index)
{
    if (CellOverlay* visual = GetLayerVisual(index); Live(visual))
        visual->Break();
}

void LayeredCell::RemoveLayer()
{
    if (LayerRemoved != nullptr)
    {
        auto* prefabs = Deref(LayerPrefabs);
        CellOverlay* prefab = CurrentLayer >= 0 && CurrentLayer < prefabs->get_Count()
                                  ? prefabs->get_Item(CurrentLayer)
                                  : nullptr;
        LayerRemoved->Invoke(this, CurrentLayer, prefab);
    }
    --CurrentLayer;
    ShowLayer(CurrentLayer);
}

void LayeredCell::DestroyChildren(Transform* transform)
{
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        Object::Destroy(transform->GetChild(i)->get_gameObject());
}

void LayeredCell::add_LayerRemoved(LayerRemovedHandler* handler)
{
    LayerRemoved = LayerRemovedHandler::Combine(LayerRemoved, handler);
}

void LayeredCell::remove_LayerRemoved(LayerRemovedHandler* handler)
{
    LayerRemoved = LayerRemovedHandler::Remove(LayerRemoved, handler);
}

void CagedCell::Awake()
{
    LayeredCell::Awake();
    IsOpen = false;
}

void CagedCell::OnTileSet(DefaultTile* tile)
{
    if (Live(tile) && CurrentLayer > 0)
    {
        SaveTileState(tile);
        tile->set_MoveRoutineOn(IsOpen);
        tile->set_IsInteractive(false);
        tile->set_MotionState(0);
        tile->set_SecondFlag(false);
        if (!HitOnTileEvent1)
            tile->set_Matchable(false);
    }
    LayeredCell::OnTileSet(tile);
}

void CagedCell::RaiseTileEvent2(DefaultTile* tile)
{
    if (Live(tile))
    {
        HitLayer();
        if (CurrentLayer <= 0)
            RestoreTileState();
    }
    LayeredCell::RaiseTileEvent2(tile);
}

void CagedCell::RemoveLayer()
{
    LayeredCell::RemoveLayer();
    if (CurrentLayer <= 0)
        RestoreTileState();
}

void CagedCell::SaveTileState(DefaultTile* tile)
{
    if (!Live(tile))
        return;
    SavedRoutine = tile->get_MoveRoutineOn();
    SavedInteractive = tile->get_IsInteractive();
    SavedMotion = tile->IsMoving();
    SavedMatchable = tile->get_Matchable();
    SavedFlag = tile->get_SecondFlag();
}

void CagedCell::RestoreTileState()
{
    try
    {
        if (Live(Tile) && Live(this))
        {
            Tile->set_Matchable(SavedMatchable);
            Tile->set_IsInteractive(SavedInteractive);
            Tile->set_MotionState(SavedMotion ? 1 : 0);
            Tile->set_SecondFlag(SavedFlag);
            Tile->set_MoveRoutineOn(SavedRoutine);
        }
    }
    catch (const ScriptingThrownException& thrown)
    {
        System::Exception* exception = thrown.GetException();
        GameLog::LogError((TextOf(exception->get_Message()) + kCageRestoreErrorSeparator +
                           TextOf(exception->get_StackTrace()))
                              .c_str());
    }
    IsOpen = true;
    AcceptsActions = true;
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LayeredCell, "Game.Board", "Game.Puzzle",
                                 "LayeredCell", LAYERED_CELL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::CagedCell, "Game.Board", "Game.Puzzle", "CagedCell",
                                 CAGED_CELL_MEMBERS);
