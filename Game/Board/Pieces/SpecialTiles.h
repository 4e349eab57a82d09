#pragma once
// The piece kinds that clear other pieces when they are cleared themselves:
// the bomb (the 3 x 3 block around it), the replacing piece (a new piece in
// its cell), the line piece (its row or column) and the colour piece (every
// piece of one kind). The chain reaction runs inside the clear sequence: the
// others are cleared in DestroyAfter, before the piece's own destruction.

#include "Game/Board/Pieces/DefaultTile.h"

namespace TavixEngine
{
class Animator;
}

namespace Game::Board
{
#define PIECE_TEMPLATE_SET_MEMBERS(X)                                                              \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, Templates, kScriptingFieldPublic)  \
    X(Method, Create)

// A set of piece templates; Create makes a new piece from one of them.
class PieceTemplateSet : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PieceTemplateSet, TavixEngine::MonoBehaviour)

    // A copy of a template drawn from the board's stream; null without templates.
    DefaultTile* Create();

    TAVIX_MANAGED_MEMBERS(PIECE_TEMPLATE_SET_MEMBERS)
};

#define BOMB_TILE_MEMBERS(X)                                                                       \
    X(Field, bool, ActivateOnTap, kScriptingFieldPublic)                                           \
    X(Field, TavixEngine::Animator*, EffectAnimator, kScriptingFieldPrivate)                       \
    X(Static, TileHandler*, Exploded, kScriptingFieldPrivate)                                      \
    X(Constructor)                                                                                 \
    X(Methods, OnTapped, PlayClearEffect, DestroyAfter, GetAffectedTiles, ExplodeCell)             \
    X(Event, Exploded)

class BombTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(BombTile, DefaultTile)

    void ctor()
    {
        DefaultTile::ctor();
        ActivateOnTap = true;
    }

    // With ActivateOnTap the bomb clears itself first.
    void OnTapped() override;
    // Sets the trigger of the first animator among the children and raises Exploded.
    void PlayClearEffect(bool useEffect, float delay) override;
    // The own destruction without the delay, then ExplodeCell on the cell of
    // every affected piece.
    void DestroyAfter(bool flag, float delay) override;
    // The pieces of the existing cells of the 3 x 3 block (itself included),
    // columns outer, rows up to the board's current row.
    System::Collections::Generic::List<DefaultTile*>* GetAffectedTiles(int32_t mode) override;
    // Clears the cell's piece when the piece and the cell let a hit of the
    // bomb's state and kind through and the piece is not removed yet.
    virtual void ExplodeCell(BoardCell* cell);

    static void add_Exploded(TileHandler* handler);
    static void remove_Exploded(TileHandler* handler);

    TAVIX_MANAGED_MEMBERS(BOMB_TILE_MEMBERS)
};

#define REPLACING_TILE_MEMBERS(X)                                                                  \
    X(Field, PieceTemplateSet*, Templates, kScriptingFieldPublic)                                  \
    X(Methods, PlayClearEffect, DestroyAfter, SpawnReplacement)

class ReplacingTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(ReplacingTile, DefaultTile)

    void PlayClearEffect(bool useEffect, float delay) override;
    void DestroyAfter(bool flag, float delay) override { DefaultTile::DestroyAfter(flag, delay); }
    // A new piece from Templates, placed in the cell by the controller's
    // builder; nothing without a cell or templates.
    virtual void SpawnReplacement();

    TAVIX_MANAGED_MEMBERS(REPLACING_TILE_MEMBERS)
};

#define LINE_TILE_MEMBERS(X)                                                                       \
    X(Field, bool, Horizontal, kScriptingFieldPublic)                                              \
    X(Field, bool, ActivateOnTap, kScriptingFieldPublic)                                           \
    X(Static, TileHandler*, LineFired, kScriptingFieldPrivate)                                     \
    X(Constructor)                                                                                 \
    X(Methods, OnTapped, PlayClearEffect, DestroyAfter, ClearLine)                                 \
    X(Method, ClearOtherIn, kScriptingMethodPrivate)                                               \
    X(Event, LineFired)

class LineTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(LineTile, DefaultTile)

    void ctor()
    {
        DefaultTile::ctor();
        Horizontal = true;
        ActivateOnTap = true;
    }

    void OnTapped() override;
    // Then LineFired.
    void PlayClearEffect(bool useEffect, float delay) override;
    // ClearLine, then the own destruction.
    void DestroyAfter(bool flag, float delay) override;
    // Clears every other piece of the row (nothing for a row beyond the
    // board's current row), or of the column from row 0 to the current row.
    virtual void ClearLine();

    static void add_LineFired(TileHandler* handler);
    static void remove_LineFired(TileHandler* handler);

    void ClearOtherIn(BoardCell* cell);

    TAVIX_MANAGED_MEMBERS(LINE_TILE_MEMBERS)
};

