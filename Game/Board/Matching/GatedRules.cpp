#include "Game/Board/Matching/GatedRules.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ValuedGroupAction, "Game.Board", "Game.Puzzle",
                             "ValuedGroupAction")
{
    b.Field("Value", &Game::Puzzle::ValuedGroupAction::Value);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::GatedMatchRules, "Game.Board", "Game.Puzzle",
                             "GatedMatchRules")
{
    b.Field("Enabled", &Game::Puzzle::GatedMatchRules::Enabled);
}
