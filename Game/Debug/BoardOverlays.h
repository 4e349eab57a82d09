#pragma once
// What a developer drops into a level scene to watch the board: the number of
// transforms under a target, the goal's and the limit's events, a panel with
// the board's text, its kinds and the spawner's templates, and a census of the
// board's cells and tiles when play begins. They draw in the GUI pass and log
// through the game log.

#include <cstdint>

#include "Game/Board/Pieces/DefaultTile.h"
#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
class Board;
class LevelGoal;
class LevelLimit;
}  // namespace Game::Board

namespace Game::Debug
{

extern const char* const kCensusSeparator;
extern const char* const kCensusLineEnd;
extern const char* const kCellCensusHead;
extern const char* const kTileCensusHead;

#define TRANSFORM_COUNT_OVERLAY_MEMBERS(X)                                                         \
    X(Field, TavixEngine::GameObject*, Target, kScriptingFieldPublic)                              \
    X(Field, int32_t, Count, kScriptingFieldPrivate)                                               \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, OnGUI, kScriptingMethodPrivate)

class TransformCountOverlay : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TransformCountOverlay, TavixEngine::MonoBehaviour)

    // The target and its active children.
    void Start();
    void OnGUI();

    TAVIX_MANAGED_MEMBERS(TRANSFORM_COUNT_OVERLAY_MEMBERS)
};

#define GOAL_LIMIT_OVERLAY_MEMBERS(X)                                                              \
    X(Field, Game::Board::LevelLimit*, Limit, kScriptingFieldPrivate)                              \
    X(Field, Game::Board::LevelGoal*, Goal, kScriptingFieldPrivate)                                \
    X(Field, bool, LimitReached, kScriptingFieldPrivate)                                           \
    X(Field, bool, GoalReached, kScriptingFieldPrivate)                                            \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, OnDestroy, kScriptingMethodPrivate)                                                  \
    X(Method, OnGUI, kScriptingMethodPrivate)                                                      \
    X(Method, OnGoalReached, kScriptingMethodPrivate)                                              \
    X(Method, OnLimitReached, kScriptingMethodPrivate)                                             \
    X(Method, OnLimitChanged, kScriptingMethodPrivate)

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

    TAVIX_MANAGED_MEMBERS(GOAL_LIMIT_OVERLAY_MEMBERS)
};

#define BOARD_DEBUG_PANEL_MEMBERS(X)                                                               \
    X(Field, Game::Board::Board*, Board, kScriptingFieldPrivate)                                   \
    X(Field, System::Collections::Generic::List<Game::Board::TileKind>*, Variants,                 \
      kScriptingFieldPrivate)                                                                      \
    X(Field, bool, Visible, kScriptingFieldPrivate)                                                \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, OnDestroy, kScriptingMethodPrivate)                                                  \
    X(Method, OnPlayStarted, kScriptingMethodPrivate)                                              \
    X(Method, OnGUI, kScriptingMethodPrivate)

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

    TAVIX_MANAGED_MEMBERS(BOARD_DEBUG_PANEL_MEMBERS)
};

#define BOARD_CENSUS_MEMBERS(X)                                                                    \
    X(Field, Counts*, TileCounts, kScriptingFieldPrivate)                                          \
    X(Field, Counts*, CellCounts, kScriptingFieldPrivate)                                          \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, OnDestroy, kScriptingMethodPrivate)                                                  \
    X(Method, Count)

class BoardCensus : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(BoardCensus, TavixEngine::MonoBehaviour)

    using Counts = System::Collections::Generic::Dictionary<System::String*, int32_t>;

    void Start();
    // Leaves the class-wide event, so that a destroyed census counts no later level.
    void OnDestroy();
    // The cells by kind and the tiles by name, as two error lines.
    void Count();

    TAVIX_MANAGED_MEMBERS(BOARD_CENSUS_MEMBERS)
};
}  // namespace Game::Debug
