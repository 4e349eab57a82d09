/*
 * Defines the table of level map calls and looks up the button's class through it.
 */
#include "Game/Data/Levels/LevelMapCalls.h"

namespace Game::Data
{
constinit CallTable<LevelMapCalls> g_LevelMapCalls{"LevelMapCalls", CallTableEntries::kAllRequired};
}  // namespace Game::Data

template <>
ScriptingClass* ScriptingClassOfType<Game::Map::LevelMapNode*>()
{
    return Game::Data::g_LevelMapCalls.Filled().buttonClass();
}
