/*
 * Describes the two score types to the scripting runtime, binding each managed member name to its
 * native member.
 */
#include "Game/Data/Level/ScoreEntry.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ScoreEntry, "Game.Data", "Game.Puzzle", "ScoreEntry")
{
    using E = Game::Puzzle::ScoreEntry;
    b.Field("State", &E::State);
    b.Field("Variant", &E::Variant);
    // The runtime's name for a constructor, bound here to an ordinary method.
    b.Method(".ctor", &E::ctor);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::PointsHandler, "Game.Data", "Game.Puzzle",
                             "PointsHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::PointsHandler::Invoke);
}
