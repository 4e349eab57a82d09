#pragma once
// PendingBoosters: the boosters the player picked before a level, kept in the
// preferences until the board is ready. When play begins each is placed on a
// random ordinary piece in play, which becomes the booster's special piece,
// and is taken from the player's stock unless the level gives them for free.

#include "Game/Board/Grid/GridPosition.h"
#include "Game/Services/StoreManager.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
class BoardCell;
}  // namespace Game::Board

namespace Game::Services
{
class TutorialEntry;

extern const char* const kPendingBoosterIdsKey;
extern const char* const kFreeBoostersKey;
// The booster that makes a piece of state 3 or 2, drawn with equal odds.
extern const char* const kTwoWayBoosterId;

using TextList = System::Collections::Generic::List<System::String*>;

#define PENDING_BOOSTERS_MEMBERS(X)                                                                \
    X(Static, bool, freeBoosters, kScriptingFieldPrivate)                                          \
    X(Methods, SavePending, LoadPendingIds, ClearPending, GetBoosterProducts, FindProduct,         \
      ApplyPending, ApplyBooster, ConsumeBooster, SpawnPlacementEffect, IsReservedByTutorial,      \
      CollectCandidates)

class PendingBoosters : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PendingBoosters, TavixEngine::MonoBehaviour)

    // The products' ids joined with ","; the empty text for none.
    static void SavePending(Game::Data::ProductList* products);
    // The stored ids split at every ",", empty parts kept; null for none.
    static TextList* LoadPendingIds();
    static void ClearPending();
    static Game::Data::ProductList* GetBoosterProducts();
    static Game::Data::StoreProductRecord* FindProduct(System::String* id,
                                                       Game::Data::ProductList* products);
    // Places each stored booster in order; only a placed one is taken from
    // the stock. An id of no booster is logged and skipped. The stored ids
    // are cleared in every case.
    static void ApplyPending();
    // True when the booster turned a piece into its special piece.
    static bool ApplyBooster(Game::Data::StoreProductRecord* product);
    static void ConsumeBooster(Game::Data::StoreProductRecord* product);
    static void SpawnPlacementEffect(TavixEngine::Transform* at);
    static bool IsReservedByTutorial(Game::Board::BoardCell* cell, TutorialEntry* entry);
    // The cells a booster may take: an ordinary piece of state 0 in an
    // ordinary cell up to the board's current row, off the tutorial's cells.
    static System::Collections::Generic::List<Game::Board::BoardCell*>*
    CollectCandidates(TutorialEntry* tutorialEntry);

    TAVIX_MANAGED_MEMBERS(PENDING_BOOSTERS_MEMBERS)
};

#define CANDIDATE_COLLECTOR_MEMBERS(X)                                                             \
    X(Field, TutorialEntry*, tutorialEntry, kScriptingFieldPublic)                                 \
    X(Field, System::Collections::Generic::List<Game::Board::BoardCell*>*, candidates,             \
      kScriptingFieldPublic)                                                                       \
    X(Method, Visit)

// The per-cell test of a booster's candidates.
class CandidateCollector : public System::Object
{
    TAVIX_MANAGED_CLASS(CandidateCollector, System::Object)

    void Visit(Game::Board::BoardCell* cell);

    TAVIX_MANAGED_MEMBERS(CANDIDATE_COLLECTOR_MEMBERS)
};
}  // namespace Game::Services
