#include "Game/Data/Levels/LevelMapCalls.h"

namespace Game::Puzzle
{
constinit CallTable<LevelMapCalls> g_LevelMapCalls{"LevelMapCalls", CallTableEntries::kAllRequired};
}  // namespace Game::Puzzle

template <>
ScriptingClass* ScriptingClassOfType<Game::Puzzle::LevelMapNode*>()
{
    return Game::Puzzle::g_LevelMapCalls.Filled().buttonClass();
}
