#pragma once
// The tile and action questions the match searches ask at every visit. A
// piece or action whose class keeps the base implementation is answered
// inline, with the same reads the base method makes; an override is called.

#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/VirtualImplementation.h"

namespace Game::Board
{
// A piece as one visit of a search reads it: its matchable state and kind
// read once. TileVisit{} is no piece.
struct TileVisit
{
    DefaultTile* tile;
    bool matchable;
    // CanMatchWith is the base one, answered from the two visits.
    bool plainMatch;
    TileKind kind;
};

class MatchQueries
{
public:
    // The one set of checks; made when first asked, once the classes exist.
    static const MatchQueries& Get()
    {
        static const MatchQueries queries;
        return queries;
    }

    [[gnu::always_inline]] TileKind Kind(DefaultTile* tile) const
    {
        return m_Kind.RunBy(tile) ? tile->KindValue : tile->get_Kind();
    }
    // tile->get_Matchable().
    [[gnu::always_inline]] bool Matchable(DefaultTile* tile) const
    {
        return m_Matchable.RunBy(tile) ? tile->IsMatchableAs(Kind(tile)) : tile->get_Matchable();
    }
    // tile->CanMatchWith(other).
    bool CanMatchWith(DefaultTile* tile, DefaultTile* other) const
    {
        if (!m_CanMatchWith.RunBy(tile))
            return tile->CanMatchWith(other);
        return other != nullptr && Matchable(tile) && Matchable(other) && Kind(tile) == Kind(other);
    }
    bool IsEnabled(TileGroupAction* action) const
    {
        return m_IsEnabled.RunBy(action) || action->IsEnabled();
    }
    // action->CanLink(a, b).
    bool CanLink(TileGroupAction* action, DefaultTile* a, DefaultTile* b) const
    {
        if (!m_CanLink.RunBy(action))
            return action->CanLink(a, b);
        return IsEnabled(action) && a != nullptr && b != nullptr && CanMatchWith(b, a) &&
               CanMatchWith(a, b);
    }
    // action->Accepts(group).
    bool Accepts(TileGroupAction* action, TileList* group) const
    {
        if (!m_Accepts.RunBy(action))
            return action->Accepts(group);
        return IsEnabled(action) && Deref(group)->get_Count() >= action->MinimumSize;
    }

    // The first of the rules' actions in list order that accepts the group.
    TileGroupAction* AcceptingAction(MatchRules* rules, TileList* group) const
    {
        for (int32_t i = 0; i < Deref(rules->Actions)->get_Count(); ++i)
        {
            TileGroupAction* action = rules->Actions->get_Item(i);
            if (Accepts(Deref(action), group))
                return action;
        }
        return nullptr;
    }

    [[gnu::always_inline]] TileVisit Visit(DefaultTile* tile) const
    {
        TileVisit visit{};
        if (tile == nullptr)
            return visit;
        visit.tile = tile;
        visit.matchable = Matchable(tile);
        visit.plainMatch = m_CanMatchWith.RunBy(tile);
        if (visit.plainMatch)
            visit.kind = Kind(tile);
        return visit;
    }
    // CanLink(action, a.tile, b.tile) for two visited pieces.
    bool CanLink(TileGroupAction* action, const TileVisit& a, const TileVisit& b) const
    {
        if (!m_CanLink.RunBy(action))
            return action->CanLink(a.tile, b.tile);
        return IsEnabled(action) && CanLinkAsBase(a, b);
    }
    // The base CanLink of an enabled action.
    [[gnu::always_inline]] bool CanLinkAsBase(const TileVisit& a, const TileVisit& b) const
    {
        return a.tile != nullptr && b.tile != nullptr && CanMatchWith(b, a) && CanMatchWith(a, b);
    }
    // The piece runs the base get_Kind, get_Matchable and CanMatchWith: its
    // visit and its matches run no code of its own.
    [[gnu::always_inline]] bool KeepsBaseQueries(DefaultTile* tile) const
    {
        return m_Kind.RunBy(tile) && m_Matchable.RunBy(tile) && m_CanMatchWith.RunBy(tile);
    }
    // The action runs the base IsEnabled, CanLink and Accepts.
    bool KeepsBaseActions(TileGroupAction* action) const
    {
        return m_IsEnabled.RunBy(action) && m_CanLink.RunBy(action) && m_Accepts.RunBy(action);
    }

private:
    MatchQueries() = default;

    [[gnu::always_inline]] bool CanMatchWith(const TileVisit& tile, const TileVisit& other) const
    {
        if (!tile.plainMatch)
            return tile.tile->CanMatchWith(other.tile);
        return tile.matchable && other.matchable && tile.kind == other.kind;
    }

    VirtualImplementation<DefaultTile> m_Kind{&DefaultTile::get_Kind};
    VirtualImplementation<DefaultTile> m_Matchable{&DefaultTile::get_Matchable};
    VirtualImplementation<DefaultTile> m_CanMatchWith{&DefaultTile::CanMatchWith};
    VirtualImplementation<TileGroupAction> m_IsEnabled{&TileGroupAction::IsEnabled};
    VirtualImplementation<TileGroupAction> m_CanLink{&TileGroupAction::CanLink};
    VirtualImplementation<TileGroupAction> m_Accepts{&TileGroupAction::Accepts};
};

// The rules' actions through one search. When every action keeps the base
// IsEnabled, CanLink and Accepts, no action code runs during the search, so
// links and acceptance are answered from the visits and the sizes read at
// the start.
class SearchActions
{
public:
    SearchActions(const MatchQueries& queries, MatchRules* rules)
        : m_Queries(queries), m_Rules(rules)
    {
        System::Collections::Generic::List<TileGroupAction*>* actions = rules->Actions;
        // Missing actions fail where the search first asks them.
        m_Plain = actions != nullptr;
        m_Count = m_Plain ? actions->get_Count() : 0;
        for (int32_t i = 0; i < m_Count && m_Plain; ++i)
        {
            // A missing action fails where the search reaches it.
            TileGroupAction* action = actions->get_Item(i);
            m_Plain = action != nullptr && queries.KeepsBaseActions(action);
            if (m_Plain && (i == 0 || action->MinimumSize < m_Minimum))
                m_Minimum = action->MinimumSize;
        }
    }

    const MatchQueries& Queries() const { return m_Queries; }
    // No action code runs in the search.
    bool Plain() const { return m_Plain; }

    // Whether an action, in list order, links the piece to the previous one.
    [[gnu::always_inline]] bool CanLink(const TileVisit& tile, const TileVisit& previous) const
    {
        if (m_Plain)
            return m_Count > 0 && m_Queries.CanLinkAsBase(tile, previous);
        return CanLinkByActions(tile, previous);
    }
    bool CanLinkByActions(const TileVisit& tile, const TileVisit& previous) const
    {
        for (int32_t i = 0; i < Deref(m_Rules->Actions)->get_Count(); ++i)
            if (m_Queries.CanLink(Deref(m_Rules->Actions->get_Item(i)), tile, previous))
                return true;
        return false;
    }
    // The first action that accepts the group.
    TileGroupAction* AcceptingAction(TileList* group) const
    {
        if (m_Plain && Deref(group)->get_Count() < m_Minimum)
            return nullptr;
        return m_Queries.AcceptingAction(m_Rules, group);
    }

private:
    const MatchQueries& m_Queries;
    MatchRules* m_Rules;
    int32_t m_Count = 0;
    int32_t m_Minimum = 0;
    bool m_Plain = true;
};
}  // namespace Game::Board