#define COLOUR_TILE_MEMBERS(X)                                                                     \
    X(Field, bool, ActivateOnTap, kScriptingFieldPublic)                                           \
    X(Field, bool, RandomTarget, kScriptingFieldPublic)                                            \
    X(Field, int32_t, TargetKind, kScriptingFieldPublic)                                           \
    X(Static, TileHandler*, ColourFired, kScriptingFieldPrivate)                                   \
    X(Static, TileHandler*, TargetChosen, kScriptingFieldPrivate)                                  \
    X(Constructor)                                                                                 \
    X(Methods, OnTapped, PlayClearEffect, DestroyAfter, OnEnable, ClearColour)                     \
    X(Method, ClearIfTarget, kScriptingMethodPrivate)                                              \
    X(Events, ColourFired, TargetChosen)

class ColourTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(ColourTile, DefaultTile)

    void ctor()
    {
        DefaultTile::ctor();
        RandomTarget = true;
    }

    void OnTapped() override;
    // Then ColourFired.
    void PlayClearEffect(bool useEffect, float delay) override;
    // ClearColour, then the own destruction.
    void DestroyAfter(bool flag, float delay) override;
    // Picks the target kind (a kind in play from the board's stream, or the
    // own kind) and raises TargetChosen.
    void OnEnable() override;
    // Clears every other unlocked piece of state 0 and the target kind in the
    // rows in play.
    virtual void ClearColour();

    static void add_ColourFired(TileHandler* handler);
    static void remove_ColourFired(TileHandler* handler);
    static void add_TargetChosen(TileHandler* handler);
    static void remove_TargetChosen(TileHandler* handler);

    bool ClearIfTarget(BoardCell* cell);

    TAVIX_MANAGED_MEMBERS(COLOUR_TILE_MEMBERS)
};

#define FLAGGED_TILE_MEMBERS(X)                                                                    \
    X(Field, bool, FirstFlag, kScriptingFieldPublic)                                               \
    X(Field, bool, SecondOwnFlag, kScriptingFieldPublic)                                           \
    X(Constructor)

// A piece with two flags of its own, both set when it is made.
class FlaggedTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(FlaggedTile, DefaultTile)

    void ctor()
    {
        DefaultTile::ctor();
        FirstFlag = true;
        SecondOwnFlag = true;
    }

    TAVIX_MANAGED_MEMBERS(FLAGGED_TILE_MEMBERS)
};

#define ANIMATED_BOMB_TILE_MEMBERS(X)                                                              \
    X(Field, TavixEngine::GameObject*, MarkerPrefab, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::GameObject*, MarkerInstance, kScriptingFieldPrivate)                     \
    X(Methods, Awake, PlayClearEffect, DestroyAfter, ShowMarker, HideMarker)

// A bomb with an animator trigger as its clear starts and a marker shown
// while it is marked.
class AnimatedBombTile : public BombTile
{
    TAVIX_MANAGED_CLASS(AnimatedBombTile, BombTile)

    // Caches the first animator among the children in EffectAnimator.
    void Awake() override;
    void PlayClearEffect(bool useEffect, float delay) override;
    // The points of its block above its cell, then the bomb's.
    void DestroyAfter(bool flag, float delay) override;
    // A fresh marker from MarkerPrefab unless a live one is shown.
    void ShowMarker() override;
    void HideMarker() override;

    TAVIX_MANAGED_MEMBERS(ANIMATED_BOMB_TILE_MEMBERS)
};

#define SWEEP_LINE_TILE_MEMBERS(X)                                                                 \
    X(Field, TavixEngine::Animator*, TileAnimator, kScriptingFieldPrivate)                         \
    X(Field, TavixEngine::GameObject*, MarkerPrefab, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::GameObject*, MarkerInstance, kScriptingFieldPrivate)                     \
    X(Field, int32_t, FirstSideCount, kScriptingFieldPrivate)                                      \
    X(Field, int32_t, SecondSideCount, kScriptingFieldPrivate)                                     \
    X(Methods, Awake, PlayClearEffect, DestroyAfter, ShowMarker, HideMarker, ClearLine,            \
      GetAffectedTiles, get_LongestSide)                                                           \
    X(Method, GatherInto, kScriptingMethodPrivate)

// A line piece that does not clear its line at once: it gathers the line as
// two sides, nearest first, for a sweep to clear step by step.
class SweepLineTile : public LineTile
{
    TAVIX_MANAGED_CLASS(SweepLineTile, LineTile)

