#pragma once
// TileIndex: a scene's list of tile prefabs, grouped by kind and by state, and
// a clone of the first prefab of a state and kind.

#include "Game/Board/Spawning/TileSpawner.h"

namespace Game::Board
{
#define TILE_INDEX_MEMBERS(X)                                                                      \
    X(Field, TileList*, Tiles, kScriptingFieldPublic)                                              \
    X(Field, (Dictionary<TileKind, TileList*>*), ByKind, kScriptingFieldPrivate)                   \
    X(Field, (Dictionary<int32_t, TileList*>*), ByState, kScriptingFieldPrivate)                   \
    X(Constructor)                                                                                 \
    X(Method, BuildIndex)                                                                          \
    X(MethodAs, "MakeTile",                                                                        \
      static_cast<Game::Board::DefaultTile* (TileIndex::*)(int32_t, Game::Board::TileKind)>(       \
          &TileIndex::MakeTile))

class TileIndex : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TileIndex, TavixEngine::MonoBehaviour)

    void ctor();

    // Appends every tile of Tiles to its kind's and its state's list; lists
    // already there stay, so building twice lists each tile twice.
    void BuildIndex();
    DefaultTile* MakeTile(int32_t state, TileKind kind)
    {
        return MakeTile<DefaultTile>(state, kind);
    }
    // A clone of the first prefab of the kind in the state's list; with none
    // an error line naming both and null. A state without a list raises
    // System.Collections.Generic.KeyNotFoundException.
    template <class T>
    T* MakeTile(int32_t state, TileKind kind)
    {
        DefaultTile* prefab = FirstPrefabOfKind("TileIndex", ByState->get_Item(state), state, kind);
        if (prefab == nullptr)
            return nullptr;
        return TavixEngine::CastTo<T>(
            TavixEngine::Object::Instantiate(static_cast<TavixEngine::Object*>(prefab)));
    }

    TAVIX_MANAGED_MEMBERS(TILE_INDEX_MEMBERS)
};
}  // namespace Game::Board
