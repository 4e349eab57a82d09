#pragma once
// LayeredCell: a cell covered by a stack of layers, one overlay prefab per
// layer index, that come off one at a time when the cell's tile events hit
// them. Index 0 is the bare cell; the cell has layers left while CurrentLayer
// is above 0. CagedCell keeps its piece switched off and the cell closed until
// its last layer is gone.

#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Grid/CellOverlay.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace Game::Board
{
inline constexpr const char* kLayeredCellNoVisualRootError =
    "Layered cell has no child for its layer visuals";
// Between the message and the stack trace of an exception raised while a
// caged piece gets its flags back.
inline constexpr const char* kCageRestoreErrorSeparator =
    "\n--- while restoring a caged piece ---\n";

#define LAYERED_CELL_MEMBERS(X)                                                                    \
    X(Field, bool, HitOnTileEvent1,                                                                \
      kScriptingFieldPublic) /* a tile cleared here (TileEvent1) hits the current layer */         \
    X(Field, bool, HitOnTileEvent3,                                                                \
      kScriptingFieldPublic) /* a TileEvent3 here hits the current layer */                        \
    X(Field, bool, HitOnTileEvent4,                                                                \
      kScriptingFieldPublic) /* a TileEvent4 here hits the current layer */                        \
    X(Field, bool, HitByNeighbourGroups, kScriptingFieldPublic)                                    \
    X(Field, TavixEngine::Transform*, VisualRoot, kScriptingFieldPrivate)                          \
    X(Field, TavixEngine::Vector3, VisualOffset, kScriptingFieldPublic)                            \
    X(Field, System::Collections::Generic::List<CellOverlay*>*, LayerPrefabs,                      \
      kScriptingFieldPublic)                                                                       \
    /* The visual shown for each index, by index; null where none is. */                           \
    X(Field, System::Collections::Generic::List<CellOverlay*>*, LayerVisuals,                      \
      kScriptingFieldPrivate)                                                                      \
    X(Field, int32_t, LayerCount, kScriptingFieldPrivate)                                          \
    X(Field, int32_t, CurrentLayer, kScriptingFieldPrivate)                                        \
    X(Static, LayerRemovedHandler*, LayerRemoved, kScriptingFieldPrivate)                          \
    X(Constructor)                                                                                 \
    X(Methods, RaiseTileEvent1, RaiseTileEvent3, RaiseTileEvent4, OnNeighbourGroup, CopyFrom,      \
      Awake, Attach, RefreshSpawnPoint, CurrentLayerPrefab, GetLayerPrefab, GetLayerVisual,        \
      ShowLayer, OnLayerShown, HitLayer, BreakLayer, RemoveLayer, get_CurrentLayer, HasNoLayer,    \
      DestroyChildren)                                                                             \
    X(Event, LayerRemoved)

class LayeredCell : public BoardCell
{
    TAVIX_MANAGED_CLASS(LayeredCell, BoardCell)

    void ctor();

    // The base raise, then HitLayer when the event's flag is set.
    void RaiseTileEvent1(DefaultTile* tile) override;
    void RaiseTileEvent3(DefaultTile* tile) override;
    void RaiseTileEvent4(DefaultTile* tile) override;
    // A cell hit by neighbouring groups loses its current layer to one, when
    // the layer's kind filter lets the group's first tile through; the base
    // reaction runs only without a layer or without the hit.
    void OnNeighbourGroup(TileGroupAction* action,
                          System::Collections::Generic::List<DefaultTile*>* tiles) override;
    // The base copy, then the layer settings of a layered cell; the prefab
    // list is shared and HitOnTileEvent4 stays.
    void CopyFrom(BoardCell* other) override;
    // The base attach, then the current layer shown: a cell placed on a
    // board shows its layer, which the hits break.
    void Attach(BoardBuilder* builder) override;
    // Counts the prefabs and starts at the top layer. The first child is the
    // visual root, moved by VisualOffset; without one the cell's own transform
    // is, and an error line is written.
    void Awake() override;
    void RefreshSpawnPoint() override;

    // Virtual operations of the layered cell, in their slot order.
    virtual CellOverlay* CurrentLayerPrefab() { return GetLayerPrefab(CurrentLayer); }
    // Null for index 0 and for an index outside the list.
    virtual CellOverlay* GetLayerPrefab(int32_t index);
    // The visual shown for an index above 0, or null.
    virtual CellOverlay* GetLayerVisual(int32_t index);
    // Replaces the visual root's children with a copy of the index's prefab
    // (nothing for an index without a live prefab).
    virtual void ShowLayer(int32_t index);
    virtual void OnLayerShown(int32_t) {}
    virtual void HitLayer();
    // Breaks the index's visual; the visual removes the layer when its break has run.
    virtual void BreakLayer(int32_t index);
    // Raises LayerRemoved, lowers CurrentLayer and shows the next layer.
    virtual void RemoveLayer();

    int32_t get_CurrentLayer() { return CurrentLayer; }
    // No current layer (the piece is not asked); cover kinds answer by the piece.
    virtual bool HasNoLayer(DefaultTile*) { return CurrentLayerPrefab() == nullptr; }
    // Destroys every child's game object (at the end of the frame).
    static void DestroyChildren(TavixEngine::Transform* transform);

    static void add_LayerRemoved(LayerRemovedHandler* handler);
    static void remove_LayerRemoved(LayerRemovedHandler* handler);

    TAVIX_MANAGED_MEMBERS(LAYERED_CELL_MEMBERS)
};

#define CAGED_CELL_MEMBERS(X)                                                                      \
    X(Field, bool, SavedRoutine, kScriptingFieldPrivate)                                           \
    X(Field, bool, SavedInteractive, kScriptingFieldPrivate)                                       \
    X(Field, bool, SavedFlag, kScriptingFieldPrivate)                                              \
    X(Field, bool, SavedMotion, kScriptingFieldPrivate)                                            \
    X(Field, bool, SavedMatchable, kScriptingFieldPrivate)                                         \
    X(Methods, OnTileSet, RaiseTileEvent2, RemoveLayer, Awake, SaveTileState, RestoreTileState)

class CagedCell : public LayeredCell
{
    TAVIX_MANAGED_CLASS(CagedCell, LayeredCell)

    // While layers are left, saves the piece's flags and switches it off, then the base.
    void OnTileSet(DefaultTile* tile) override;
    // A live piece hits the layer (restored when the last one is gone); then the base raise.
    void RaiseTileEvent2(DefaultTile* tile) override;
    void RemoveLayer() override;
    // The layered cell's, then closed.
    void Awake() override;

    virtual void SaveTileState(DefaultTile* tile);
    // Gives the piece its saved flags back; a failure is logged. In every case
    // the cell ends open and accepting actions.
    virtual void RestoreTileState();

    TAVIX_MANAGED_MEMBERS(CAGED_CELL_MEMBERS)
};
}  // namespace Game::Board