    void Awake() override;
    void PlayClearEffect(bool useEffect, float delay) override;
    // The points of its line above its cell, then the line piece's.
    void DestroyAfter(bool flag, float delay) override;
    void ShowMarker() override;
    void HideMarker() override;
    // Nothing: the sweep clears the line.
    void ClearLine() override {}
    // The pieces a hit of this piece reaches along its row (or column), the
    // lower side walked down from the piece and the higher side up from it,
    // passing over the refused ones: mode 1 the lower side, 2 the higher, 0
    // both interleaved by distance, any other none. The side counts are kept.
    System::Collections::Generic::List<DefaultTile*>* GetAffectedTiles(int32_t mode) override;
    // The steps a sweep takes: the longer side.
    int32_t get_LongestSide();

    void GatherInto(BoardCell* cell, System::Collections::Generic::List<DefaultTile*>* side);

    TAVIX_MANAGED_MEMBERS(SWEEP_LINE_TILE_MEMBERS)
};

#define ANIMATED_REPLACING_TILE_MEMBERS(X)                                                         \
    X(Field, float, IdleAMin, kScriptingFieldPublic)                                               \
    X(Field, float, IdleAMax, kScriptingFieldPublic)                                               \
    X(Field, float, IdleBMin, kScriptingFieldPublic)                                               \
    X(Field, float, IdleBMax, kScriptingFieldPublic)                                               \
    X(Field, TavixEngine::Animator*, TileAnimator, kScriptingFieldPrivate)                         \
    X(Field, bool, ReplacementSpawned, kScriptingFieldPrivate)                                     \
    X(Field, bool, SavedMoveRoutine, kScriptingFieldPrivate)                                       \
    X(Field, float, EffectDelay, kScriptingFieldPrivate)                                           \
    X(Constructor)                                                                                 \
    X(Methods, Awake, OnEnable, PlayClearEffect, DestroyAfter, OnTapIgnored, SpawnReplacement,     \
      OnAnimatorStateEnter, OnAnimatorStateExit, RandomizeIdle)

// A replacing piece whose animator plays its clear: the new piece comes when
// the animator first enters a state, in the cell the piece was detached from.
class AnimatedReplacingTile : public ReplacingTile
{
    TAVIX_MANAGED_CLASS(AnimatedReplacingTile, ReplacingTile)

    void ctor()
    {
        ReplacingTile::ctor();
        IdleAMin = 0.8f;
        IdleAMax = 1.0f;
        IdleBMin = 0.3f;
        IdleBMax = 0.3f;
        SavedMoveRoutine = true;
    }

    void Awake() override;
    void OnEnable() override;
    // The base sequence with the clear trigger and the movement routine off,
    // and without the replacement (the animator brings it).
    void PlayClearEffect(bool useEffect, float delay) override;
    // Holds the board one more second, then the base.
    void DestroyAfter(bool flag, float delay) override;
    // The tap trigger, then the base.
    void OnTapIgnored() override;
    // A new piece from Templates, held still, in HeldCell; nothing without either.
    void SpawnReplacement() override;
    // The first state entered brings the replacement, once.
    void OnAnimatorStateEnter(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo state,
                              int32_t layer) override;
    // The replacement moves again as it did before.
    void OnAnimatorStateExit(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo state,
                             int32_t layer) override;
    // The two idle parameters drawn from their ranges.
    virtual void RandomizeIdle();

    TAVIX_MANAGED_MEMBERS(ANIMATED_REPLACING_TILE_MEMBERS)
};
#define ANIMATED_COLOUR_TILE_MEMBERS(X)                                                            \
    X(Field, TavixEngine::Animator*, TileAnimator, kScriptingFieldPrivate)                         \
    X(Field, TavixEngine::GameObject*, MarkerPrefab, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::GameObject*, MarkerInstance, kScriptingFieldPrivate)                     \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, AffectedTiles,                     \
      kScriptingFieldPrivate)                                                                      \
    X(Methods, Awake, PlayClearEffect, GetAffectedTiles, ShowMarker, HideMarker, DestroyAfter)

// A colour piece whose animator plays its clear, with a marker while marked;
// it shows the points of the pieces it listed as its effect started.
class AnimatedColourTile : public ColourTile
{
    TAVIX_MANAGED_CLASS(AnimatedColourTile, ColourTile)

    void Awake() override;
    // Lists the pieces it will clear and fires the clear trigger, then the base.
    void PlayClearEffect(bool useEffect, float delay) override;
    // The pieces of the target kind in the rows in play that a hit of this
    // piece reaches: of state 0 or 36, unlocked, not removed, in a cell that
    // lets the hit through (the mode is not read).
    System::Collections::Generic::List<DefaultTile*>* GetAffectedTiles(int32_t mode) override;
    void ShowMarker() override;
    void HideMarker() override;
    // The points of the listed pieces above its cell, then the base.
    void DestroyAfter(bool flag, float delay) override;

    TAVIX_MANAGED_MEMBERS(ANIMATED_COLOUR_TILE_MEMBERS)
};
}  // namespace Game::Board
