#pragma once
// AnimatedTile: a piece whose picture an animator among its children plays
// (its kind as a parameter, triggers as it clears, as an ignored tap finds
// nothing to do and for its variants, a marker layer while it is marked), and
// the special kinds on it that clear other pieces as they go off: the cross
// (its row and column), the wide cross (three rows and three columns), the
// area (the square of Radius around it) and the target-kind piece (every piece
// of one kind, through its clear effect). They announce themselves through
// PlainAnimatedTile::SpecialFired.

#include "Game/Board/Pieces/DefaultTile.h"

namespace TavixEngine
{
class Animator;
}

namespace Game::Board
{
class PieceSpec;

#define ANIMATED_TILE_MEMBERS(X)                                                                   \
    X(Field, TavixEngine::Animator*, TileAnimator, kScriptingFieldPrivate)                         \
    X(Field, int32_t, Variant, kScriptingFieldPrivate)                                             \
    X(Methods, Awake, OnEnable, PlayClearEffect, OnTapIgnored, ShowMarker, HideMarker, SetVariant) \
    X(Method, SetMarkerWeight, kScriptingMethodPrivate)

class AnimatedTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(AnimatedTile, DefaultTile)

    // Caches the first animator on the piece or its children.
    void Awake() override;
    // Tells the animator the piece's kind.
    void OnEnable() override;
    // Raised, the clear trigger, then the base's clear effect.
    void PlayClearEffect(bool useEffect, float delay) override;
    void OnTapIgnored() override;
    // The marker layer at half weight and its trigger; HideMarker undoes both.
    void ShowMarker() override;
    void HideMarker() override;
    // Enables the first renderer among the children; a new variant fires its
    // trigger (V1 for 1, V23 for 2 and 3, V4 for 4, V0 for any other).
    virtual void SetVariant(int32_t variant);

    // The marker layer's weight, when the animator has the layer.
    void SetMarkerWeight(float weight);

    TAVIX_MANAGED_MEMBERS(ANIMATED_TILE_MEMBERS)
};

#define PLAIN_ANIMATED_TILE_MEMBERS(X)                                                             \
    X(Static, TileHandler*, SpecialFired, kScriptingFieldPrivate)                                  \
    X(Methods, ShowMarker, HideMarker, PlayClearEffect, DestroyAfter, GetAffectedTiles)            \
    X(Event, SpecialFired)                                                                         \
    X(Method, RaiseSpecialFired)

// The animated piece that clears nothing itself; it carries the event the
// special kinds raise when they go off.
class PlainAnimatedTile : public AnimatedTile
{
    TAVIX_MANAGED_CLASS(PlainAnimatedTile, AnimatedTile)

    void ShowMarker() override;
    void HideMarker() override;
    void PlayClearEffect(bool useEffect, float delay) override;
    void DestroyAfter(bool flag, float delay) override;
    // A new empty list.
    System::Collections::Generic::List<DefaultTile*>* GetAffectedTiles(int32_t mode) override;

    static void add_SpecialFired(TileHandler* handler);
    static void remove_SpecialFired(TileHandler* handler);
    static void RaiseSpecialFired(DefaultTile* piece);

    TAVIX_MANAGED_MEMBERS(PLAIN_ANIMATED_TILE_MEMBERS)
};

#define TARGET_KIND_TILE_MEMBERS(X)                                                                \
    X(Field, PieceSpec*, DirectionSet, kScriptingFieldPrivate)                                     \
    X(Field, int32_t, TargetKind, kScriptingFieldPublic)                                           \
    X(Methods, PlayClearEffect, GetAffectedTiles, SetVariant)

// Collects every unlocked piece of TargetKind (state 0 or 36) in play; its
// clear effect does the clearing.
class TargetKindTile : public AnimatedTile
{
    TAVIX_MANAGED_CLASS(TargetKindTile, AnimatedTile)

    // Hands DirectionSet to a flyer sweep clear effect, then the base.
    void PlayClearEffect(bool useEffect, float delay) override;
    System::Collections::Generic::List<DefaultTile*>* GetAffectedTiles(int32_t mode) override;
    // Builds DirectionSet for the mode (no trigger, no renderer change).
    void SetVariant(int32_t mode) override;

