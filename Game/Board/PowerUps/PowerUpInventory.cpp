#include "Game/Board/PowerUps/PowerUpInventory.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::PowerUpInventory, "Game.Board", "Game.Puzzle",
                             "PowerUpInventory")
{
}
