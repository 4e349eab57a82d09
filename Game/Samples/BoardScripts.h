#pragma once
// The board sample's scripts (assembly Game.Samples): at a chosen frame one
// gives one tile another sprite, so a run of the player shows a script
// changing the board; another plays a named sound or music through the game's
// sound player; a third selects the player's next level in the level catalogue
// (loading the level table), shows its group on the map and loads the map
// scene, whose group view locks the sets beyond the player's progress. The
// level sample's starter sets the scene's board up and starts play, as the
// level flow does; the level end sample's popup opener shows the level result
// popup when the level is won and the level failed popup when it is lost, as
// the in-level screen does. Each tile's 2D collider lets it hear the mouse:
// a press logs the tile's cell.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"

namespace Game::Board
{
class ValueGoal;
}  // namespace Game::Board

namespace Game::Samples
{
#define TILE_SWAPPER_MEMBERS(X)                                                                    \
    X(Field, TavixEngine::SpriteRenderer*, tile, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::Sprite*, sprite, kScriptingFieldPublic)                                  \
    X(Field, int32_t, atFrame, kScriptingFieldPublic)                                              \
    X(Method, Update)

class TileSwapper : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TileSwapper, TavixEngine::MonoBehaviour)

    // In frame atFrame the tile's renderer gets the sprite and "Tile swapped
    // at frame N" is logged.
    void Update();

    TAVIX_MANAGED_MEMBERS(TILE_SWAPPER_MEMBERS)
};

#define TILE_TAP_MEMBERS(X)                                                                        \
    X(Field, int32_t, column, kScriptingFieldPublic)                                               \
    X(Field, int32_t, row, kScriptingFieldPublic)                                                  \
    X(Method, OnMouseDown)

class TileTap : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TileTap, TavixEngine::MonoBehaviour)

    // Logs "Tile tapped at cell (column, row)".
    void OnMouseDown();

    TAVIX_MANAGED_MEMBERS(TILE_TAP_MEMBERS)
};

#define SOUND_CUE_MEMBERS(X)                                                                       \
    X(Field, System::String*, soundName, kScriptingFieldPublic)                                    \
    X(Field, bool, music, kScriptingFieldPublic)                                                   \
    X(Field, int32_t, atFrame, kScriptingFieldPublic)                                              \
    X(Method, Update)

class SoundCue : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SoundCue, TavixEngine::MonoBehaviour)

    // In frame atFrame the sound player plays soundName (as music when music
    // is set) and "Sound cue NAME at frame N" is logged.
    void Update();

    TAVIX_MANAGED_MEMBERS(SOUND_CUE_MEMBERS)
};

#define MAP_OPENER_MEMBERS(X)                                                                      \
    X(Field, int32_t, level, kScriptingFieldPublic)                                                \
    X(Field, int32_t, atFrame, kScriptingFieldPublic)                                              \
    X(Method, Update)

class MapOpener : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MapOpener, TavixEngine::MonoBehaviour)

    // In frame atFrame: the catalogue selects the level after the player's
    // last result, the map controller takes its group, and the scene of
    // build index level is loaded.
    void Update();

    TAVIX_MANAGED_MEMBERS(MAP_OPENER_MEMBERS)
};
#define LEVEL_STARTER_MEMBERS(X) X(Method, Start)

class LevelStarter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelStarter, TavixEngine::MonoBehaviour)

    // The current board controller sets its board up and starts play; "Level
    // started" is logged.
    void Start();

    TAVIX_MANAGED_MEMBERS(LEVEL_STARTER_MEMBERS)
};

#define LEVEL_END_POPUPS_MEMBERS(X)                                                                \
    X(Methods, OnEnable, OnDisable)                                                                \
    /* The level's goal: the score to reach. */                                                    \
    X(Field, Game::Board::ValueGoal*, ScoreGoal, kScriptingFieldPublic)                            \
    X(Methods, OnScoreChanged, OnWon, OnFailed)

class LevelEndPopups : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelEndPopups, TavixEngine::MonoBehaviour)

    // The level's win (once its end sequence is over, as the scene controller
    // signals it), the swap controller's failure and the score heard, and forgotten.
    void OnEnable();
    void OnDisable();
    // The score goal takes the score and is evaluated.
    void OnScoreChanged(float score);
    // Screens 13/14, or 5/6, by the orientation; "Level end popup N" is logged.
    void OnWon();
    void OnFailed();

    TAVIX_MANAGED_MEMBERS(LEVEL_END_POPUPS_MEMBERS)
};
}  // namespace Game::Samples
