#include "Game/Data/Scene/StateEventBehaviour.h"

namespace Game::Puzzle
{
const char* const kStateEventDefaultStateName = "Open";
}  // namespace Game::Puzzle
