#pragma once
// ValuedGroupAction: a group action that carries a value, given to the value
// pieces of the groups it owns. GatedMatchRules: the group search with an
// Enabled flag that the level's controller sets (0 while a tutorial popup is
// open, 1 after it).

#include <cstdint>

#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Matching/MatchSearches.h"

namespace Game::Board
{
#define VALUED_GROUP_ACTION_MEMBERS(X) X(Field, int32_t, Value, kScriptingFieldPublic)

class ValuedGroupAction : public TileGroupAction
{
    TAVIX_MANAGED_CLASS(ValuedGroupAction, TileGroupAction)

    TAVIX_MANAGED_MEMBERS(VALUED_GROUP_ACTION_MEMBERS)
};

#define GATED_MATCH_RULES_MEMBERS(X) X(Field, int32_t, Enabled, kScriptingFieldPublic)

class GatedMatchRules : public GroupMatchRules
{
    TAVIX_MANAGED_CLASS(GatedMatchRules, GroupMatchRules)

    TAVIX_MANAGED_MEMBERS(GATED_MATCH_RULES_MEMBERS)
};
}  // namespace Game::Board
