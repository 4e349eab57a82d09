#include "Game/Board/Matching/MatchSearches.h"

#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/MatchQueries.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ClassLibrary/SystemNotImplementedException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"

namespace Game::Board
{
namespace
{
// The counter a neighbour tile gets, by direction; -1 for the diagonals.
constexpr int32_t kSideReachedFrom[kDirectionCount] = {kMatchUp,   -1, kMatchRight, -1,
                                                       kMatchDown, -1, kMatchLeft,  -1};

// The most places whose visits one line search keeps (a 16 x 16 board).
constexpr int32_t kVisitsKept = 256;

int32_t Distance(int32_t a, int32_t b)
{
    return a > b ? a - b : b - a;
}

[[gnu::always_inline]] inline DefaultTile* TileAt(Board* board, int32_t row, int32_t column)
{
    BoardCell* cell = board->GetCell(row, column);
    return Live(cell) ? cell->Tile : nullptr;
}
[[gnu::always_inline]] inline DefaultTile* LiveOrNull(DefaultTile* tile)
{
    return Live(tile) ? tile : nullptr;
}

// The rules' class keeps the group search's own CanLink.
bool KeepsOwnCanLink(GroupMatchRules* rules)
{
    static const VirtualImplementation<GroupMatchRules> own{&GroupMatchRules::CanLink};
    return own.RunBy(rules);
}

// Each tile of the run counts the run's tiles before and after it.
[[gnu::always_inline]] inline void MarkRun(TileList* run, bool vertical)
{
    int32_t count = Deref(run)->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        DefaultTile* tile = Deref(run->get_Item(i));
        if (vertical)
        {
            tile->SetMatchCount(kMatchLeft, 0);
            tile->SetMatchCount(kMatchRight, 0);
            tile->SetMatchCount(kMatchUp, i);
            tile->SetMatchCount(kMatchDown, count - 1 - i);
        }
        else
        {
            tile->SetMatchCount(kMatchLeft, i);
            tile->SetMatchCount(kMatchRight, count - 1 - i);
        }
    }
}
}  // namespace

void GroupMatchRules::ClearMarksInPlay(int32_t rows)
{
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < Board->get_Width(); ++column)
            if (DefaultTile* tile = TileAt(Board, row, column); Live(tile))
                tile->ClearMatchCounts();
}

bool GroupMatchRules::FindMatches()
{
    Deref(Matches)->Clear();
    // Before the board is ready there is nothing to find.
    if (!Live(Board))
        return false;
    int32_t rows = RowsInPlay();
    ClearMarksInPlay(rows);
    for (int32_t column = 0; column < Board->get_Width(); ++column)
    {
        for (int32_t row = 0; row < rows; ++row)
        {
            DefaultTile* tile = TileAt(Board, row, column);
            if (!Live(tile))
                continue;
            MatchList* found = Deref(MatchesForTile(tile));
            for (int32_t i = 0; i < found->get_Count(); ++i)
                Matches->Add(found->get_Item(i));
        }
    }
    ClearMarksInPlay(rows);
    return HasMatches();
}

MatchList* GroupMatchRules::MatchesForTile(DefaultTile* tile)
{
    auto* matches = New<MatchList>();
    if (!Live(tile) || !Live(tile->Cell) ||
        tile->Cell->Position.Row > Deref(Board)->get_CurrentRow() || tile->HasMatchCount())
        return matches;
    TileList* group = CollectGroup(tile);
    if (group->get_Count() == 0 || Actions == nullptr || Actions->get_Count() == 0)
        return matches;
    if (TileGroupAction* action = AcceptingAction(group))
        matches->Add(New<TileMatch>(group, action));
    return matches;
}

bool GroupMatchRules::CanLink(DefaultTile* tile, DefaultTile* other)
{
    SearchActions actions(MatchQueries::Get(), this);
    return LinksWith(actions, actions.Queries().Visit(tile), other);
}

[[gnu::always_inline]] inline bool
GroupMatchRules::LinksWith(const SearchActions& actions, const TileVisit& tile, DefaultTile* other)
{
    // A marked other tile links with nothing, whatever the actions answer.
    if (tile.tile == nullptr || other == nullptr || Actions == nullptr || other->HasMatchCount())
        return false;
    return actions.CanLink(tile, actions.Queries().Visit(other));
}

TileList* GroupMatchRules::CollectGroup(DefaultTile* tile)
{
    auto* group = New<TileList>();
    CollectInto(SearchActions(MatchQueries::Get(), this), tile, group);
    return group;
}

