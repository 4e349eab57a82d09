#pragma once
// What a developer drops into a level scene to watch the board: the number of
// transforms under a target, the goal's and the limit's events, a panel with
// the board's text, its kinds and the spawner's templates, and a census of the
// board's cells and tiles when play begins. They draw in the GUI pass and log
// through the game log.

#include <cstdint>

#include "Game/Board/Pieces/DefaultTile.h"
#include "Platform/ClassLibrary/GenericDictionary.h"
#include "Platform/ClassLibrary/GenericList.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
class Board;
class LevelGoal;
class LevelLimit;

extern const char* const kCensusSeparator;
extern const char* const kCensusLineEnd;
extern const char* const kCellCensusHead;
extern const char* const kTileCensusHead;

class TransformCountOverlay : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TransformCountOverlay, TavixEngine::MonoBehaviour)

    // The target and its active children.
    void Start();
    void OnGUI();

    TavixEngine::GameObject* Target;
    int32_t Count;
};

class GoalLimitOverlay : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(GoalLimitOverlay, TavixEngine::MonoBehaviour)

    // The swap controller's limit and goal, and their events.
    void Start();
    void OnDestroy();
    void OnGUI();
    void OnGoalReached();
    void OnLimitReached();
    void OnLimitChanged();

    LevelLimit* Limit;
    LevelGoal* Goal;
    bool LimitReached;
    bool GoalReached;
};

class BoardDebugPanel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(BoardDebugPanel, TavixEngine::MonoBehaviour)

    void Start();
    void OnDestroy();
    // The board and the distinct kinds of the spawner's prefabs.
    void OnPlayStarted();
    // Nothing before play; then the button and, while visible, the panel.
    void OnGUI();

    // The panel's three texts.
    System::String* BoardText();
    System::String* VariantsText();
    System::String* SpawnerTableText();

    Puzzle::Board* Board;
    System::Collections::Generic::List<TileKind>* Variants;
    bool Visible;
};

class BoardCensus : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(BoardCensus, TavixEngine::MonoBehaviour)

    using Counts = System::Collections::Generic::Dictionary<System::String*, int32_t>;

    void Start();
    // Leaves the class-wide event, so that a destroyed census counts no later level.
    void OnDestroy();
    // The cells by kind and the tiles by name, as two error lines.
    void Count();

    Counts* TileCounts;
    Counts* CellCounts;
};
}  // namespace Game::Puzzle
