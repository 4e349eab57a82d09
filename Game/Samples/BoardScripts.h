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

#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Sprite.h"

namespace Game::Puzzle
{
class ValueGoal;
}

namespace Game::Samples
{
class TileSwapper : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TileSwapper, TavixEngine::MonoBehaviour)

    // In frame atFrame the tile's renderer gets the sprite and "Tile swapped
    // at frame N" is logged.
    void Update();

    TavixEngine::SpriteRenderer* tile;
    TavixEngine::Sprite* sprite;
    int32_t atFrame;
};

class TileTap : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TileTap, TavixEngine::MonoBehaviour)

    // Logs "Tile tapped at cell (column, row)".
    void OnMouseDown();

    int32_t column;
    int32_t row;
};

class SoundCue : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SoundCue, TavixEngine::MonoBehaviour)

    // In frame atFrame the sound player plays soundName (as music when music
    // is set) and "Sound cue NAME at frame N" is logged.
    void Update();

    System::String* soundName;
    bool music;
    int32_t atFrame;
};

class MapOpener : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MapOpener, TavixEngine::MonoBehaviour)

    // In frame atFrame: the catalogue selects the level after the player's
    // last result, the map controller takes its group, and the scene of
    // build index level is loaded.
    void Update();

    int32_t level;
    int32_t atFrame;
};
class LevelStarter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelStarter, TavixEngine::MonoBehaviour)

    // The current board controller sets its board up and starts play; "Level
    // started" is logged.
    void Start();
};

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

    // The level's goal: the score to reach.
    Game::Puzzle::ValueGoal* ScoreGoal;
};
}  // namespace Game::Samples
