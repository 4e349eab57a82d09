#include "Game/Screens/Map/LevelMapNode.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LevelMapNode, "Game.Data", "Game.Puzzle", "LevelMapNode")
{
    using N = Game::Puzzle::LevelMapNode;
    b.Field("LevelNumber", &N::LevelNumber);
    b.Method("SetLevel", &N::SetLevel);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LevelMapController, "Game.Data", "Game.Puzzle",
                             "LevelMapController")
{
    using C = Game::Puzzle::LevelMapController;
    b.Field("CurrentGroupId", &C::CurrentGroupId);
    b.Method("get_CurrentGroupId", &C::get_CurrentGroupId);
    b.Method("set_CurrentGroupId", &C::set_CurrentGroupId);
}
