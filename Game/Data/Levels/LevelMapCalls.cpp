#include "Game/Data/Levels/LevelMapCalls.h"

namespace Game::Puzzle
{
LevelMapCalls& GetLevelMapCalls()
{
    static LevelMapCalls calls;
    return calls;
}
}  // namespace Game::Puzzle

template <>
ScriptingClass* ScriptingClassOfType<Game::Puzzle::LevelMapNode*>()
{
    return Game::Puzzle::GetLevelMapCalls().buttonClass();
}
