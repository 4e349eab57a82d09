#pragma once
// The two search strategies of the match rules. GroupMatchRules floods
// through orthogonal neighbours that an action links and offers each
// connected group once; LineMatchRules grows straight runs, columns first,
// then rows, and writes into every run tile how many run tiles lie on each
// side of it (left, up, right, down), which the shape actions read.

#include "Game/Board/Matching/MatchRules.h"

namespace Game::Board
{
class SearchActions;
struct TileVisit;

inline constexpr const char* kGroupRulesChangedLine = "Group match rules changed";

#define GROUP_MATCH_RULES_MEMBERS(X)                                                               \
    /* Only neighbour cells within one row and column link (a down link may */                     \
    /* skip open holes). */                                                                        \
    X(Field, bool, AdjacentOnly, kScriptingFieldPublic)                                            \
    X(Constructor)                                                                                 \
    X(Methods, FindMatches, MatchesForTile, CanLink, OnMatchAdded, RaiseChanged, CopyFrom,         \
      CollectGroup, LinkedNeighbours)

class GroupMatchRules : public MatchRules
{
    TAVIX_MANAGED_CLASS(GroupMatchRules, MatchRules)

    void ctor()
    {
        AdjacentOnly = true;
        MatchRules::ctor();
    }

    // Column by column, top to bottom over the rows in play; no tile is
    // marked before or after.
    bool FindMatches() override;
    // At most one match, whose list is the connected group itself; empty for
    // a missing, marked or out-of-play tile. A refused group stays marked.
    MatchList* MatchesForTile(DefaultTile* tile) override;
    // An action links the pair and the other tile is not marked yet.
    bool CanLink(DefaultTile* tile, DefaultTile* other) override;
    void OnMatchAdded(TileList*) override {}
    // One log line; no event.
    void RaiseChanged() override;
    void CopyFrom(MatchRules* source) override;

    // Depth first, marking as it links: the tile, then each linked
    // neighbour's group.
    TileList* CollectGroup(DefaultTile* tile);
    // The orthogonal neighbours' tiles in play that link to the tile and are
    // not marked yet, each marked with the side it was reached from.
    TileList* LinkedNeighbours(DefaultTile* tile);

    TAVIX_MANAGED_MEMBERS(GROUP_MATCH_RULES_MEMBERS)

private:
    // CanLink with the piece's visit.
    bool LinksWith(const SearchActions& actions, const TileVisit& tile, DefaultTile* other);
    void CollectInto(const SearchActions& actions, DefaultTile* tile, TileList* group);
    // LinkedNeighbours into the array (only the four sides link); the count.
    int32_t LinkNeighbours(const SearchActions& actions, DefaultTile* tile,
                           DefaultTile* (&links)[kMatchSideCount]);
    void ClearMarksInPlay(int32_t rows);
};

#define LINE_MATCH_RULES_MEMBERS(X)                                                                \
    X(Field, TileList*, Run, kScriptingFieldPublic)                                                \
    X(Constructor)                                                                                 \
    X(Methods, FindMatches, MatchesForTile, CanLink, OnMatchAdded, AddMatch, CopyFrom, ScanStep,   \
      FlushRun, MakeMatch, AssignRunMarks)

class LineMatchRules : public MatchRules
{
    TAVIX_MANAGED_CLASS(LineMatchRules, MatchRules)

    void ctor()
    {
        MatchRules::ctor();
        Run = New<TileList>(10);
    }

    // The vertical pass, then the horizontal one; the marks stay on the tiles.
    bool FindMatches() override;
    MatchList* MatchesForTile(DefaultTile* tile) override;
    bool CanLink(DefaultTile* tile, DefaultTile* other) override;
    void OnMatchAdded(TileList* tiles) override;
    TileMatch* AddMatch(TileList* tiles, TileGroupAction* action) override;
    void CopyFrom(MatchRules* source) override;

    // One place of a line: an empty place neither ends nor extends the run; a
    // tile that no action links to previous ends it and becomes previous.
    void ScanStep(DefaultTile* tile, DefaultTile*& previous, bool vertical);
    // The first action that accepts the run records it.
    void FlushRun(bool vertical);
    void MakeMatch(TileList* run, bool vertical, TileGroupAction* action);
    static void AssignRunMarks(TileList* run, bool vertical);

    TAVIX_MANAGED_MEMBERS(LINE_MATCH_RULES_MEMBERS)

private:
    // ScanStep on the visits; previous (null for none) becomes &tile when the
    // piece becomes previous.
    void ScanWith(const SearchActions& actions, const TileVisit& tile, const TileVisit*& previous,
                  bool vertical);
    void FlushWith(const SearchActions& actions, bool vertical);
    // AssignRunMarks after the run grew by one tile at its end: the earlier
    // tiles change only their count of tiles after them.
    static void MarkGrownRun(TileList* run, bool vertical);
};
}  // namespace Game::Board