    TAVIX_MANAGED_MEMBERS(TARGET_KIND_TILE_MEMBERS)
};

#define CROSS_TILE_MEMBERS(X) X(Methods, DestroyAfter, GetAffectedTiles)

// Clears its whole row and its whole column (rows up to the current row).
class CrossTile : public AnimatedTile
{
    TAVIX_MANAGED_CLASS(CrossTile, AnimatedTile)

    // Raises SpecialFired, clears the affected pieces in list order and shows
    // their points, then the base's destruction.
    void DestroyAfter(bool flag, float delay) override;
    System::Collections::Generic::List<DefaultTile*>* GetAffectedTiles(int32_t mode) override;

    TAVIX_MANAGED_MEMBERS(CROSS_TILE_MEMBERS)
};

#define WIDE_CROSS_TILE_MEMBERS(X)                                                                 \
    X(Methods, DestroyAfter, GetAffectedTiles, CollectRow, CollectColumn)

// Clears the three rows and the three columns through and beside its cell,
// each piece once.
class WideCrossTile : public AnimatedTile
{
    TAVIX_MANAGED_CLASS(WideCrossTile, AnimatedTile)

    void DestroyAfter(bool flag, float delay) override;
    System::Collections::Generic::List<DefaultTile*>* GetAffectedTiles(int32_t mode) override;
    virtual System::Collections::Generic::List<DefaultTile*>* CollectRow(int32_t row);
    virtual System::Collections::Generic::List<DefaultTile*>* CollectColumn(int32_t column);

    TAVIX_MANAGED_MEMBERS(WIDE_CROSS_TILE_MEMBERS)
};

#define AREA_TILE_MEMBERS(X)                                                                       \
    X(Field, int32_t, Radius, kScriptingFieldPublic)                                               \
    X(Constructor)                                                                                 \
    X(Methods, DestroyAfter, GetAffectedTiles, ClearArea, ClearCell)

// Clears every piece in the square of Radius cells around it, itself included.
class AreaTile : public AnimatedTile
{
    TAVIX_MANAGED_CLASS(AreaTile, AnimatedTile)

    void ctor()
    {
        AnimatedTile::ctor();
        Radius = 3;
    }

    void DestroyAfter(bool flag, float delay) override;
    // Columns outer, rows inner; no affect test. Empty without board or cell,
    // or for a Radius below 1.
    System::Collections::Generic::List<DefaultTile*>* GetAffectedTiles(int32_t mode) override;
    // Shows the points of the affected pieces, then clears each.
    virtual void ClearArea();
    // Clears the cell's piece when it and the cell let this piece's hit through.
    void ClearCell(BoardCell* cell);

    TAVIX_MANAGED_MEMBERS(AREA_TILE_MEMBERS)
};

#define AFFECTED_COLLECTOR_MEMBERS(X)                                                              \
    X(Field, DefaultTile*, special, kScriptingFieldPrivate)                                        \
    X(Field, bool, skipRemoved, kScriptingFieldPrivate)                                            \
    X(Field, int32_t, targetKind, kScriptingFieldPrivate)                                          \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, tiles, kScriptingFieldPrivate)     \
    X(Methods, Make, AddIfAffected, AddIfTarget)

// A walk's collector of the pieces a special piece affects.
class AffectedCollector : public System::Object
{
    TAVIX_MANAGED_CLASS(AffectedCollector, System::Object)

    // An empty collector for the special piece.
    static AffectedCollector* Make(DefaultTile* special, bool skipRemoved);

    // The cross kinds' test: a piece other than the special one that the cell
    // and the piece let its hit reach (with skipRemoved, not removed yet).
    void AddIfAffected(BoardCell* cell);
    // The target-kind walk's test; always goes on.
    bool AddIfTarget(BoardCell* cell);

    TAVIX_MANAGED_MEMBERS(AFFECTED_COLLECTOR_MEMBERS)
};
}  // namespace Game::Board