void GroupMatchRules::CollectInto(const SearchActions& actions, DefaultTile* tile, TileList* group)
{
    DefaultTile* links[kMatchSideCount];
    int32_t count = LinkNeighbours(actions, Deref(tile), links);
    if (!tile->HasMatchCount())
        tile->SetMatchCount(kMatchLeft, tile->GetMatchCount(kMatchLeft) + 1);
    group->Add(tile);
    for (int32_t i = 0; i < count; ++i)
        CollectInto(actions, links[i], group);
}

TileList* GroupMatchRules::LinkedNeighbours(DefaultTile* tile)
{
    auto* list = New<TileList>();
    if (tile == nullptr)
        return list;
    DefaultTile* links[kMatchSideCount];
    int32_t count = LinkNeighbours(SearchActions(MatchQueries::Get(), this), tile, links);
    for (int32_t i = 0; i < count; ++i)
        list->Add(links[i]);
    return list;
}

int32_t GroupMatchRules::LinkNeighbours(const SearchActions& actions, DefaultTile* tile,
                                        DefaultTile* (&links)[kMatchSideCount])
{
    int32_t count = 0;
    BoardCell* cell = Deref(tile->Cell);
    System::ArrayOf<BoardCell*>* neighbours = Deref(cell->Neighbours);
    int32_t currentRow = Deref(Board)->get_CurrentRow();
    int32_t directions = TavixEngine::Mathf::Min(kDirectionCount, neighbours->get_Length());
    // Rules that keep this class's CanLink ask it on the piece's one visit.
    bool ownCanLink = KeepsOwnCanLink(this);
    TileVisit visit = ownCanLink ? actions.Queries().Visit(tile) : TileVisit{};
    // When neither the pieces nor the actions run code of their own, asking
    // whether two pieces link changes nothing, so a neighbour's marks are read
    // only once it links.
    bool plain = ownCanLink && actions.Plain() && actions.Queries().KeepsBaseQueries(tile);
    for (int32_t direction = 0; direction < directions; ++direction)
    {
        // A diagonal never joins, so it is not asked whether it links.
        int32_t side = kSideReachedFrom[direction];
        if (side < 0)
            continue;
        BoardCell* neighbour = neighbours->Data()[direction];
        if (!Live(neighbour))
            continue;
        if (AdjacentOnly && (Distance(cell->Position.Row, neighbour->Position.Row) > 1 ||
                             Distance(cell->Position.Column, neighbour->Position.Column) > 1))
            continue;
        if (neighbour->Position.Row > currentRow)
            continue;
        DefaultTile* other = neighbour->Tile;
        bool joins;
        if (plain && other != nullptr && actions.Queries().KeepsBaseQueries(other))
            joins =
                actions.CanLink(visit, actions.Queries().Visit(other)) && !other->HasMatchCount();
        else
            joins = ownCanLink ? LinksWith(actions, visit, other) : CanLink(tile, other);
        if (!joins)
            continue;
        other->SetMatchCount(side, other->GetMatchCount(side) + 1);
        links[count++] = other;
    }
    return count;
}

void GroupMatchRules::RaiseChanged()
{
    GameLog::Log(kGroupRulesChangedLine);
}

void GroupMatchRules::CopyFrom(MatchRules* source)
{
    MatchRules::CopyFrom(source);
    if (auto* other = As<GroupMatchRules>(source))
        AdjacentOnly = other->AdjacentOnly;
}

bool LineMatchRules::FindMatches()
{
    Deref(Matches)->Clear();
    Deref(Run)->Clear();
    if (!Live(Board))
        return false;
    int32_t rows = RowsInPlay();
    int32_t width = Board->get_Width();
    SearchActions actions(MatchQueries::Get(), this);
    const MatchQueries& queries = actions.Queries();
    // Without action code in the search nothing changes the pieces or their
    // cells while it runs, so each piece is read once, as its marks are cleared.
    TileVisit visits[kVisitsKept];  // only the board's places are written
    bool kept = actions.Plain() && rows > 0 && width > 0 && rows * width <= kVisitsKept;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < width; ++column)
        {
            DefaultTile* tile = TileAt(Board, row, column);
            if (kept)
                visits[row * width + column] = queries.Visit(LiveOrNull(tile));
            if (Live(tile))
                tile->ClearMatchCounts();
        }
    // The previous piece's visit is referred to, not copied: in the array, or in
    // the slot the next visit does not take.
    TileVisit slots[2];
    const TileVisit* previous = nullptr;
    auto step = [&](int32_t row, int32_t column, bool vertical) __attribute__((always_inline))
    {
        TileVisit* visit = &visits[row * width + column];
        if (!kept)
        {
            visit = previous == &slots[0] ? &slots[1] : &slots[0];
            *visit = queries.Visit(LiveOrNull(TileAt(Board, row, column)));
        }
        ScanWith(actions, *visit, previous, vertical);
    };
    for (int32_t column = 0; column < width; ++column)
    {
        previous = nullptr;
        for (int32_t row = 0; row < rows; ++row)
            step(row, column, true);
        FlushWith(actions, true);
        Run->Clear();
    }
    for (int32_t row = 0; row < rows; ++row)
    {
        previous = nullptr;
        for (int32_t column = 0; column < width; ++column)
            step(row, column, false);
        FlushWith(actions, false);
        Run->Clear();
    }
    if (Matches->get_Count() > 0)
        RaiseChanged();
    return Matches->get_Count() > 0;
}

