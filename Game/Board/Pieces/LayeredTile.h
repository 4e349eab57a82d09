#pragma once
// LayeredTile: a piece covered by a stack of layers, bottom first, each a
// CellOverlay prefab. It shows the layer on top under LayerHolder, loses one
// layer per hit (reported through the class-wide LayerRemoved) and may take
// hits from neighbouring matches, limited to one piece kind by the layer.

#include "Game/Board/Grid/CellOverlay.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Kits/ClassLibrary/GenericList.h"

namespace Game::Board
{
class LayeredTile;

#define TILE_LAYER_REMOVED_HANDLER_MEMBERS(X)                                                      \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A lost layer: the piece, the index it had and its prefab (or none).
class TileLayerRemovedHandler final
    : public System::TypedDelegate<TileLayerRemovedHandler,
                                   void(LayeredTile*, int32_t, CellOverlay*)>
{
    TAVIX_MANAGED_CLASS(TileLayerRemovedHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TILE_LAYER_REMOVED_HANDLER_MEMBERS)
};

#define LAYERED_TILE_MEMBERS(X)                                                                    \
    X(Field, bool, HitByMatches, kScriptingFieldPublic)                                            \
    X(Field, TavixEngine::Component*, LayerHolder, kScriptingFieldPublic)                          \
    X(Field, System::Collections::Generic::List<CellOverlay*>*, Layers, kScriptingFieldPublic)     \
    X(Field, int32_t, LayerCount, kScriptingFieldPublic)                                           \
    X(Field, int32_t, LayerIndex, kScriptingFieldPublic)                                           \
    X(Static, TileLayerRemovedHandler*, LayerRemoved, kScriptingFieldPrivate)                      \
    X(Constructor)                                                                                 \
    X(Methods, Awake, Start, OnNeighbourMatch, Clear, RemoveLayer, CurrentLayer, GetLayer,         \
      ShowLayer, OnLayerShown, Hit, get_LayerIndex, GetLayerKind, ClearChildren)                   \
    X(Event, LayerRemoved)

class LayeredTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(LayeredTile, DefaultTile)

    void ctor();

    // The base wake-up, then the layer count from the prefab's list (made
    // empty when it has none) and the top layer as the current one.
    void Awake() override;
    void Start();
    // A neighbouring match takes a layer when HitByMatches is set and the top
    // layer's kind filter lets the group's first piece through; the base
    // reaction runs in every case.
    void OnNeighbourMatch(TileGroupAction* action,
                          System::Collections::Generic::List<DefaultTile*>* group) override;
    // An effect's hit: a forced hit clears the piece once no layer above the
    // bottom one is left; any other hit takes a layer.
    void Clear(bool force, float delay) override;
    void RemoveLayer() override;

    CellOverlay* CurrentLayer() { return GetLayer(LayerIndex); }
    // The layer at the index; none for index 0 and outside the list.
    CellOverlay* GetLayer(int32_t index);
    // Clears LayerHolder and shows a copy of the index's layer under it.
    void ShowLayer(int32_t index);
    virtual void OnLayerShown(int32_t) {}
    void Hit(int32_t) { RemoveLayer(); }
    int32_t get_LayerIndex() { return LayerIndex; }

    // The kind of the first layer among the component's children (None without one).
    static int32_t GetLayerKind(TavixEngine::Component* component);
    // Destroys the game object of every child of the component.
    static void ClearChildren(TavixEngine::Component* component);

    static void add_LayerRemoved(TileLayerRemovedHandler* handler);
    static void remove_LayerRemoved(TileLayerRemovedHandler* handler);

    TAVIX_MANAGED_MEMBERS(LAYERED_TILE_MEMBERS)
};

#define SETTLING_TILE_MEMBERS(X) X(Methods, get_HasArrived, OnArrived)

// A piece that, once at its place, waits there while its cell's Settling
// flag is set, and then settles into the cell.
class SettlingTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(SettlingTile, DefaultTile)

    // False until the base test holds; then true on a cell that is not
    // settling, else the piece refreshes its movement and answers false.
    bool get_HasArrived() override;
    // Raises Arrived; at its place, locked, on a settling cell: sets the
    // second and held flags and settles.
    void OnArrived() override;

    TAVIX_MANAGED_MEMBERS(SETTLING_TILE_MEMBERS)
};
}  // namespace Game::Board
