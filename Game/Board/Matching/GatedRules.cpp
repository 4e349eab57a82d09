/*
 * Registers ValuedGroupAction and GatedMatchRules with the script runtime, each from its own
 * member list, under the managed namespace Game.Puzzle.
 */
#include "Game/Board/Matching/GatedRules.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ValuedGroupAction, "Game.Board", "Game.Puzzle",
                                 "ValuedGroupAction", VALUED_GROUP_ACTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::GatedMatchRules, "Game.Board", "Game.Puzzle",
                                 "GatedMatchRules", GATED_MATCH_RULES_MEMBERS);
