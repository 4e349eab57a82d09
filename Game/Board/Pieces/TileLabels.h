#pragma once
// The small pieces of tile prefabs and screens that show a piece's kind:
// VariantTile announces its kind once it has chosen it at start;
// TileVariantColourLabel colours its text mesh by the first announcement;
// TileVariantNumberLabel writes its parent piece's kind as a number. The two
// marker behaviours only mark objects. ColourPalette holds the screens' 16
// colours, read in pairs.

#include "Game/Board/Grid/BoardDelegates.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "ScriptInterface/ScriptingAPI/Color.h"

namespace Game::Board
{
#define VARIANT_TILE_MEMBERS(X)                                                                    \
    X(Static, TileHandler*, VariantChosen, kScriptingFieldPrivate)                                 \
    X(Method, Start)                                                                               \
    X(Event, VariantChosen)

class VariantTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(VariantTile, DefaultTile)

    // Raises VariantChosen with this piece.
    void Start();

    static void add_VariantChosen(TileHandler* handler);
    static void remove_VariantChosen(TileHandler* handler);

    TAVIX_MANAGED_MEMBERS(VARIANT_TILE_MEMBERS)
};

// The colour a label shows for a piece's kind; false for a kind without one.
bool TryGetVariantColour(int32_t variant, TavixEngine::Color& colour);

#define TILE_VARIANT_COLOUR_LABEL_MEMBERS(X) X(Methods, OnEnable, OnDisable, OnVariantChosen)

class TileVariantColourLabel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TileVariantColourLabel, TavixEngine::MonoBehaviour)

    void OnEnable();
    void OnDisable();
    // Colours the text mesh by the piece's kind, then stops listening.
    void OnVariantChosen(DefaultTile* tile);

    TAVIX_MANAGED_MEMBERS(TILE_VARIANT_COLOUR_LABEL_MEMBERS)
};

#define TILE_VARIANT_NUMBER_LABEL_MEMBERS(X) X(Method, Start)

class TileVariantNumberLabel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TileVariantNumberLabel, TavixEngine::MonoBehaviour)

    // The text mesh shows the parent piece's kind; without a parent piece it
    // is left as it is.
    void Start();

    TAVIX_MANAGED_MEMBERS(TILE_VARIANT_NUMBER_LABEL_MEMBERS)
};

class MarkerBehaviourA : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MarkerBehaviourA, TavixEngine::MonoBehaviour)
};

class MarkerBehaviourB : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MarkerBehaviourB, TavixEngine::MonoBehaviour)
};

#define COLOUR_PALETTE_MEMBERS(X)                                                                  \
    X(Static, System::ArrayOf<TavixEngine::Color>*, Colours, kScriptingFieldPublic)                \
    X(Method, get_Colours)

class ColourPalette : public System::Object
{
    TAVIX_MANAGED_CLASS(ColourPalette, System::Object)

    static constexpr int32_t kCount = 16;
    static System::ArrayOf<TavixEngine::Color>* get_Colours();

    TAVIX_MANAGED_MEMBERS(COLOUR_PALETTE_MEMBERS)
};
}  // namespace Game::Board
