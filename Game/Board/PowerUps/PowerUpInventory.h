#pragma once
// PowerUpInventory: the power-up inventory component on the board's game
// object. The board fetches it when it wakes; its counts come with the power-ups.

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
class PowerUpInventory : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PowerUpInventory, TavixEngine::MonoBehaviour)
};
}  // namespace Game::Puzzle
