#pragma once
// The cover cell kinds: cells whose layers come off by level (with an
// animator and a sound per level), only for matches of the covered piece's
// kind, or only for plain and first-rank special pieces; and a layer visual
// that plays its break on an animator before it goes.

#include "Game/Board/Grid/LayeredCell.h"

namespace TavixEngine
{
class Animator;
class AudioClip;
}  // namespace TavixEngine

namespace Game::Board
{
// Fired on the level animator for levels 3, 2 and 1.
inline constexpr const char* kLevel3Trigger = "Level3";
inline constexpr const char* kLevel2Trigger = "Level2";
inline constexpr const char* kLevel1Trigger = "Level1";
inline constexpr const char* kCoverLayerNoAnimatorWarning =
    "Animated cover layer has no animator to play its break";

#define LEVELED_COVER_CELL_MEMBERS(X)                                                              \
    X(Field, TavixEngine::Transform*, Overlay, kScriptingFieldPrivate)                             \
    X(Field, TavixEngine::Animator*, LevelAnimator, kScriptingFieldPrivate)                        \
    X(Field, TavixEngine::AudioClip*, LevelSound1, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::AudioClip*, LevelSound2, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::AudioClip*, LevelSound3, kScriptingFieldPublic)                          \
    X(Methods, Awake, OnNeighbourGroup, RaiseTileEvent2, RestoreTileState, CopyFrom,               \
      OnAnimatorStateExit, CanAffectTile, AcceptsEffect, ShowLevel, PlayLevelSound)

// A caged cover whose remaining layers show as levels 3, 2, 1 on the
// animator of its second child (the overlay), with one sound per level.
class LeveledCoverCell : public CagedCell
{
    TAVIX_MANAGED_CLASS(LeveledCoverCell, CagedCell)

    // The caged cell's, then the overlay and its animator.
    void Awake() override;
    // A group next to a covered piece takes one layer at once: the sound of
    // the level it leaves, then the level left shown.
    void OnNeighbourGroup(TileGroupAction* action,
                          System::Collections::Generic::List<DefaultTile*>* tiles) override;
    // The caged cell's hit, then the level shown.
    void RaiseTileEvent2(DefaultTile* tile) override;
    // Level 0 shown, then the piece gets its flags back.
    void RestoreTileState() override;
    // The base copy, and a leveled cover's sounds.
    void CopyFrom(BoardCell* other) override;
    // The base raise; a state not named after the next level up shows that level again.
    void OnAnimatorStateExit(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo state,
                             int32_t layer) override;
    // With layers left: the states 1-3 and 11-14 pass, state 4 asks the
    // covered piece; anything else (and a bare cell) answers RemovalAllowed.
    bool CanAffectTile(int32_t state, int32_t kind) override;
    // With layers left: the recolour and kind-clear items are refused, every
    // other key is accepted.
    bool AcceptsEffect(System::String* key) override;

    // 3, 2, 1: the level's trigger (at 1 the overlay goes too); 0 or less the
    // overlay goes; above 3 nothing.
    virtual void ShowLevel(int32_t level);
    // The sound of level 3, 2 or 1; nothing for another level or a missing clip.
    void PlayLevelSound(int32_t level);

    TAVIX_MANAGED_MEMBERS(LEVELED_COVER_CELL_MEMBERS)
};

#define COLOUR_COVER_CELL_MEMBERS(X)                                                               \
    X(Field, bool, MatchKindRequired, kScriptingFieldPublic)                                       \
    X(Constructor)                                                                                 \
    X(Method, OnNeighbourGroup)

// A caged cover that a match loses a layer to only when the match is of the
// covered piece's kind.
class ColourCoverCell : public CagedCell
{
    TAVIX_MANAGED_CLASS(ColourCoverCell, CagedCell)

    void ctor()
    {
        CagedCell::ctor();
        MatchKindRequired = true;
    }

    void OnNeighbourGroup(TileGroupAction* action,
                          System::Collections::Generic::List<DefaultTile*>* tiles) override;

    TAVIX_MANAGED_MEMBERS(COLOUR_COVER_CELL_MEMBERS)
};

#define GUARDED_COVER_CELL_MEMBERS(X)                                                              \
    X(Methods, RaiseTileEvent1, RaiseTileEvent3, RaiseTileEvent4, OnNeighbourGroup, HasNoLayer,    \
      AllowsLayerRemoval)

// A cover whose layers only plain pieces, first-rank special pieces (states
// 1 to 4) and state 36 wear off.
class GuardedCoverCell : public LayeredCell
{
    TAVIX_MANAGED_CLASS(GuardedCoverCell, LayeredCell)

    // The events are raised in every case; a refused piece hits no layer.
    void RaiseTileEvent1(DefaultTile* tile) override;
    void RaiseTileEvent3(DefaultTile* tile) override;
    void RaiseTileEvent4(DefaultTile* tile) override;
    // A group hits the layer only while the covered piece allows it.
    void OnNeighbourGroup(TileGroupAction* action,
                          System::Collections::Generic::List<DefaultTile*>* tiles) override;
    // Whether the layer lets the covered piece through: AllowsLayerRemoval.
    bool HasNoLayer(DefaultTile* tile) override;

    // True without a layer; else for a piece of state 0 to 4 or 36.
    virtual bool AllowsLayerRemoval(DefaultTile* tile);

    TAVIX_MANAGED_MEMBERS(GUARDED_COVER_CELL_MEMBERS)
};

#define ANIMATED_COVER_LAYER_MEMBERS(X)                                                            \
    X(Field, TavixEngine::Animator*, LayerAnimator, kScriptingFieldPrivate)                        \
    X(Field, TavixEngine::GameObject*, BreakObject, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::AudioClip*, BreakSound, kScriptingFieldPublic)                           \
    X(Methods, Start, BeginBreak)

// A layer visual that plays its break: its animator's clear trigger, a break
// object with detached particles and a sound, and stays shown until its
// finish step half a second later.
class AnimatedCoverLayer : public CellOverlay
{
    TAVIX_MANAGED_CLASS(AnimatedCoverLayer, CellOverlay)

    // Seconds from the break to the finish step.
    static constexpr float kBreakSeconds = 0.5f;

    // The animator under the layer, its two idle values drawn at random.
    void Start();
    void BeginBreak() override;

    TAVIX_MANAGED_MEMBERS(ANIMATED_COVER_LAYER_MEMBERS)
};
}  // namespace Game::Board