void LineMatchRules::ScanStep(DefaultTile* tile, DefaultTile*& previous, bool vertical)
{
    SearchActions actions(MatchQueries::Get(), this);
    TileVisit visits[2] = {actions.Queries().Visit(LiveOrNull(previous)),
                           actions.Queries().Visit(LiveOrNull(tile))};
    const TileVisit* visited = &visits[0];
    ScanWith(actions, visits[1], visited, vertical);
    // A previous piece that is not live stays as it was given.
    if (visited->tile != nullptr)
        previous = visited->tile;
}

[[gnu::always_inline]] inline void LineMatchRules::ScanWith(const SearchActions& actions,
                                                            const TileVisit& tile,
                                                            const TileVisit*& previous,
                                                            bool vertical)
{
    if (previous != nullptr && previous->matchable)
    {
        if (tile.tile == nullptr)
            return;
        if (actions.CanLink(tile, *previous))
        {
            Run->Add(tile.tile);
            MarkGrownRun(Run, vertical);
            return;
        }
        previous = &tile;
        FlushWith(actions, vertical);
        Run->Clear();
        if (tile.matchable)
            Run->Add(tile.tile);
        return;
    }
    if (tile.matchable)
    {
        previous = &tile;
        if (Run->get_Count() > 0)
            Run->Clear();
        Run->Add(tile.tile);
    }
}

void LineMatchRules::FlushRun(bool vertical)
{
    FlushWith(SearchActions(MatchQueries::Get(), this), vertical);
}

[[gnu::always_inline]] inline void LineMatchRules::FlushWith(const SearchActions& actions,
                                                             bool vertical)
{
    if (TileGroupAction* action = actions.AcceptingAction(Run))
        MakeMatch(Run, vertical, action);
}

void LineMatchRules::MakeMatch(TileList* run, bool vertical, TileGroupAction* action)
{
    AssignRunMarks(run, vertical);
    auto* tiles = New<TileList>(run->get_Count());
    for (int32_t i = 0; i < run->get_Count(); ++i)
        tiles->Add(run->get_Item(i));
    Matches->Add(New<TileMatch>(tiles, action));
}

void LineMatchRules::AssignRunMarks(TileList* run, bool vertical)
{
    MarkRun(run, vertical);
}

void LineMatchRules::MarkGrownRun(TileList* run, bool vertical)
{
    int32_t count = run->get_Count();
    // A run's first tile has no marks until a second one joins it.
    if (count <= 2)
    {
        MarkRun(run, vertical);
        return;
    }
    int32_t after = vertical ? kMatchDown : kMatchRight;
    for (int32_t i = 0; i < count - 1; ++i)
        Deref(run->get_Item(i))->SetMatchCount(after, count - 1 - i);
    DefaultTile* last = Deref(run->get_Item(count - 1));
    if (vertical)
    {
        last->SetMatchCount(kMatchLeft, 0);
        last->SetMatchCount(kMatchRight, 0);
        last->SetMatchCount(kMatchUp, count - 1);
    }
    else
        last->SetMatchCount(kMatchLeft, count - 1);
    last->SetMatchCount(after, 0);
}

MatchList* LineMatchRules::MatchesForTile(DefaultTile*)
{
    System::ThrowNotImplementedException();
}

bool LineMatchRules::CanLink(DefaultTile*, DefaultTile*)
{
    System::ThrowNotImplementedException();
}

void LineMatchRules::OnMatchAdded(TileList*)
{
    System::ThrowNotImplementedException();
}

TileMatch* LineMatchRules::AddMatch(TileList* tiles, TileGroupAction* action)
{
    return MatchRules::AddMatch(tiles, action);
}

void LineMatchRules::CopyFrom(MatchRules* source)
{
    MatchRules::CopyFrom(source);
    if (auto* other = As<LineMatchRules>(source))
        Run = other->Run;
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::GroupMatchRules, "Game.Board", "Game.Puzzle",
                                 "GroupMatchRules", GROUP_MATCH_RULES_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LineMatchRules, "Game.Board", "Game.Puzzle",
                                 "LineMatchRules", LINE_MATCH_RULES_MEMBERS);
