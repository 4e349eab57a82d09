#pragma once
// ScoreManager: the score of the level being played. It awards points for
// every matched group, for the pieces a special piece clears and for pieces
// collected one by one, a fixed bonus for every removed bonus piece, and
// rates the score with 0 to 3 stars by the current level's thresholds. Three
// class-wide events tell of every change; each score change first reaches the
// service registry's level figures.

#include <cstdint>

#include "Game/Board/Grid/BoardDelegates.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Data/Hud/ScoreEntry.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"

namespace Game::Board
{
class TileGroupAction;
}  // namespace Game::Board

namespace Game::Services
{
// The log lines of a reset and of a special piece's award.
extern const char* const kScoreResetLogText;
extern const char* const kScoreLogText;

#define SCORE_MANAGER_MEMBERS(X)                                                                   \
    X(Field, float, BonusPoints, kScriptingFieldPublic)                                            \
    X(Field, float, Score, kScriptingFieldPublic)                                                  \
    X(Field, int32_t, Stars, kScriptingFieldPublic)                                                \
    X(Field, float, LastPoints, kScriptingFieldPublic)                                             \
    X(Field, int32_t, CollectedCount, kScriptingFieldPublic)                                       \
    X(Field, Game::Data::ScoreEntryList*, Entries, kScriptingFieldPublic)                          \
    /* One, two and three stars, in that order. */                                                 \
    X(Field, System::ArrayOf<float>*, StarThresholds, kScriptingFieldPublic)                       \
    X(Static, Game::Board::ValueHandler*, ScoreChanged, kScriptingFieldPrivate)                    \
    X(Static, Game::Board::ValueHandler*, StarsChanged, kScriptingFieldPrivate)                    \
    X(Static, Game::Data::PointsHandler*, PointsAwarded, kScriptingFieldPrivate)                   \
    X(Constructor)                                                                                 \
    X(Methods, Start, OnDestroy, get_Score, set_Score, ResetForLevel, ResetScore, AddPoints,       \
      UpdateStars, PointsForGroup, CollectTile, AddCollectedTile, AwardCollectedTiles,             \
      OnGroupMatched, OnSpecialTileCleared, OnTileRemoved)                                         \
    X(Events, ScoreChanged, StarsChanged, PointsAwarded)

class ScoreManager : public Game::Board::SingletonBehaviour<ScoreManager>
{
    TAVIX_MANAGED_CLASS(ScoreManager, Game::Board::SingletonBehaviour<ScoreManager>)

    void ctor()
    {
        BonusPoints = 1000.0f;
        StarThresholds = System::ArrayOf<float>::New(3);
    }

    // The engine's messages: a reset and the board's events heard; on
    // destruction the singleton's step, then every handler removed.
    void Start();
    void OnDestroy();

    float get_Score() { return Score; }
    // No star update.
    void set_Score(float value);
    // Score 0 (heard), stars and the last points 0 (not heard), and the
    // current level's thresholds; without a current level the old ones stay.
    void ResetForLevel();
    void ResetScore();
    void AddPoints(int32_t points);
    // 3, 2, 1 or 0 by the highest threshold the score reaches; StarsChanged
    // only when the count changes.
    int32_t UpdateStars(float score);
    // 0, 80, 200, 360, ... for 1, 2, 3, 4, ... pieces; 0 for none.
    static float PointsForGroup(float count);
    // Adds the live piece's entry to the collected ones.
    void CollectTile(Game::Board::DefaultTile* tile);
    void AddCollectedTile(Game::Board::DefaultTile* tile) { CollectTile(tile); }
    // Awards the points of the pieces collected since the last award.
    void AwardCollectedTiles();

    void OnGroupMatched(Game::Board::TileGroupAction* action,
                        System::Collections::Generic::List<Game::Board::DefaultTile*>* tiles);
    void OnSpecialTileCleared(Game::Board::DefaultTile* tile);
    void OnTileRemoved(Game::Board::DefaultTile* tile);

    static void add_ScoreChanged(Game::Board::ValueHandler* handler);
    static void remove_ScoreChanged(Game::Board::ValueHandler* handler);
    static void add_StarsChanged(Game::Board::ValueHandler* handler);
    static void remove_StarsChanged(Game::Board::ValueHandler* handler);
    static void add_PointsAwarded(Game::Data::PointsHandler* handler);
    static void remove_PointsAwarded(Game::Data::PointsHandler* handler);

    TAVIX_MANAGED_MEMBERS(SCORE_MANAGER_MEMBERS)

private:
    void Award(float points);
    void RaiseScoreChanged();
    void RaisePointsAwarded(float points, Game::Data::ScoreEntryList* entries);
    static Game::Data::ScoreEntry* EntryOf(Game::Board::DefaultTile* tile);
    // Adds (or removes) every handler Start subscribes.
    void Subscribe(bool add);
};
}  // namespace Game::Services
